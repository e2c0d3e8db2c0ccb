/*
 * Tests the power-line table functions on in-memory grids. ComputeMainLineDistances fills the
 * spacing and cumulative columns from X and Y, and SketchMaxRatio clamps a setting kept between
 * calls. BuildPowerLineWorkbook copies the table into a workbook built from the template; each
 * workbook is then reloaded from its saved bytes, as a reader would see it. Row 0 of every grid is
 * the heading, so the helpers fill and read rows from 1.
 */
#include "tools/powerline.h"

#include "core/errors.h"
#include "core/textfile.h"
#include "grid/cellerror.h"

#include "../support/error_text.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The workbook tests need the real template file from the build's template directory.
const std::string kTemplate = std::string(KARBONEL_TEMPLATES) + "/" + kPowerLineTemplate;

struct Point {
    const char* x;
    const char* y;
    const char* remark = "";
};

// Adds one row per point after row 0, named P1, P2 and so on; the remark is where an angle point
// is marked.
Grid Table(const std::vector<Point>& points) {
    Grid grid(PowerLineColumn::Count, static_cast<int>(points.size()) + 1);
    for (int r = 1; r <= static_cast<int>(points.size()); ++r) {
        const Point& p = points[static_cast<std::size_t>(r - 1)];
        grid.setCell(PowerLineColumn::Name, r, "P" + std::to_string(r));
        grid.setCell(PowerLineColumn::X, r, p.x);
        grid.setCell(PowerLineColumn::Y, r, p.y);
        grid.setCell(PowerLineColumn::Remark, r, p.remark);
    }
    return grid;
}

// Collects the texts of a column for the data rows only, skipping row 0.
std::vector<std::string> Column(const Grid& grid, int col) {
    std::vector<std::string> texts;
    for (int r = 1; r < grid.rowCount(); ++r)
        texts.emplace_back(grid.cell(col, r));
    return texts;
}

TEST(MainLineDistances, SpacingsScaledBetweenAnglePointsAndAccumulated) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<Point> points;
        V spacing;
        V cumulative;
    };
    // A section runs between angle points. Its spacings are scaled so they add up to the straight
    // distance between its ends, then rounded to millimetres. Without ZJ, the bend (0,0), (3,0),
    // (3,4) walks 3 + 4 = 7 m but its ends are 5 m apart, so the spacings become 3·5/7 = 2.143 and
    // 4·5/7 = 2.857.
    const Case cases[] = {
        {"a straight line", {{"0", "0"}, {"3", "0"}, {"7", "0"}}, {"0", "3", "4"}, {"0", "3", "7"}},
        {"a bend at an angle point",
         {{"0", "0"}, {"3", "0", "ZJ1"}, {"3", "4"}},
         {"0", "3", "4"},
         {"0", "3", "7"}},
        {"the same bend without ZJ: scaled to the straight 5 m",
         {{"0", "0"}, {"3", "0"}, {"3", "4"}},
         {"0", "2.143", "2.857"},
         {"0", "2.143", "5"}},
        {"ZJ only as written (lower case is a remark)",
         {{"0", "0"}, {"3", "0", "zj"}, {"3", "4"}},
         {"0", "2.143", "2.857"},
         {"0", "2.143", "5"}},
        {"ZJ must begin the remark",
         {{"0", "0"}, {"3", "0", " ZJ"}, {"3", "4"}},
         {"0", "2.143", "2.857"},
         {"0", "2.143", "5"}},
        {"one data row", {{"5", "5"}}, {"0"}, {"0"}},
        {"two sections, the second scaled on its own",
         {{"0", "0"}, {"0", "1", "ZJ"}, {"1", "1"}, {"1", "2"}},
         {"0", "1", "0.707", "0.707"},
         {"0", "1", "1.707", "2.414"}},
        // 1/3 m of 1 m: 333.333 mm and 666.667 mm round to whole millimetres.
        {"millimetres of a third",
         {{"0", "0"}, {"0", "1"}, {"0", "3"}},
         {"0", "1", "2"},
         {"0", "1", "3"}},
        // Halves go to even: 0.0005 m * 1000 = 0.5 mm -> 0, 0.0015 -> 0.002.
        {"halves to even",
         {{"0", "0"}, {"0", "0.0005"}, {"0", "0.002"}},
         {"0", "0", "0.002"},
         {"0", "0", "0.002"}},
        {"blank coordinates read 0",
         {{"", ""}, {"3", ""}, {"7", " "}},
         {"0", "3", "4"},
         {"0", "3", "7"}},
    };
    // In the two-section case the second section walks 2 m between ends √2 m apart. Each 1 m there
    // becomes 0.707, and the cumulative ends at 1 + 1.414 = 2.414.
    for (const Case& c : cases) {
        Grid grid = Table(c.points);
        ComputeMainLineDistances(grid);
        EXPECT_EQ(Column(grid, PowerLineColumn::Spacing), c.spacing) << c.what;
        EXPECT_EQ(Column(grid, PowerLineColumn::Cumulative), c.cumulative) << c.what;
    }
}

