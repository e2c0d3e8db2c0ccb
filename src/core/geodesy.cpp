#include "core/geodesy.h"

#include "core/exactsincos.h"
#include "core/fpguard.h"
#include "core/numbers.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

long double GlobalA = 0.0L;
long double GlobalB = 0.0L;

// Speed notes. The routines run once per point of files of a million points,
// on the x87 (long double). There each dependent operation costs about five
// cycles and every 80-bit load or store several more, so the code keeps
// chains short, reads constants as doubles where double precision suffices
// (coefficients of terms far below the leading one), and avoids sincosl,
// which costs more than a whole projection.

namespace {

constexpr long double kRadPerDeg = kPi / 180;
constexpr long double kDegPerRad = 180 / kPi;

constexpr double kSin3 = -1.0 / 6, kSin5 = 1.0 / 120, kSin7 = -1.0 / 5040;
constexpr double kCos4 = 1.0 / 24, kCos6 = -1.0 / 720;
constexpr double k1_6 = 1.0 / 6, k1_24 = 1.0 / 24, k1_120 = 1.0 / 120, k1_720 = 1.0 / 720;

// A value rounded to double, where its weight makes double precision ample
// (doubles also move through memory much faster than 80-bit values when the
// eight x87 registers run out).
[[gnu::always_inline]] inline double Rounded(long double v) {
    return static_cast<double>(v);
}

// ---- Sine and cosine -------------------------------------------------------
// From a table at multiples of 1/64 rotated by the remainder; good to about
// one unit in the last place.

struct SinCos {
    long double s, c;
};

constexpr int kTableSteps = 64;
constexpr int kTableHalf = 103; // 103/64 > 1.6 > pi/2

// Correctly rounded sines and cosines, computed at compile time.
constexpr auto MakeSinCosTable() {
    struct Table {
        SinCos v[2 * kTableHalf + 1];
    } t{};
    for (int j = -kTableHalf; j <= kTableHalf; ++j) {
        t.v[j + kTableHalf] = {ExactSin(j, kTableSteps), ExactCos(j, kTableSteps)};
    }
    return t;
}
constexpr auto kSinCosTable = MakeSinCosTable();

// Rounds to an integer in the current (nearest) mode: adding 1.5 * 2^63 leaves
// no fraction bits. Also gives the integer itself, from the low mantissa bits.
constexpr long double kRoundingShift = 0x1.8p63L;
[[gnu::always_inline]] inline long double RoundToWhole(long double v, int& whole) {
    const long double shifted = v + kRoundingShift;
    std::uint64_t mantissa;
    std::memcpy(&mantissa, &shifted, sizeof mantissa);
    whole = static_cast<int>(static_cast<std::int32_t>(mantissa & 0xffffffffu));
    return shifted - kRoundingShift;
}

// sin and cos of a + d from those of a, for |d| <= 1/128 (Taylor terms up to
// d^7; the next ones are below the last place).
[[gnu::always_inline]] inline SinCos Rotate(SinCos a, long double d) {
    // Estrin's scheme: shorter chains than Horner's.
    const long double d2 = d * d;
    const long double d3 = d2 * d, d4 = d2 * d2;
    const long double sinD = d + (d3 * (kSin3 + d2 * kSin5) + d3 * d4 * kSin7);
    const long double cosDm1 = d2 * (-0.5L + d2 * kCos4) + d2 * d4 * kCos6;
    return {a.s + (a.s * cosDm1 + a.c * sinD), a.c + (a.c * cosDm1 - a.s * sinD)};
}

// pi/2 in three parts; k * kHalfPi1 is exact for |k| < 2^21.
constexpr long double kHalfPi1 = 0xc90fdaa221600000p-63L;
constexpr long double kHalfPi2 = 0x8c234c4c6628b80ep-107L;
constexpr long double kHalfPi3 = -0xf8cbb5bf6c7ddd66p-173L;
constexpr long double kReducedLimit = 0x1p20L;

[[gnu::always_inline]] inline SinCos FastSinCos(long double x) {
    SinCos r;
    if (!(std::fabs(x) <= kReducedLimit)) {
        sincosl(x, &r.s, &r.c);
        return r;
    }
    int quadrant = 0;
    if (std::fabs(x) > 1.6L) {
        const long double k = RoundToWhole(x * (2 / kPi), quadrant);
        x = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    }
    int j;
    const long double steps = RoundToWhole(x * kTableSteps, j);
    r = Rotate(kSinCosTable.v[j + kTableHalf], x - steps * (1.0L / kTableSteps));
    switch (quadrant & 3) {
    case 1:
        return {r.c, -r.s};
    case 2:
        return {-r.s, -r.c};
    case 3:
        return {-r.c, r.s};
    default:
        return r;
    }
}

// ---- The current ellipsoid -------------------------------------------------

constexpr int kTaylorDegree = 6;

// What the routines derive from the semi-axes, in the order of the formulas.
struct EllipsoidTerms {
    long double a = 0, b = 0;
    long double a2 = 0, b2 = 0, inverseA2 = 0;
    long double e2 = 0;  // first eccentricity squared
    long double ep2 = 0; // second eccentricity squared
    long double k = 0;   // e² / (2 − e²)
    long double A0 = 0, C1 = 0;
    double C2 = 0, C3 = 0, C4 = 0;
    long double arcFactor = 0; // a (1 − e²)
    long double K = 0;         // a (1 − e²) A0
    long double inverseK = 0;
    // The footpoint map: φ ↦ φ0 + cos φ (q1 sin φ + q2 sin³φ + q3 sin⁵φ + q4 sin⁷φ)
    // with φ0 = x / K and q = C / A0, in multiple angles φ0 + Σ βk sin 2kφ.
    long double q1 = 0;
    double q2 = 0, q3 = 0, q4 = 0;
    long double beta1 = 0;
    double beta2 = 0, beta3 = 0, beta4 = 0;
    // taylor[n][k]: what sin or cos 2(k+1)φ (sin for even n) adds to the n-th
    // Taylor coefficient of the map at φ.
    double taylor[kTaylorDegree + 1][4] = {};
    bool taylorFootpoint = false; // the polynomial is exact for this e²
    // The first fault (FE_* flags, 0 for none) met in each part of the
    // derivation; a routine raises it where its formula computes that part.
    int eccentricityFault = 0; // a², b², e²
    int seriesFault = 0;       // powers of e², A0, C1..C4, K
    int secondFault = 0;       // e′²
    bool sound() const { return !(eccentricityFault | seriesFault | secondFault); }
};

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
// time. One thread, as the whole program.
const EllipsoidTerms& CurrentTerms() {
    struct Slot {
        bool used = false;
        AxisBits a, b;
        EllipsoidTerms terms;
    };
    static Slot kept[2];
    static int newest = 0;
    static EllipsoidTerms faulty;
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

void Raise(int fault) {
    if (fault) RaiseFpFault(fault);
}

// Throws for any fault met on the way or a result that is not finite.
void CheckAll(std::initializer_list<long double> values) {
    CheckFpFaults();
    for (long double v : values)
        CheckFinite(v);
}

// Finite unless the exponent bits are all ones; read from memory, where the
// results are anyway, this is cheaper than an x87 comparison.
[[gnu::always_inline]] inline bool IsFinite(const long double& v) {
    std::uint16_t signAndExponent;
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&v) + 8, sizeof signAndExponent);
    return (signAndExponent & 0x7fff) != 0x7fff;
}

