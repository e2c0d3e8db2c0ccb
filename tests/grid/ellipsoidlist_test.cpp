/*
 * Tests that picking the custom entry of the ellipsoid list keeps the two typed texts and returns
 * true, while picking a listed item writes both texts and returns false.
 */
#include "grid/ellipsoidlist.h"

#include <gtest/gtest.h>

TEST(EllipsoidList, CustomKeepsTheTextsAndAnItemOverwritesThem) {
    std::string a = "6378245.0000000000";
    std::string b = "6356863.0187730473";
    EXPECT_TRUE(EllipsoidListChange(kCustomEllipsoid, a, b));
    EXPECT_EQ(a, "6378245.0000000000");
    EXPECT_EQ(b, "6356863.0187730473");
    a = "1";
    // The "1" typed into the first text is overwritten, not kept.
    EXPECT_FALSE(EllipsoidListChange(1, a, b));
    EXPECT_EQ(a, "6378140.0000000000");
    EXPECT_EQ(b, "6356755.2881575287");
    EXPECT_FALSE(EllipsoidListChange(2, a, b));
    EXPECT_EQ(b, "6356752.3141403558478521068615295");
    EXPECT_FALSE(EllipsoidListChange(-1, a, b)); // no selection: nothing changes
    EXPECT_EQ(b, "6356752.3141403558478521068615295");
}
