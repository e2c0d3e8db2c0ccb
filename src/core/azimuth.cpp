/*
 * Computes a grid bearing from the two coordinate differences: an angle in the first quadrant is
 * moved into the right quadrant by their signs, and a non-finite result is refused.
 */
#include "core/azimuth.h"

#include "core/angles.h"
#include "core/geodesydetail.h"

#include <cmath>

using geodesy_detail::CheckAll;

long double Azimuth(long double x1, long double y1, long double x2, long double y2) {
    const long double dx = x2 - x1;
    const long double dy = y2 - y1;
    // The arctangent is always taken of the smaller difference over the larger, so its argument
    // stays within ±1. For example, dx = 1 and dy = 3 gives pi/2 − atan(1/3).
    long double alpha = std::fabs(dx) >= std::fabs(dy) ? std::fabs(std::atan(dy / dx))
                                                       : kPi / 2 - std::fabs(std::atan(dx / dy));
    if (dx < 0 && dy >= 0)
        alpha = kPi - alpha;
    else if (dx < 0 && dy < 0)
        alpha = kPi + alpha;
    else if (dx >= 0 && dy < 0)
        alpha = 2 * kPi - alpha;
    // An overflowing difference gives a finite angle.
    CheckAll({alpha});
    return alpha;
}