// A fault on the way shows in a result that is not finite; only then are the
// flags read (reading them costs a tenth of a projection).
template <typename... Values> void CheckResults(const Values&... values) {
    if (!(IsFinite(values) && ...)) [[unlikely]]
        CheckAll({values...});
}

// ---- Footpoint latitude ----------------------------------------------------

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

// Toward zero, as truncl but without switching the x87 rounding mode (which
// stalls the pipeline): values from 2^63 up are whole already.
long double Truncate(long double x) {
    const long double magnitude = std::fabs(x);
    if (!(magnitude < 0x1p63L)) return x;                // whole, infinite or NaN
    long double whole = (magnitude + 0x1p63L) - 0x1p63L; // nearest
    if (whole > magnitude) whole -= 1;
    return std::copysign(whole, x);
}

// Int(x), Int(Frac(x) · 60) and Frac(Frac(x) · 60) · 60, all truncating.
struct DmsParts {
    long double degrees, minutes, seconds;
};
DmsParts SplitDegrees(long double deg) {
    const long double d = Truncate(deg);
    const long double f = (deg - d) * 60;
    const long double m = Truncate(f);
    return {d, m, (f - m) * 60};
}

// Whole numbers of up to this many decimal digits are exact in long double.
constexpr std::size_t kExactDigits = 18;

// The value of a text of decimal digits (at most 19).
std::uint64_t DecimalDigits(std::string_view digits) {
    std::uint64_t n = 0;
    for (const char c : digits)
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    return n;
}

// The last `count` characters of pad + text: right-aligns a short text and
// cuts a long one.
std::string LastChars(std::string_view pad, const std::string& text, std::size_t count) {
    std::string padded = std::string(pad) + text;
    return padded.size() > count ? padded.substr(padded.size() - count) : padded;
}

} // namespace

