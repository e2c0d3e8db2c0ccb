#pragma once
// The footpoint latitude: the latitude whose meridian arc is a northing.
#include "core/ellipsoidterms.h"
#include "core/geodesydetail.h"
#include "core/sincos.h"

#include <cmath>

namespace geodesy_detail {

constexpr int kMaxFootpointRounds = 100;
constexpr long double kFootpointTolerance = 1e-10L;

// cos φ (q1 sin φ + q2 sin³φ + q3 sin⁵φ + q4 sin⁷φ): what the map adds to φ0.
[[gnu::always_inline]] inline long double FootpointCorrection(const EllipsoidTerms& t, SinCos sc) {
    const long double s2 = sc.s * sc.s;
    return sc.c * sc.s * (t.q1 + s2 * (t.q2 + s2 * (t.q3 + s2 * t.q4)));
}

// The map moves φ0 by at most about 0.375 e² (2.5e-3 on the terrestrial
// ellipsoids). For e² <= 0.0075 and within kTaylorReach of φ0 its Taylor
// polynomial of degree 6 at φ0 is exact to 1e-20 (the next term is below
// 1e-21).
constexpr long double kTaylorReach = 3e-3L;
// Beyond this |φ0| (in radians, 1.3e7 m of northing) the plain iteration is
// kept, whose latitudes there round coarser than the offsets.
constexpr long double kTaylorLatitudes = 2;

struct Footpoint {
    long double phi;
    SinCos sc;
};

// The fixed-point iteration φₖ₊₁ = φ0 + correction(φₖ) from φ0 = x / K until
// two values are within 1e-10; past the cap the last value computed is taken.
//
// With sines and cosines at φ0 only: round 1 is Σ βk sin 2kφ0, later rounds
// the Taylor polynomial of the map at φ0. The rounds are carried as offsets
// from φ0, finer than the latitudes themselves, so the stopping test is as
// sharp as with the plain iteration.
[[gnu::always_inline]] inline Footpoint FootpointLatitude(const EllipsoidTerms& t, long double x) {
    long double phi0;
    if (t.K == 0) { // b = 0: x / 0 is the fault the formula meets
        phi0 = x / t.K;
        CheckFpFaults();
    } else {
        phi0 = x * t.inverseK;
    }
    const SinCos sc0 = FastSinCos(phi0);
    if (t.taylorFootpoint && std::fabs(phi0) <= kTaylorLatitudes) {
        const auto [s, c] = sc0;
        const long double S2 = 2 * s * c, C2 = (c - s) * (c + s);
        const long double S4 = 2 * S2 * C2, C4 = (C2 - S2) * (C2 + S2);
        const long double S6 = S4 * C2 + C4 * S2, C6 = C4 * C2 - S4 * S2;
        const long double S8 = 2 * S4 * C4, C8 = (C4 - S4) * (C4 + S4);
        const long double h1 = t.beta1 * S2 + (t.beta2 * S4 + (t.beta3 * S6 + t.beta4 * S8));
        if (std::fabs(h1) <= kFootpointTolerance) return {phi0 + h1, Rotate(sc0, h1)};
        if (std::fabs(h1) <= kTaylorReach) {
            // The Taylor coefficients; terms that stay below 1e-20 within the
            // reach are left out. The coefficients weigh at most 5e-3 of the
            // offset: double precision is ample for them.
            const double sines[4] = {Rounded(S2), Rounded(S4), Rounded(S6), Rounded(S8)};
            const double cosines[4] = {Rounded(C2), Rounded(C4), Rounded(C6), Rounded(C8)};
            auto coefficient = [&](int n, int terms) {
                const double* trig = n % 2 == 0 ? sines : cosines;
                long double sum = 0;
                for (int k = 0; k < terms; ++k)
                    sum += t.taylor[n][k] * static_cast<long double>(trig[k]);
                return Rounded(sum);
            };
            const double g1 = coefficient(1, 4), g2 = coefficient(2, 4), g3 = coefficient(3, 4),
                         g4 = coefficient(4, 4), g5 = coefficient(5, 3), g6 = coefficient(6, 1);
            // Rounds 2 on: the polynomial (Estrin's scheme) at the last offset.
            long double h = h1;
            for (int round = 2; round <= kMaxFootpointRounds; ++round) {
                const long double p2 = h * h, p4 = p2 * p2;
                const long double next =
                    (h1 + h * g1) + p2 * (g2 + g3 * h) + p4 * (g4 + g5 * h + g6 * p2);
                const bool converged = std::fabs(next - h) <= kFootpointTolerance;
                h = next;
                if (converged) break;
            }
            return {phi0 + h, Rotate(sc0, h)};
        }
    }

    long double phi = phi0 + FootpointCorrection(t, sc0);
    bool converged = std::fabs(phi - phi0) <= kFootpointTolerance;
    for (int round = 2; round <= kMaxFootpointRounds && !converged; ++round) {
        const long double next = phi0 + FootpointCorrection(t, FastSinCos(phi));
        converged = std::fabs(next - phi) <= kFootpointTolerance;
        phi = next;
    }
    return {phi, FastSinCos(phi)};
}

} // namespace geodesy_detail
