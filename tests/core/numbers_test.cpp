/*
 * Tests the number conversions text and grids depend on. StrToNum reads a strict decimal grammar
 * into a long double and raises ConversionError otherwise; StrToNumStrict and TryParseNumber
 * differ only on empty text or in reporting failure. NumToStr, FormatGeneral, the half-even
 * rounders and StrToInt are checked against fixed cases. Seeded random runs compare results bit
 * for bit or digit for digit with strtold, printf or the digit-by-digit formatter. One test
 * switches the process locale and puts it back to "C" before it ends.
 */
#include "core/errors.h"
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Returns what() of the first Error the call throws, or "(no error)" so a call that does not throw
// shows up as a mismatched message rather than a crash; exceptions of other types propagate.
template <typename Error, typename Call> std::string ErrorText(Call call) {
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Empty and blank texts read as 0 here, unlike the strict forms; leading and trailing spaces, a
// bare trailing or leading point and a leading plus are all accepted.
TEST(StrToNum, ReadsTheNumberGrammar) {
    const struct {
        const char* text;
        long double value;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"\t", 0},
        {" 12.5 ", 12.5L},
        {"1e3", 1000},
        {"5.", 5},
        {".5", 0.5L},
        {"-2.5E-3", -2.5e-3L},
        {"+7", 7},
        {"  -0012.50  ", -12.5L},
        {"1E+2", 100},
        {"0.1", 0.1L},
        {"6356863.0187730473", 6356863.0187730473L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToNum(c.text), c.value) << '"' << c.text << '"';
    }
}

// Spaces may surround a number but a tab may not, and values that overflow ("1e5000") fail with
// the same message as malformed text.
TEST(StrToNum, RejectsAnythingElseWithTheConversionError) {
    for (const char* text : {"1 000", "12,5", "abc", ".", "-", "1e", "1e+", "--1", "+-1", "0x10",
                             "inf", "nan", "\t5", "5\t", "1.2.3", "e5", "1e5000", "-1e5000"}) {
        EXPECT_EQ(ErrorText<ConversionError>([&] { StrToNum(text); }),
                  std::string("'") + text + "' is not a valid floating point value");
    }
}

// Out of range is out of range whatever the text looks like: long runs of
// zeros, exponents of any length, and both together (that cancel out only
// when the exponent is cut short).
TEST(StrToNum, TextsBeyondTheRangeRaiseTheConversionError) {
    // With 999999 zeros after the point, "0." + zeros + "1" is 1e-1000000, so "...e1004934" is
    // 1e4934 and "1" + zeros + "e-995000" is 1e999999 × 1e-995000 = 1e4999, both beyond the long
    // double range.
    const std::string zeros(999999, '0');
    for (const std::string& text : std::vector<std::string>{
             "0." + zeros + "1e10000000", "1e10000000", "-1e99999999999999999999999", "1e4933",
             "1.2e4932", "1" + std::string(4933, '0'), "0." + zeros + "1e1004934",
             "1" + zeros + "e-995000"}) {
        EXPECT_THROW(StrToNum(text), ConversionError)
            << text.substr(0, 20) << "... " << text.size();
    }
    // Within the range they still read, however long.
    EXPECT_EQ(StrToNum("0." + zeros + "1e1000000"), 1);
    EXPECT_EQ(StrToNum("0." + zeros + "1e999999"), 0.1L);
    // Underflow is not an error: a value too small to hold reads as 0.
    EXPECT_EQ(StrToNum("1e-99999999999999999999"), 0); // underflow reads as strtold does
    // A text at the very top of the range must read as strtold reads it rather than being rejected
    // as overflow.
    EXPECT_EQ(StrToNum("1.18973149535723176e4932"),
              std::strtold("1.18973149535723176e4932", nullptr));
}

TEST(StrToNum, StrictFormsRejectEmptyText) {
    EXPECT_THROW(StrToNumStrict(""), ConversionError);
    EXPECT_THROW(StrToNumStrict("  "), ConversionError);
    EXPECT_EQ(StrToNumStrict(" 3 "), 3);
    long double v = -1;
    EXPECT_FALSE(TryParseNumber("", v));
    EXPECT_FALSE(TryParseNumber("1,5", v));
    EXPECT_TRUE(TryParseNumber("1e-5000", v)); // underflow is no error
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(TryParseNumber("-4.25", v));
    EXPECT_EQ(v, -4.25L);
}

