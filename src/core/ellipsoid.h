#pragma once
// The current ellipsoid, one for each thread (the parts of a computation split
// over the cores start with their caller's: core/parallel.h).

// Current ellipsoid (semi-axes in metres). Zero at start; every caller sets
// both immediately before it calls XYtoBL, BLtoXY, BLHtoXYZ or XYZtoBLH.
extern constinit thread_local long double GlobalA;
extern constinit thread_local long double GlobalB;
