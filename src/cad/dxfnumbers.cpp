#include "cad/dxfnumbers.h"

#include "cad/dxfdetail.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace dxf_detail {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Where a number of a group value starts: after the blanks and the sign,
// which it tells.
std::size_t SkipBlanksAndSign(std::string_view s, bool& negative) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    return i;
}

} // namespace

double DxfReal(std::string_view s) {
    bool negative;
    std::size_t i = SkipBlanksAndSign(s, negative);
    const std::size_t n = s.size();
    char token[kMaxValue + 2];
    std::size_t t = 0;
    bool point = false, exponent = false, mantissa = false, exponentDigits = false;
    while (i < n && t < kMaxValue) {
        const char c = s[i] == ',' ? '.' : s[i];
        if (c >= '0' && c <= '9') {
            token[t++] = c;
            (exponent ? exponentDigits : mantissa) = true;
        } else if (c == '.' && !point && !exponent) {
            token[t++] = '.';
            point = true;
        } else if ((c == 'e' || c == 'E') && !exponent && mantissa) {
            token[t++] = 'e';
            exponent = true;
            ++i;
            if (i < n && (s[i] == '+' || s[i] == '-')) token[t++] = s[i++];
            continue;
        } else {
            break;
        }
        ++i;
    }
    if (!mantissa || (exponent && !exponentDigits)) return 0.0;
    double v = 0;
    const auto [end, ec] = std::from_chars(token, token + t, v);
    if (ec != std::errc() || end != token + t) {
        // Out of range: the C library tells overflow from underflow.
        static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
        token[t] = '\0';
        v = ::strtod_l(token, nullptr, c);
        if (std::isinf(v)) v = std::numeric_limits<double>::max();
    }
    return negative ? -v : v;
}

// An integer of a group value: blanks skipped, an optional sign, the digits
// up to the first other character (none: 0); beyond the range of a long,
// the long's limit of that sign.
long DxfLong(std::string_view s) {
    bool negative;
    std::size_t i = SkipBlanksAndSign(s, negative);
    const std::size_t n = s.size();
    const unsigned long limit =
        negative ? static_cast<unsigned long>(LONG_MAX) + 1 : static_cast<unsigned long>(LONG_MAX);
    unsigned long v = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(s[i] - '0');
        v = v > (limit - digit) / 10 ? limit : v * 10 + digit;
    }
    return negative ? static_cast<long>(0 - v) : static_cast<long>(v);
}

// The same as an int: the long's low 32 bits, as a cast gives them.
int DxfInt(std::string_view s) {
    return static_cast<int>(DxfLong(s));
}

} // namespace dxf_detail
