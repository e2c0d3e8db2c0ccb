/*
 * Tests ReportTable on small WordprocessingML tables built from strings, each holding heading
 * rows, one prototype data row and a summary row. Each test loads the XML with MakeWordDocument,
 * wraps the first table in a ReportTable with a shape, and calls build with a number of points;
 * only after that does it fill cells through upperRow, lowerRow, setText and setSummary. Results
 * are read back through Reread and compared as TableLayout strings. In those strings "^" opens a
 * vertical merge, "|" continues one and "." marks a plain cell, each followed by the cell's text.
 * Some tests also walk the saved XML to check row and cell properties.
 */
#include "office/reporttable.h"

#include "../support/word_fixture.h"

#include <gtest/gtest.h>

namespace {

// Every cell gets a centred paragraph with one run of size 15, so tests can see that text written
// later takes the prototype run's formatting.
std::string Cell(const char* props, const char* text = "") {
    return std::string("<w:tc><w:tcPr>") + props +
           "</w:tcPr><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:sz w:val=\"15\"/>"
           "</w:rPr><w:t>" +
           text + "</w:t></w:r></w:p></w:tc>";
}

// One heading row of four cells, the prototype row "a b c d" (b spans two
// grid columns, c is shaded), and a summary row of two cells.
std::string
Table(const std::string& prototype = Cell("<w:tcW w:w=\"1\"/>", "a") +
                                     Cell("<w:tcW w:w=\"2\"/><w:gridSpan w:val=\"2\"/>") +
                                     Cell("<w:tcW w:w=\"1\"/><w:shd w:fill=\"CCCCCC\"/>") +
                                     Cell("<w:tcW w:w=\"1\"/>"),
      const std::string& summary = Cell("", "辅助计算") + Cell("", "old")) {
    // The heading row's height of 500 and the prototype's height of 300 with cantSplit let the
    // tests tell apart heights kept from heights replaced. The prototype is the second row, which
    // matches kShape.prototypeRow.
    return "<w:tbl><w:tblGrid/><w:tr><w:trPr><w:trHeight w:val=\"500\"/></w:trPr>" +
           Cell("", "h1") + Cell("", "h2") + Cell("", "h3") + Cell("", "h4") + "</w:tr>" +
           "<w:tr><w:trPr><w:cantSplit/><w:trHeight w:val=\"300\"/></w:trPr>" + prototype +
           "</w:tr><w:tr>" + summary + "</w:tr></w:tbl>";
}

// Rows are counted from 1. Columns 2 to 3 hold the legs that run from the lower row of one point
// into the upper row of the next. Columns 1 and 4 span both rows of their own point. The expected
// layouts in the tests below show both patterns.
constexpr ReportTableShape kShape{
    .prototypeRow = 2, .cells = 4, .firstBetween = 2, .lastBetween = 3};

// With one point there are no legs, so columns 2 and 3 stay plain in both rows. The summary row
// moves to row 4: the heading is row 1, the point takes rows 2 and 3.
TEST(ReportTable, OnePointTakesTwoRowsWithoutLegCells) {
    WordDocument doc = MakeWordDocument(Table());
    ReportTable table(doc, doc.firstTable(), kShape);
    table.build(1);
    EXPECT_EQ(table.summaryRow(), 4);
    EXPECT_EQ(
        TableLayout(Reread(doc).firstTable()),
        (std::vector<std::string>{".h1 .h2 .h3 .h4", "^ . . ^", "| . . |", ".辅助计算 .old"}));
}

// The second heading row has a w:ins after trHeight. The expected order below shows tblHeader
// going between them. The first heading row has no trPr, so one must be created as its first
// child.
TEST(ReportTable, TheHeadingRowsAndOnlyThemRepeatOnEveryPage) {
    // Two heading rows, one without row properties, one with a revision mark
    // (which closes the properties); the prototype row marked as a heading row too.
    const std::string heading = Cell("", "h1") + Cell("", "h2") + Cell("", "h3") + Cell("", "h4");
    WordDocument doc = MakeWordDocument(
        "<w:tbl><w:tblGrid/><w:tr>" + heading +
        "</w:tr><w:tr><w:trPr><w:trHeight w:val=\"500\"/><w:ins w:id=\"1\" w:author=\"a\"/>"
        "</w:trPr>" +
        heading + "</w:tr><w:tr><w:trPr><w:tblHeader/></w:trPr>" + Cell("", "a") + Cell("") +
        Cell("") + Cell("") + "</w:tr><w:tr>" + Cell("", "辅助计算") + Cell("", "old") +
        "</w:tr></w:tbl>");
    // Here the prototype is row 3 because two heading rows come before it.
    ReportTable table(doc, doc.firstTable(), {3, 4, 2, 3});
    table.build(3);
    const WordDocument saved = Reread(doc);
    const std::vector<pugi::xml_node> rows = ChildElements(saved.firstTable(), "w:tr");
    // Two heading rows, three points of two rows each, and the summary row.
    ASSERT_EQ(rows.size(), 2u + 6u + 1u);
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(static_cast<bool>(rows[r].child("w:trPr").child("w:tblHeader")), r < 2) << r;
    std::vector<std::string> order;
    for (pugi::xml_node n : rows[1].child("w:trPr").children())
        order.push_back(n.name());
    EXPECT_EQ(order, (std::vector<std::string>{"w:trHeight", "w:tblHeader", "w:ins"}));
    EXPECT_EQ(rows[0].first_child().name(), std::string("w:trPr"));
}

// The callback reports Started, then one PointBuilt per point, then one LegMerged per leg. There
// are points minus one legs, so two for three points.
TEST(ReportTable, PointsSpanTwoRowsAndLegsStandBetweenThem) {
    WordDocument doc = MakeWordDocument(Table());
    ReportTable table(doc, doc.firstTable(), kShape);
    std::vector<ReportTable::Step> steps;
    table.build(3, [&](ReportTable::Step s) { steps.push_back(s); });
    using S = ReportTable::Step;
    EXPECT_EQ(steps, (std::vector<S>{S::Started, S::PointBuilt, S::PointBuilt, S::PointBuilt,
                                     S::LegMerged, S::LegMerged}));
    // Columns 1 and 4 are written at each point's upper row. In the layout they show as "^" there
    // and "|" in the lower row.
    for (int p = 1; p <= 3; ++p) {
        table.setText(table.upperRow(p), 1, "P" + std::to_string(p));
        table.setText(table.upperRow(p), 4, "X" + std::to_string(p));
    }
    table.setText(table.upperRow(1), 2, "half");
    // Leg k is written at the lower row of point k. Its merge then continues into the upper row of
    // point k+1, shown as "| |".
    for (int k = 1; k <= 2; ++k)
        table.setText(table.lowerRow(k), 3, "leg" + std::to_string(k));
    // The last point has no leg, so columns 2 and 3 of its lower row are plain cells that can be
    // written.
    table.setText(table.lowerRow(3), 2, "end");
    // Only the second summary cell takes the text. The first cell keeps its template text.
    table.setSummary("FB=    VB=");
    EXPECT_EQ(TableLayout(Reread(doc).firstTable()), (std::vector<std::string>{
                                                         ".h1 .h2 .h3 .h4",
                                                         "^P1 .half . ^X1",
                                                         "| ^ ^leg1 |",
                                                         "^P2 | | ^X2",
                                                         "| ^ ^leg2 |",
                                                         "^P3 | | ^X3",
                                                         "| .end . |",
                                                         ".辅助计算 .FB=    VB=",
                                                     }));

    const WordDocument saved = Reread(doc);
    const std::vector<pugi::xml_node> rows = ChildElements(saved.firstTable(), "w:tr");
    ASSERT_EQ(rows.size(), 8u);
    // Rows 1 to 6 are the data rows. Row 0 is the heading and row 7 is the summary.
    for (std::size_t r = 1; r <= 6; ++r) {
        const pugi::xml_node height = rows[r].child("w:trPr").child("w:trHeight");
        EXPECT_EQ(std::string(height.attribute("w:val").value()), "160");
        EXPECT_EQ(std::string(height.attribute("w:hRule").value()), "exact");
        EXPECT_TRUE(
            rows[r].child("w:trPr").child("w:cantSplit")); // the rest of the row's properties
        const std::vector<pugi::xml_node> cells = ChildElements(rows[r], "w:tc");
        ASSERT_EQ(cells.size(), 4u);
        // Each cell keeps its prototype's properties, vMerge in its schema place.
        EXPECT_EQ(
            std::string(cells[1].child("w:tcPr").child("w:gridSpan").attribute("w:val").value()),
            "2");
        EXPECT_TRUE(cells[2].child("w:tcPr").child("w:shd"));
        // Only some cells in column 3 are merged, so the position check applies only where vMerge
        // exists. It must come before shd, in schema order.
        pugi::xml_node merge = cells[2].child("w:tcPr").child("w:vMerge");
        if (merge) {
            EXPECT_EQ(std::string(merge.next_sibling().name()), "w:shd");
        }
        EXPECT_EQ(
            std::string(
                cells[0].child("w:p").child("w:pPr").child("w:jc").attribute("w:val").value()),
            "center");
    }
    // The heading row keeps its own height; a text takes the prototype run's formatting.
    EXPECT_EQ(std::string(rows[0].child("w:trPr").child("w:trHeight").attribute("w:val").value()),
              "500");
    // The first cell of the first data row was given "P1" by setText. Its run still has the
    // prototype's size of 15.
    const pugi::xml_node run = ChildElements(rows[1], "w:tc")[0].child("w:p").child("w:r");
    EXPECT_EQ(std::string(run.child("w:rPr").child("w:sz").attribute("w:val").value()), "15");
}

// setText accepts only the cell that starts each merge, columns 1 to 4, and data rows. Each case
// below must throw OfficeFormatError. A second build of the same table also throws.
TEST(ReportTable, AddressesOnlyTheCellsOfTheLayout) {
    WordDocument doc = MakeWordDocument(Table());
    ReportTable table(doc, doc.firstTable(), kShape);
    table.build(2);
    const std::pair<int, int> missing[] = {
        {table.lowerRow(1), 1},  // the point cell is addressed at its upper row
        {table.upperRow(2), 2},  // the leg cell is addressed at the lower row of its first point
        {1, 1},                  // a heading row
        {table.summaryRow(), 1}, // the summary row: setSummary
        {2, 0},
        {2, 5},
    };
    for (const auto& [row, column] : missing)
        EXPECT_THROW(table.setText(row, column, "x"), OfficeFormatError) << row << "," << column;
    EXPECT_THROW(table.build(2), OfficeFormatError);
}

// The texts are set through ReportTable, then replaced document-wide by WordReplaceAll. "[RQ]",
// "[Rq]" and "[rq]" are all replaced, so letter case is ignored. The replacement itself contains
// "[rq]" and is not replaced again. "&" stays a literal character.
TEST(ReportTable, ReplaceAllReachesTheTextsOfTheDataRows) {
    WordDocument doc = MakeWordDocument(Table());
    ReportTable table(doc, doc.firstTable(), kShape);
    table.build(2);
    table.setText(table.upperRow(1), 1, "[日期]");
    table.setText(table.upperRow(1), 4, "a[RQ]b\t[rq]");
    table.setText(table.lowerRow(1), 3, "[r\tq]"); // a tab is not text: no match
    table.setText(table.upperRow(2), 1, "[Rq]&");
    table.setText(table.upperRow(2), 4, "[rq]");
    // The replacement's tab must come out as a w:tab element, not as text; the check at the end
    // confirms it.
    WordReplaceAll(doc, "[rq]", "<2024>\t[rq]");
    WordReplaceAll(doc, "[日期]", "");
    EXPECT_EQ(TableLayout(Reread(doc).firstTable()),
              (std::vector<std::string>{".h1 .h2 .h3 .h4", "^ . . ^a<2024>\t[rq]b\t<2024>\t[rq]",
                                        "| ^ ^[r\tq] |", "^<2024>\t[rq]& | | ^<2024>\t[rq]",
                                        "| . . |", ".辅助计算 .old"}));
    // The replacement took the prototype run's formatting, its tab a <w:tab/>.
    const WordDocument saved = Reread(doc);
    // Row 3 is the upper row of point 2, whose first cell held "[Rq]&".
    const pugi::xml_node run =
        ChildElements(ChildElements(saved.firstTable(), "w:tr")[3], "w:tc")[0].child("w:p").child(
            "w:r");
    EXPECT_EQ(std::string(run.child("w:rPr").child("w:sz").attribute("w:val").value()), "15");
    EXPECT_TRUE(run.child("w:tab"));
    // A cell whose whole text was removed keeps an empty run, as in the tree.
    EXPECT_TRUE(
        ChildElements(ChildElements(saved.firstTable(), "w:tr")[1], "w:tc")[0].child("w:p").child(
            "w:r"));
}

// The heading cell's text is written as element-like markup inside CDATA. The expected layout
// shows that text unchanged, with the point rows in their usual place after the heading.
TEST(ReportTable, TemplateTextThatLooksLikeTheRowsPlaceStaysText) {
    // CDATA is written back as it was read, so the rows' place must not be
    // found there.
    std::string table = Table();
    const std::string h1 = "<w:t>h1</w:t>";
    table.replace(table.find(h1), h1.size(),
                  "<w:t><![CDATA[<karbonel-held-1/><karbonel-held-2/>]]></w:t>");
    WordDocument doc = MakeWordDocument(table);
    ReportTable report(doc, doc.firstTable(), kShape);
    report.build(1);
    report.setText(report.upperRow(1), 1, "P1");
    EXPECT_EQ(TableLayout(Reread(doc).firstTable()),
              (std::vector<std::string>{".<karbonel-held-1/><karbonel-held-2/> .h2 .h3 .h4",
                                        "^P1 . . ^", "| . . |", ".辅助计算 .old"}));
}

// Each bad table must make the constructor throw OfficeFormatError. Its message must contain the
// expected problem text, found by substring search.
TEST(ReportTable, RefusesATableOfAnotherShape) {
    struct Case {
        const char* what;
        std::string table;
        const char* problem;
    };
    const std::string twoRows =
        "<w:tbl><w:tr>" + Cell("") + "</w:tr><w:tr>" + Cell("") + "</w:tr></w:tbl>";
    // The cases are: fewer than three rows, a prototype whose cell count is not kShape.cells, a
    // prototype cell with vMerge, and a summary row of fewer than two cells.
    const Case cases[] = {
        {"too few rows", twoRows, "第一个表格只有2行，至少应有3行"},
        {"prototype of three cells", Table(Cell("") + Cell("") + Cell("")),
         "第一个表格第2行（数据原型行）应有4个单元格，实有3个"},
        {"merged prototype cell",
         Table(Cell("<w:vMerge w:val=\"restart\"/>") + Cell("") + Cell("") + Cell("")),
         "不能含有合并的单元格"},
        {"one summary cell", Table(Cell("") + Cell("") + Cell("") + Cell(""), Cell("")),
         "第一个表格第3行（汇总行）至少应有2个单元格，实有1个"},
    };
    for (const Case& c : cases) {
        WordDocument doc = MakeWordDocument(c.table);
        try {
            ReportTable table(doc, doc.firstTable(), kShape);
            // Reaching this line means the constructor accepted a table it should have refused.
            ADD_FAILURE() << c.what;
        } catch (const OfficeFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

} // namespace
