#pragma once
// EllipsoidList: the reference ellipsoid selector of the point windows (a
// drop-down list with the a and b edits beside it). The semi-axes live only as
// the edit texts; a computation reads them with StrToNum just before it
// projects. ui/ellipsoidselector.h binds this data to a QComboBox and two QLineEdits.
//
//   std::string a = ..., b = ...;
//   bool editable = EllipsoidListChange(index, a, b);   // ComboBox1Change
//
// The CAD annotation and map sheet windows offer the shorter EllipsoidList4
// (no "2000国家大地坐标系"); the same functions take it as their list.
#include <array>
#include <span>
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

// EllipsoidList4: the list of "CAD标注地理坐标" and "1:1万图幅号计算".
inline constexpr std::array<EllipsoidItem, 4> kEllipsoidList4{{
    {"北京54--克拉索夫斯基椭球", "6378245.0000000000", "6356863.0187730473"},
    {"国家80--1975年国际椭球", "6378140.0000000000", "6356755.2881575287"},
    {"世界坐标系--WGS84椭球", "6378137.0000000000", "6356752.3142451795"},
    {"自定义", nullptr, nullptr},
}};
inline constexpr int kCustomEllipsoid4 = 3;

using EllipsoidItems = std::span<const EllipsoidItem>;

// The change handler: the items of the list set the a and b texts from the
// table, "自定义" (the item without texts) leaves them; returns whether the
// edits are enabled (exactly for "自定义"). An index outside the list
// changes nothing.
bool EllipsoidListChange(EllipsoidItems items, int index, std::string& a, std::string& b);
inline bool EllipsoidListChange(int index, std::string& a, std::string& b) {
    return EllipsoidListChange(kEllipsoidItems, index, a, b);
}

// The items a window's selectors show at creation (second: -1 when it has one).
struct EllipsoidDefaults {
    int first = 0;   // ComboBox1 (the old ellipsoid where there are two)
    int second = -1; // ComboBox2 (the new ellipsoid)
};
