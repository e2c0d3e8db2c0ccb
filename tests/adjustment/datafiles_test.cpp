/*
 * Tests the adjustment data-file writer and reader for every adjustment kind. It covers per-kind
 * row counts and line formulas, byte-exact saves against stored fixtures, save-then-import round
 * trips, row placement from hand-written files, project-line splitting, rejected imports and
 * refused saves. Grids come from FilledGrid, whose values encode their own position, so a moved or
 * lost cell shows up in a comparison. Dropped lists, per kind, the cells a save is expected not to
 * carry. Each DataFileTest has its own TempDir holding data.txt.
 */
#include "adjustment/datafiles.h"

#include "core/textfile.h"

#include "../support/grid_rows.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>

namespace {

// Project texts used by every save; reads compare all five fields together against it.
const ProjectTexts kProject = {"测试工程", "四等", "张三", "李四", "2026-12-15"};

// Every cell of the grid filled: names "点<row>", other cells "<row>.<col>".
Grid FilledGrid(const AdjustmentKind& kind, int rows) {
    // Grid takes the column count before the row count, and setCell and cell take column before
    // row, the reverse of the (row, col) pairs in Cells.
    Grid g(static_cast<int>(kind.columns->columns.size()), rows);
    // Row 0 holds the column headings, which the import tests expect to survive a read.
    for (int c = 0; c < g.colCount(); ++c)
        g.setCell(c, 0, kind.columns->columns[c].heading);
    // Example: row 2 gets "点2" in column 0 and "2.3" in column 3, so no two data cells hold the
    // same text.
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < g.colCount(); ++c)
            g.setCell(c, r,
                      c == 0 ? "点" + std::to_string(r)
                             : std::to_string(r) + "." + std::to_string(c));
    return g;
}

// Headings are not set here; every cell starts empty.
Grid EmptyGrid(const AdjustmentKind& kind, int rows) {
    return Grid(static_cast<int>(kind.columns->columns.size()), rows);
}

std::string Fixture(const AdjustmentKind& kind) {
    // The fixture is chosen by the kind's className under the directory given by the
    // KARBONEL_TEST_DATA macro.
    return ReadBytes(std::string(KARBONEL_TEST_DATA) + "/adjustment/" + kind.className + ".txt");
}

using Cells = std::set<std::pair<int, int>>; // (row, col)

// The cells a file does not carry, for the grid the window opens with
// (from the row tables: angle and side of A and D, the results of the new
// points, the recorded values of A and B, ...).
struct DroppedCells {
    // Refers to one of the static kind objects rather than holding a copy.
    const AdjustmentKind& kind;
    Cells cells;
};
// The function-local static builds the table once, on first use.
const std::vector<DroppedCells>& Dropped() {
    static const std::vector<DroppedCells> table = {
        {kConnectingTraverse, {{1, 1}, {1, 2}, {5, 1}, {5, 2}, {3, 3}, {3, 4}}},
        {kSingleSideTraverse, {{1, 1}, {1, 2}, {3, 3}, {3, 4}, {4, 1}, {4, 2}}},
        {kOpenTraverse, {{1, 1}, {1, 2}, {3, 3}, {3, 4}}},
        {kNoOrientationTraverse, {{2, 3}, {2, 4}, {3, 1}, {3, 2}}},
        {kCoordinateConnectingTraverse,
         {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}, {3, 6}}},
        {kCoordinateSingleSideTraverse,
         {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}, {3, 6}}},
        {kCoordinateNoOrientationTraverse, {{2, 4}, {2, 5}, {2, 6}, {3, 4}, {3, 5}, {3, 6}}},
        {kLevelLine, {{1, 3}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}}},
    };
    return table;
}

class DataFileTest : public ::testing::Test {
protected:
    // The initializer of file uses dir, which works because members are initialized in declaration
    // order and dir comes first.
    TempDir dir;
    std::string file = dir.path("data.txt");
};

} // namespace

