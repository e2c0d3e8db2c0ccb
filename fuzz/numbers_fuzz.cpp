// The text-number conversions. The input as a text is read by
// StrToNum and DmsTextToDeg and compared bit for bit with strtold_l in the
// "C" locale (an out-of-range value must be the conversion error), then
// written back by NumToStr; the input as a run of 80-bit values has
// every finite one written by NumToStr (the same text as its digit-by-digit
// form) and FormatGeneral, which must read back close to it, and taken by DmsToDeg, which must stay
// finite.
#include "core/errors.h"
#include "core/geodesy.h"
#include "core/numbers.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0;
}

// The number grammar, written out once more: blanks, sign, digits with an
// optional point (at least one digit), an optional exponent, blanks.
bool MatchesGrammar(std::string_view s, std::string& core) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - from;
    };
    while (i < s.size() && s[i] == ' ')
        ++i;
    const std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    const std::size_t end = i;
    while (i < s.size() && s[i] == ' ')
        ++i;
    core = std::string(s.substr(start, end - start));
    return i == s.size();
}

template <typename F> bool Throws(F f, long double& value) {
    try {
        value = f();
        return false;
    } catch (const ConversionError&) {
        return true;
    }
}

// NumToStr's text: "-"?, digits, and "." with exactly `decimals` digits when
// decimals > 0; it reads back within the rounding to 18 digits and to the decimals.
void CheckWritten(long double x, int decimals) {
    const std::string text = NumToStr(decimals, x);
    FUZZ_CHECK(text == numbers_detail::NumToStrDigitByDigit(decimals, x));
    std::string core;
    FUZZ_CHECK(MatchesGrammar(text, core) && core == text);
    FUZZ_CHECK(text.find_first_of("eE+ ") == std::string::npos);
    const std::size_t point = text.find('.');
    FUZZ_CHECK(decimals == 0 ? point == std::string::npos
                             : point != std::string::npos &&
                                   text.size() - point - 1 == static_cast<std::size_t>(decimals));
    long double back = 0;
    FUZZ_CHECK(TryParseNumber(text, back));
    FUZZ_CHECK(std::fabs(back - x) <= std::fabs(x) * 1e-17L + std::pow(10.0L, -decimals));
}

void Text(std::string_view text, int decimals) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    std::string core;
    long double value = 0;
    const bool failed = Throws([&] { return StrToNumStrict(text); }, value);
    if (MatchesGrammar(text, core)) {
        const long double reference = strtold_l(core.c_str(), nullptr, c);
        FUZZ_CHECK(failed == std::isinf(reference));
        if (!failed) FUZZ_CHECK(SameBits(value, reference));
    } else {
        FUZZ_CHECK(failed);
    }
    // Blank texts read 0; everything else as the strict form.
    long double loose = 0;
    const bool looseFailed = Throws([&] { return StrToNum(text); }, loose);
    const bool blank = std::all_of(text.begin(), text.end(),
                                   [](char ch) { return static_cast<unsigned char>(ch) <= ' '; });
    if (blank) {
        FUZZ_CHECK(!looseFailed && loose == 0);
    } else {
        FUZZ_CHECK(looseFailed == failed && (failed || SameBits(loose, value)));
    }
    // The d.mmss reading: the same bits and the same errors as its two steps.
    long double deg = 0, viaNumber = 0;
    const bool degFailed = Throws([&] { return DmsTextToDeg(text); }, deg);
    FUZZ_CHECK(degFailed == looseFailed);
    if (!degFailed) {
        viaNumber = DmsToDeg(loose);
        FUZZ_CHECK(SameBits(deg, viaNumber) && std::isfinite(deg));
    }
    if (!looseFailed) CheckWritten(loose, decimals);
}

// Every finite 80-bit value (the integer bit made to match the exponent, so
// no unnormal encodings, which no computation produces).
bool FiniteValue(const std::uint8_t* bytes, long double& x) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, bytes, 10);
    const int exponent = (raw[8] | (raw[9] << 8)) & 0x7fff;
    if (exponent == 0x7fff) return false;
    raw[7] = static_cast<unsigned char>(exponent ? raw[7] | 0x80 : raw[7] & 0x7f);
    std::memcpy(&x, raw, sizeof x);
    return true;
}

void Values(const std::uint8_t* data, std::size_t size, int decimals) {
    for (std::size_t i = 0; i + 10 <= size && i < 80; i += 10) { // eight values at most
        long double x;
        int exponent = 0;
        if (!FiniteValue(data + i, x)) continue;
        CheckWritten(x, decimals);
        // The same digits at the sizes grids hold (2^-40 .. 2^60), where
        // NumToStr takes its shortcut.
        CheckWritten(std::ldexp(std::frexp(x, &exponent), int(data[i + 8] % 100) - 40), decimals);
        long double back = 0;
        FUZZ_CHECK(TryParseNumber(FormatGeneral(x), back));
        FUZZ_CHECK(std::fabs(back - x) <= std::fabs(x) * 1e-14L);
        FUZZ_CHECK(std::isfinite(DmsToDeg(x)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int decimals = static_cast<int>(size % 21);
    Text({reinterpret_cast<const char*>(data), size}, decimals);
    Values(data, size, decimals);
    return 0;
}
