#pragma once
// Text <-> number conversions. One implementation each; always the "C"
// locale, whatever the process locale is.
#include <string>
#include <string_view>

// Control text to number: leading/trailing characters up to and including the
// blank are trimmed; an empty result reads 0. Otherwise the text itself must be
// blanks, sign, digits with an optional ".", an optional exponent, blanks, and
// nothing else; anything else, or a value beyond the 80-bit range (whatever
// the length of the text), throws ConversionError.
long double StrToNum(std::string_view s);

// The strict conversion: the same grammar without the empty-reads-0 rule, so
// an empty or blank text throws ConversionError.
long double StrToNumStrict(std::string_view s);

// Non-throwing form of the strict grammar; false for text that is not a number.
bool TryParseNumber(std::string_view s, long double& out);

// Strict integer conversion (blanks, sign, digits); throws ConversionError
// "'%s' is not a valid integer value".
long long StrToInt(std::string_view s);

// Fixed point with exactly `decimals` digits after ".", no exponent, no
// padding. x is first taken to 18 significant digits (round to nearest; the
// few values next to LDBL_MAX that would round beyond the 80-bit range keep
// the largest 18 digits within it, so every text reads back), then
// cut at the requested decimals rounding halves away from zero; digits beyond
// the 18th significant one are written as 0; a negative x keeps its "-" even
// when it rounds to zero ("-0.000").
std::string NumToStr(int decimals, long double x);

namespace numbers_detail {
// NumToStr through its 18 digits one by one, with no shortcut: the texts
// NumToStr must give (the tests and the fuzz target compare the two).
std::string NumToStrDigitByDigit(int decimals, long double x);
} // namespace numbers_detail

// General format: up to 15 significant digits, no trailing zeros, no point for
// whole values; scientific ("1.5E-6", "1E20") below 1e-5 or from 1e15 on.
std::string FormatGeneral(long double x);

// Rounds x to a multiple of step, halves to even (as the result labels do).
long double RoundHalfEven(long double x, long double step = 1.0L);

// Round(x) with halves to even, as an integer (resize rules).
long long RoundToInt(long double x);
