/*
 * Builds each kind's Word report from its template and reopens the saved file to check the grown
 * table, row heights, heading rows, project fields, progress and failure handling. Build is the
 * shared path: it runs BuildWordReport and keeps each distinct progress value. It then reads the
 * first table as layout lines with TableLayout and keeps the body paragraphs. In the layout lines,
 * "^" marks a cell that starts in that row, "|" a cell that continues from the row above, and "."
 * other cells.
 */
#include "adjustment/wordreport.h"

#include "core/geodesy.h"
#include "office/docx.h"

#include "../support/temp_dir.h"
#include "../support/word_fixture.h"

#include <gtest/gtest.h>

namespace {

// The template folder joined with the kind's template file name.
std::string TemplatePath(const ReportMap& map) {
    return std::string(KARBONEL_TEMPLATES) + "/" + map.kind->report.templateName;
}

// Row 0 stays empty and rows 1 to points are filled. Each cell names its own place, e.g. "r2c0"
// for row 2, column 0, so the output shows where every text came from.
Grid Points(int points, int columns) {
    Grid g(columns, points + 1);
    for (int p = 1; p <= points; ++p)
        for (int c = 0; c < columns; ++c)
            g.setCell(c, p, "r" + std::to_string(p) + "c" + std::to_string(c));
    return g;
}

// The fourth field is empty, which tests that a missing project field is left out (see the checker
// field below).
const ProjectTexts kProject{"京沪高速", "二等", "张三", "", "2024-05-01"};

struct Built {
    std::vector<int> progress;
    std::vector<std::string> layout;
    std::vector<std::string> paragraphs; // outside the table
    WordDocument doc;
};

Built Build(const ReportMap& map, const Grid& grid, const TraverseResults& results,
            const std::string& target) {
    std::vector<int> progress;
    BuildWordReport(
        map, TemplatePath(map),
        ReportSource{grid, results, [](std::string_view n) { return std::string(n) + "="; }},
        kProject, target, [&](int p) {
            // Records only changes, so repeated reports of the same percentage count once.
            if (progress.empty() || progress.back() != p) progress.push_back(p);
        });
    // Reopens the saved file, so the checks see what was actually written.
    WordDocument doc = WordDocument::open(target);
    std::vector<std::string> layout = TableLayout(doc.firstTable());
    std::vector<std::string> paragraphs;
    for (pugi::xml_node p : doc.body().children("w:p"))
        paragraphs.push_back(ParagraphText(p));
    return {progress, layout, paragraphs, std::move(doc)};
}

TEST(WordReport, EveryKindGrowsItsTemplateTable) {
    TempDir dir;
    for (const ReportMap& map : ReportMaps()) {
        // Uses the kind's minimum, but never fewer than 3 points.
        const int points = std::max(map.kind->report.minimumPoints, 3);
        // The grid needs as many columns as the last point cell's grid column, plus one.
        const int columns = map.pointCells.back().gridColumn + 1;
        const Grid grid = Points(points, columns);
        const Built b = Build(map, grid, TraverseResults{}, dir.path("r.docx"));
        const ReportTableShape shape = ReportShape(*map.kind);
        const int r0 = shape.prototypeRow;
        // There are prototypeRow-1 heading rows, 2 rows per point and one summary row, which makes
        // r0+2*points rows; e.g. BJFH with 4 points has 11.
        ASSERT_EQ(b.layout.size(), static_cast<std::size_t>(r0 + 2 * points))
            << map.kind->className;

        const std::vector<pugi::xml_node> rows = ChildElements(b.doc.firstTable(), "w:tr");
        for (int r = r0; r < r0 + 2 * points; ++r) {
            // The row numbers are 1-based but the vector is 0-based, hence r-1.
            const pugi::xml_node h =
                rows[static_cast<std::size_t>(r - 1)].child("w:trPr").child("w:trHeight");
            // Every data row must be exactly 160 twentieths of a point high.
            EXPECT_EQ(std::string(h.attribute("w:val").value()) + h.attribute("w:hRule").value(),
                      "160exact")
                << map.kind->className << " row " << r;
        }
        // Row 1 is a heading row; row r0+2*points is the summary row.
        for (int r : {1, r0 + 2 * points}) // a heading row and the summary row keep theirs
            EXPECT_NE(std::string(rows[static_cast<std::size_t>(r - 1)]
                                      .child("w:trPr")
                                      .child("w:trHeight")
                                      .attribute("w:hRule")
                                      .value()),
                      "exact");

        // Point 2: its point cells start at U(2) and span L(2); its between-cells
        // continue the cells of leg 1 from L(1), and leg 2's start at L(2).
        std::string u2 = "^", l1;
        // Builds the expected markers for the upper row of point 2 (u2) and the lower row of point
        // 1 (l1). Between-cells continue into u2 and start in l1; all other cells do the opposite.
        // For example, with 4 cells and between-cells 2 to 3: u2 = "^ | | ^" and l1 = "| ^ ^ |".
        for (int c = 1; c <= shape.cells; ++c) {
            const bool between = c >= shape.firstBetween && c <= shape.lastBetween;
            if (c > 1) u2 += between ? " |" : " ^";
            l1 += std::string(c > 1 ? " " : "") + (between ? "^" : "|");
        }
        // Keeps only a marker that starts a word and drops the cell text, e.g. "^r2c0 | ^0.00"
        // gives "^ | ^".
        auto markers = [](const std::string& row) {
            std::string m;
            for (std::size_t i = 0; i < row.size(); ++i)
                if ((i == 0 || row[i - 1] == ' ') &&
                    (row[i] == '^' || row[i] == '|' || row[i] == '.'))
                    m += std::string(m.empty() ? "" : " ") + row[i];
            return m;
        };
        // layout is 0-based, so index r0+1 is table row r0+2, the upper row of point 2.
        EXPECT_EQ(markers(b.layout[static_cast<std::size_t>(r0 + 1)]), u2) << map.kind->className;
        EXPECT_EQ(markers(b.layout[static_cast<std::size_t>(r0)]), l1) << map.kind->className;
        EXPECT_EQ(b.layout[static_cast<std::size_t>(r0 + 1)].substr(0, 5), "^r2c0");
        // Project fields in the main text, a missing field removed.
        EXPECT_NE(b.paragraphs[1].find("工程名称：京沪高速"), std::string::npos) << b.paragraphs[1];
        EXPECT_NE(b.paragraphs[1].find("等级：二等"), std::string::npos) << b.paragraphs[1];
        EXPECT_EQ(b.paragraphs[2], "计算者：张三  校核者：  日期：2024-05-01");
        EXPECT_EQ(b.progress.back(), 100);
        // The saved part must carry the content type of a document, not a template's.
        EXPECT_EQ(
            b.doc.package().contentType("word/document.xml"),
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    }
}

// Only the rows above the prototype row are marked as table header rows, which Word repeats at the
// top of each page.
TEST(WordReport, EveryKindRepeatsItsHeadingRowsOnEveryPage) {
    TempDir dir;
    for (const ReportMap& map : ReportMaps()) {
        const int points = 60; // some pages long
        const Built b = Build(map, Points(points, map.pointCells.back().gridColumn + 1),
                              TraverseResults{}, dir.path("r.docx"));
        const int r0 = ReportShape(*map.kind).prototypeRow;
        const std::vector<pugi::xml_node> rows = ChildElements(b.doc.firstTable(), "w:tr");
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(r0 + 2 * points)) << map.kind->className;
        // The header mark must be present exactly when r < r0.
        for (int r = 1; r <= r0 + 2 * points; ++r)
            EXPECT_EQ(static_cast<bool>(rows[static_cast<std::size_t>(r - 1)].child("w:trPr").child(
                          "w:tblHeader")),
                      r < r0)
                << map.kind->className << " row " << r;
    }
}

// BJFH with azimuths of 0°, 90°, 180° and 270°. Each shows with four decimals in the lower row of
// its point. The summary fields read back as their names plus "=" with nothing after.
TEST(WordReport, ConnectingTraverseOfFourPoints) {
    TempDir dir;
    const ReportMap& map = ReportMapFor(AdjustmentKindId::BJFH);
    const std::vector<long double> az = {0, kPi / 2, kPi, 3 * kPi / 2};
    TraverseResults r;
    r.Azimuths = az;
    const Built b = Build(map, Points(4, 5), r, dir.path("r.docx"));
    // Data rows 3 to 10, the summary in row 11.
    const std::vector<std::string> expected = {
        "^r1c0 ^r1c1 ^ . . . . . . ^r1c3 ^r1c4",
        "| | | ^0.0000 ^r1c2 ^ ^ ^ ^ | |",
        "^r2c0 ^r2c1 ^0.00 | | | | | | ^r2c3 ^r2c4",
        "| | | ^90.0000 ^r2c2 ^0.000 ^0.00 ^0.000 ^0.00 | |",
        "^r3c0 ^r3c1 ^0.00 | | | | | | ^r3c3 ^r3c4",
        "| | | ^180.0000 ^r3c2 ^ ^ ^ ^ | |",
        "^r4c0 ^r4c1 ^ | | | | | | ^r4c3 ^r4c4",
        "| | | . .r4c2 . . . . | |",
        ".辅助计算 .LabFB=    LabVB=    LabFx=    LabFy=    LabFs=    LabK=",
    };
    // Compares rows 3 onward; rows 1 and 2 are headings.
    EXPECT_EQ(std::vector(b.layout.begin() + 2, b.layout.end()), expected);
}

// For each kind and point count, the exact sequence of distinct progress values, ending at 100.
TEST(WordReport, ProgressPositionsInOrder) {
    TempDir dir;
    struct Case {
        AdjustmentKindId kind;
        int points;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {AdjustmentKindId::DBFH, 3, {2, 4, 27, 53, 78, 94, 98, 100}},
        {AdjustmentKindId::ZBwdx, 3, {2, 4, 27, 53, 74, 78, 86, 98, 100}},
        {AdjustmentKindId::BJFH, 6, {2, 3, 17, 49, 74, 78, 83, 98, 100}},
        {AdjustmentKindId::WDX, 2, {2, 6, 45, 57, 90, 95, 100}},
        {AdjustmentKindId::ZDX, 2, {10, 20, 60, 70, 90, 95, 100}},
        {AdjustmentKindId::GCFH, 1, {2, 10, 70, 74, 78, 98, 100}},
    };
    for (const Case& c : cases) {
        const ReportMap& map = ReportMapFor(c.kind);
        const Built b = Build(map, Points(c.points, map.pointCells.back().gridColumn + 1),
                              TraverseResults{}, dir.path("r.docx"));
        EXPECT_EQ(b.progress, c.positions) << map.kind->className;
    }
}

// A file already exists at the target. No refusal or template error may overwrite it.
TEST(WordReport, RefusedOrFailedReportsWriteNothing) {
    TempDir dir;
    const std::string target = dir.path("old.docx");
    WriteBytes(target, "the user's earlier report");
    const ReportMap& bjfh = ReportMapFor(AdjustmentKindId::BJFH);
    const TraverseResults none;
    auto source = [&](const Grid& g) {
        return ReportSource{g, none, [](std::string_view) { return std::string(); }};
    };

    // Three points, one fewer than the minimum given in the BJFH message.
    const Grid three = Points(3, 5);
    try {
        BuildWordReport(bjfh, TemplatePath(bjfh), source(three), kProject, target);
        FAIL();
    } catch (const ReportRefusedError& e) {
        EXPECT_EQ(std::string(e.what()), "生成报表至少需要4个点（表格的数据行），现在只有3个。");
    }
    // Too many points are refused too, before any template is read.
    EXPECT_THROW(CheckReportPoints(bjfh, kMaxReportPoints + 1), ReportRefusedError);

    const Grid four = Points(4, 5);
    // Missing template; a template of another kind (11 cells where 10 are expected).
    EXPECT_THROW(BuildWordReport(bjfh, dir.path("none.dotx"), source(four), kProject, target),
                 TemplateError);
    const ReportMap& dbfh = ReportMapFor(AdjustmentKindId::DBFH);
    try {
        // DBFH with BJFH's template: the cell counts differ (10 expected, 11 found), and the
        // message names the template file.
        BuildWordReport(dbfh, TemplatePath(bjfh), source(four), kProject, target);
        FAIL();
    } catch (const TemplateError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("DXbjfh.dotx"), std::string::npos) << what;
        EXPECT_NE(what.find("应有10个单元格，实有11个"), std::string::npos) << what;
    }
    // A template without a table.
    WriteBytes(dir.path("empty.dotx"), MakeWordPackage("<w:p/>").toBytes());
    EXPECT_THROW(BuildWordReport(bjfh, dir.path("empty.dotx"), source(four), kProject, target),
                 TemplateError);
    EXPECT_EQ(ReadBytes(target), "the user's earlier report");

    // A save that fails says why and leaves nothing behind.
    EXPECT_THROW(BuildWordReport(bjfh, TemplatePath(bjfh), source(four), kProject,
                                 dir.path("no/such/folder.docx")),
                 FileError);
    // Only old.docx and empty.dotx are left, so the failed save left no partial file.
    EXPECT_EQ(dir.entryCount(), 2u);
}

} // namespace
