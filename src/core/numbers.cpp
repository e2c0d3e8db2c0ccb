#include "core/numbers.h"

#include "core/errors.h"
#include "core/fpguard.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

static_assert(LDBL_MANT_DIG == 64, "the numbers are 80-bit x87 extended values");

namespace {

// Exact powers of ten and five in long double / 64 bits: 10^27 = 2^27 5^27 and
// 5^27 < 2^63, so both tables hold exact values.
constexpr int kExactPow10 = 27;

constexpr auto MakePow10() {
    struct Table {
        long double v[kExactPow10 + 1];
    } t{};
    long double p = 1.0L;
    for (int i = 0; i <= kExactPow10; ++i, p *= 10.0L)
        t.v[i] = p;
    return t;
}
constexpr auto kPow10 = MakePow10();

constexpr auto MakePow5() {
    struct Table {
        std::uint64_t v[kExactPow10 + 1];
    } t{};
    std::uint64_t p = 1;
    for (int i = 0; i <= kExactPow10; ++i, p *= 5)
        t.v[i] = p;
    return t;
}
constexpr auto kPow5 = MakePow5();

// The process locale follows the desktop (Qt sets it), so conversions use a
// "C" locale object of their own.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// A text that matched the number grammar: sign, up to 19 significant digits
// as an integer, and the power of ten that scales it.
struct ScannedNumber {
    bool negative = false;
    std::uint64_t mantissa = 0;
    long long exponent10 = 0;
    bool exact = true;     // false when significant digits were dropped
    std::string_view core; // the text without its blanks
};

// blanks, [sign], digits [. digits] | . digits, [(E|e) [sign] digits], blanks.
bool ScanNumber(std::string_view s, ScannedNumber& out) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    const std::size_t start = i;
    if (i < n && (s[i] == '+' || s[i] == '-')) out.negative = s[i++] == '-';
    int significant = 0;
    int digits = 0;
    auto takeDigit = [&](int d, bool fraction) {
        ++digits;
        if (out.mantissa == 0 && d == 0) {
            if (fraction) --out.exponent10;
            return;
        }
        if (significant < 19) {
            out.mantissa = out.mantissa * 10 + std::uint64_t(d);
            ++significant;
            if (fraction) --out.exponent10;
        } else {
            out.exact = false;
        }
    };
    while (i < n && IsDigit(s[i]))
        takeDigit(s[i++] - '0', false);
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i]))
            takeDigit(s[i++] - '0', true);
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        if (i >= n || !IsDigit(s[i])) return false;
        // Saturated far beyond the range (10^4933) and beyond any count of
        // digits a text can have, so the sum below never wraps and a huge
        // exponent stays huge.
        constexpr long long kExponentCap = 1000000000000000000LL; // 10^18
        long long e = 0;
        while (i < n && IsDigit(s[i])) {
            e = e >= kExponentCap / 10 ? kExponentCap : e * 10 + (s[i] - '0');
            ++i;
        }
        out.exponent10 += negativeExponent ? -e : e;
    }
    const std::size_t end = i;
    while (i < n && s[i] == ' ')
        ++i;
    if (i != n) return false;
    out.core = s.substr(start, end - start);
    return true;
}

// The value of a scanned text, correctly rounded (as strtold in the "C"
// locale). Up to 19 digits scaled by an exact power of ten need only one
// rounding; everything else goes to strtold_l. False when out of range.
bool ConvertNumber(const ScannedNumber& n, long double& out) {
    long double v;
    if (n.mantissa == 0) {
        v = 0.0L;
    } else if (n.exact && n.exponent10 >= -kExactPow10 && n.exponent10 <= kExactPow10) {
        v = static_cast<long double>(n.mantissa);
        v = n.exponent10 >= 0 ? v * kPow10.v[n.exponent10] : v / kPow10.v[-n.exponent10];
    } else {
        fexcept_t saved;
        fegetexceptflag(&saved, kFpFaults);
        const std::string text(n.core);
        v = strtold_l(text.c_str(), nullptr, CLocale());
        fesetexceptflag(&saved, kFpFaults);
        if (std::isinf(v)) return false;
        out = v;
        return true;
    }
    out = n.negative ? -v : v;
    return true;
}

bool IsBlankOrControl(char ch) {
    return static_cast<unsigned char>(ch) <= ' ';
}

// 18 significant digits of a finite x > 0, rounded to nearest:
// x ~ d[0].d[1]...d[17] * 10^exponent.
struct Decimal18 {
    char d[18];
    int exponent;
};

