#pragma once
// Pellicor's conversions of parameter sets written by program versions before
// V4.0 into the meaning the current conversion windows expect.
//
// Old four-parameter set: Dx, Dy (m), KcosT, KsinT (the coefficients a and b
// of x = Dx + a x' - b y', y = Dy + b x' + a y'), dH (m).
// New four-parameter set: Dx, Dy, T (arc seconds, in (-648000, 648000]), K, Dh.
// Old seven-parameter set: DX, DY, DZ (m), WX, WY, WZ (radians), K.
// New seven-parameter set: the same with the rotations in arc seconds.
//
// The sets are the texts of the windows' edits. Only the coefficients and the
// rotations are read as numbers (StrToNumNoBlank); every other text is copied
// unchanged, never validated.
#include <string>
#include <string_view>
#include <vector>

// Removes every blank " " and full-width blank U+3000 anywhere in s; what
// remains reads as StrToNum does (an empty or blank rest reads 0, anything
// else that is not a number throws ConversionError naming the rest).
long double StrToNumNoBlank(std::string_view s);

// A conversion from the old texts (in the order of the old file's fields) into
// `result` (in the order of the new file's fields). `result` holds the texts
// shown before the conversion and is overwritten field by field as the
// conversion goes; on an error it keeps what was written before it.
using ParameterConversion = void (*)(const std::vector<std::string>& old,
                                     std::vector<std::string>& result);

// Reads KcosT and KsinT and computes K and T before it writes anything, so a
// bad coefficient (ConversionError) or KcosT = KsinT = 0 (ArithmeticError, the
// direction of a null vector) leaves `result` unchanged.
void ConvertOldFourParameters(const std::vector<std::string>& old,
                              std::vector<std::string>& result);

// Copies DX, DY, DZ, then converts WX, WY, WZ one after the other, then copies
// K; an error at a rotation leaves the fields before it written.
void ConvertOldSevenParameters(const std::vector<std::string>& old,
                               std::vector<std::string>& result);
