/*
 * Turns a computation's misclosures into the texts of the result labels, and maps each label to
 * its control name and back. The unit helpers scale a value to hundredths of the shown unit, round
 * it to an integer and divide by 100. FixedWidth pads NumToStr's text on the left.
 */
#include "adjustment/resultlabels.h"

#include "core/geodesy.h"
#include "core/numbers.h"

#include <cmath>

namespace {

// value × scale rounded to an integer (halves to even), in hundredths.
std::string Hundredths(long double value, long double scale) {
    // Example: Millimetres(0.0148549) gives 0.0148549 × 100000 = 1485.49, which rounds to 1485 and
    // is shown as 14.85; a value of −0.000000004 rounds to 0 and shows "0".
    return FormatGeneral(std::nearbyint(value * scale) / 100);
}

std::string ArcSeconds(long double radians) {
    // 360000 × 180 ÷ π turns radians into hundredths of an arc second (3600″ per degree × 100).
    // For example, 0.00001 rad gives 206.26…, which rounds to 206 and is shown as "2.06″".
    return Hundredths(radians * 360000 * 180 / kPi, 1) + "″";
}

std::string Millimetres(long double metres) {
    return Hundredths(metres, 100000) + "mm";
}

std::string Whole(long double x) {
    return FormatGeneral(std::nearbyint(x));
}

} // namespace

const char* ResultLabelName(ResultLabel label) {
    switch (label) {
    case ResultLabel::FB:
        return "LabFB";
    case ResultLabel::VB:
        return "LabVB";
    case ResultLabel::Fx:
        return "LabFx";
    case ResultLabel::Fy:
        return "LabFy";
    case ResultLabel::Fs:
        return "LabFs";
    case ResultLabel::K:
        return "LabK";
    case ResultLabel::Fh:
        return "LabFh";
    case ResultLabel::ES:
        return "LabES";
    case ResultLabel::L:
        return "LabL";
    }
    // Reached only for a value outside the nine enumerators.
    return "";
}

std::optional<ResultLabel> ResultLabelNamed(std::string_view name) {
    // Compares the name with each of the nine control names in turn, so any other name, including
    // one that differs only in case, finds none.
    for (const ResultLabel label :
         {ResultLabel::FB, ResultLabel::VB, ResultLabel::Fx, ResultLabel::Fy, ResultLabel::Fs,
          ResultLabel::K, ResultLabel::Fh, ResultLabel::ES, ResultLabel::L})
        if (name == ResultLabelName(label)) return label;
    return std::nullopt;
}

std::string ResultLabelText(ResultLabel label, const Misclosures& m) {
    switch (label) {
    case ResultLabel::FB:
        return "FB=" + ArcSeconds(m.f);
    case ResultLabel::VB:
        return "VB=" + ArcSeconds(m.v);
    case ResultLabel::Fx:
        return "Fx=" + Millimetres(m.fx);
    case ResultLabel::Fy:
        return "Fy=" + Millimetres(m.fy);
    case ResultLabel::Fs:
        return "Fs=" + Millimetres(m.fs);
    case ResultLabel::K:
        // An empty `relative` marks an exact closure (fs = 0), which is shown as the infinity sign
        // instead of a number.
        return "K=1/" + (m.relative ? Whole(*m.relative) : std::string("∞"));
    case ResultLabel::Fh:
        return "Fh=" + Millimetres(m.fh);
    case ResultLabel::ES:
        return "导线总长[S]=" + Whole(m.total) + "m";
    case ResultLabel::L:
        // Unlike ES, the levelling line's total is not rounded, so it keeps its fractional metres.
        return "线路总长[L]=" + FormatGeneral(m.total);
    }
    return "";
}

std::string FixedWidth(int decimals, long double x, int width) {
    std::string text = NumToStr(decimals, x);
    // Example: FixedWidth(3, 12.5, 8) turns "12.500" (6 characters) into two blanks plus "12.500";
    // a text of 8 or more characters is returned unchanged.
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}
