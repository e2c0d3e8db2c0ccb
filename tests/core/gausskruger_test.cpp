/*
 * Tests the Gauss–Krüger projection on the default Krassovsky ellipsoid, forward with BLtoXY and
 * back with XYtoBL. It covers exact values at the origin, the meridian arc on the central
 * meridian, a worked example with a 117° central meridian and 500000 added to y, agreement with
 * GeographicLib, StripZoneNumber, and input so absurd it must still end.
 */
#include "geodesytest.h"

#include <GeographicLib/TransverseMercator.hpp>

#include <cmath>
#include <limits>
#include <utility>

namespace {

using namespace geodesy_test;

TEST_F(Geodesy, GaussProjectionKnownValues) {
    XY p = BLtoXY(0, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    BL g = XYtoBL(0, 0);
    EXPECT_EQ(g.B, 0);
    EXPECT_EQ(g.L, 0);
    p = BLtoXY(45, 0);
    EXPECT_EQ(p.y, 0);
    // On the central meridian x is the meridian arc, so the reference Arc at π/4 gives it.
    const Straightforward reference{kKrassovskyA, kKrassovskyB};
    EXPECT_NEAR(p.x, reference.Arc(kPi / 4), 1e-8L);
    EXPECT_EQ(NumToStr(4, p.x), "4985032.2905");
    // Forward and back across a zone.
    p = BLtoXY(33.5L, 1.5L);
    g = XYtoBL(p.x, p.y);
    EXPECT_NEAR(g.B, 33.5L, 1e-9L);
    EXPECT_NEAR(g.L, 1.5L, 1e-9L);
}

TEST_F(Geodesy, GaussWindowExample) {
    const long double B = DmsToDeg(33.3026L), L = DmsToDeg(116.1530L);
    const XY p = BLtoXY(B, L - 117);
    EXPECT_EQ(NumToStr(3, p.x), "3709315.591");
    EXPECT_EQ(NumToStr(3, p.y + 500000), "431086.256");
    const BL g = XYtoBL(StrToNum("3709315.591"), StrToNum("431086.256") - 500000);
    // The round trip through 3-decimal metres moves B by 0.000012″ and L by 0.000007″.
    EXPECT_EQ(Dms10(g.B), "33.3025999988");
    EXPECT_EQ(Dms10(g.L + 117), "116.1530000007");
}

TEST_F(Geodesy, GaussProjectionAgreesWithGeographicLib) {
    for (const auto& [a, b] : {std::pair{kKrassovskyA, kKrassovskyB}, std::pair{kWgs84A, kWgs84B},
                               std::pair{kKrassovskyA, kKrassovskyA}}) {
        SetEllipsoid(a, b);
        // The flattening (a − b)/a and a scale of 1 match the unscaled x and y of BLtoXY.
        const GeographicLib::TransverseMercator exact(double(a), double((a - b) / a), 1.0);
        for (int B = -84; B <= 84; B += 4) {
            for (double l = -3; l <= 3; l += 0.75) {
                ClearFpFaults();
                double east, north, latitude, longitude;
                exact.Forward(0, B, l, east, north);
                const XY p = BLtoXY(B, l);
                // GeographicLib returns easting, then northing; here x is the northing and y the
                // easting.
                EXPECT_LT(std::hypot(double(p.x) - north, double(p.y) - east), 2e-4)
                    << B << ' ' << l;
                exact.Reverse(0, east, north, latitude, longitude);
                const BL g = XYtoBL(north, east);
                // Degree differences become metres along the meridian and, scaled by cos latitude,
                // along the parallel, so the bound is 0.5 mm.
                const double metresPerDegree = double(a) * M_PI / 180;
                EXPECT_LT(std::hypot(double(g.B) - latitude,
                                     (double(g.L) - longitude) * std::cos(latitude * M_PI / 180)) *
                              metresPerDegree,
                          5e-4)
                    << B << ' ' << l;
            }
        }
    }
}

TEST_F(Geodesy, StripZoneNumber) {
    // The leading 38 is stripped; values below a million are kept as they are.
    EXPECT_NEAR(StripZoneNumber(38512345.678L), 512345.678L, 1e-8L);
    EXPECT_EQ(StripZoneNumber(512345.678L), 512345.678L);
    EXPECT_EQ(StripZoneNumber(-12.5L), -12.5L);
}

// Absurd input ends, with finite results or the arithmetic error.
TEST_F(Geodesy, AbsurdInputNeverHangsNorGivesNaN) {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_EQ(ErrorText<ArithmeticError>([&] { XYtoBL(nan, 0); }), kInvalid);
    EXPECT_EQ(ErrorText<ArithmeticError>([&] { XYtoBL(0, nan); }), kInvalid);
    EXPECT_EQ(ErrorText<ArithmeticError>([&] { BLtoXY(nan, 1); }), kInvalid);
    EXPECT_EQ(ErrorText<ArithmeticError>([] { XYtoBL(1e300L, 1e1000L); }), kOverflow);
    EXPECT_EQ(ErrorText<ArithmeticError>([] { BLtoXY(30, 1e1000L); }), kOverflow);
    // Huge northings must still end with finite angles, not loop or give NaN.
    for (long double x : {1e13L, 1e15L, 3e15L, 1e16L, 1e300L, -1e300L, 1e4000L}) {
        ClearFpFaults();
        const BL g = XYtoBL(x, 1000);
        EXPECT_TRUE(std::isfinite(g.B) && std::isfinite(g.L)) << double(x);
    }
    ClearFpFaults();
    const XY p = BLtoXY(1e300L, 1e300L); // sines of huge angles are finite
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

} // namespace
