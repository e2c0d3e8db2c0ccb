#include "core/errors.h"
#include "core/fpguard.h"
#include "core/geodesy.h"
#include "core/numbers.h"

#include <GeographicLib/TransverseMercator.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr long double kKrassovskyA = 6378245.0L;
constexpr long double kKrassovskyB = 6356863.0187730473L;
constexpr long double kWgs84A = 6378137.0L;
constexpr long double kWgs84B = 6356752.3142451795L;

void SetEllipsoid(long double a, long double b) {
    GlobalA = a;
    GlobalB = b;
}

// The text of the error a call throws, "(no error)" when it returns.
template <typename Error> std::string ErrorText(const std::function<void()>& call) {
    ClearFpFaults();
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

const char* const kInvalid = "Invalid floating point operation";
const char* const kDivision = "Floating point division by zero";
const char* const kOverflow = "Floating point overflow";

std::string Dms10(long double degrees) {
    return NumToStr(10, DegToDms(degrees));
}

class Geodesy : public ::testing::Test {
protected:
    void SetUp() override {
        SetEllipsoid(kKrassovskyA, kKrassovskyB);
        ClearFpFaults();
    }
};

// ---- The formulas written out as they stand, as the reference -------------

struct Straightforward {
    long double a, b;

    static long double Power(long double v, int n) {
        long double r = 1;
        for (int i = 0; i < n; ++i)
            r *= v;
        return r;
    }
    long double e2() const { return (a * a - b * b) / (a * a); }
    long double ep2() const { return (a * a - b * b) / (b * b); }
    long double N(long double phi) const {
        return a * a /
               std::sqrt(a * a * std::cos(phi) * std::cos(phi) +
                         b * b * std::sin(phi) * std::sin(phi));
    }
    void Coefficients(long double& A0, long double& C1, long double& C2, long double& C3,
                      long double& C4) const {
        const long double e = e2();
        auto P = [&](int n) { return Power(e, n); };
        C1 = 3.0L / 4 * P(1) + 45.0L / 64 * P(2) + 175.0L / 256 * P(3) + 11025.0L / 16384 * P(4) +
             43659.0L / 65536 * P(5) + 693693.0L / 1048576 * P(6) + 2760615.0L / 4194304 * P(7);
        A0 = 1 + C1;
        C2 = 15.0L / 32 * P(2) + 175.0L / 384 * P(3) + 3675.0L / 8192 * P(4) +
             14553.0L / 32768 * P(5) + 231231.0L / 524288 * P(6) + 920205.0L / 2097152 * P(7);
        C3 = 35.0L / 96 * P(3) + 735.0L / 2048 * P(4) + 14553.0L / 40960 * P(5) +
             231231.0L / 655360 * P(6) + 184041.0L / 524288 * P(7);
        C4 = 315.0L / 1024 * P(4) + 6237.0L / 20480 * P(5) + 99099.0L / 327680 * P(6) +
             552123.0L / 1835008 * P(7);
    }
    long double Arc(long double phi) const {
        long double A0, C1, C2, C3, C4;
        Coefficients(A0, C1, C2, C3, C4);
        const long double s = std::sin(phi), c = std::cos(phi);
        return a * (1 - e2()) *
               (A0 * phi - c * (C1 * s + C2 * Power(s, 3) + C3 * Power(s, 5) + C4 * Power(s, 7)));
    }
    BL XYtoBL(long double x, long double y) const {
        long double A0, C1, C2, C3, C4;
        Coefficients(A0, C1, C2, C3, C4);
        const long double K = a * (1 - e2()) * A0;
        long double phi = x / K;
        for (;;) {
            const long double s = std::sin(phi), c = std::cos(phi);
            const long double next =
                (x + a * (1 - e2()) * c *
                         (C1 * s + C2 * Power(s, 3) + C3 * Power(s, 5) + C4 * Power(s, 7))) /
                K;
            const bool stop = std::fabs(next - phi) <= 1e-10L;
            phi = next;
            if (stop) break;
        }
        const long double t = std::tan(phi), eta2 = ep2() * Power(std::cos(phi), 2);
        const long double u = y / N(phi);
        BL r;
        r.B = phi * 180 / kPi -
              (Power(u, 2) - Power(u, 4) * (5 + 3 * t * t + eta2 - 9 * eta2 * t * t) / 12 +
               Power(u, 6) * (61 + 90 * t * t + 45 * Power(t, 4)) / 360) *
                  t * (1 + eta2) / 2 * 180 / kPi;
        r.L = (u - Power(u, 3) * (1 + 2 * t * t + eta2) / 6 +
               Power(u, 5) * (5 + 28 * t * t + 24 * Power(t, 4) + 6 * eta2 + 8 * eta2 * t * t) /
                   120) /
              std::cos(phi) * 180 / kPi;
        return r;
    }
    XY BLtoXY(long double B, long double l) const {
        const long double phi = B * kPi / 180;
        const long double c = std::cos(phi), t = std::tan(phi);
        const long double eta2 = ep2() * c * c, n = N(phi), m = c * l * kPi / 180;
        XY r;
        r.x = Arc(phi) +
              n * t *
                  (m * m / 2 + Power(m, 4) * (5 - t * t + 9 * eta2 + 4 * eta2 * eta2) / 24 +
                   Power(m, 6) * (61 - 58 * t * t + Power(t, 4)) / 720);
        r.y = n *
              (m + Power(m, 3) * (1 - t * t + eta2) / 6 +
               Power(m, 5) * (5 - 18 * t * t + Power(t, 4) + 14 * eta2 - 58 * t * t * eta2) / 120);
        return r;
    }
    XYZ BLHtoXYZ(long double B, long double L, long double H) const {
        const long double b = B * kPi / 180, l = L * kPi / 180, n = N(b);
        return {(n + H) * std::cos(b) * std::cos(l), (n + H) * std::cos(b) * std::sin(l),
                (n * (1 - e2()) + H) * std::sin(b)};
    }
};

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

// ---- Angles ----------------------------------------------------------------

TEST_F(Geodesy, DmsToDegReadsMinutesAndSecondsFromTheText) {
    EXPECT_EQ(DmsToDeg(0), 0);
    EXPECT_NEAR(DmsToDeg(-33.3026L), -(33 + 30.0L / 60 + 26.0L / 3600), 1e-15L);
    EXPECT_NEAR(DmsToDeg(35.6L), 36.0L, 1e-15L); // 60 minutes taken as they stand
    EXPECT_NEAR(DmsToDeg(10.0075L), 10 + 75.0L / 3600, 1e-15L);
    EXPECT_EQ(DmsToDeg(33.30259999999999999L), DmsToDeg(33.3026L));
    EXPECT_EQ(DmsToDeg(120.0000L), 120);
    EXPECT_EQ(DmsToDeg(116.1530L), 116 + 15.0L / 60 + 30.0L / 3600);
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(DmsToDeg(nan)));
}