long double DmsToDeg(long double dms) {
    const std::string text = NumToStr(16, std::fabs(dms));
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return dms;
    const std::string_view all(text);
    long double degrees, minutes, seconds;
    if (point <= kExactDigits) {
        // Two pieces are whole numbers of at most 18 digits, exact in long
        // double; the seconds "SS.dddddddddddd" are N / 10^12 with N exact, and
        // that one correctly rounded division is the value the text conversion
        // gives, in a third less time than converting the three texts.
        degrees = static_cast<long double>(DecimalDigits(all.substr(0, point)));
        minutes = static_cast<long double>(DecimalDigits(all.substr(point + 1, 2)));
        seconds = static_cast<long double>(DecimalDigits(all.substr(point + 3))) / 1e12L;
    } else {
        degrees = StrToNumStrict(all.substr(0, point));
        minutes = StrToNumStrict(all.substr(point + 1, 2));
        seconds = StrToNumStrict(text.substr(point + 3, 2) + '.' + text.substr(point + 5));
    }
    const long double value = minutes / 60 + degrees + seconds / 3600;
    return dms < 0 ? -value : value;
}

long double DmsTextToDeg(std::string_view text) {
    // For a text of at most 18 digits, NumToStr(16) of its value gives its own
    // digits back, padded with zeros (18 decimal digits survive the trip through
    // a 64-bit mantissa), so the pieces can be taken from the text itself.
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    const std::size_t point = std::min(digits.find('.'), digits.size());
    std::string_view whole = digits.substr(0, point);
    const std::string_view fraction = digits.substr(std::min(point + 1, digits.size()));
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    const auto allDigits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || point + 1 == digits.size() || fraction.size() > 16 ||
        whole.size() + fraction.size() > kExactDigits || !allDigits(whole) || !allDigits(fraction))
        return DmsToDeg(StrToNum(text));
    char decimals[17] = "0000000000000000";
    std::memcpy(decimals, fraction.data(), fraction.size());
    const std::string_view padded(decimals, 16);
    const long double value =
        static_cast<long double>(DecimalDigits(padded.substr(0, 2))) / 60 +
        static_cast<long double>(DecimalDigits(whole)) +
        static_cast<long double>(DecimalDigits(padded.substr(2))) / 1e12L / 3600;
    // As DmsToDeg: only a value below zero is negated ("-0" reads 0).
    return negative && value != 0 ? -value : value;
}

long double DegToDms(long double deg) {
    const DmsParts p = SplitDegrees(deg);
    const long double dms = p.minutes / 100 + p.degrees + p.seconds / 10000;
    CheckFinite(dms);
    return dms;
}

std::string DegToDmsText(int decimals, long double deg) {
    CheckFinite(deg);
    const DmsParts p = SplitDegrees(deg);
    const std::size_t secondsChars = decimals == 0 ? 2 : std::size_t(decimals) + 3;
    return LastChars("   ", FormatGeneral(p.degrees), 3) + "°" +
           LastChars("00", FormatGeneral(p.minutes), 2) + "′" +
           LastChars("00", NumToStr(decimals, p.seconds), secondsChars) + "″";
}

BL XYtoBL(long double x, long double y) {
    const EllipsoidTerms& t = CurrentTerms();
    Raise(t.eccentricityFault);
    Raise(t.seriesFault);
    const Footpoint f = FootpointLatitude(t, x);
    Raise(t.secondFault);
    const auto [s, c] = f.sc;
    const long double c2 = c * c;
    const long double secant = 1 / c;
    const long double tn = s * secant;
    const long double t2 = tn * tn;
    const long double eta2 = t.ep2 * c2;
    // u = y / N with N = a² / √Q, Q = a² cos²φ + b² sin²φ; the even powers need no root.
    const long double Q = t.a2 * c2 + t.b2 * (s * s);
    const long double yOverA2 = y * t.inverseA2;
    const long double u2 = yOverA2 * yOverA2 * Q;
    // The coefficients of the higher powers of u (their terms weigh below 1e-2),
    // gathered in powers of t²:
    //   A4 = (5 + 3t² + η² − 9η²t²) / 12,  A6 = (61 + 90t² + 45t⁴) / 360,
    //   L3 = (1 + 2t² + η²) / 6,  L5 = (5 + 28t² + 24t⁴ + 6η² + 8η²t²) / 120.
    const long double A4 = ((5.0 / 12 + eta2 * (1.0 / 12)) + t2 * (0.25 - eta2 * 0.75));
    const long double A6 = (61.0 / 360 + t2 * (0.25 + t2 * 0.125));
    const long double L3 = ((1 + eta2 + 2 * t2) * k1_6);
    const double L5 =
        Rounded((1.0 / 24 + eta2 * (1.0 / 20)) + t2 * ((7.0 / 30 + eta2 * (1.0 / 15)) + t2 * 0.2));
    BL r;
    r.B = f.phi * kDegPerRad - u2 * (1 - u2 * (A4 - u2 * A6)) * tn * (1 + eta2) * (kDegPerRad / 2);
    r.L = yOverA2 * std::sqrt(Q) * (1 - u2 * (L3 - u2 * L5)) * secant * kDegPerRad;
    CheckResults(r.B, r.L);
    return r;
}

