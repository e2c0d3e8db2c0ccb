/*
 * Tests ReadPointFile and WritePointFile against exact bytes and grid texts. Import writes the
 * bytes to a temp file and reads them into a grid that already holds old rows. It checks that the
 * heading cell survives and the current row ends on the last row, and each case then compares
 * every data row. Saves are checked byte for byte and read back to the same cells. They are
 * refused, leaving the target file and directory as they were, when a written cell holds a comma
 * or a character outside GBK, or when the target is a directory.
 */
#include "grid/pointfile.h"

#include "conversion/gauss.h"
#include "conversion/sevenparameters.h"
#include "conversion/twopoint.h"
#include "core/textfile.h"
#include "tools/cadpoints.h"
#include "tools/powerline.h"

#include "../support/grid_rows.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Row 0 is the heading, with "点号" in column 0; entry r of rows goes to grid row r + 1, so n
// entries give n + 1 rows.
Grid GridWith(const Rows& rows, int cols) {
    Grid g(cols, static_cast<int>(rows.size()) + 1);
    g.setCell(0, 0, "点号");
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            g.setCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    return g;
}

class PointFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string file = dir.path("points.txt");

    Rows Import(const std::string& bytes, const PointFileReader& reader, int cols) {
        WriteBytes(file, bytes);
        // Three old data rows, with "9" in every other column of row 1, so an empty expected cell
        // proves the import emptied it rather than leaving the old text.
        Grid g = GridWith({{"old"}, {"old2"}, {"old3"}}, cols);
        for (int c = 1; c < cols; ++c)
            g.setCell(c, 1, "9");
        ReadPointFile(file, g, reader);
        // Every import ends with the current row on the last row.
        EXPECT_EQ(g.row(), g.rowCount() - 1);
        EXPECT_EQ(g.cell(0, 0), "点号");
        return DataRows(g);
    }
};

} // namespace