// Exact: x = m 2^q, and m 5^k fits 128 bits for k <= 27, so the scaled value
// and its remainder are exact and the rounding is that of printf. The 18
// digits as one integer: x ~ digits * 10^(exponent - 17), 10^17 <= digits < 10^18.
bool FastDecimal18Value(long double x, std::uint64_t& digits, int& exponent) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof bytes);
    std::uint64_t m;
    std::memcpy(&m, bytes, sizeof m);
    const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7fff;
    if (biased == 0 || !(m >> 63)) return false; // subnormal or unnormal
    const int q = biased - 16383 - 63;           // x = m 2^q
    // floor(log10 x) within one: log10(2) ~ 1233 / 4096 (no floorl, which
    // switches the x87 rounding mode).
    int e = ((q + 63) * 1233) >> 12;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 17 - e;
        if (k < 0 || k > kExactPow10) return false;
        const unsigned __int128 p = static_cast<unsigned __int128>(m) * kPow5.v[k];
        const int shift = -(q + k);
        if (shift <= 0 || shift >= 127) return false;
        constexpr std::uint64_t kLow = 100000000000000000ULL; // 10^17
        unsigned __int128 v = p >> shift;
        if (v >= kLow * 10 || v < kLow) { // the estimate was one off
            e += v < kLow ? -1 : 1;
            continue;
        }
        const unsigned __int128 rest = p - (v << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (v & 1))) ++v;
        if (v == kLow * 10) { // 99...9.5 rounded up to 10^18
            v = kLow;
            ++e;
        }
        digits = static_cast<std::uint64_t>(v);
        exponent = e;
        return true;
    }
    return false;
}

bool FastDecimal18(long double x, Decimal18& out) {
    std::uint64_t digits;
    if (!FastDecimal18Value(x, digits, out.exponent)) return false;
    for (int i = 17; i >= 0; --i) {
        out.d[i] = char('0' + digits % 10);
        digits /= 10;
    }
    return true;
}

constexpr auto MakeUPow10() {
    struct Table {
        std::uint64_t v[20];
    } t{};
    std::uint64_t p = 1;
    for (int i = 0; i < 20; ++i, p *= 10)
        t.v[i] = p;
    return t;
}
constexpr auto kUPow10 = MakeUPow10();

// "00" "01" ... "99": the digits of a number written two at a time.
constexpr auto MakeDigitPairs() {
    struct Table {
        char v[200];
    } t{};
    for (int i = 0; i < 100; ++i) {
        t.v[2 * i] = char('0' + i / 10);
        t.v[2 * i + 1] = char('0' + i % 10);
    }
    return t;
}
constexpr auto kDigitPairs = MakeDigitPairs();

// The digits of v < 10^8, leading zeros included, at out[0..8).
void WriteEightDigits(std::uint32_t v, char* out) {
    const std::uint32_t high = v / 10000, low = v % 10000;
    std::memcpy(out, kDigitPairs.v + 2 * (high / 100), 2);
    std::memcpy(out + 2, kDigitPairs.v + 2 * (high % 100), 2);
    std::memcpy(out + 4, kDigitPairs.v + 2 * (low / 100), 2);
    std::memcpy(out + 6, kDigitPairs.v + 2 * (low % 100), 2);
}

