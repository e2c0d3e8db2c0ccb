#include "core/dms.h"

#include "core/fpguard.h"
#include "core/geodesydetail.h"
#include "core/numbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

using geodesy_detail::Truncate;

namespace {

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
    // a 64-bit mantissa), so the pieces can be taken from the text itself, in
    // one pass: [-] whole digits [. up to 16 digits].
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    const auto digit = [&] { return p != end && static_cast<unsigned char>(*p - '0') <= 9; };
    const char* const first = p;
    while (p != end && *p == '0')
        ++p;
    const char* const significant = p;
    std::uint64_t whole = 0; // wraps only for texts left to the general reading
    for (; digit(); ++p)
        whole = whole * 10 + static_cast<unsigned char>(*p - '0');
    const std::size_t wholeDigits = std::max<std::size_t>(p - significant, 1);
    std::uint64_t fraction = 0;
    std::size_t fractionDigits = 0;
    bool plain = p != first;
    if (plain && p != end) {
        plain = *p == '.' && p + 1 != end;
        const char* const point = ++p;
        for (; digit(); ++p)
            fraction = fraction * 10 + static_cast<unsigned char>(*p - '0');
        fractionDigits = static_cast<std::size_t>(p - point);
        plain = plain && p == end && fractionDigits <= 16;
    }
    if (!plain || wholeDigits + fractionDigits > kExactDigits) return DmsToDeg(StrToNum(text));
    // The 16 decimals: two of minutes, fourteen of seconds (twelve after their point).
    constexpr std::uint64_t kSecondsUnit = 100000000000000ULL; // 10^14
    constexpr std::uint64_t kScale[] = {10000000000000000ULL,
                                        1000000000000000ULL,
                                        100000000000000ULL,
                                        10000000000000ULL,
                                        1000000000000ULL,
                                        100000000000ULL,
                                        10000000000ULL,
                                        1000000000ULL,
                                        100000000ULL,
                                        10000000ULL,
                                        1000000ULL,
                                        100000ULL,
                                        10000ULL,
                                        1000ULL,
                                        100ULL,
                                        10ULL,
                                        1ULL}; // 10^(16 - digits)
    const std::uint64_t decimals = fraction * kScale[fractionDigits];
    const long double value = static_cast<long double>(decimals / kSecondsUnit) / 60 +
                              static_cast<long double>(whole) +
                              static_cast<long double>(decimals % kSecondsUnit) / 1e12L / 3600;
    // As DmsToDeg: only a value below zero is negated ("-0" reads 0).
    return negative && value != 0 ? -value : value;
}

long double DegToDms(long double deg) {
    const DmsParts p = SplitDegrees(deg);
    const long double dms = p.minutes / 100 + p.degrees + p.seconds / 10000;
    // Compared where the value is, in its register (not stored to read its exponent).
    if (!(std::fabs(dms) <= LDBL_MAX)) CheckFinite(dms);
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
