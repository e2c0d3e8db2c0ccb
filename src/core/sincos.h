#pragma once
// Sine and cosine for the geodetic routines, inlined where they are used.
#include "core/exactsincos.h"
#include "core/geodesydetail.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace geodesy_detail {

constexpr double kSin3 = -1.0 / 6, kSin5 = 1.0 / 120, kSin7 = -1.0 / 5040;
constexpr double kCos4 = 1.0 / 24, kCos6 = -1.0 / 720;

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
inline constexpr auto kSinCosTable = MakeSinCosTable();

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

} // namespace geodesy_detail