// Writes the `count` last decimal digits of v (leading zeros included) so that
// they end right before `end`; returns v without them (v / 10^count).
[[gnu::always_inline]] inline std::uint64_t WriteDigits(std::uint64_t v, int count, char* end) {
    for (; count >= 8; count -= 8) {
        end -= 8;
        WriteEightDigits(static_cast<std::uint32_t>(v % 100000000), end);
        v /= 100000000;
    }
    if (count == 0) return v;
    const std::uint64_t high = v / 100000000;
    auto rest = static_cast<std::uint32_t>(v % 100000000);
    for (int left = count; left >= 2; left -= 2) {
        end -= 2;
        std::memcpy(end, kDigitPairs.v + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (count % 2 == 1) {
        *--end = char('0' + rest % 10);
        rest /= 10;
    }
    return high * kUPow10.v[8 - count] + rest;
}

// The number of decimal digits of v (1 for 0): from its bit length, as
// 1233 / 4096 ~ log10(2) gives it, then one comparison.
int DecimalLength(std::uint64_t v) {
    const int estimate = ((64 - __builtin_clzll(v | 1)) * 1233) >> 12;
    return std::max(estimate + 1 - (v < kUPow10.v[estimate]), 1);
}

// LDBL_MAX is 1.18973149535723176502e4932: to nearest it gives ...177e4932,
// beyond the range, a text that would not read back. The values that round
// there take the largest 18 digits within the range instead.
constexpr char kMaxDigits[] = "118973149535723176";
constexpr int kMaxExponent = LDBL_MAX_10_EXP;

Decimal18 ToDecimal18(long double x) {
    Decimal18 r;
    if (FastDecimal18(x, r)) return r;
    char buf[64];
    const locale_t process = uselocale(CLocale());
    std::snprintf(buf, sizeof buf, "%.17Le", x); // d.ddddddddddddddddde+XX
    uselocale(process);
    r.d[0] = buf[0];
    std::memcpy(r.d + 1, buf + 2, 17);
    r.exponent = std::atoi(buf + 20);
    if (r.exponent == kMaxExponent && std::memcmp(r.d, kMaxDigits, sizeof r.d) > 0)
        std::memcpy(r.d, kMaxDigits, sizeof r.d);
    return r;
}

// Decimal digits rounded to `keep` significant ones, halves away from zero:
// x ~ d[0].d[1]d[2]... * 10^exponent (d = digits()), digits past count are 0.
struct RoundedDigits {
    char buffer[19]; // one spare in front for a carry out of the first digit
    int first = 1;
    int count = 0;
    int exponent = 0;
    const char* digits() const { return buffer + first; }
    char at(int i) const { return i >= 0 && i < count ? buffer[first + i] : '0'; }
};

RoundedDigits RoundDigits(const Decimal18& dec, int keep) {
    RoundedDigits r;
    r.exponent = dec.exponent;
    r.count = std::clamp(keep, 0, 18);
    std::memcpy(r.buffer + 1, dec.d, std::size_t(r.count));
    if (keep < 0 || keep >= 18 || dec.d[keep] < '5') return r;
    int i = keep;
    while (i >= 1 && r.buffer[i] == '9')
        r.buffer[i--] = '0';
    if (i >= 1) {
        ++r.buffer[i];
    } else {
        r.buffer[0] = '1';
        r.first = 0;
        ++r.count;
        ++r.exponent;
    }
    return r;
}

const char* NonFiniteText(long double x) {
    if (std::isnan(x)) return "NAN";
    return x < 0 ? "-INF" : "INF";
}

// The texts files hold: "-"?, digits with an optional point, at most 19 digits
// in all, nothing else. Read in one pass to the value ConvertNumber gives; any
// other text (blanks, "+", an exponent, more digits) is left to the grammar.
bool ReadPlainDecimal(std::string_view s, long double& out) {
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    const auto digit = [&] { return p != end && static_cast<unsigned char>(*p - '0') <= 9; };
    std::uint64_t mantissa = 0; // wraps only for texts refused below
    const char* const first = p;
    for (; digit(); ++p)
        mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
    int digits = static_cast<int>(p - first);
    int fraction = 0; // digits after the point
    if (p != end && *p == '.') {
        const char* const point = ++p;
        for (; digit(); ++p)
            mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
        fraction = static_cast<int>(p - point);
        digits += fraction;
    }
    if (p != end || digits == 0 || digits > 19) return false;
    long double v = static_cast<long double>(mantissa);
    if (fraction > 0) v /= kPow10.v[fraction];
    out = negative ? -v : v;
    return true;
}

} // namespace

bool TryParseNumber(std::string_view s, long double& out) {
    if (ReadPlainDecimal(s, out)) return true;
    ScannedNumber n;
    return ScanNumber(s, n) && ConvertNumber(n, out);
}

long double StrToNumStrict(std::string_view s) {
    long double v;
    if (!TryParseNumber(s, v)) throw ConversionError::notFloat(std::string(s));
    return v;
}

long double StrToNum(std::string_view s) {
    if (long double v; ReadPlainDecimal(s, v)) return v;
    std::size_t first = 0;
    while (first < s.size() && IsBlankOrControl(s[first]))
        ++first;
    std::size_t last = s.size();
    while (last > first && IsBlankOrControl(s[last - 1]))
        --last;
    if (first == last) return 0.0L;
    return StrToNumStrict(s);
}

long long StrToInt(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::size_t digitsStart = i;
    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(LLONG_MAX) + 1 : LLONG_MAX;
    unsigned long long v = 0;
    bool inRange = true;
    while (i < n && IsDigit(s[i])) {
        const unsigned d = unsigned(s[i++] - '0');
        if (v > (limit - d) / 10)
            inRange = false;
        else
            v = v * 10 + d;
    }
    const bool hasDigits = i > digitsStart;
    while (i < n && s[i] == ' ')
        ++i;
    if (!hasDigits || i != n || !inRange) throw ConversionError::notInteger(std::string(s));
    if (!negative) return static_cast<long long>(v);
    return v == static_cast<unsigned long long>(LLONG_MAX) + 1 ? LLONG_MIN
                                                               : -static_cast<long long>(v);
}

namespace {

// NumToStr for the values files and grids hold: x * 10^decimals, rounded as
// NumToStr rounds, as one integer (the 18 digits cut at the requested decimal,
// halves away from zero; digits past the 18th are 0), written with its point.
// False when that integer does not fit 64 bits or x is beyond the exact
// conversion; the general path below then gives the same text.
bool FastNumToStr(int decimals, long double x, std::string& text) {
    std::uint64_t digits = 0;
    int exponent = 0;
    if (x != 0 && !FastDecimal18Value(std::fabs(x), digits, exponent)) return false;
    const int keep = exponent + decimals + 1; // significant digits kept
    std::uint64_t scaled;
    if (x == 0 || keep < 0) {
        scaled = 0;
    } else if (keep <= 18) {
        const std::uint64_t unit = kUPow10.v[18 - keep];
        scaled = digits / unit;
        if (digits % unit >= unit / 2 && unit > 1) ++scaled;
    } else if (keep == 19) {
        scaled = digits * 10;
    } else {
        return false;
    }
    const int length = std::max(DecimalLength(scaled), decimals + 1);
    const bool negative = x < 0;
    const int intDigits = length - decimals;
    text.resize(std::size_t(negative + length + (decimals > 0 ? 1 : 0)));
    char* out = text.data();
    if (negative) *out++ = '-';
    if (decimals > 0) {
        char* end = text.data() + text.size();
        out[intDigits] = '.';
        WriteDigits(WriteDigits(scaled, decimals, end), intDigits, out + intDigits);
    } else {
        WriteDigits(scaled, intDigits, out + intDigits);
    }
    return true;
}

// floor(2^64 (1/2 - 1/(2 10^g))) for g = 1 .. 17: the fraction of x 10^decimals
// from which it rounds up when g digits of the 18 lie beyond the decimals
// (18 digits to nearest, then halves away from zero).
constexpr auto MakeHalfThresholds() {
    struct Table {
        std::uint64_t v[18];
    } t{};
    for (int g = 1; g < 18; ++g)
        t.v[g] =
            (std::uint64_t(1) << 63) - ((std::uint64_t(1) << 63) + kUPow10.v[g] - 1) / kUPow10.v[g];
    return t;
}
constexpr auto kHalfThresholds = MakeHalfThresholds();

// NumToStr for the values grids hold, decided on the exact value: x 10^decimals
// = m 5^decimals 2^(q + decimals), whose whole part I has `keep` <= 17 digits and
// whose fraction, to 64 bits, says whether the 18 digits round I up (the
// fraction beyond the threshold above; a fraction within a few units of it,
// or an I of nines that could carry into a new digit, is left to the other
// paths, as are values below 1 unit of the last decimal and from 10^17 units).
// Writes the text to `out`; its length, or 0 when the value is left.
template <int kDecimals>
[[gnu::always_inline]] inline std::size_t ExactNumToStrWith(int decimals, long double x,
                                                            char* out) {
    if constexpr (kDecimals >= 0) decimals = kDecimals;
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof bytes);
    std::uint64_t m;
    std::memcpy(&m, bytes, sizeof m);
    const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7fff;
    if (!(m >> 63)) return 0;                         // zero, subnormal or unnormal
    const int shift = 16383 + 63 - biased - decimals; // x 10^d = m 5^d / 2^shift
    if (shift < 1 || shift > 105) return 0;
    const unsigned __int128 p = static_cast<unsigned __int128>(m) * kPow5.v[decimals];
    const unsigned __int128 whole = p >> shift;
    constexpr std::uint64_t kLimit = 100000000000000000ULL; // 10^17
    if (whole == 0 || whole >= kLimit) return 0;
    const auto I = static_cast<std::uint64_t>(whole);
    const int keep = DecimalLength(I);
    if (I == kUPow10.v[keep] - 1) return 0;
    const std::uint64_t fraction = shift >= 64 ? static_cast<std::uint64_t>(p >> (shift - 64))
                                               : static_cast<std::uint64_t>(p) << (64 - shift);
    const std::uint64_t threshold = kHalfThresholds.v[18 - keep];
    std::uint64_t scaled = I;
    if (fraction > threshold + 1)
        ++scaled;
    else if (fraction + 1 >= threshold)
        return 0;
    const bool negative = bytes[9] & 0x80;
    const int intDigits = std::max(keep - decimals, 1);
    char* const start = out;
    if (negative) *out++ = '-';
    if (decimals == 0) {
        WriteDigits(scaled, intDigits, out + intDigits);
        return static_cast<std::size_t>(out + intDigits - start);
    }
    char* const end = out + intDigits + 1 + decimals;
    WriteDigits(WriteDigits(scaled, decimals, end), intDigits, out + intDigits);
    out[intDigits] = '.';
    return static_cast<std::size_t>(end - start);
}

// The counts of decimals the grids use most, known when compiled: their
// digits are written without loops.
std::size_t ExactNumToStr(int decimals, long double x, char* out) {
    switch (decimals) {
    case 3:
        return ExactNumToStrWith<3>(decimals, x, out);
    case 4:
        return ExactNumToStrWith<4>(decimals, x, out);
    case 10:
        return ExactNumToStrWith<10>(decimals, x, out);
    default:
        return ExactNumToStrWith<-1>(decimals, x, out);
    }
}

} // namespace

