/*
 * Checks that DmsToDeg equals, to the last bit, a value built from the printed pieces of its
 * input. It also checks that DmsTextToDeg matches DmsToDeg of the parsed number, including the
 * sign of zero and the error text. The last test checks that every finite input gives a finite
 * result with the input's sign.
 */
#include "core/errors.h"
#include "core/geodesy.h"
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// DmsToDeg as the three texts read it: |x| with 16 decimals, then
// MM / 60 + D + SS.dddddddddddd / 3600, each piece a text conversion.
long double ByText(long double x) {
    // The 16-decimal print of 33.3026 is "33.3026000000000000". The minutes are the two digits
    // after the point; the seconds are the next two digits, with the rest as their decimals.
    const std::string text = NumToStr(16, std::fabs(x));
    const std::size_t point = text.find('.');
    // For 33.3026 this is "30"/60 + "33" + "26.000000000000"/3600, added in this order; a
    // different order can round to a different last bit.
    const long double v =
        StrToNumStrict(text.substr(point + 1, 2)) / 60 + StrToNumStrict(text.substr(0, point)) +
        StrToNumStrict(text.substr(point + 3, 2) + '.' + text.substr(point + 5)) / 3600;
    return x < 0 ? -v : v;
}

} // namespace

TEST(DmsToDeg, EqualsTheTextConversionOfItsPiecesToTheLastBit) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const long double scale : {1.0L, 100.0L, 360.0L, 1e6L, 1e17L, 1e19L, 1e25L}) {
        for (int i = 0; i < 20000; ++i) {
            // The tiny offset puts digits into the far decimals. At the large scales it is lost in
            // rounding.
            const long double x =
                (unit(random) - 0.5L) * 2 * scale + static_cast<long double>(unit(random)) * 1e-12L;
            ASSERT_EQ(DmsToDeg(x), ByText(x)) << NumToStr(16, x);
        }
    }
    for (const char* text :
         {"0", "33.3026", "-33.3026", "35.6", "10.0075", "33.30259999999999999", "120.0000",
          "0.00000000000001", "999999999999999999.5959", "116.15300000000005"}) {
        const long double x = StrToNumStrict(text);
        EXPECT_EQ(DmsToDeg(x), ByText(x)) << text;
    }
    EXPECT_EQ(DmsToDeg(33.3026L), 33 + 30 / 60.0L + 26 / 3600.0L);
}

TEST(DmsTextToDeg, EqualsDmsToDegOfTheNumberBitForBit) {
    std::mt19937_64 random(11);
    const auto digits = [&](int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += static_cast<char>('0' + random() % 10);
        return s;
    };
    for (int i = 0; i < 200000; ++i) {
        // Each text has an optional minus, up to 20 integer digits and, in 7 of 8 cases, a point
        // with up to 20 decimals. A bare sign or point gets a 5 added. Forms with a leading or
        // trailing point are skipped here and tried in the fixed list below.
        std::string text = random() % 4 == 0 ? "-" : "";
        text += digits(static_cast<int>(random() % 21));
        if (random() % 8 != 0) text += "." + digits(static_cast<int>(random() % 21));
        if (text == "-" || text == "." || text == "-.") text += "5";
        if (text.back() == '.' || text.front() == '.' || text.starts_with("-.")) continue;
        ASSERT_EQ(DmsTextToDeg(text), DmsToDeg(StrToNum(text))) << text;
    }
    for (const char* text :
         {"0", "-0", "-0.0000", "33.3026", "116.1530", "035.6", "10.0075", "33.30259999999999999",
          "120.0000", "0.0000000000000001", "999999999999999999", "99999999999999999.9",
          " 33.3026 ", "+33.3026", "3.3e1", ".5", "5.", "", "   "}) {
        // The sign is compared as well, so "-0" must give −0 on both paths.
        const long double fast = DmsTextToDeg(text), slow = DmsToDeg(StrToNum(text));
        EXPECT_EQ(fast, slow) << text;
        EXPECT_EQ(std::signbit(fast), std::signbit(slow)) << text;
    }
    // The error quotes the text unchanged. A blank inside a number is refused here, unlike in
    // StrToNumNoBlank.
    for (const char* bad : {"abc", "33.30 26", "1,5", "--1", "-"}) {
        try {
            DmsTextToDeg(bad);
            ADD_FAILURE() << bad;
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("'") + bad + "' is not a valid floating point value");
        }
    }
}

// Every finite d.mmss number has a finite value in degrees, the largest ones
// included (their 18 digits read back), and the sign of the whole.
TEST(DmsToDeg, FiniteForEveryFiniteValue) {
    const long double max = std::numeric_limits<long double>::max();
    for (const long double x : {max, -max, std::nextafter(max, 0.0L), 1e4000L, -1e19L,
                                std::numeric_limits<long double>::denorm_min()}) {
        const long double deg = DmsToDeg(x);
        EXPECT_TRUE(std::isfinite(deg)) << double(x);
        EXPECT_EQ(std::signbit(deg), std::signbit(x));
        // Past 1e19 the result equals the value printed with no decimals and read back, not x
        // itself.
        if (std::fabs(x) > 1e19L) {
            EXPECT_EQ(deg, StrToNum(NumToStr(0, x))) << double(x);
        }
    }
    EXPECT_EQ(DmsTextToDeg(NumToStr(0, -max)), DmsToDeg(-max));
    // A text beyond the range is the conversion error, however it is written.
    for (const std::string& text : {"0." + std::string(999999, '0') + "1e10000000",
                                    "1" + std::string(4933, '0'), std::string("-1e4933")})
        EXPECT_THROW(DmsTextToDeg(text), ConversionError) << text.size();
}
