#pragma once
// The rotation angle of a plane similarity x = a x' - b y', y = b x' + a y':
// the bearing of the vector (a north, b east), in radians within (-pi, pi].
// a = b = 0 has no bearing and raises the arithmetic error (Azimuth).
#include "core/geodesy.h"

inline long double SimilarityRotation(long double a, long double b) {
    long double t = Azimuth(0, 0, a, b);
    if (t > kPi) t -= 2 * kPi;
    return t;
}
