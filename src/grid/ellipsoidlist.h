#pragma once
// EllipsoidList: the reference ellipsoid selector of the point windows (a
// drop-down list with the a and b edits beside it). The semi-axes live only as
// the edit texts; a computation reads them with StrToNum just before it
// projects. ui/ellipsoidselector.h binds this data to a QComboBox and two QLineEdits.
//
//   std::string a = ..., b = ...;
//   bool editable = EllipsoidListChange(index, a, b);   // ComboBox1Change
#include <array>
#include <string>

struct EllipsoidItem {
    const char* text;
    const char* a; // nullptr: "自定义" keeps the texts as they are
    const char* b;
};

inline constexpr std::array<EllipsoidItem, 5> kEllipsoidItems{{
    {"北京54--克拉索夫斯基椭球", "6378245.0000000000", "6356863.0187730473"},
    {"国家80--1975年国际椭球", "6378140.0000000000", "6356755.2881575287"},
    {"2000国家大地坐标系", "6378137.0000000000", "6356752.3141403558478521068615295"},
    {"世界坐标系--WGS84椭球", "6378137.0000000000", "6356752.3142451795"},
    {"自定义", nullptr, nullptr},
}};
inline constexpr int kCustomEllipsoid = 4;

// The change handler: items 0 to 3 set the a and b texts from the table, item 4
// leaves them; returns whether the edits are enabled (exactly for item 4).
bool EllipsoidListChange(int index, std::string& a, std::string& b);

// The items a window's selectors show at creation (second: -1 when it has one).
struct EllipsoidDefaults {
    int first = 0;   // ComboBox1 (the old ellipsoid where there are two)
    int second = -1; // ComboBox2 (the new ellipsoid)
};
