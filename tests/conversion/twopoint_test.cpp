/*
 * Checks the four-parameter plane set estimated from two common points: the shown texts for shift,
 * rotation, scale and height shift, how those texts move a point, and the errors for coincident
 * points or unreadable fields. The shown texts are parsed back with kTwoPointDisplay and run
 * through TransformPoints, so each case checks the whole path from entered fields to moved
 * coordinates. The file tests write the ten fields as three comma-separated lines and read them
 * back. They also check that a field holding a comma is refused, and the field order of a point
 * file line.
 */
#include "conversion/twopoint.h"

#include "../support/temp_dir.h"
#include "core/errors.h"
#include "core/geodesy.h"
#include "core/numbers.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Uo Vo Xo Yo / Ut Vt Xt Yt / Zo Ho
const TwoCommonPointTexts kWorkedExample{"0", "0",    "1000", "2000", "100",
                                         "0", "1200", "2000", "10",   "12"};

// Builds a grid whose row 1 holds a point named P, with x, y and height in columns 1 to 3, the
// cells TransformPoints reads.
Grid OnePoint(const char* x, const char* y, const char* h) {
    Grid grid(4);
    grid.setCell(0, 1, "P");
    grid.setCell(1, 1, x);
    grid.setCell(2, 1, y);
    grid.setCell(3, 1, h);
    return grid;
}

// Moves one point by the set as displayed, parsing the texts with kTwoPointDisplay, and returns
// the x, y and height cells of the output's row 1.
std::vector<std::string> Transformed(const FourParameterTexts& shown, const Grid& in) {
    Grid out(4);
    TransformPoints(ParseFourParameters(shown, kTwoPointDisplay), in, out);
    return {std::string(out.cell(1, 1)), std::string(out.cell(2, 1)), std::string(out.cell(3, 1))};
}

} // namespace

// First point: old (0, 0) to new (1000, 2000); second: old (100, 0) to new (1200, 2000). The old
// length 100 becomes 200, so K is 2, T is 0 and the height shift is 12 − 10 = 2. Point (50, 10, 5)
// then goes to 1000 + 2·50 = 1100, 2000 + 2·10 = 2020 and 5 + 2 = 7.
TEST(TwoPoint, WorkedExample) {
    const FourParameterTexts shown = TwoPointParameters(kWorkedExample, TwoPointScale::Estimated);
    EXPECT_EQ(shown, (FourParameterTexts{"1000.000000", "2000.000000", "0.0000000000",
                                         "2.000000000000", "2.0000"}));
    EXPECT_EQ(Transformed(shown, OnePoint("50", "10", "5")),
              (std::vector<std::string>{"1100.0000", "2020.0000", "7.0000"}));
    // K set to 1: the tie point fixes only the rotation.
    EXPECT_EQ(TwoPointParameters(kWorkedExample, TwoPointScale::Unit),
              (FourParameterTexts{"1000.0000", "2000.0000", "0.0000000000", "1", "2.0000"}));
}

TEST(TwoPoint, RotationIsNotFolded) {
    // Old bearing 315°, new bearing 45°: T = −270° (the same transformation as +90°).
    const TwoCommonPointTexts fields{"0", "0", "500", "600", "100", "-100", "600", "700", "0", "0"};
    // Old vector (100, −100) and new vector (100, 100) have the same length, so K is exactly 1.
    // The bearing difference 45° − 315° is kept as −270° and not brought into another range.
    const FourParameterTexts shown = TwoPointParameters(fields, TwoPointScale::Estimated);
    // T comes back as a shown text, so it is read with StrToNum and converted with DmsToDeg before
    // it is compared in degrees.
    const long double t = StrToNum(shown[2]);
    EXPECT_LT(t, 0);
    EXPECT_NEAR(static_cast<double>(DmsToDeg(t)), -270.0, 1e-9);
    EXPECT_EQ(shown[3], "1.000000000000");
    FourParameterTexts folded = shown;
    folded[2] = "90";
    const Grid point = OnePoint("50", "10", "5");
    // −270° and 90° must move (50, 10) alike: 500 + 50·cos90° − 10·sin90° = 490 and 600 +
    // 50·sin90° + 10·cos90° = 650. The zero heights give a height shift of 0.
    EXPECT_EQ(Transformed(shown, point), Transformed(folded, point));
    EXPECT_EQ(Transformed(shown, point),
              (std::vector<std::string>{"490.0000", "650.0000", "5.0000"}));
}