// The short-cut conversion must give strtold's correctly rounded value.
TEST(StrToNum, ConvertsExactlyAsStrtold) {
    // A fixed seed keeps every random text reproducible from the message printed with a failure.
    std::mt19937_64 rng(3);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + int(rng() % 22);
        std::string text;
        for (int d = 0; d < digits; ++d)
            text += char('0' + rng() % 10);
        // The point goes anywhere, including the front or the end, and exponents run from -35 to
        // 34.
        text.insert(rng() % (text.size() + 1), ".");
        text += "e" + std::to_string(int(rng() % 70) - 35);
        // A lone point before the exponent (".e12") has no digits and is rejected by the grammar,
        // so there is no strtold value to compare with.
        if (text.front() == '.' && text.size() > 1 && text[1] == 'e') continue;
        EXPECT_EQ(StrToNum(text), std::strtold(text.c_str(), nullptr)) << text;
    }
}

TEST(Numbers, IgnoreTheProcessLocale) {
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    bool comma = false;
    // Looks for an installed locale whose decimal point is a comma, the case in which a
    // locale-dependent strtold or printf would go wrong.
    for (const char* name : candidates)
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            comma = true;
            break;
        }
    // None installed: build one from the system's locale sources.
    const auto dir = std::filesystem::temp_directory_path() / "karbonel-locale-test";
    // Without one, localedef compiles de_DE into a temporary folder and LOCPATH points the C
    // library's locale lookup there.
    if (!comma && std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
        std::filesystem::create_directories(dir);
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        // A non-zero status still counts when the compiled locale was written; setlocale then
        // decides whether it is usable.
        if (std::system(command.c_str()) == 0 || std::filesystem::exists(dir / "de_DE.UTF-8")) {
            setenv("LOCPATH", dir.c_str(), 1);
            comma =
                std::setlocale(LC_ALL, "de_DE.UTF-8") && std::localeconv()->decimal_point[0] == ',';
        }
    }
    // Restores "C" before skipping so a half-switched locale does not leak into later tests.
    if (!comma) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a decimal comma available";
    }
    // Under a comma locale the point must still be the separator, a comma must be rejected, and
    // output must still use a point.
    EXPECT_EQ(StrToNum("12.5"), 12.5L);
    EXPECT_EQ(StrToNum("1234567.891234"), 1234567.891234L); // strtold_l path
    EXPECT_EQ(StrToNum("1.234567890123456789012"), 1.234567890123456789012L);
    EXPECT_THROW(StrToNum("12,5"), ConversionError);
    EXPECT_EQ(NumToStr(3, 12.5L), "12.500");
    EXPECT_EQ(NumToStr(3, 1e25L), "10000000000000000000000000.000"); // printf path
    EXPECT_EQ(FormatGeneral(-3.33L), "-3.33");
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
}