TEST(AdjustmentKinds, RowCountsAndLinesOfEveryKind) {
    struct Case {
        const AdjustmentKind& kind;
        // linesBeyondN ties the file length to N: dataLineCount(n) + 2 (the project and count
        // lines) must equal n + linesBeyondN. For the connecting traverse with N = 7, that is 15
        // lines in all, so dataLineCount(7) is 13.
        int initial, afterClear, offset, linesBeyondN; // lines in all = N + linesBeyondN
    };
    const Case cases[] = {
        {kConnectingTraverse, 6, 6, 5, 8},
        {kSingleSideTraverse, 5, 5, 4, 6},
        {kOpenTraverse, 4, 6, 3, 5},
        {kNoOrientationTraverse, 4, 4, 3, 5},
        {kCoordinateConnectingTraverse, 6, 6, 5, 8},
        {kCoordinateSingleSideTraverse, 5, 6, 4, 6},
        {kCoordinateNoOrientationTraverse, 5, 6, 3, 6},
        {kLevelLine, 4, 4, 3, 5},
    };
    // Keeps the table in step with the list of kinds, so a new kind cannot go untested.
    ASSERT_EQ(AdjustmentKinds().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.className);
        EXPECT_EQ(c.kind.initialRows, c.initial);
        EXPECT_EQ(c.kind.clearRows(), c.afterClear);
        EXPECT_EQ(c.kind.rowOffset, c.offset);
        // Three values of N check that each extra point adds exactly one line.
        for (int n : {0, 1, 7})
            EXPECT_EQ(c.kind.dataLineCount(n) + 2, n + c.linesBeyondN);
        // The lookup by id must return the very same object, compared by address.
        EXPECT_EQ(&AdjustmentKindOf(c.kind.id), &c.kind);
    }
    // The end roles follow the row count: C of TFormBJFH is row R - 2.
    EXPECT_EQ(kConnectingTraverse.role("C").rows.first.at(1), 4);
    EXPECT_EQ(kCoordinateNoOrientationTraverse.role("E").rows.first.at(2), 4);
}

TEST_F(DataFileTest, SavedBytesOfEveryKindMatchTheirFixture) {
    for (const AdjustmentKind* kind : AdjustmentKinds()) {
        SCOPED_TRACE(kind->className);
        // initialRows is the grid size the window opens with, which is the size the fixtures were
        // written from.
        const Grid g = FilledGrid(*kind, kind->initialRows);
        WriteAdjustmentDataFile(file, *kind, kProject, g);
        EXPECT_EQ(ReadBytes(file), Fixture(*kind));
    }
}

TEST_F(DataFileTest, SaveThenImportRestoresEveryInputCellAndDropsTheOthers) {
    for (const DroppedCells& d : Dropped()) {
        SCOPED_TRACE(d.kind.className);
        const Grid saved = FilledGrid(d.kind, d.kind.initialRows);
        WriteAdjustmentDataFile(file, d.kind, kProject, saved);
        // Into a larger and into a smaller grid than the file's.
        for (const int rows : {40, 2}) {
            Grid g = FilledGrid(d.kind, rows);
            // The "x" values show that the read overwrites all five project fields.
            ProjectTexts project{"x", "x", "x", "x", "x"};
            ReadAdjustmentDataFile(file, d.kind, project, g);
            EXPECT_EQ(project, kProject);
            ASSERT_EQ(g.rowCount(), d.kind.initialRows);
            for (int c = 0; c < g.colCount(); ++c) {
                EXPECT_EQ(g.cell(c, 0), d.kind.columns->columns[c].heading);
                for (int r = 1; r < g.rowCount(); ++r)
                    EXPECT_EQ(g.cell(c, r), d.cells.count({r, c}) ? "" : saved.cell(c, r))
                        << "row " << r << " column " << c;
            }
        }
    }
}

TEST_F(DataFileTest, LargerGridsRoundTripLineForLine) {
    for (const AdjustmentKind* kind : AdjustmentKinds()) {
        SCOPED_TRACE(kind->className);
        // Going past initialRows makes the per-point lines repeat many times.
        const Grid saved = FilledGrid(*kind, kind->rowOffset + 25);
        WriteAdjustmentDataFile(file, *kind, kProject, saved);
        Grid g = EmptyGrid(*kind, kind->initialRows);
        ProjectTexts project;
        ReadAdjustmentDataFile(file, *kind, project, g);
        ASSERT_EQ(g.rowCount(), saved.rowCount());
        // Saving what was read must reproduce the first file byte for byte.
        WriteAdjustmentDataFile(dir.path("again.txt"), *kind, project, g);
        EXPECT_EQ(ReadBytes(dir.path("again.txt")), ReadBytes(file));
    }
}

