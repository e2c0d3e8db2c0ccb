/*
 * Tests the conversion of parameters written in the old form. StrToNumNoBlank drops ASCII and
 * full-width blanks before it reads a number, and its error names the text without them.
 * ConvertOldFourParameters reads only items 2 and 3, k·cos and k·sin. It writes a rotation in
 * arc-seconds and a scale, each with ten decimals, and copies the other items as they stand.
 * ConvertOldSevenParameters turns items 3 to 5 from radians into arc-seconds. errorOf turns a
 * thrown AppError into its text, so each case compares one string.
 */
#include "converter/oldparameters.h"

#include "core/errors.h"

#include <gtest/gtest.h>

using Texts = std::vector<std::string>;

namespace {
// The error text a call ends with, or "" when it returns.
template <typename F> std::string errorOf(F&& f) {
    // The call's own result is dropped; only whether it throws matters.
    try {
        f();
    } catch (const AppError& e) {
        return e.what();
    }
    // An empty text means the call returned, so no expected error text may be empty.
    return {};
}
} // namespace

TEST(StrToNumNoBlank, RemovesBlanksAnywhere) {
    const struct {
        const char* text;
        long double value;
    } cases[] = {
        {"0. 5", 0.5L},
        {"0.\u30005", 0.5L}, // full-width blank
        {"1 000", 1000.0L},
        {" - 1 . 5 e 3 ", -1500.0L},
        {"\u3000 2\u3000", 2.0L},
        {"", 0.0L},
        {"   ", 0.0L},
        {"\u3000\u3000", 0.0L},
        {"\t", 0.0L}, // trimmed like StrToNum
    };
    // A lone tab reads as zero like the blank-only cases, yet a tab between digits is kept and
    // refused (see "1\t2" below).
    for (const auto& c : cases)
        EXPECT_EQ(StrToNumNoBlank(c.text), c.value) << c.text;
}

// The error quotes the text with the blanks removed, so "1, 5" is reported as '1,5'; "nan" is
// refused too.
TEST(StrToNumNoBlank, RejectsWhatRemainsAndNamesIt) {
    EXPECT_EQ(errorOf([] { StrToNumNoBlank("1, 5"); }),
              "'1,5' is not a valid floating point value");
    EXPECT_EQ(errorOf([] { StrToNumNoBlank("a b"); }), "'ab' is not a valid floating point value");
    EXPECT_EQ(errorOf([] { StrToNumNoBlank("1\t2"); }),
              "'1\t2' is not a valid floating point value");
    EXPECT_EQ(errorOf([] { StrToNumNoBlank("nan"); }), "'nan' is not a valid floating point value");
}

TEST(OldFourParameters, Converts) {
    // Worked cases: k·cos 0.6 and k·sin 0.8 give an angle of 0.927295 rad, which is 191268.37″ at
    // 206264.806″ per radian, and a length of 1. The pair 2, −2 gives −π/4, which is −162000″, and
    // 2√2 = 2.8284271247. An empty k·sin reads as 0.
    const struct {
        const char* kcos;
        const char* ksin;
        const char* t;
        const char* k;
    } cases[] = {
        {"1", "0", "0.0000000000", "1.0000000000"},
        {"0", "1", "324000.0000000000", "1.0000000000"},
        {"-1", "0", "648000.0000000000", "1.0000000000"}, // exactly pi stays pi
        {"0", "-1", "-324000.0000000000", "1.0000000000"},
        {"0.6", "0.8", "191268.3684749615", "1.0000000000"},
        {"2", "-2", "-162000.0000000000", "2.8284271247"},
        {"0. 999 9", "", "0.0000000000", "0.9999000000"},
    };
    for (const auto& c : cases) {
        // The result starts from other values, so the check shows that every item is written.
        Texts result{"0", "0", "0", "1", "0"};
        ConvertOldFourParameters({"100", "200", c.kcos, c.ksin, "5"}, result);
        EXPECT_EQ(result, (Texts{"100", "200", c.t, c.k, "5"})) << c.kcos << "/" << c.ksin;
    }
}

// The shifts and the fifth item are copied unread, even when they are not numbers or contain
// blanks.
TEST(OldFourParameters, CopiesShiftsUnchecked) {
    Texts result(5);
    ConvertOldFourParameters({" 1 00", "abc", "1", "0", ""}, result);
    EXPECT_EQ(result, (Texts{" 1 00", "abc", "0.0000000000", "1.0000000000", ""}));
}

// Any failure leaves the result untouched. Both terms zero, also when they are only blanks, is the
// invalid operation. 1e3000 fits in a long double, but the arithmetic on it overflows.
TEST(OldFourParameters, FailureWritesNothing) {
    const struct {
        Texts old;
        const char* error;
    } cases[] = {
        {{"1", "2", "0", "0", "3"}, "Invalid floating point operation"},
        {{"1", "2", " ", "\u3000", "3"}, "Invalid floating point operation"},
        {{"1", "2", "1", "x", "3"}, "'x' is not a valid floating point value"},
        {{"1", "2", "1e3000", "0", "3"}, "Floating point overflow"},
    };
    for (const auto& c : cases) {
        const Texts before{"9", "8", "7", "6", "5"};
        Texts result = before;
        EXPECT_EQ(errorOf([&] { ConvertOldFourParameters(c.old, result); }), c.error);
        EXPECT_EQ(result, before) << c.error;
    }
}

// One arc-second is 0.0000048481368110954 rad, so these rotations print as ±1. Item 2, "x", is
// copied unchecked.
TEST(OldSevenParameters, ConvertsRotationsToArcSeconds) {
    Texts result{"0", "0", "0", "0", "0", "0", "1"};
    ConvertOldSevenParameters({"1.5", "-2", "x", "0.0000048481368110954", "-0.0000048481368110954",
                               "0. 000 004 848 136 811 095 4", "1.000002"},
                              result);
    EXPECT_EQ(result, (Texts{"1.5", "-2", "x", "1.0000000000", "-1.0000000000", "1.0000000000",
                             "1.000002"}));

    // 1 rad = 206264.8062470964″; the scale "K" is copied as text.
    Texts big(7);
    ConvertOldSevenParameters({"", "", "", "1", "0", "", "K"}, big);
    EXPECT_EQ(big[3], "206264.8062470964");
    EXPECT_EQ(big[4], "0.0000000000");
    EXPECT_EQ(big[6], "K");
}

// Unlike the four-parameter case, an error leaves behind the items already written. The shifts and
// the first rotation are written, and the failing item and everything after it keep their old
// text.
TEST(OldSevenParameters, ErrorKeepsTheRotationsBeforeIt) {
    Texts result{"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(errorOf([&] {
                  ConvertOldSevenParameters(
                      {"1", "2", "3", "0.0000048481368110954", "1 e", "4", "5"}, result);
              }),
              "'1e' is not a valid floating point value");
    EXPECT_EQ(result, (Texts{"1", "2", "3", "1.0000000000", "e", "f", "g"}));

    // 1e4930 times 206264.8 exceeds the long double maximum of about 1.19e4932. The two rotations
    // before it are already written as zeros.
    result = {"a", "b", "c", "d", "e", "f", "g"};
    EXPECT_EQ(errorOf([&] {
                  ConvertOldSevenParameters({"", "", "", "0", "0", "1e4930", ""}, result);
              }),
              "Floating point overflow");
    EXPECT_EQ(result, (Texts{"", "", "", "0.0000000000", "0.0000000000", "f", "g"}));
}