XY BLtoXY(long double B, long double l) {
    const long double phi = B * kRadPerDeg;
    const auto [s, c] = FastSinCos(phi);
    const EllipsoidTerms& t = CurrentTerms();
    Raise(t.eccentricityFault);
    Raise(t.secondFault);
    Raise(t.seriesFault);
    const long double eta2 = t.ep2 * c * c, eta4 = eta2 * eta2;
    // N = a² / root and t = sin φ / cos φ share one division.
    const long double root = std::sqrt(t.a2 * c * c + t.b2 * s * s);
    const long double inverse = 1 / (root * c);
    const long double N = t.a2 * c * inverse;
    const long double Ntn = t.a2 * s * inverse;
    const long double tn = s * root * inverse;
    const long double t2 = tn * tn, t4 = t2 * t2;
    const long double m = c * l * kRadPerDeg;
    const long double m2 = m * m;
    const long double m3 = m2 * m, m4 = m2 * m2, m5 = m4 * m, m6 = m4 * m2;
    const long double s2 = s * s;
    const long double arc =
        t.arcFactor * (t.A0 * phi - c * s * (t.C1 + s2 * (t.C2 + s2 * (t.C3 + s2 * t.C4))));
    XY r;
    r.x = arc + Ntn * (m2 / 2 + m4 * (5 - t2 + 9 * eta2 + 4 * eta4) * k1_24 +
                       m6 * (61 - 58 * t2 + t4) * k1_720);
    r.y = N * (m + m3 * (1 - t2 + eta2) * k1_6 +
               m5 * (5 - 18 * t2 + t4 + 14 * eta2 - 58 * t2 * eta2) * k1_120);
    CheckResults(r.x, r.y);
    return r;
}

XYZ BLHtoXYZ(long double B, long double L, long double H) {
    const EllipsoidTerms& t = CurrentTerms();
    Raise(t.eccentricityFault);
    const auto [sB, cB] = FastSinCos(B * kRadPerDeg);
    const auto [sL, cL] = FastSinCos(L * kRadPerDeg);
    const long double N = t.a2 / std::sqrt(t.a2 * cB * cB + t.b2 * sB * sB);
    XYZ r;
    r.X = (N + H) * cB * cL;
    r.Y = (N + H) * cB * sL;
    r.Z = (N * (1 - t.e2) + H) * sB;
    CheckResults(r.X, r.Y, r.Z);
    return r;
}

BLH XYZtoBLH(long double X, long double Y, long double Z) {
    const EllipsoidTerms& t = CurrentTerms();
    Raise(t.eccentricityFault);
    Raise(t.secondFault);
    const long double r = std::sqrt(X * X + Y * Y + Z * Z);
    const long double s = Z * Z / (r * r);
    const long double q = 4 * (s - s * s);
    const long double W = t.a / std::sqrt(1 + t.ep2 * s);
    BLH g;
    g.H = (r - W) * (1 - t.k * t.k * q / 2);
    const long double Nq = t.a / std::sqrt(1 - t.e2 * (s + t.k * q));
    g.B = std::atan(Z / std::sqrt(X * X + Y * Y) * (1 + t.e2 / (g.H / Nq + 1 - t.e2))) * kDegPerRad;
    // atan2, not atan(Y / X): right in every quadrant, and X = 0 is no fault.
    g.L = std::atan2(Y, X) * kDegPerRad;
    // On the axis Z / 0 is a fault that atan turns into a finite 90°.
    CheckAll({g.B, g.L, g.H});
    return g;
}

long double Azimuth(long double x1, long double y1, long double x2, long double y2) {
    const long double dx = x2 - x1;
    const long double dy = y2 - y1;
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

long double StripZoneNumber(long double y) {
    const long double stripped = y - Truncate(y / 1000000) * 1000000;
    CheckFinite(stripped);
    return stripped;
}
