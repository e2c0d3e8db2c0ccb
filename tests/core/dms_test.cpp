#include "geodesytest.h"

#include <cmath>
#include <limits>

namespace {

using namespace geodesy_test;

TEST_F(Geodesy, DmsToDegReadsMinutesAndSecondsFromTheText) {
    EXPECT_EQ(DmsToDeg(0), 0);
    EXPECT_NEAR(DmsToDeg(-33.3026L), -(33 + 30.0L / 60 + 26.0L / 3600), 1e-15L);
    EXPECT_NEAR(DmsToDeg(35.6L), 36.0L, 1e-15L); // 60 minutes taken as they stand
    EXPECT_NEAR(DmsToDeg(10.0075L), 10 + 75.0L / 3600, 1e-15L);
    EXPECT_EQ(DmsToDeg(33.30259999999999999L), DmsToDeg(33.3026L));
    EXPECT_EQ(DmsToDeg(120.0000L), 120);
    EXPECT_EQ(DmsToDeg(116.1530L), 116 + 15.0L / 60 + 30.0L / 3600);
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(DmsToDeg(nan)));
}

TEST_F(Geodesy, DegToDmsTruncatesWithoutCarry) {
    EXPECT_NEAR(DegToDms(33.50722222222222L), 33.3026L, 1e-14L);
    EXPECT_EQ(NumToStr(10, DegToDms(33.50722222222222L)), "33.3026000000");
    EXPECT_NEAR(DegToDms(-1.5L), -1.3L, 1e-15L);
    EXPECT_NEAR(DegToDms(30 + 15.0L / 60 + 59.9999999L / 3600), 30.155999999999L, 1e-10L);
    EXPECT_LT(DegToDms(30 + 15.0L / 60 + 59.9999999L / 3600), 30.16L);
}

TEST_F(Geodesy, DegToDmsTextAlignsAndRoundsSecondsAlone) {
    EXPECT_EQ(DegToDmsText(3, 116.5L), "116°30′00.000″");
    EXPECT_EQ(DegToDmsText(0, 5.25L), "  5°15′00″");
    EXPECT_EQ(DegToDmsText(2, 35 + 5.0L / 60 + 5.1L / 3600), " 35°05′05.10″");
    EXPECT_EQ(DegToDmsText(3, 30 + 15.0L / 60 + 59.9996L / 3600), " 30°15′60.000″");
    EXPECT_EQ(DegToDmsText(6, 0), "  0°00′00.000000″");
}

} // namespace
