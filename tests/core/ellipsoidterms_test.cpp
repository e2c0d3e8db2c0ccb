#include "geodesytest.h"

#include <functional>

namespace {

using namespace geodesy_test;

// The text of the first fault the formula meets, as a trapping x87 reports it.
TEST_F(Geodesy, FaultsOfTheEllipsoid) {
    const std::function<void()> calls[] = {
        [] { XYtoBL(0, 0); },          [] { XYtoBL(3700000, 100); },     [] { BLtoXY(30, 1); },
        [] { BLHtoXYZ(30, 117, 10); }, [] { XYZtoBLH(-2e6, 5e6, 3e6); },
    };
    const struct {
        long double a, b;
        const char* texts[5];
    } cases[] = {
        {0, 0, {kInvalid, kInvalid, kInvalid, kInvalid, kInvalid}},
        {0, kKrassovskyB, {kDivision, kDivision, kDivision, kDivision, kDivision}},
        // b = 0: x / K = 0 / 0 or x / 0; BLHtoXYZ needs no e′².
        {kKrassovskyA, 0, {kInvalid, kDivision, kDivision, "(no error)", kDivision}},
        {1e3000L, 1, {kOverflow, kOverflow, kOverflow, kOverflow, kOverflow}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 5; ++i) {
            SetEllipsoid(c.a, c.b);
            EXPECT_EQ(ErrorText<ArithmeticError>(calls[i]), c.texts[i])
                << double(c.a) << ' ' << double(c.b) << " call " << i;
        }
    }
}

// Switching ellipsoids, also through a faulty one, never reuses stale terms.
TEST_F(Geodesy, EllipsoidSwitches) {
    SetEllipsoid(kWgs84A, kWgs84B);
    const XY wgs = BLtoXY(40, 2);
    SetEllipsoid(kKrassovskyA, kKrassovskyB);
    const XY krassovsky = BLtoXY(40, 2);
    EXPECT_NE(wgs.x, krassovsky.x);
    for (int round = 0; round < 3; ++round) {
        SetEllipsoid(0, kWgs84B);
        EXPECT_THROW(BLtoXY(40, 2), ArithmeticError);
        ClearFpFaults();
        SetEllipsoid(6378140, 6356755.2881575287L);
        BLtoXY(40, 2);
        SetEllipsoid(kWgs84A, kWgs84B);
        EXPECT_EQ(BLtoXY(40, 2).x, wgs.x);
        SetEllipsoid(kKrassovskyA, kKrassovskyB);
        EXPECT_EQ(BLtoXY(40, 2).x, krassovsky.x);
    }
}

} // namespace
