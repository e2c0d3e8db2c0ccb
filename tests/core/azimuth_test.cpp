/*
 * Checks that Azimuth measures the angle from +x clockwise toward +y in radians within [0, 2π),
 * and that two equal points give the invalid-operation fault.
 */
#include "geodesytest.h"

#include <cmath>

namespace {

using namespace geodesy_test;

TEST_F(Geodesy, AzimuthClockwiseFromNorth) {
    const struct {
        long double x2, y2, alpha;
    } cases[] = {
        {1, 0, 0},
        {0, 1, kPi / 2},
        {-1, 0, kPi},
        {0, -1, 3 * kPi / 2},
        {1, -1, 7 * kPi / 4},
        {1, 1, kPi / 4},
        {-1, 1, 3 * kPi / 4},
        {-1, -1, 5 * kPi / 4},
        {2, 1, std::atan(0.5L)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Azimuth(0, 0, c.x2, c.y2), c.alpha, 1e-18L)
            << double(c.x2) << ' ' << double(c.y2);
    // A tolerance of zero demands exactly 0 for due +x away from the origin.
    EXPECT_NEAR(Azimuth(10, 20, 11, 20), 0, 0);
    EXPECT_EQ(ErrorText<ArithmeticError>([] { Azimuth(5, 7, 5, 7); }), kInvalid);
}

} // namespace