TEST_F(Geodesy, DegToDmsTruncatesWithoutCarry) {
    EXPECT_NEAR(DegToDms(33.50722222222222L), 33.3026L, 1e-14L);
    EXPECT_EQ(NumToStr(10, DegToDms(33.50722222222222L)), "33.3026000000");
    EXPECT_NEAR(DegToDms(-1.5L), -1.3L, 1e-15L);
    EXPECT_NEAR(DegToDms(30 + 15.0L / 60 + 59.9999999L / 3600), 30.155999999999L, 1e-10L);
    EXPECT_LT(DegToDms(30 + 15.0L / 60 + 59.9999999L / 3600), 30.16L);
}

TEST_F(Geodesy, DegToDmsTextAlignsAndRoundsSecondsAlone) {
    EXPECT_EQ(DegToDmsText(3, 116.5L), "116°30′00.000″");
    EXPECT_EQ(DegToDmsText(0, 5.25L), "  5°15′00″");
    EXPECT_EQ(DegToDmsText(2, 35 + 5.0L / 60 + 5.1L / 3600), " 35°05′05.10″");
    EXPECT_EQ(DegToDmsText(3, 30 + 15.0L / 60 + 59.9996L / 3600), " 30°15′60.000″");
    EXPECT_EQ(DegToDmsText(6, 0), "  0°00′00.000000″");
}