TEST(MainLineDistances, ABadCoordinateOrACoincidentSectionChangesNothing) {
    struct Case {
        const char* what;
        std::vector<Point> points;
        const char* message;
        int row; // of the cell shown
        int col;
    };
    // Each error carries the cell that caused it. That is the unreadable X, the ZJ row closing a
    // section whose points all coincide (zero walked over zero straight), or the overflowing X.
    const Case cases[] = {
        {"not a number",
         {{"0", "0"}, {"3", "0"}, {"3x", "4"}},
         "'3x' is not a valid floating point value",
         3,
         PowerLineColumn::X},
        {"all points of a section coincide",
         {{"1", "1"}, {"1", "1"}, {"1", "1", "ZJ"}, {"4", "5"}},
         "Invalid floating point operation",
         3,
         PowerLineColumn::X},
        {"a coordinate beyond what a square holds",
         {{"0", "0"}, {"1e3000", "0"}},
         "Floating point overflow",
         2,
         PowerLineColumn::X},
    };
    for (const Case& c : cases) {
        Grid grid = Table(c.points);
        // Both result columns are preset to old, to show that a failure writes none of them, not
        // even for rows before the bad one.
        for (int r = 1; r < grid.rowCount(); ++r) {
            grid.setCell(PowerLineColumn::Cumulative, r, "old");
            grid.setCell(PowerLineColumn::Spacing, r, "old");
        }
        try {
            ComputeMainLineDistances(grid);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const AppError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
            const CellLocation* at = ErrorCell(e);
            ASSERT_NE(at, nullptr) << c.what;
            EXPECT_EQ(at->row, c.row) << c.what;
            EXPECT_EQ(at->col, c.col) << c.what;
        }
        for (int r = 1; r < grid.rowCount(); ++r) {
            EXPECT_EQ(grid.cell(PowerLineColumn::Cumulative, r), "old") << c.what;
            EXPECT_EQ(grid.cell(PowerLineColumn::Spacing, r), "old") << c.what;
        }
    }
}

TEST(SketchMaxRatio, KeptWithinOneToFifty) {
    // The value is clamped to 1..50, so 0 and -7 read 1 and 51 reads 50. It is set and read
    // through free functions, so the last case leaves it at 10 after this test.
    for (const auto& [set, read] : std::vector<std::pair<int, int>>{
             {25, 25}, {1, 1}, {50, 50}, {0, 1}, {51, 50}, {-7, 1}, {10, 10}}) {
        SetSketchMaxRatio(set);
        EXPECT_EQ(SketchMaxRatio(), read) << set;
    }
}

// A table of `rows` data rows whose cell (c, r) reads "c.r" (columns 3..11
// hold the texts the sheet shows) and whose X, Y and remark cells must not
// reach the sheet.
Grid FilledTable(int rows) {
    Grid grid(PowerLineColumn::Count, rows + 1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < PowerLineColumn::Count; ++c)
            grid.setCell(c, r, std::to_string(c) + "." + std::to_string(r));
    return grid;
}

