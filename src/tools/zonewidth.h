#pragma once
// ZoneWidthList: the zone width drop-down of the CAD annotation and map sheet
// windows, and what a zone easting means under it. An easting E carries the
// zone number n = Int(E / 1000000) in its millions; the central meridian is
// 3n degrees in 3° zones and 6n - 3 in 6° zones, and the easting from the
// meridian is E - n · 1000000 - 500000 (false easting fixed at 500000 m).
#include <array>

inline constexpr std::array<const char*, 2> kZoneWidthItems{"3度带", "6度带"};

// The zone width of a list index: 6 for item 1, 3 for any other.
inline int ZoneWidthOfItem(int index) {
    return index == 1 ? 6 : 3;
}

struct ZoneEasting {
    long double centralMeridian; // degrees
    long double y;               // metres east of the central meridian
};

// Splits an easting with its zone number (Int cuts toward zero, so an easting
// below 1000000 is zone 0: meridian 0° or -3°).
ZoneEasting SplitZoneEasting(long double easting, int zoneWidth);
