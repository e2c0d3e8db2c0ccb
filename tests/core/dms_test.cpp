/*
 * Tests the d.mmss packing, in which 33.3026 stands for 33°30′26″. DmsToDeg unpacks it. DegToDms
 * packs degrees back, truncating without carry, and its whole degrees and minutes are cut by
 * Truncate, checked here against truncl. DegToDmsText prints the packed value as aligned text.
 */
#include "geodesytest.h"

#include "core/geodesydetail.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace geodesy_test;

TEST_F(Geodesy, DmsToDegReadsMinutesAndSecondsFromTheText) {
    EXPECT_EQ(DmsToDeg(0), 0);
    EXPECT_NEAR(DmsToDeg(-33.3026L), -(33 + 30.0L / 60 + 26.0L / 3600), 1e-15L);
    // The digits are not normalised: 35.6 reads as 35°60′, which is 36°.
    EXPECT_NEAR(DmsToDeg(35.6L), 36.0L, 1e-15L); // 60 minutes taken as they stand
    EXPECT_NEAR(DmsToDeg(10.0075L), 10 + 75.0L / 3600, 1e-15L);
    // Rounded to 16 decimals this reads 33.3026, so the seconds do not fall to 25.99…″.
    EXPECT_EQ(DmsToDeg(33.30259999999999999L), DmsToDeg(33.3026L));
    EXPECT_EQ(DmsToDeg(120.0000L), 120);
    EXPECT_EQ(DmsToDeg(116.1530L), 116 + 15.0L / 60 + 30.0L / 3600);
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(DmsToDeg(nan)));
}

TEST_F(Geodesy, DegToDmsTruncatesWithoutCarry) {
    EXPECT_NEAR(DegToDms(33.50722222222222L), 33.3026L, 1e-14L);
    EXPECT_EQ(NumToStr(10, DegToDms(33.50722222222222L)), "33.3026000000");
    // The sign belongs to the whole value: −1.5° is −1°30′, which packs to −1.30.
    EXPECT_NEAR(DegToDms(-1.5L), -1.3L, 1e-15L);
    // 59.9999999″ stays 30.1559999… rather than carrying into 30.16.
    EXPECT_NEAR(DegToDms(30 + 15.0L / 60 + 59.9999999L / 3600), 30.155999999999L, 1e-10L);
    EXPECT_LT(DegToDms(30 + 15.0L / 60 + 59.9999999L / 3600), 30.16L);
}

// The degrees and minutes of DegToDms are cut by Truncate: truncl's value and
// sign of zero, bit for bit, across the range (halves, integers, the 2^63 edge,
// both signs, zero, infinity).
TEST(Truncate, IsTrunclBitForBit) {
    // Comparing the 10 bytes of the x87 extended value sets −0 apart from +0. NaNs are matched by
    // isnan alone.
    const auto same = [](long double a, long double b) {
        return std::memcmp(&a, &b, 10) == 0 || (std::isnan(a) && std::isnan(b));
    };
    std::vector<long double> values = {0.0L, -0.0L, 0.5L, -0.5L, 0.9999999999999999999L, 1, -1,
                                       1.5L, -1.5L, 2.5L, 59.99999999999999L, -59.999999L,
                                       0x1p63L - 0.5L, -(0x1p63L - 0.5L), 0x1p63L, -0x1p63L,
                                       0x1p62L + 0.5L, 0x1p64L + 2048, 1e300L, -1e4000L,
                                       std::numeric_limits<long double>::denorm_min(),
                                       -std::numeric_limits<long double>::min(),
                                       std::numeric_limits<long double>::max(),
                                       std::numeric_limits<long double>::infinity(),
                                       -std::numeric_limits<long double>::infinity(),
                                       std::numeric_limits<long double>::quiet_NaN()};
    // The fixed seed makes the run repeatable. Magnitudes span about 2^-70 to 2^70, with
    // alternating signs.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const long double v = std::ldexp(static_cast<long double>(rng()) / 0x1p64L,
                                         static_cast<int>(rng() % 140) - 70);
        values.push_back(i % 2 ? -v : v);
    }
    for (const long double v : values)
        EXPECT_TRUE(same(geodesy_detail::Truncate(v), std::truncl(v))) << static_cast<double>(v);
}

TEST_F(Geodesy, DegToDmsTextAlignsAndRoundsSecondsAlone) {
    EXPECT_EQ(DegToDmsText(3, 116.5L), "116°30′00.000″");
    // Degrees are padded with spaces to three places; minutes and seconds are padded to two
    // digits.
    EXPECT_EQ(DegToDmsText(0, 5.25L), "  5°15′00″");
    EXPECT_EQ(DegToDmsText(2, 35 + 5.0L / 60 + 5.1L / 3600), " 35°05′05.10″");
    // The seconds are rounded alone: 59.9996″ prints as 60.000 while the minutes stay 15.
    EXPECT_EQ(DegToDmsText(3, 30 + 15.0L / 60 + 59.9996L / 3600), " 30°15′60.000″");
    EXPECT_EQ(DegToDmsText(6, 0), "  0°00′00.000000″");
}

} // namespace
