#include "geodesytest.h"

#include <random>

namespace {

using namespace geodesy_test;

// The routines print exactly as the formulas written out, on many points of
// several ellipsoids: the terrestrial ones (the fast footpoint), one with a
// large eccentricity and northings past the pole (the plain iteration).
TEST_F(Geodesy, PrintsAsTheStraightforwardFormulas) {
    const struct {
        long double a, b;
        bool beyondPole;
    } ellipsoids[] = {
        {kKrassovskyA, kKrassovskyB, false},
        {kWgs84A, kWgs84B, false},
        {6378140, 6356755.2881575287L, false},
        {6378137, 6300000, false},
        {6378245, 6378245, false}, // a sphere
        {kKrassovskyA, kKrassovskyB, true},
    };
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<long double> latitude(-89.9L, 89.9L), longitude(-3.5L, 3.5L),
        height(-100, 9000), pastPole(1.3e7L, 1.6e7L), easting(-1e5L, 1e5L);
    int mismatches = 0;
    for (const auto& e : ellipsoids) {
        SetEllipsoid(e.a, e.b);
        const Straightforward reference{e.a, e.b};
        for (int i = 0; i < 4000 && mismatches == 0; ++i) {
            ClearFpFaults();
            const long double B = latitude(rng), l = longitude(rng);
            const XY p = BLtoXY(B, l), q = reference.BLtoXY(B, l);
            for (int decimals : {3, 4}) {
                mismatches += NumToStr(decimals, p.x) != NumToStr(decimals, q.x);
                mismatches += NumToStr(decimals, p.y) != NumToStr(decimals, q.y);
            }
            const long double H = height(rng), L = l + 117;
            const XYZ c = BLHtoXYZ(B, L, H), d = reference.BLHtoXYZ(B, L, H);
            mismatches += NumToStr(4, c.X) != NumToStr(4, d.X);
            mismatches += NumToStr(4, c.Y) != NumToStr(4, d.Y);
            mismatches += NumToStr(4, c.Z) != NumToStr(4, d.Z);
            // Plane coordinates as a window reads them: from their printed text.
            const long double x = StrToNum(NumToStr(3, e.beyondPole ? pastPole(rng) : q.x));
            const long double y = StrToNum(NumToStr(3, e.beyondPole ? easting(rng) : q.y));
            const BL g = XYtoBL(x, y), h = reference.XYtoBL(x, y);
            mismatches += Dms10(g.B) != Dms10(h.B);
            mismatches += Dms10(g.L + 117) != Dms10(h.L + 117);
            EXPECT_EQ(mismatches, 0)
                << double(e.a) << ' ' << double(e.b) << " B " << double(B) << " l " << double(l)
                << " x " << double(x) << " y " << double(y);
        }
    }
}

} // namespace