std::string NumToStr(int decimals, long double x) {
    decimals = std::max(decimals, 0);
    // The exact path takes only finite values, read from their bits (x lies
    // in memory already: loading it into the x87 first would wait for it).
    if (decimals <= 18) {
        char text[40];
        if (const std::size_t length = ExactNumToStr(decimals, x, text)) return {text, length};
    }
    if (!std::isfinite(x)) return NonFiniteText(x);
    if (std::string text; decimals <= 18 && FastNumToStr(decimals, x, text)) return text;
    return numbers_detail::NumToStrDigitByDigit(decimals, x);
}

std::string numbers_detail::NumToStrDigitByDigit(int decimals, long double x) {
    if (!std::isfinite(x)) return NonFiniteText(x);
    decimals = std::max(decimals, 0);
    RoundedDigits r;
    if (x != 0) {
        const Decimal18 dec = ToDecimal18(std::fabs(x));
        r = RoundDigits(dec, dec.exponent + decimals + 1);
    }
    const int intDigits = r.count == 0 ? 1 : std::max(r.exponent + 1, 1);
    const bool negative = x < 0;
    std::string text(std::size_t(negative + intDigits + (decimals > 0 ? decimals + 1 : 0)), '.');
    char* out = text.data();
    if (negative) *out++ = '-';
    // Digit i has the weight 10^(exponent - i); the point stays where it is.
    for (int i = r.exponent + 1 - intDigits; i <= r.exponent + decimals; ++i) {
        if (i == r.exponent + 1) ++out;
        *out++ = r.at(i);
    }
    return text;
}

