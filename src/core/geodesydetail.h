#pragma once
// What the geodetic routines share inside: degree factors, series constants,
// the rounding helpers and the checks of their results.
#include "core/angles.h"
#include "core/fpguard.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// Speed notes. The routines run once per point of files of a million points,
// on the x87 (long double). There each dependent operation costs about five
// cycles and every 80-bit load or store several more, so the code keeps
// chains short, reads constants as doubles where double precision suffices
// (coefficients of terms far below the leading one), and avoids sincosl,
// which costs more than a whole projection.

namespace geodesy_detail {

constexpr long double kRadPerDeg = kPi / 180;
constexpr long double kDegPerRad = 180 / kPi;

constexpr double k1_6 = 1.0 / 6, k1_24 = 1.0 / 24, k1_120 = 1.0 / 120, k1_720 = 1.0 / 720;

// A value rounded to double, where its weight makes double precision ample
// (doubles also move through memory much faster than 80-bit values when the
// eight x87 registers run out).
[[gnu::always_inline]] inline double Rounded(long double v) {
    return static_cast<double>(v);
}

// Toward zero, as truncl but without switching the x87 rounding mode (which
// stalls the pipeline) and without a branch on the fraction: fisttp stores
// toward zero whatever the mode. Values from 2^63 up are whole already; a
// zero keeps the sign of x, as truncl's.
[[gnu::always_inline]] inline long double Truncate(long double x) {
    if (!(std::fabs(x) < 0x1p63L)) return x; // whole, infinite or NaN
    long long whole;
    asm("fisttpll %0" : "=m"(whole) : "t"(x) : "st");
    if (whole == 0) return std::copysign(0.0L, x);
    return static_cast<long double>(whole);
}

inline void Raise(int fault) {
    if (fault) RaiseFpFault(fault);
}

// Throws for any fault met on the way or a result that is not finite.
inline void CheckAll(std::initializer_list<long double> values) {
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

} // namespace geodesy_detail
