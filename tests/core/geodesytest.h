/*
 * Holds what the geodesy tests share: ellipsoid constants, SetEllipsoid, ErrorText with the three
 * fault texts, Dms10 and the Geodesy fixture. It also holds Straightforward, the series written
 * out term by term, used as the reference result. SetEllipsoid writes GlobalA and GlobalB, which
 * the routines read, so a test that changes them relies on SetUp to bring back Krassovsky for the
 * next test.
 */
#pragma once
// What the tests of the geodetic routines share: ellipsoids, the fault texts
// and the formulas written out as the reference.
#include "core/errors.h"
#include "core/fpguard.h"
#include "core/geodesy.h"
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace geodesy_test {

constexpr long double kKrassovskyA = 6378245.0L;
constexpr long double kKrassovskyB = 6356863.0187730473L;
constexpr long double kWgs84A = 6378137.0L;
constexpr long double kWgs84B = 6356752.3142451795L;

// Only the two globals are written. EllipsoidSwitches relies on the routines noticing the change
// themselves.
inline void SetEllipsoid(long double a, long double b) {
    GlobalA = a;
    GlobalB = b;
}

// The text of the error a call throws, "(no error)" when it returns.
template <typename Error> std::string ErrorText(const std::function<void()>& call) {
    // Clearing first means that only a fault of this call is reported. An error of another type
    // passes through.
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

inline std::string Dms10(long double degrees) {
    return NumToStr(10, DegToDms(degrees));
}

class Geodesy : public ::testing::Test {
protected:
    // Every test starts on Krassovsky with no pending fault, whatever the test before it left.
    void SetUp() override {
        SetEllipsoid(kKrassovskyA, kKrassovskyB);
        ClearFpFaults();
    }
};

// ---- The formulas written out as they stand, as the reference -------------

struct Straightforward {
    long double a, b;

    // Repeated multiplication for n ≥ 0; n = 0 gives 1.
    static long double Power(long double v, int n) {
        long double r = 1;
        for (int i = 0; i < n; ++i)
            r *= v;
        return r;
    }
    // e2 is (a² − b²)/a² and ep2 is (a² − b²)/b². Both are zero for a sphere.
    long double e2() const { return (a * a - b * b) / (a * a); }
    long double ep2() const { return (a * a - b * b) / (b * b); }
    // This form equals a/√(1 − e² sin²φ), the prime-vertical radius.
    long double N(long double phi) const {
        return a * a /
               std::sqrt(a * a * std::cos(phi) * std::cos(phi) +
                         b * b * std::sin(phi) * std::sin(phi));
    }
    // The series coefficients run up to the seventh power of e². A0 is 1 + C1.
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
    // This is the meridian arc from the equator to phi in radians, 0 at phi = 0.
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
        // The iteration starts at x/K. The value computed on the step that meets 1e-10 rad is kept
        // before the loop stops.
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
        // t, eta2 and u = y/N belong to the footpoint latitude phi, not to the final B.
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
        // l is the longitude from the central meridian in degrees; m is cos B times l, in radians.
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
        // The local b is the latitude in radians; N and e2 still read the member b.
        const long double b = B * kPi / 180, l = L * kPi / 180, n = N(b);
        return {(n + H) * std::cos(b) * std::cos(l), (n + H) * std::cos(b) * std::sin(l),
                (n * (1 - e2()) + H) * std::sin(b)};
    }
};

} // namespace geodesy_test