// ---- Gauss projection --------------------------------------------------------

TEST_F(Geodesy, GaussProjectionKnownValues) {
    XY p = BLtoXY(0, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    BL g = XYtoBL(0, 0);
    EXPECT_EQ(g.B, 0);
    EXPECT_EQ(g.L, 0);
    p = BLtoXY(45, 0);
    EXPECT_EQ(p.y, 0);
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
    EXPECT_EQ(Dms10(g.B), "33.3025999988");
    EXPECT_EQ(Dms10(g.L + 117), "116.1530000007");
}

TEST_F(Geodesy, GaussProjectionAgreesWithGeographicLib) {
    for (const auto& [a, b] : {std::pair{kKrassovskyA, kKrassovskyB}, std::pair{kWgs84A, kWgs84B},
                               std::pair{kKrassovskyA, kKrassovskyA}}) {
        SetEllipsoid(a, b);
        const GeographicLib::TransverseMercator exact(double(a), double((a - b) / a), 1.0);
        for (int B = -84; B <= 84; B += 4) {
            for (double l = -3; l <= 3; l += 0.75) {
                ClearFpFaults();
                double east, north, latitude, longitude;
                exact.Forward(0, B, l, east, north);
                const XY p = BLtoXY(B, l);
                EXPECT_LT(std::hypot(double(p.x) - north, double(p.y) - east), 2e-4)
                    << B << ' ' << l;
                exact.Reverse(0, east, north, latitude, longitude);
                const BL g = XYtoBL(north, east);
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

// ---- Cartesian -----------------------------------------------------------------

TEST_F(Geodesy, CartesianRoundTrip) {
    // The closed form meets 1e-8″ up to about 2 km of height and 0.1 mm up to 5 km.
    for (long double H : {-50.0L, 0.0L, 500.0L, 2000.0L, 5000.0L}) {
        for (long double B = -89.5L; B <= 89.5L; B += 2.5L) {
            for (long double L = -179; L <= 179; L += 11) { // |L| > 90° too
                ClearFpFaults();
                const XYZ c = BLHtoXYZ(B, L, H);
                const BLH g = XYZtoBLH(c.X, c.Y, c.Z);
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
    EXPECT_EQ(ErrorText<ArithmeticError>([] { XYZtoBLH(0, 0, 6356863); }), kDivision);
    EXPECT_EQ(ErrorText<ArithmeticError>([] { XYZtoBLH(0, 0, 0); }), kInvalid);
}

// ---- Azimuth and zone numbers -------------------------------------------------------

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
    EXPECT_NEAR(Azimuth(10, 20, 11, 20), 0, 0);
    EXPECT_EQ(ErrorText<ArithmeticError>([] { Azimuth(5, 7, 5, 7); }), kInvalid);
}

TEST_F(Geodesy, StripZoneNumber) {
    EXPECT_NEAR(StripZoneNumber(38512345.678L), 512345.678L, 1e-8L);
    EXPECT_EQ(StripZoneNumber(512345.678L), 512345.678L);
    EXPECT_EQ(StripZoneNumber(-12.5L), -12.5L);
}

// ---- Faults ----------------------------------------------------------------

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

// Absurd input ends, with finite results or the arithmetic error.
TEST_F(Geodesy, AbsurdInputNeverHangsNorGivesNaN) {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_EQ(ErrorText<ArithmeticError>([&] { XYtoBL(nan, 0); }), kInvalid);
    EXPECT_EQ(ErrorText<ArithmeticError>([&] { XYtoBL(0, nan); }), kInvalid);
    EXPECT_EQ(ErrorText<ArithmeticError>([&] { BLtoXY(nan, 1); }), kInvalid);
    EXPECT_EQ(ErrorText<ArithmeticError>([] { XYtoBL(1e300L, 1e1000L); }), kOverflow);
    EXPECT_EQ(ErrorText<ArithmeticError>([] { BLtoXY(30, 1e1000L); }), kOverflow);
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
