/*
 * Checks that XYZtoBLH inverts BLHtoXYZ on a grid of latitudes, longitudes and heights of the
 * default Krassovsky ellipsoid, and how points on the axes are handled.
 */
#include "geodesytest.h"

namespace {

using namespace geodesy_test;

TEST_F(Geodesy, CartesianRoundTrip) {
    // The closed form meets 1e-8″ up to about 2 km of height and 0.1 mm up to 5 km.
    for (long double H : {-50.0L, 0.0L, 500.0L, 2000.0L, 5000.0L}) {
        for (long double B = -89.5L; B <= 89.5L; B += 2.5L) {
            for (long double L = -179; L <= 179; L += 11) { // |L| > 90° too
                // Each point starts with no pending fault, so a fault can only come from this
                // point's calls.
                ClearFpFaults();
                const XYZ c = BLHtoXYZ(B, L, H);
                const BLH g = XYZtoBLH(c.X, c.Y, c.Z);
                // Angles are checked only up to 2 km, the height the stated 1e-8″ accuracy covers.
                if (H <= 2000) {
                    EXPECT_NEAR(g.B, B, 1e-8L / 3600) << B << ' ' << L << ' ' << H;
                    EXPECT_NEAR(g.L, L, 1e-8L / 3600) << B << ' ' << L << ' ' << H;
                }
                EXPECT_NEAR(g.H, H, 1e-4L) << B << ' ' << L << ' ' << H;
            }
        }
    }
}

TEST_F(Geodesy, CartesianOnTheAxes) {
    const BLH east = XYZtoBLH(0, 6378245, 0); // X = 0 is no fault
    EXPECT_EQ(east.B, 0);
    EXPECT_EQ(east.L, 90);
    EXPECT_NEAR(east.H, 0, 1e-9L);
    const BLH west = XYZtoBLH(-6378245, 0, 0);
    EXPECT_EQ(west.L, 180);
    // On the polar axis (X = Y = 0) the result is division by zero; at the centre it is the
    // invalid operation.
    EXPECT_EQ(ErrorText<ArithmeticError>([] { XYZtoBLH(0, 0, 6356863); }), kDivision);
    EXPECT_EQ(ErrorText<ArithmeticError>([] { XYZtoBLH(0, 0, 0); }), kInvalid);
}

} // namespace