TEST(PowerLineWorkbook, FiveRowsFormattedBorderedAndMergedBelowTheHeads) {
    const Grid grid = FilledTable(5);
    ExcelWorkbook book = BuildPowerLineWorkbook(kTemplate, grid);
    // What a reader gets back from the saved file.
    const ExcelWorkbook back = ExcelWorkbook::fromBytes(book.toBytes(), "saved.xlsx");
    const Worksheet& sheet = back.activeSheet();

    EXPECT_EQ(sheet.text(1, 1), "电力线平纵断面成果表");
    const char* const heads[] = {"点名",     "累距",     "间距",     "高程",
                                 "地面情况", "地上情况", "地物转角", "路线转角"};
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(sheet.text(2, c), heads[c - 1]) << c;
    EXPECT_EQ(sheet.text(3, 9), "横断左");
    EXPECT_EQ(sheet.text(3, 10), "横断右");

    // Data row r lands on sheet row r + 3, below the title, head and sub-head rows. Sheet column 1
    // takes grid column 0, and sheet columns 2..10 take grid columns 3..11. X and Y (grid 1 and 2)
    // and the remark (grid 12) therefore never appear, and sheet columns 11..13 stay blank.
    for (int r = 1; r <= 5; ++r) {
        const int row = r + 3;
        EXPECT_EQ(sheet.text(row, 1), "0." + std::to_string(r));
        for (int c = 2; c <= 10; ++c)
            EXPECT_EQ(sheet.text(row, c), std::to_string(c + 1) + "." + std::to_string(r)) << row;
        for (int c = 11; c <= 13; ++c)
            EXPECT_EQ(sheet.text(row, c), "") << row << "," << c;
        EXPECT_EQ(sheet.rowHeight(row), 25);
        for (int c = 1; c <= 13; ++c)
            EXPECT_EQ(sheet.borders(row, c),
                      (std::vector<std::string>{"thin", "thin", "thin", "thin"}))
                << row << "," << c;
    }
    // Just past the data, in row 9 and in column 14, there is neither a set height nor a border.
    EXPECT_EQ(sheet.rowHeight(9), 0);
    EXPECT_EQ(sheet.borders(9, 1), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(sheet.borders(8, 14), (std::vector<std::string>{"", "", "", ""}));

    // The added merges come last, one each for columns L and M over data rows 4..8, while the
    // template's merges keep their place at the front.
    const std::vector<CellRange> merged = sheet.mergedRanges();
    ASSERT_GE(merged.size(), 2u);
    EXPECT_EQ(merged[merged.size() - 2].reference(), "L4:L8");
    EXPECT_EQ(merged.back().reference(), "M4:M8");
    EXPECT_EQ(merged.front().reference(), "A1:M1"); // the template's own stay
    EXPECT_EQ(sheet.usedRange().reference(), "A1:M8");

    // The saved package declares its workbook part with the main content type of a workbook.
    const OfficePackage& pkg = back.package();
    EXPECT_EQ(pkg.contentType("xl/workbook.xml"),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
}

TEST(PowerLineWorkbook, OneDataRowHasNoOneCellMerges) {
    ExcelWorkbook book = BuildPowerLineWorkbook(kTemplate, FilledTable(1));
    const ExcelWorkbook back = ExcelWorkbook::fromBytes(book.toBytes(), "saved.xlsx");
    // With a single data row, a merge over L4:L4 would cover one cell, so no merge starts at row 4
    // or below.
    for (const CellRange& m : back.activeSheet().mergedRanges())
        EXPECT_LT(m.firstRow, 4) << m.reference();
    EXPECT_EQ(back.activeSheet().rowHeight(4), 25);
    EXPECT_EQ(back.activeSheet().text(4, 2), "3.1");
}

TEST(PowerLineWorkbook, MissingTemplateAndOverlongCellsAreRefused) {
    TempDir dir;
    // The refusal names the template path. A file that exists but is not a zip is refused too.
    const std::string missing = dir.path("PDMbook.xltx");
    try {
        BuildPowerLineWorkbook(missing, FilledTable(2));
        ADD_FAILURE() << "no error";
    } catch (const TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    WriteBytes(missing, "not a zip");
    EXPECT_THROW(BuildPowerLineWorkbook(missing, FilledTable(2)), TemplateError);

    Grid grid = FilledTable(3);
    // One character past the worksheet's text limit in a written column is refused. The message
    // gives the row and column, and the error carries the cell.
    grid.setCell(PowerLineColumn::Ground, 2, std::string(Worksheet::kMaxTextLength + 1, 'a'));
    try {
        BuildPowerLineWorkbook(kTemplate, grid);
        ADD_FAILURE() << "no error";
    } catch (const SaveRefusedError& e) {
        EXPECT_EQ(std::string(e.what()), "第2行第7列的文字超过32767个字符,无法写入Excel表。");
        ASSERT_NE(ErrorCell(e), nullptr);
        EXPECT_EQ(ErrorCell(e)->col, PowerLineColumn::Ground);
    }
    // The remark is not written, so its length does not matter.
    grid.setCell(PowerLineColumn::Ground, 2, "");
    grid.setCell(PowerLineColumn::Remark, 2, std::string(Worksheet::kMaxTextLength + 1, 'a'));
    EXPECT_NO_THROW(BuildPowerLineWorkbook(kTemplate, grid));
}

} // namespace
