#pragma once
// Sine and cosine of j / steps, correctly rounded to long double and computed
// at compile time by any compiler: the Taylor series in 128-bit fixed point
// (110 fraction bits, far below the 64 of the result), then rounded once to
// nearest, ties to even. For |j / steps| < 2.
#include <cstdint>

namespace exact_sincos {

using Fixed = unsigned __int128;
inline constexpr int kFractionBits = 110;

// value · 2^-kFractionBits, correctly rounded; negated when negative.
constexpr long double ToLongDouble(Fixed value, bool negative) {
    int length = 0;
    for (Fixed v = value; v != 0; v >>= 1)
        ++length;
    int shift = length > 64 ? length - 64 : 0;
    Fixed top = value >> shift;
    if (shift > 0) {
        const Fixed rest = value & ((Fixed(1) << shift) - 1);
        const Fixed half = Fixed(1) << (shift - 1);
        if (rest > half || (rest == half && (top & 1))) ++top;
        if (top >> 64) {
            top >>= 1;
            ++shift;
        }
    }
    long double result = static_cast<long double>(static_cast<std::uint64_t>(top));
    for (int e = shift; e < kFractionBits; ++e)
        result *= 0.5L; // exact: a power of two
    return negative ? -result : result;
}

// sum over n = first, first + 2, ... of (-1)^((n - first) / 2) x^n / n!, x = j / steps.
constexpr long double Series(int j, int steps, int first) {
    const bool negativeX = j < 0;
    const Fixed x2 = Fixed(j) * Fixed(j);
    const Fixed steps2 = Fixed(steps) * Fixed(steps);
    Fixed term = Fixed(1) << kFractionBits; // x^0 / 0!
    if (first == 1) term = term * Fixed(negativeX ? -j : j) / Fixed(steps);
    Fixed plus = 0, minus = 0;
    for (int n = first, k = 0; term != 0; n += 2, ++k) {
        (k % 2 == 0 ? plus : minus) += term;
        term = term * x2 / (steps2 * Fixed(n + 1) * Fixed(n + 2));
    }
    const bool negative = (minus > plus) != (first == 1 && negativeX);
    return ToLongDouble(plus >= minus ? plus - minus : minus - plus, negative);
}

} // namespace exact_sincos

constexpr long double ExactSin(int j, int steps) {
    return exact_sincos::Series(j, steps, 1);
}
constexpr long double ExactCos(int j, int steps) {
    return exact_sincos::Series(j, steps, 0);
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC folds its built-ins correctly rounded: both must agree on the table's range.
constexpr bool ExactSinCosMatchBuiltins(int steps, int half) {
    for (int j = -half; j <= half; ++j) {
        const long double x = static_cast<long double>(j) / steps;
        if (ExactSin(j, steps) != __builtin_sinl(x) || ExactCos(j, steps) != __builtin_cosl(x))
            return false;
    }
    return true;
}
static_assert(ExactSinCosMatchBuiltins(64, 103));
#endif
