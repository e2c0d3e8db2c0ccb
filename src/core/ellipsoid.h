#pragma once
// The process-wide current ellipsoid.

// Current ellipsoid (semi-axes in metres). Zero at start; every caller sets
// both immediately before it calls XYtoBL, BLtoXY, BLHtoXYZ or XYZtoBLH.
extern long double GlobalA;
extern long double GlobalB;