// Each case rounds halves away from zero: 2.0005 at 3 decimals gives 2.001, 0.5 at 0 gives 1. A
// negative value that rounds to zero keeps its minus ("-0.000") but -0.0 itself does not. Beyond
// 18 significant digits the text is padded with zeros, as 1/3 at 20 decimals and
// 1.2345678901234567891e23 show, and -1 decimals acts as 0.
TEST(NumToStr, RoundsAtEighteenDigitsThenHalvesAwayFromZero) {
    const struct {
        int decimals;
        long double x;
        const char* text;
    } cases[] = {
        {3, 2.0005L, "2.001"},
        {0, 12.5L, "13"},
        {3, -0.0004L, "-0.000"},
        {10, 6356863.0187730473L, "6356863.0187730473"},
        {2, 1234567.891L, "1234567.89"},
        {3, -0.0L, "0.000"},
        {3, 0, "0.000"},
        {0, 0.5L, "1"},
        {0, -0.5L, "-1"},
        {0, 0.4999L, "0"},
        {2, 9.995L, "10.00"},
        {3, -0.0005L, "-0.001"},
        {1, 0.05L, "0.1"},
        {20, 1.0L / 3, "0.33333333333333333300"},
        {0, 1.2345678901234567891e23L, "123456789012345679000000"},
        {2, 1e20L, "100000000000000000000.00"},
        {12, 1e-12L, "0.000000000001"},
        {4, 33.30259999999999999L, "33.3026"},
        {16, 33.3026L, "33.3026000000000000"},
        {-1, 7.5L, "8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumToStr(c.decimals, c.x), c.text) << c.decimals << ' ' << double(c.x);
    // NaN and infinities are written in upper case with the sign kept.
    EXPECT_EQ(NumToStr(3, std::numeric_limits<long double>::quiet_NaN()), "NAN");
    EXPECT_EQ(NumToStr(3, -std::numeric_limits<long double>::infinity()), "-INF");
}

// The text of every finite value reads back as a finite value, the largest
// included: 18 digits to nearest would give 1.18973149535723177e4932.
TEST(NumToStr, TextsOfTheLargestValuesReadBack) {
    const long double max = std::numeric_limits<long double>::max();
    for (const long double x : {max, -max, std::nextafter(max, 0.0L), 1.189731495357231765e4932L}) {
        const std::string text = NumToStr(2, x);
        // The largest value has 4933 integer digits; its leading 18 digits are cut to ...176
        // rather than rounded up to ...177 so the text stays within range and reads back.
        EXPECT_EQ(text.substr(0, 18 + (x < 0)),
                  std::string(x < 0 ? "-" : "") + "118973149535723176");
        // 4933 digits, a minus when negative, and ".00" for the two decimals.
        EXPECT_EQ(text.size(), 4933 + (x < 0) + 3u);
        long double back = 0;
        ASSERT_TRUE(TryParseNumber(text, back)) << text.substr(0, 25);
        EXPECT_LT(std::fabs(back - x) / std::fabs(x), 1e-17L);
        EXPECT_EQ(FormatGeneral(x), std::string(x < 0 ? "-" : "") + "1.18973149535723E4932");
    }
    // Below the top the digits are those of the value: 1.189731495357231e4932 gives ...231
    // followed by zeros.
    EXPECT_EQ(NumToStr(0, 1.189731495357231e4932L).substr(0, 18), "118973149535723100");
}

// The 18 significant digits are those of printf, over the whole range.
// The plain decimals files hold ("-"?, digits, a point) take a shortcut; they
// must read to the bits strtold gives, with the sign of "-0" kept.
TEST(StrToNum, PlainDecimalsExactlyAsStrtold) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(rng() % 21);
        // A third of the texts are negative, and in seven of eight a point is put at a random
        // place, including before all digits or after the last.
        std::string text = rng() % 3 == 0 ? "-" : "";
        for (int d = 0; d < digits; ++d)
            text += char('0' + rng() % 10);
        if (rng() % 8) text.insert(text.size() - rng() % (digits + 1), ".");
        const long double reference = std::strtold(text.c_str(), nullptr);
        const long double value = StrToNum(text);
        // The first 10 bytes of the x86 80-bit long double hold sign, exponent and significand, so
        // the comparison ignores padding yet tells -0 from 0.
        EXPECT_EQ(std::memcmp(&value, &reference, 10), 0) << text;
        long double strict = 0;
        ASSERT_TRUE(TryParseNumber(text, strict)) << text;
        EXPECT_EQ(std::memcmp(&strict, &reference, 10), 0) << text;
    }
    for (const char* text :
         {"-", ".", "-.", "1.2.3", "1-2", "--1", "1e5", "+1", " 1", "1 ", "1,5"}) {
        long double v = 0;
        // Only exponents, a plus sign and surrounding spaces are valid outside the plain decimal
        // shortcut; they must still be accepted by the full grammar.
        EXPECT_EQ(TryParseNumber(text, v),
                  std::string_view(text) == "1e5" || std::string_view(text) == "+1" ||
                      std::string_view(text) == " 1" || std::string_view(text) == "1 ")
            << text;
    }
    EXPECT_TRUE(std::signbit(StrToNum("-0.000")));
    EXPECT_EQ(StrToNum("5."), 5);
    EXPECT_EQ(StrToNum(".25"), 0.25L);
}

// NumToStr writes the values grids hold through one integer; every text must
// be that of the digit-by-digit form, over the whole range and at every count
// of decimals (carries into a new digit, halves, values that round to zero).
TEST(NumToStr, SameTextsAsDigitByDigit) {
    std::mt19937_64 rng(7);
    const auto check = [](int decimals, long double x) {
        EXPECT_EQ(NumToStr(decimals, x), numbers_detail::NumToStrDigitByDigit(decimals, x))
            << decimals << " " << static_cast<double>(x);
    };
    for (int i = 0; i < 300000; ++i) {
        const int decimals = int(rng() % 21);
        // A 64-bit significand with its top bit set, scaled by 2 to the power -70..69, spans
        // [2^-70, 2^70) with every bit of precision in use.
        const long double x =
            std::ldexp(static_cast<long double>(rng() | (1ULL << 63)), int(rng() % 140) - 70 - 63);
        check(decimals, rng() & 1 ? -x : x);
        // Decimal texts as files hold them, and their halves.
        const long double scale = std::pow(10.0L, int(rng() % 8));
        const long double whole = static_cast<long double>(rng() % 100000000000ULL);
        check(decimals, whole / scale);
        check(decimals, (whole + 0.5L) / scale);
    }
    for (const long double x : {0.0L, -0.0L, 0.5L, -0.5L, 0.05L, 9.9995L, 99999.99995L, 1e17L,
                                1e18L, 1e19L, 999999999999999999.0L, 1e-10L, 1e-11L, 4.9999e-5L})
        for (int decimals = 0; decimals <= 20; ++decimals)
            check(decimals, x);
}

