/*
 * Checks SplitFields, which cuts a line at commas into exactly `count` fields: extra fields are
 * dropped, missing trailing ones become `fill`, and no blanks are trimmed.
 */
#include "grid/splitfields.h"

#include <gtest/gtest.h>

TEST(SplitFields, Cases) {
    struct Case {
        const char* line;
        int count;
        const char* fill;
        std::vector<std::string> fields;
    };
    // An empty line is one empty field; "A," gives A, an empty field, then the fill 0.
    const Case cases[] = {
        {"P1,33.3026,116.1530", 3, "0", {"P1", "33.3026", "116.1530"}},
        {"P2,33.31", 3, "0", {"P2", "33.31", "0"}},
        {"P3,1,2,3,4", 3, "0", {"P3", "1", "2"}},
        {"A,,5", 3, "0", {"A", "", "5"}},
        {"", 3, "0", {"", "0", "0"}},
        {"", 4, "", {"", "", "", ""}},
        {",,", 3, "0", {"", "", ""}},
        {"A,", 3, "0", {"A", "", "0"}},
        {"only", 1, "0", {"only"}},
        {" a , b ", 2, "0", {" a ", " b "}}, // no trimming
        {"点号,测量", 3, "0", {"点号", "测量", "0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitFields(c.line, c.count, c.fill), c.fields) << c.line;
}