std::string FormatGeneral(long double x) {
    if (!std::isfinite(x)) return NonFiniteText(x);
    if (x == 0) return "0";
    constexpr int kPrecision = 15;
    const RoundedDigits r = RoundDigits(ToDecimal18(std::fabs(x)), kPrecision);
    int count = std::min(r.count, kPrecision);
    while (count > 1 && r.at(count - 1) == '0')
        --count;
    std::string text = x < 0 ? "-" : "";
    if (r.exponent >= kPrecision || r.exponent < -5) {
        text += r.at(0);
        if (count > 1) text.append(".").append(r.digits() + 1, std::size_t(count - 1));
        text += 'E' + std::to_string(r.exponent);
        return text;
    }
    for (int i = std::min(r.exponent, 0); i <= r.exponent; ++i)
        text += r.at(i);
    if (count > r.exponent + 1) {
        text += '.';
        for (int i = r.exponent + 1; i < count; ++i)
            text += r.at(i);
    }
    return text;
}

long double RoundHalfEven(long double x, long double step) {
    // A step of 0.01 is applied as "times 100, round, divided by 100".
    if (step < 1) {
        const long double scale = std::round(1 / step);
        if (scale * step == 1) return std::nearbyint(x * scale) / scale;
    }
    return std::nearbyint(x / step) * step;
}

long long RoundToInt(long double x) {
    const long double r = std::nearbyint(x);
    // As the x87 integer store, which faults outside the 64-bit range.
    if (!(r >= -0x1p63L && r < 0x1p63L)) throw ArithmeticError::invalidOperation();
    return static_cast<long long>(r);
}
