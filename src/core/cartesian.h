#pragma once
// Geodetic and earth-centred Cartesian coordinates on the current ellipsoid.
#include "core/ellipsoid.h"

struct XYZ {
    long double X;
    long double Y;
    long double Z;
};
struct BLH {
    long double B;
    long double L;
    long double H;
};

// Geodetic -> earth-centred Cartesian.
XYZ BLHtoXYZ(long double B, long double L, long double H);
// Earth-centred Cartesian -> geodetic (closed form).
BLH XYZtoBLH(long double X, long double Y, long double Z);