TEST_F(DataFileTest, FilesThatPlaceRowsByTheReadingKindsFormulas) {
    // TFormBJFH with N = 0: A, B, C, D; B and C carry angles and sides.
    WriteBytes(file, "p\r\n0\r\nA,1,2\r\nB,3,4\r\nC,5,6\r\nD,7,8\r\nB,90,100\r\nC,180,\r\n");
    Grid g = FilledGrid(kConnectingTraverse, 6);
    ProjectTexts project;
    ReadAdjustmentDataFile(file, kConnectingTraverse, project, g);
    // The row count includes the heading row, so four data rows give 5.
    ASSERT_EQ(g.rowCount(), 5);
    const Rows bjfh = {{"A", "", "", "1", "2"},
                       {"B", "90", "100", "3", "4"},
                       {"C", "180", "", "5", "6"},
                       {"D", "", "", "7", "8"}};
    EXPECT_EQ(DataRows(g), bjfh);

    // TFormGCFH with N = 2: R = 5; the end benchmark in row 4 keeps its name.
    WriteBytes(file, "p\r\n2\r\nBM1,100.000\r\nBM2,101.000\r\nBM1,3,0.6\r\nP1,1,0.4\r\nP2,2,"
                     "0.1\r\nignored,9,9\r\n");
    Grid l = EmptyGrid(kLevelLine, 4);
    ReadAdjustmentDataFile(file, kLevelLine, project, l);
    ASSERT_EQ(l.rowCount(), 5);
    const Rows gcfh = {{"BM1", "3", "0.6", "", "100.000"},
                       {"P1", "1", "0.4", "", ""},
                       {"P2", "2", "0.1", "", ""},
                       {"BM2", "", "", "", "101.000"}};
    EXPECT_EQ(DataRows(l), gcfh);

    // A row read twice keeps the coordinates of the first line and the name
    // of the second; short lines leave empty cells, surplus fields are
    // dropped, missing lines read as empty.
    WriteBytes(file, "p\r\n1\r\nA,1,2\r\nB1,3,4,extra\r\nC,5\r\nD,7,8\r\nB2,90,100\r\n");
    ReadAdjustmentDataFile(file, kConnectingTraverse, project, g);
    ASSERT_EQ(g.rowCount(), 6);
    EXPECT_EQ(g.cell(0, 2), "B2");
    EXPECT_EQ(g.cell(3, 2), "3");
    EXPECT_EQ(g.cell(4, 2), "4");
    EXPECT_EQ(g.cell(1, 2), "90");
    EXPECT_EQ(g.cell(4, 4), "");
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(g.cell(c, 3), "");
}

TEST_F(DataFileTest, ProjectLineIsSplitIntoFiveFieldsWithoutTrimming) {
    struct Case {
        std::string line;
        ProjectTexts texts;
    };
    const Case cases[] = {
        {"只有工程名称", {"只有工程名称", "", "", "", ""}},
        {" a , b,,d,e,f,g", {" a ", " b", "", "d", "e"}},
        {"", {"", "", "", "", ""}},
    };
    // Cases show that fields past the fifth are dropped, spaces around fields are kept, and
    // missing fields read as empty.
    for (const Case& c : cases) {
        // The project line is written GBK-encoded, followed by a count of 1.
        WriteBytes(file, EncodeGbk(c.line) + "\r\n1\r\n");
        Grid g = EmptyGrid(kOpenTraverse, 4);
        ProjectTexts project = kProject;
        ReadAdjustmentDataFile(file, kOpenTraverse, project, g);
        EXPECT_EQ(project, c.texts) << c.line;
    }
}

