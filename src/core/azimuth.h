#pragma once
// Grid bearings in the plane.

// Grid bearing from point 1 to point 2, radians in [0, 2*pi), clockwise from +x (north).
long double Azimuth(long double x1, long double y1, long double x2, long double y2);
