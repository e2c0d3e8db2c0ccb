/*
 * Checks the plain-text parameter and point files. A parameter line is read from the first line
 * only, then padded with "0" or cut to the field count asked for. It is written as one
 * comma-joined, CRLF-ended line, and a field holding a comma makes the write fail and leaves the
 * old file in place. The common-point file is written with all ten columns but read through a
 * reader that keeps seven, so residual columns come back blank and short rows are padded with "0".
 */
#include "conversion/parameterfiles.h"

#include "../support/temp_dir.h"
#include "core/errors.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

using Fields = std::vector<std::string>;

// Only missing fields are padded: an empty file still reads as one empty first field, and an empty
// field between commas stays "".
TEST(ParameterLine, ReadsFirstLineWithFill) {
    TempDir dir;
    const struct {
        const char* bytes;
        Fields fields;
    } cases[] = {
        {"1,2,3,4,5,6,7\r\nignored\r\n", {"1", "2", "3", "4", "5", "6", "7"}},
        {"1,2,3,4,5", {"1", "2", "3", "4", "5", "0", "0"}},
        {"1,2,3,4,5,6,7,8,9", {"1", "2", "3", "4", "5", "6", "7"}},
        {"", {"", "0", "0", "0", "0", "0", "0"}},
        {"a,,b\n", {"a", "", "b", "0", "0", "0", "0"}},
    };
    for (const auto& c : cases) {
        WriteBytes(dir.path("p.txt"), c.bytes);
        EXPECT_EQ(ReadParameterLine(dir.path("p.txt"), kSevenParameterFields), c.fields) << c.bytes;
    }
}

TEST(ParameterLine, WritesOneLineAndRoundTrips) {
    TempDir dir;
    const Fields set{"100", "200", "0.0000000000", "1.0000000000", "5"};
    WriteParameterLine(dir.path("four.txt"), set);
    EXPECT_EQ(ReadBytes(dir.path("four.txt")), "100,200,0.0000000000,1.0000000000,5\r\n");
    EXPECT_EQ(ReadParameterLine(dir.path("four.txt"), kFourParameterFields), set);
}

TEST(ParameterLine, RefusesCommaAndKeepsOldFile) {
    TempDir dir;
    WriteBytes(dir.path("p.txt"), "old\r\n");
    EXPECT_THROW(WriteParameterLine(dir.path("p.txt"), {"1", "2,5"}), SaveRefusedError);
    EXPECT_EQ(ReadBytes(dir.path("p.txt")), "old\r\n");
    EXPECT_THROW(ReadParameterLine(dir.path("missing.txt"), 5), FileError);
}

TEST(CommonPointFile, WritesTenReadsSeven) {
    TempDir dir;
    Grid grid(10, 3);
    const char* row1[] = {"A", "1", "2", "3", "4", "5", "6", "0.1", "0.2", "0.3"};
    for (int c = 0; c < 10; ++c)
        grid.setCell(c, 1, row1[c]);
    WritePointFile(dir.path("c.txt"), grid, kCommonPointWriter);
    EXPECT_EQ(ReadBytes(dir.path("c.txt")), "A,1,2,3,4,5,6,0.1,0.2,0.3\r\n,,,,,,,,,\r\n");

    WriteBytes(dir.path("c.txt"), "A,1,2,3,4,5,6,0.1,0.2,0.3\r\nB,7,8,9\r\n");
    Grid back(10, 4);
    // Row 3 holds a stale cell; the file has two data lines, so the read leaves the header plus
    // two rows and that row goes.
    back.setCell(9, 3, "stale");
    ReadPointFile(dir.path("c.txt"), back, kCommonPointReader);
    ASSERT_EQ(back.rowCount(), 3);
    EXPECT_EQ(back.cell(6, 1), "6");
    EXPECT_EQ(back.cell(7, 1), ""); // residuals are dropped
    EXPECT_EQ(back.cell(4, 2), "0");
    EXPECT_EQ(back.cell(6, 2), "0");
}
