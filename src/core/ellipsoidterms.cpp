#include "core/ellipsoidterms.h"

#include "core/fpguard.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

constinit thread_local long double GlobalA = 0.0L;
constinit thread_local long double GlobalB = 0.0L;

namespace geodesy_detail {

namespace {

// The flags are sticky, so the first test after a step that sees one names the
// fault that step raised.
int FaultSoFar(int recorded, long double value) {
    if (recorded) return recorded;
    if (const int raised = std::fetestexcept(kFpFaults)) return raised;
    return std::isfinite(value) ? 0 : FE_INVALID; // NaN semi-axes raise nothing
}

// Each part's fault is recorded apart; the caller's flags are left as they were.
EllipsoidTerms Derive(long double a, long double b) {
    fexcept_t saved;
    std::fegetexceptflag(&saved, kFpFaults);
    std::feclearexcept(kFpFaults);
    EllipsoidTerms t;
    t.a = a;
    t.b = b;
    t.a2 = a * a;
    t.b2 = b * b;
    t.eccentricityFault = FaultSoFar(0, t.a2 + t.b2);
    t.e2 = (t.a2 - t.b2) / t.a2;
    t.eccentricityFault = FaultSoFar(t.eccentricityFault, t.e2);
    t.inverseA2 = t.a2 != 0 ? 1 / t.a2 : 0;
    std::feclearexcept(kFpFaults);

    const long double e2 = t.e2;
    const long double e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2, e10 = e8 * e2, e12 = e10 * e2,
                      e14 = e12 * e2;
    t.seriesFault = FaultSoFar(0, e14);
    t.C1 = 3.0L / 4 * e2 + 45.0L / 64 * e4 + 175.0L / 256 * e6 + 11025.0L / 16384 * e8 +
           43659.0L / 65536 * e10 + 693693.0L / 1048576 * e12 + 2760615.0L / 4194304 * e14;
    t.A0 = 1 + 3.0L / 4 * e2 + 45.0L / 64 * e4 + 175.0L / 256 * e6 + 11025.0L / 16384 * e8 +
           43659.0L / 65536 * e10 + 693693.0L / 1048576 * e12 + 2760615.0L / 4194304 * e14;
    const long double C2 = 15.0L / 32 * e4 + 175.0L / 384 * e6 + 3675.0L / 8192 * e8 +
                           14553.0L / 32768 * e10 + 231231.0L / 524288 * e12 +
                           920205.0L / 2097152 * e14;
    const long double C3 = 35.0L / 96 * e6 + 735.0L / 2048 * e8 + 14553.0L / 40960 * e10 +
                           231231.0L / 655360 * e12 + 184041.0L / 524288 * e14;
    const long double C4 = 315.0L / 1024 * e8 + 6237.0L / 20480 * e10 + 99099.0L / 327680 * e12 +
                           552123.0L / 1835008 * e14;
    // C2..C4 weigh e² and more below C1: double precision is ample for them.
    t.C2 = static_cast<double>(C2);
    t.C3 = static_cast<double>(C3);
    t.C4 = static_cast<double>(C4);
    t.arcFactor = a * (1 - e2);
    t.K = t.arcFactor * t.A0;
    t.inverseK = t.K != 0 ? 1 / t.K : 0; // K = 0 is met where the formula divides
    t.q1 = t.C1 / t.A0;
    const long double q2 = C2 / t.A0, q3 = C3 / t.A0, q4 = C4 / t.A0;
    t.q2 = static_cast<double>(q2);
    t.q3 = static_cast<double>(q3);
    t.q4 = static_cast<double>(q4);
    // cos φ sin φ = S2/2, cos φ sin³φ = S2/4 - S4/8,
    // cos φ sin⁵φ = 5 S2/32 - S4/8 + S6/32,
    // cos φ sin⁷φ = 7 S2/64 - 7 S4/64 + 3 S6/64 - S8/128 (Sn = sin nφ).
    const long double beta[4] = {t.q1 / 2 + q2 / 4 + 5 * q3 / 32 + 7 * q4 / 64,
                                 -(q2 / 8 + q3 / 8 + 7 * q4 / 64), q3 / 32 + 3 * q4 / 64,
                                 -q4 / 128};
    t.beta1 = beta[0];
    t.beta2 = static_cast<double>(beta[1]);
    t.beta3 = static_cast<double>(beta[2]);
    t.beta4 = static_cast<double>(beta[3]);
    // d^n/dφ^n sin 2kφ = (2k)^n sin(2kφ + nπ/2): signs + + - - + + - for n = 0..6.
    for (int k = 0; k < 4; ++k) {
        long double term = beta[k]; // βk (2k)^n / n!
        for (int n = 0; n <= kTaylorDegree; ++n) {
            t.taylor[n][k] = static_cast<double>((n % 4 == 2 || n % 4 == 3) ? -term : term);
            term *= 2.0L * (k + 1) / (n + 1);
        }
    }
    t.taylorFootpoint = std::fabs(e2) <= 0.0075L; // every terrestrial ellipsoid
    t.seriesFault = FaultSoFar(t.seriesFault, t.K + t.inverseK + t.q1 + t.beta1);
    std::feclearexcept(kFpFaults);

    t.ep2 = (t.a2 - t.b2) / t.b2;
    t.secondFault = FaultSoFar(0, t.ep2);
    t.k = e2 / (2 - e2);
    std::fesetexceptflag(&saved, kFpFaults);
    return t;
}

// The bits of a long double (80 of its 128).
struct AxisBits {
    std::uint64_t mantissa = 0;
    std::uint16_t signAndExponent = 0;
    bool operator==(const AxisBits&) const = default;
};
AxisBits BitsOf(const long double& v) {
    AxisBits bits;
    std::memcpy(&bits.mantissa, &v, sizeof bits.mantissa);
    std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&v) + 8,
                sizeof bits.signAndExponent);
    return bits;
}

// Deriving the terms costs more than a projection, so those of the two pairs
// last used are kept (a window may alternate two ellipsoids row by row),
// found by the bits of the semi-axes. A faulty pair is derived afresh each
// time. Each thread keeps its own (as its own current ellipsoid).

} // namespace

const EllipsoidTerms& CurrentTerms() {
    struct Slot {
        bool used = false;
        AxisBits a, b;
        EllipsoidTerms terms;
    };
    thread_local Slot kept[2];
    thread_local int newest = 0;
    thread_local EllipsoidTerms faulty;
    const AxisBits a = BitsOf(GlobalA), b = BitsOf(GlobalB);
    for (int i : {newest, 1 - newest}) {
        if (kept[i].used && kept[i].a == a && kept[i].b == b) {
            newest = i;
            return kept[i].terms;
        }
    }
    EllipsoidTerms t = Derive(GlobalA, GlobalB);
    if (!t.sound()) {
        faulty = t;
        return faulty;
    }
    newest = 1 - newest;
    kept[newest] = {true, a, b, t};
    return kept[newest].terms;
}

} // namespace geodesy_detail