TEST(TwoPoint, CoincidentPointsFailWithoutResult) {
    const struct {
        const char* what;
        TwoCommonPointTexts fields;
        TwoPointScale scale;
    } cases[] = {
        {"same old position",
         {"5", "5", "0", "0", "5", "5", "10", "0", "", ""},
         TwoPointScale::Estimated},
        {"same new position",
         {"0", "0", "7", "7", "10", "0", "7", "7", "", ""},
         TwoPointScale::Estimated},
        {"same old position, K = 1",
         {"5", "5", "0", "0", "5", "5", "10", "0", "", ""},
         TwoPointScale::Unit},
        {"same new position, K = 1",
         {"0", "0", "7", "7", "10", "0", "7", "7", "", ""},
         TwoPointScale::Unit},
    };
    // Two equal positions on either side give no length or bearing, so both scale modes must throw
    // ArithmeticError instead of returning texts.
    for (const auto& c : cases)
        EXPECT_THROW(TwoPointParameters(c.fields, c.scale), ArithmeticError) << c.what;
    // A height that is not a number fails while it is read, with ConversionError, before any
    // arithmetic.
    TwoCommonPointTexts bad = kWorkedExample;
    bad[TwoPointField::Ho] = "12m";
    EXPECT_THROW(TwoPointParameters(bad, TwoPointScale::Estimated), ConversionError);
}

TEST(TwoPointFile, WritesThreeLinesAndReadsThemBack) {
    TempDir dir;
    const std::string path = dir.path("common.txt");
    WriteTwoCommonPointFile(path, kWorkedExample);
    EXPECT_EQ(ReadBytes(path), "0,0,1000,2000\r\n100,0,1200,2000\r\n10,12\r\n");
    EXPECT_EQ(ReadTwoCommonPointFile(path), kWorkedExample);

    // Missing lines and fields are empty; text after the last field is dropped.
    WriteBytes(path, "1,2,3\r\n5,6,7,8,9\r\n");
    // The first line lacks Xo, so that field is empty. The second line's fifth value, 9, is
    // dropped, and the missing third line leaves Zo and Ho empty.
    EXPECT_EQ(ReadTwoCommonPointFile(path),
              (TwoCommonPointTexts{"1", "2", "3", "", "5", "6", "7", "8", "", ""}));
    WriteBytes(path, "");
    EXPECT_EQ(ReadTwoCommonPointFile(path), TwoCommonPointTexts{});

    // A field holding a comma cannot be written as a single comma-separated field, so the write
    // throws and the existing file keeps its bytes.
    TwoCommonPointTexts comma = kWorkedExample;
    comma[TwoPointField::Vt] = "1,5";
    WriteBytes(path, "old\r\n");
    EXPECT_THROW(WriteTwoCommonPointFile(path, comma), SaveRefusedError);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_THROW(ReadTwoCommonPointFile(dir.path("missing.txt")), FileError);
}

TEST(TwoPointFile, CassLineHasEastingBeforeNorthing) {
    TempDir dir;
    Grid grid(4, 3);
    const char* row[] = {"A1", "1100.0000", "2020.0000", "7.0000"};
    for (int c = 0; c < 4; ++c)
        grid.setCell(c, 1, row[c]);
    WritePointFile(dir.path("a.dat"), grid, kCassCoordinateWriter);
    // Column 2 is written before column 1, after the name and an empty field. The blank row 2
    // still gives a line of four commas, while row 0 is not written.
    EXPECT_EQ(ReadBytes(dir.path("a.dat")), "A1,,2020.0000,1100.0000,7.0000\r\n,,,,\r\n");
}
