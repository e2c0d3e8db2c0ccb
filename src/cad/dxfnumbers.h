#pragma once
// The numbers of DXF group values: each value gives one, read from its start
// whatever follows.
#include <string_view>

namespace dxf_detail {

// A real of a group value. Blanks before the number are skipped and a comma
// is a decimal point; the number is the longest start of the value of the
// form [+-]digits[.digits][e[+-]digits], read exactly (correctly rounded).
// A value without a digit, or whose exponent has no digit, is 0; a number
// beyond the range of a double is the largest double of its sign.
double DxfReal(std::string_view s);
// An integer of a group value: blanks skipped, an optional sign, the digits
// up to the first other character (none: 0); beyond the range of a long,
// the long's limit of that sign.
long DxfLong(std::string_view s);
// The same as an int: the long's low 32 bits, as a cast gives them.
int DxfInt(std::string_view s);

} // namespace dxf_detail