TEST_F(DataFileTest, AFileThatCannotBeTakenChangesNothing) {
    struct Case {
        std::optional<std::string> bytes; // none: no file at all
        std::string message;
    };
    const std::string needs = "本窗口至少需要4行数据(每个已知点一行),无法导入。";
    // The count must parse as a 32-bit integer: 2147483648 fails parsing, while 2147483647 parses
    // but exceeds the grid's capacity. Negative counts fail the known-point check.
    const Case cases[] = {
        {std::nullopt, "File not found"},
        {"", "'' is not a valid integer value"},
        {"p\r\n", "'' is not a valid integer value"},
        {"p\r\nabc\r\nA,1,2\r\n", "'abc' is not a valid integer value"},
        {"p\r\n1.5\r\n", "'1.5' is not a valid integer value"},
        {"p\r\n2147483648\r\n", "'2147483648' is not a valid integer value"},
        {"p\r\n-1\r\nA,1,2\r\n", "文件第2行的待定点数为-1:" + needs},
        {"p\r\n-2147483648\r\n", "文件第2行的待定点数为-2147483648:" + needs},
        {"p\r\n2147483647\r\n",
         "文件第2行的待定点数为2147483647,超出表格的容量(最多9999999行数据),无法导入。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Removing the file first lets the nullopt case run with no file present.
        std::filesystem::remove(file);
        if (c.bytes) WriteBytes(file, *c.bytes);
        // The grid is prefilled so that any partial update made before the error would show in the
        // comparison below.
        Grid g = FilledGrid(kConnectingTraverse, 7);
        const Grid before(g);
        ProjectTexts project = kProject;
        try {
            ReadAdjustmentDataFile(file, kConnectingTraverse, project, g);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        // A failed import must leave the project texts and the grid untouched, so every check has
        // to run before anything is written to them.
        EXPECT_EQ(project, kProject);
        ASSERT_EQ(g.rowCount(), before.rowCount());
        for (int r = 0; r < g.rowCount(); ++r)
            for (int c2 = 0; c2 < g.colCount(); ++c2)
                EXPECT_EQ(g.cell(c2, r), before.cell(c2, r));
    }
}

TEST_F(DataFileTest, NoFileFromGridsWithFewerRowsThanTheKnownPoints) {
    for (const AdjustmentKind* kind : AdjustmentKinds()) {
        SCOPED_TRACE(kind->className);
        // The smallest grid saves N = 0 ...
        WriteAdjustmentDataFile(file, *kind, kProject, FilledGrid(*kind, kind->minimumRows()));
        TextReader in(file);
        // Skips the project line; the next line is the count.
        in.readLine();
        EXPECT_EQ(in.readLine(), "0");
        // ... one row less is refused and keeps the old file.
        const std::string old = ReadBytes(file);
        const int rows = kind->minimumRows() - 1;
        try {
            WriteAdjustmentDataFile(file, *kind, kProject, FilledGrid(*kind, rows));
            ADD_FAILURE() << "no error";
        } catch (const SaveRefusedError& e) {
            // The message counts data rows, so it reports rows - 1, excluding the heading.
            EXPECT_EQ(e.what(), "表格只有" + std::to_string(rows - 1) + "行数据,本窗口至少需要" +
                                    std::to_string(kind->knownPointCount()) +
                                    "行数据(每个已知点一行),无法保存。");
        }
        // A refused save must leave the existing file as it was.
        EXPECT_EQ(ReadBytes(file), old);
    }
}

TEST_F(DataFileTest, TextsThatWouldNotReadBackRefuseTheSave) {
    struct Case {
        int row, col; // row 0: the project field `col`
        std::string text, message;
    };
    // Messages give the grid row as is and the column plus one, so column 1 is reported as 第2列.
    // For row 0, the message names the project field instead.
    const Case cases[] = {
        {3, 1, "90,0010", "第3行第2列含有逗号,无法保存。"},
        {4, 3, "\xF0\x9F\x98\x80", "第4行第4列含有GBK编码以外的字符,无法保存。"},
        {0, 0, "工程,一", "工程名称含有逗号,无法保存。"},
        {0, 4, "\xF0\x9F\x98\x80", "日期含有GBK编码以外的字符,无法保存。"},
    };
    WriteBytes(file, "old");
    for (const Case& c : cases) {
        Grid g = FilledGrid(kConnectingTraverse, 6);
        ProjectTexts project = kProject;
        if (c.row == 0)
            project[c.col] = c.text;
        else
            g.setCell(c.col, c.row, c.text);
        try {
            WriteAdjustmentDataFile(file, kConnectingTraverse, project, g);
            ADD_FAILURE() << "no error";
        } catch (const SaveRefusedError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(ReadBytes(file), "old");
        // A refused save must not leave a partial or temporary file beside data.txt.
        EXPECT_EQ(dir.entryCount(), 1u);
    }
}
