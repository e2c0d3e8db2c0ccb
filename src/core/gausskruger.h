#pragma once
// Gauss-Krueger projection on the current ellipsoid.
#include "core/ellipsoid.h"

struct BL {
    long double B;
    long double L;
};
struct XY {
    long double x;
    long double y;
};

// Gauss-Krueger inverse: northing x, easting y relative to the central meridian
// -> (B, l) with l the longitude difference from the central meridian.
BL XYtoBL(long double x, long double y);
// Gauss-Krueger forward: latitude B, longitude difference l -> (x, y), no false easting.
XY BLtoXY(long double B, long double l);

// y - Int(y / 1e6) * 1e6: drops a zone number in the millions of an easting.
long double StripZoneNumber(long double y);
