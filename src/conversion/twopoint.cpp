/*
 * Computes a plane similarity (K, T, Dx, Dy) from two common points plus a height shift, and reads
 * and writes the ten field texts as a three-line file. TwoPointParameters parses every field
 * first, then derives the scale, rotation and shifts, checking the FpGuard after each risky step.
 * The reader and the writer share kLineFields, so the 4/4/2 line layout is the same in both
 * directions.
 */
#include "conversion/twopoint.h"

#include "conversion/parameterfiles.h"
#include "core/fpguard.h"
#include "core/geodesy.h"
#include "core/numbers.h"
#include "core/textfile.h"

#include <cmath>

namespace {
// The file's lines as runs of fields.
const std::vector<int> kLineFields{4, 4, 2};
} // namespace

FourParameterTexts TwoPointParameters(const TwoCommonPointTexts& fields, TwoPointScale scale) {
    using namespace TwoPointField;
    std::array<long double, Count> v{};
    for (int i = 0; i < Count; ++i)
        v[i] = StrToNum(fields[i]);

    FpGuard guard;
    FourParameterSet set;
    // With Unit, K is never assigned here and keeps the set's initial value.
    if (scale == TwoPointScale::Estimated) {
        const long double newDistance =
            std::sqrt((v[Yt] - v[Yo]) * (v[Yt] - v[Yo]) + (v[Xt] - v[Xo]) * (v[Xt] - v[Xo]));
        const long double oldDistance =
            std::sqrt((v[Vt] - v[Vo]) * (v[Vt] - v[Vo]) + (v[Ut] - v[Uo]) * (v[Ut] - v[Uo]));
        // New base-to-tie distance over the old one; for example, 200 over 100 gives K = 2.
        // Coincident old points make this 0/0.
        set.K = newDistance / oldDistance;
        guard.check();
    }
    set.T = Azimuth(v[Xo], v[Yo], v[Xt], v[Yt]) - Azimuth(v[Uo], v[Vo], v[Ut], v[Vt]);
    const long double c = std::cos(set.T);
    const long double s = std::sin(set.T);
    // Dx and Dy are chosen so the base point lands exactly: Xo = Dx + K·c·Uo − K·s·Vo and Yo = Dy
    // + K·s·Uo + K·c·Vo.
    set.Dx = v[Xo] - set.K * c * v[Uo] + set.K * s * v[Vo];
    set.Dy = v[Yo] - set.K * s * v[Uo] - set.K * c * v[Vo];
    // New minus old height of the height base point; for example, 105.2 − 100.0 gives 5.2.
    set.Dh = v[Ho] - v[Zo];
    guard.check();
    return FormatFourParameters(set, scale == TwoPointScale::Estimated ? kTwoPointDisplay
                                                                       : kTwoPointUnitScaleDisplay);
}

TwoCommonPointTexts ReadTwoCommonPointFile(const std::string& path) {
    // kLineFields sums to 4 + 4 + 2 = 10 = Count, so the flat index fills the array in file order.
    const auto lines = ReadFieldLines(path, kLineFields, "");
    TwoCommonPointTexts fields;
    std::size_t i = 0;
    for (const auto& line : lines)
        for (const std::string& field : line)
            fields[i++] = field;
    return fields;
}

void WriteTwoCommonPointFile(TextWriter& out, const TwoCommonPointTexts& fields) {
    std::vector<std::vector<std::string>> lines;
    std::size_t i = 0;
    // Slices the array into the runs [0,4), [4,8) and [8,10), one per file line.
    for (const int count : kLineFields) {
        lines.emplace_back(fields.begin() + i, fields.begin() + i + count);
        i += count;
    }
    WriteFieldLines(out, lines);
}

void WriteTwoCommonPointFile(const std::string& path, const TwoCommonPointTexts& fields) {
    WriteTextFile(path, [&](TextWriter& out) { WriteTwoCommonPointFile(out, fields); });
}
