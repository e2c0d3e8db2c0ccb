/*
 * Tests VersionInfoSize and VersionQueryValue on a VersionBlock with one translation and two
 * string entries. The size is zero only when no string is present. A value is found only through a
 * full backslash-separated path of three parts: StringFileInfo, the block's translation, and an
 * existing key.
 */
#include "ui/versioninfo.h"

#include <gtest/gtest.h>

namespace {
const VersionBlock kBlock{"080403A8", {{"FileVersion", "1.2.3.4"}, {"ProductName", "产品"}}};
}

TEST(VersionInfoTest, SizeIsZeroOnlyWithoutInformation) {
    EXPECT_EQ(VersionInfoSize(VersionBlock{}), 0u);
    // A translation with no strings counts as empty, just like a default block.
    EXPECT_EQ(VersionInfoSize(VersionBlock{"080403A8", {}}), 0u);
    EXPECT_GT(VersionInfoSize(kBlock), 0u);
}

TEST(VersionInfoTest, QueryByPath) {
    struct Case {
        const char* path;
        std::optional<std::string> value;
    };
    // Every path other than exactly those three parts with a known key gives nullopt: a wrong root
    // or translation, an empty or missing key, an extra part, or an empty path.
    const Case cases[] = {
        {"StringFileInfo\\080403A8\\FileVersion", "1.2.3.4"},
        {"StringFileInfo\\080403A8\\ProductName", "产品"},
        {"StringFileInfo\\080403A8\\ProductVersion", std::nullopt}, // key missing
        {"StringFileInfo\\040904E4\\FileVersion", std::nullopt},    // other translation
        {"VarFileInfo\\080403A8\\FileVersion", std::nullopt},
        {"StringFileInfo\\080403A8\\", std::nullopt},
        {"StringFileInfo\\080403A8", std::nullopt},
        {"StringFileInfo\\080403A8\\FileVersion\\x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionQueryValue(kBlock, c.path), c.value) << c.path;
}
