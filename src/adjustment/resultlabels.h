#pragma once
// The texts of the adjustment windows' result labels, from the misclosures of
// a computation (adjustment/traverses.h).
//
//   ResultLabelText(ResultLabel::Fx, m)   // "Fx=-14.85mm"
//   ResultLabelText(ResultLabel::K, m)    // "K=1/10192", "K=1/∞" for an exact closure
//
// Angles are shown in arc seconds and lengths in millimetres, rounded to 0.01
// of the unit: the value is taken to hundredths of it (radians × 360000 × 180
// ÷ π, metres × 100000), rounded to an integer with halves to even, and
// divided by 100. K and the total length of a traverse are rounded to whole
// numbers, halves to even; the length of a levelling line is not rounded. The
// numbers are in general format (up to 15 significant digits, no trailing
// zeros, no point for whole values); a value that rounds to zero shows "0".
#include "adjustment/traverses.h"

#include <optional>
#include <string>
#include <string_view>

enum class ResultLabel {
    FB, // "FB=" orientation misclosure ″
    VB, // "VB=" correction of each angle ″
    Fx, // "Fx=" mm
    Fy, // "Fy=" mm
    Fs, // "Fs=" mm
    K,  // "K=1/" ΣS ÷ fs
    Fh, // "Fh=" mm
    ES, // "导线总长[S]=" ΣS m
    L,  // "线路总长[L]=" ΣL
};

// The label's control name: "LabFB", "LabVB", … "LabL".
const char* ResultLabelName(ResultLabel label);
// The label of a control name; empty for a name that is none of them.
std::optional<ResultLabel> ResultLabelNamed(std::string_view name);

std::string ResultLabelText(ResultLabel label, const Misclosures& m);

// Fixed point with `decimals` decimals (as NumToStr), padded on the left with
// blanks to `width` characters; a longer number keeps all its characters.
std::string FixedWidth(int decimals, long double x, int width);