TEST_F(PointFileTest, ImportEdgeCases) {
    struct Case {
        std::string bytes;
        const PointFileReader& reader;
        int cols;
        Rows rows;
    };
    // A missing field takes the reader's fill text ("P2,33.31" gives "0"), an empty field stays
    // empty ("A,,5"), extra fields are dropped, an empty file gives one empty row, and a blank
    // last line gives a row of fills.
    const Case cases[] = {
        {"P1,33.3026,116.1530\r\nP2,33.31\r\n",
         kGaussPointReader,
         3,
         {{"P1", "33.3026", "116.1530"}, {"P2", "33.31", "0"}}},
        {"P3,1,2,3,4", kGaussPointReader, 3, {{"P3", "1", "2"}}},
        {"", kGaussPointReader, 3, {{"", "", ""}}},
        {"A,1,2\r\n\r\n", kGaussPointReader, 3, {{"A", "1", "2"}, {"", "0", "0"}}},
        {"A,,5\n", kGaussPointReader, 3, {{"A", "", "5"}}},
        // Columns the reader does not fill are emptied too (residuals, elevations).
        {"A,1,2", kGaussPointReader, 4, {{"A", "1", "2", ""}}},
        {"A,1,2,3\r\nB,4",
         kBetweenEllipsoidPointReader,
         4,
         {{"A", "1", "2", "3"}, {"B", "4", "0", "0"}}},
        {"A,1\r\n", kTwoPointReader, 4, {{"A", "1", "", ""}}},
        {"A,1,2,3", kTwoPointReaderSwapped, 4, {{"A", "2", "1", "3"}}},
        {"A,1,2", kPowerLinePointReader, 7, {{"A", "1", "2", "", "", "0", ""}}},
        {"\xB5\xE3"
         "1,1,2\r\n",
         kGaussPointReader,
         3,
         {{"点1", "1", "2"}}},
        {"\xFF\xFE,1\r\n", kGaussPointReader, 3, {{"\xEF\xBF\xBD\xEF\xBF\xBD", "1", "0"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Import(c.bytes, c.reader, c.cols), c.rows) << testing::PrintToString(c.bytes);
}

TEST_F(PointFileTest, UnopenableFileLeavesTheGridAsItWas) {
    Grid g = GridWith({{"A", "1", "2"}, {"B", "3", "4"}}, 3);
    g.setRow(1);
    std::filesystem::create_directory(dir.path("folder"));
    // Each failure must raise FileError with the expected text and keep both data rows and the
    // current row 1.
    for (const auto& [name, error] :
         {std::pair{"missing.txt", "File not found"}, std::pair{"folder", "I/O error 21"}}) {
        try {
            ReadPointFile(dir.path(name), g, kGaussPointReader);
            FAIL();
        } catch (const FileError& e) {
            EXPECT_STREQ(e.what(), error);
        }
        EXPECT_EQ(DataRows(g), (Rows{{"A", "1", "2"}, {"B", "3", "4"}}));
        EXPECT_EQ(g.row(), 1);
    }
}

TEST_F(PointFileTest, ChineseNamesAreGbkWithCrLfAndReadBack) {
    const Rows rows = {{"点号1", "3401234.500", "500123.457", "12.000"},
                       {"", "", "", ""},
                       {"测量甲", "-1.5", "2", ""}};
    // An all-empty row is written as its separators only (",,,"), and reading the file back
    // restores it as empty cells.
    WritePointFile(file, GridWith(rows, 4), kBetweenEllipsoidPointWriter);
    // 点 B5E3, 号 BAC5, 测 B2E2, 量 C1BF, 甲 BCD7.
    const std::string expected = "\xB5\xE3\xBA\xC5"
                                 "1,3401234.500,500123.457,12.000\r\n"
                                 ",,,\r\n"
                                 "\xB2\xE2\xC1\xBF\xBC\xD7,-1.5,2,\r\n";
    EXPECT_EQ(ReadBytes(file), expected);
    Grid back(4);
    ReadPointFile(file, back, kBetweenEllipsoidPointReader);
    EXPECT_EQ(DataRows(back), rows);
}

TEST_F(PointFileTest, SaveAndImportReproduceEveryCell) {
    const Rows rows = {{"A", "1.000", "2.000"}, {"", "", ""}, {"C", "", "3"}, {"", "", ""}};
    // Trailing empty rows are written too, so the round trip keeps the row count.
    WritePointFile(file, GridWith(rows, 3), kGaussPointWriter);
    EXPECT_EQ(ReadBytes(file), "A,1.000,2.000\r\n,,\r\nC,,3\r\n,,\r\n");
    Grid back(3);
    ReadPointFile(file, back, kGaussPointReader);
    EXPECT_EQ(DataRows(back), rows);
}

TEST_F(PointFileTest, WriterLayouts) {
    struct Case {
        PointFileWriter writer;
        std::string bytes;
    };
    // kPlaneToGeodeticPointWriter writes " 1 " as it stands, while kAutoCadPointWriter and
    // trimCells strip the spaces; a column of -1 writes an empty field.
    const Case cases[] = {
        {kPlaneToGeodeticPointWriter, "P, 1 ,2\r\n"},
        {kAutoCadPointWriter, "P,1,2,3\r\n"},
        // What other files declare: an empty field (-1), another order, a prefix and a suffix.
        {{.columns = {0, -1, 2, 1, 3}}, "P,,2, 1 , 3\r\n"},
        {{.columns = {0, 1, 2, 3}, .trimCells = true, .prefix = "0,", .suffix = ",0,"},
         "0,P,1,2,3,0,\r\n"},
    };
    const Grid g = GridWith({{"P", " 1 ", "2", " 3"}}, 4);
    for (const Case& c : cases) {
        WritePointFile(file, g, c.writer);
        EXPECT_EQ(ReadBytes(file), c.bytes);
    }
    // A list with its heading row only writes an empty file.
    WritePointFile(file, Grid(4, 1, false), kAutoCadPointWriter);
    EXPECT_EQ(ReadBytes(file), "");
}

TEST_F(PointFileTest, CellsThatWouldNotReadBackRefuseTheSave) {
    struct Case {
        std::string text;
        const char* message;
    };
    // The message counts the row as its grid index (3) and the column from one (index 1 gives 2).
    const Case cases[] = {
        {"1,5", "第3行第2列含有逗号,无法保存。"},
        {"A\xF0\x9F\x99\x82", "第3行第2列含有GBK编码以外的字符,无法保存。"},
    };
    for (const Case& c : cases) {
        WriteBytes(file, "old\r\n");
        Grid g = GridWith({{"A", "1", "2"}, {"B", "3", "4"}, {"C", "5", "6"}}, 3);
        g.setCell(1, 3, c.text);
        try {
            WritePointFile(file, g, kGaussPointWriter);
            FAIL();
        } catch (const SaveRefusedError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The old bytes remain and the directory holds a single entry, so a refused save leaves no
        // other file behind.
        EXPECT_EQ(ReadBytes(file), "old\r\n");
        EXPECT_EQ(dir.entryCount(), 1u);
    }
    // Columns that are not written may hold anything.
    Grid g = GridWith({{"A", "1", "2", "x,y"}}, 4);
    WritePointFile(file, g, kGaussPointWriter);
    EXPECT_EQ(ReadBytes(file), "A,1,2\r\n");
}

TEST_F(PointFileTest, FailingSaveLeavesTheTargetUnchanged) {
    // A directory as the target makes the save fail; afterwards it is still a directory and the
    // only entry.
    std::filesystem::create_directory(dir.path("folder.txt"));
    try {
        WritePointFile(dir.path("folder.txt"), GridWith({{"A", "1", "2"}}, 3), kGaussPointWriter);
        FAIL();
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "I/O error 21");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("folder.txt")));
    EXPECT_EQ(dir.entryCount(), 1u);
}