TEST(NumToStr, EighteenDigitsAsPrintf) {
    std::mt19937_64 rng(5);
    for (int i = 0; i < 20000; ++i) {
        const long double x =
            std::ldexp(static_cast<long double>(rng() | (1ULL << 63)), int(rng() % 240) - 120 - 63);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17Le", x);
        // "%.17Le" writes one digit, a point, 17 digits and 'e' at index 19, so atoi at index 20
        // reads the signed decimal exponent.
        const int exponent = std::atoi(buffer + 20);
        std::string digits;
        // 17 - exponent decimals give 18 significant digits: exponent 5 means 6 integer digits
        // plus 12 decimals.
        for (char ch : NumToStr(std::max(0, 17 - exponent), x))
            if (ch != '.') digits += ch;
        // Leading zeros from values below 1 are removed before the 18 digits are compared with
        // printf's.
        digits.erase(0, digits.find_first_not_of('0'));
        EXPECT_EQ(digits.substr(0, 18), std::string(1, buffer[0]) + std::string(buffer + 2, 17))
            << buffer;
    }
}

// Up to 15 significant digits with trailing zeros dropped; 1e15 and above and values like 1.5e-6
// switch to "E" notation, while 0.00001 stays plain and -0 prints as "0".
TEST(FormatGeneral, FifteenDigitsNoTrailingZeros) {
    const struct {
        long double x;
        const char* text;
    } cases[] = {
        {12.5L, "12.5"},
        {-3.33L, "-3.33"},
        {0, "0"},
        {-0.0L, "0"},
        {10192, "10192"},
        {0.07L, "0.07"},
        {1.5e-6L, "1.5E-6"},
        {1e20L, "1E20"},
        {1e15L, "1E15"},
        {999999999999999, "999999999999999"},
        {0.00001L, "0.00001"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {123456.7890123456L, "123456.789012346"},
        {-2.5e-9L, "-2.5E-9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.x), c.text) << double(c.x);
}

// Exact halves go to the even neighbour; with a step the value is rounded to a multiple of it, so
// 0.125 at 0.01 gives 0.12 and 250 at 100 gives 200.
TEST(Rounding, HalvesToEven) {
    EXPECT_EQ(RoundHalfEven(2.5L), 2);
    EXPECT_EQ(RoundHalfEven(3.5L), 4);
    EXPECT_EQ(RoundHalfEven(-2.5L), -2);
    EXPECT_EQ(RoundHalfEven(2.6L), 3);
    EXPECT_EQ(RoundHalfEven(0.125L, 0.01L), 0.12L);
    EXPECT_EQ(RoundHalfEven(0.375L, 0.01L), 0.38L);
    EXPECT_EQ(RoundHalfEven(-1.234L, 0.01L), -1.23L);
    EXPECT_EQ(RoundHalfEven(250, 100), 200);
    EXPECT_EQ(RoundToInt(2.5L), 2);
    EXPECT_EQ(RoundToInt(3.5L), 4);
    EXPECT_EQ(RoundToInt(-3.5L), -4);
    EXPECT_EQ(RoundToInt(1193.4999L), 1193);
    // RoundToInt raises ArithmeticError for results outside the integer range and for NaN instead
    // of returning a value.
    EXPECT_THROW(RoundToInt(1e30L), ArithmeticError);
    EXPECT_THROW(RoundToInt(std::numeric_limits<long double>::quiet_NaN()), ArithmeticError);
}

// Spaces around the text and a sign are accepted, the long long limits read exactly, and one past
// the maximum, decimals, exponents and inner spaces are rejected with the integer message.
TEST(StrToInt, StrictIntegers) {
    EXPECT_EQ(StrToInt(" 42 "), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt("+3"), 3);
    EXPECT_EQ(StrToInt("9223372036854775807"), std::numeric_limits<long long>::max());
    EXPECT_EQ(StrToInt("-9223372036854775808"), std::numeric_limits<long long>::min());
    for (const char* text : {"", " ", "4.0", "1e3", "9223372036854775808", "12a", "- 1", "1 2"})
        EXPECT_EQ(ErrorText<ConversionError>([&] { StrToInt(text); }),
                  std::string("'") + text + "' is not a valid integer value");
}

} // namespace
