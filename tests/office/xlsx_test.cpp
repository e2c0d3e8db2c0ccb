/*
 * Tests CellRange parsing, cell-text escaping, and ExcelWorkbook and Worksheet editing on an
 * in-memory template package. MakeExcelPackage builds the package parts from strings, and MakeBook
 * serialises them and loads them with fromBytes under the name "test.xltx". Reopened saves a
 * workbook and loads the bytes again, so most checks read what survived a round trip. Tests also
 * search the raw sheet, styles and shared strings XML for exact fragments. The workbook view's
 * activeTab of 1 makes the second sheet, sheet2.xml holding each test's XML, the active one.
 */
#include "office/xlsx.h"

#include "office/xml.h"

#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <span>

namespace {

// The SpreadsheetML main namespace, used on the workbook, worksheets, shared strings and styles.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A one-sheet template: `sheetXml` inside <worksheet>, styles with one plain
// and one bordered-at-the-top style, no shared strings part unless given.
OfficePackage MakeExcelPackage(const std::string& sheetXml, const std::string& sharedStrings = {}) {
    OfficePackage pkg;
    // The workbook is declared with the template content type. A later test expects the saved
    // package to carry the ordinary workbook type instead.
    pkg.setPart("[Content_Types].xml",
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                "vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/></Types>");
    pkg.setPart("_rels/.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    pkg.setPart("xl/workbook.xml",
                std::string("<workbook xmlns=\"") + kMain +
                    "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships\"><bookViews><workbookView activeTab=\"1\"/></bookViews>"
                    "<sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/>"
                    "<sheet name=\"b\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>");
    // rId1 uses a relative target and rId2 a package-absolute one. Loading the active sheet
    // therefore needs the absolute form resolved.
    std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/styles\" Target=\"styles.xml\"/>";
    // Without template strings there is no shared strings part and no rId4. A later test expects
    // saving to add both.
    if (!sharedStrings.empty()) {
        rels += "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        pkg.setPart("xl/sharedStrings.xml",
                    std::string("<sst xmlns=\"") + kMain + "\">" + sharedStrings + "</sst>");
    }
    pkg.setPart("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    pkg.setPart("xl/worksheets/sheet1.xml",
                std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData/></worksheet>");
    pkg.setPart("xl/worksheets/sheet2.xml",
                std::string("<worksheet xmlns=\"") + kMain + "\">" + sheetXml + "</worksheet>");
    // Two xfs: style 0 has plain border 0, and style 1 has number format 49 and border 1, a medium
    // top edge with a colour. The border test checks what copies of each look like.
    pkg.setPart(
        "xl/styles.xml",
        std::string("<styleSheet xmlns=\"") + kMain +
            "\"><borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/>"
            "</border><border><left/><right/><top style=\"medium\"><color rgb=\"FFFF0000\"/>"
            "</top><bottom/><diagonal/></border></borders><cellXfs count=\"2\">"
            "<xf numFmtId=\"0\" borderId=\"0\"/><xf numFmtId=\"49\" borderId=\"1\"/>"
            "</cellXfs></styleSheet>");
    return pkg;
}

ExcelWorkbook MakeBook(const std::string& sheetXml, const std::string& sharedStrings = {}) {
    return ExcelWorkbook::fromBytes(MakeExcelPackage(sheetXml, sharedStrings).toBytes(),
                                    "test.xltx");
}

// Saves to bytes and loads them again under a new name. The file name is passed to fromBytes, and
// one test finds it in a TemplateError message.
ExcelWorkbook Reopened(ExcelWorkbook& book) {
    return ExcelWorkbook::fromBytes(book.toBytes(), "saved.xlsx");
}

std::string SheetXml(const ExcelWorkbook& book) {
    return book.package().part("xl/worksheets/sheet2.xml");
}

TEST(CellRange, ReferencesParseAndPrint) {
    // CellRange fields run top row, left column, bottom row, right column. So "A4:M8" gives {4, 1,
    // 8, 13}, with M the 13th column.
    EXPECT_EQ(CellRange::parse("A4:M8"), (CellRange{4, 1, 8, 13}));
    EXPECT_EQ(CellRange::parse("l4"), (CellRange{4, 12, 4, 12}));
    // Corners given in reverse order are normalised to the same range.
    EXPECT_EQ(CellRange::parse("M8:A4"), (CellRange{4, 1, 8, 13}));
    EXPECT_EQ(CellRange::parse("XFD1048576").reference(), "XFD1048576");
    // A range that is not a single cell prints as two corners, even when it reaches the last row.
    EXPECT_EQ((CellRange{4, 12, 1048576, 12}).reference(), "L4:L1048576");
    EXPECT_EQ(ColumnName(26), "Z");
    EXPECT_EQ(ColumnName(27), "AA");
    EXPECT_EQ(ColumnName(16384), "XFD");
    // The refused inputs cover a missing row or column, row 0, a column past XFD, a row past
    // 1048576, a trailing colon, a sign, a full-width letter and three corners.
    for (const char* bad :
         {"", "A", "4", "A0", "XFE1", "A1048577", "A1:", "A-1", "Ａ1", "A1:B2:C3"})
        EXPECT_THROW(CellRange::parse(bad), OfficeFormatError) << bad;
}

// Characters XML cannot hold are stored as "_xHHHH_". Tab and newline stay as they are, while
// carriage return and U+FFFF are escaped. A literal "_xHHHH_" gets its leading underscore escaped
// as "_x005F_", so it reads back as written rather than as the character. A pattern without hex
// digits is left alone.
TEST(CellText, EscapesWhatXmlCannotHoldAndReadsItBack) {
    struct Case {
        std::string text;
        std::string stored;
    };
    const Case cases[] = {
        {"水田 ", "水田 "},
        {"a\x01z", "a_x0001_z"},
        {"tab\tand\nline", "tab\tand\nline"},
        {"cr\r", "cr_x000D_"},
        {"_x0041_", "_x005F_x0041_"}, // would read back as "A"
        {"_x00zz_", "_x00zz_"},       // not an escape
        {"\xef\xbf\xbf", "_xFFFF_"},
        {"\xff", "\xef\xbf\xbd"}, // invalid UTF-8: U+FFFD
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeCellText(c.text), c.stored) << c.text;
        // Invalid UTF-8 becomes U+FFFD when stored, so it cannot read back as the original byte.
        if (c.text != "\xff") {
            EXPECT_EQ(UnescapeCellText(c.stored), c.text) << c.stored;
        }
    }
    // Length is counted in UTF-16 units: "a" and "水" count one each and the four-byte character
    // counts two, giving 4.
    EXPECT_EQ(CellTextLength("a水\xf0\x9f\x98\x80"), 4u);
}

// Cells are written out of order, the number cell C2 is overwritten, "A" is written twice and one
// text is empty. Counting shared strings: " 首 ", "A", "C 覆盖", "E" and "a\x02b" make five unique
// texts. The empty text adds no string and leaves a cell with no value.
TEST(ExcelWorkbook, TextsGoToTheActiveSheetAsSharedStringsInCellOrder) {
    ExcelWorkbook book = MakeBook("<sheetData><row r=\"2\"><c r=\"C2\" t=\"n\"><v>5</v></c>"
                                  "</row></sheetData>");
    Worksheet& sheet = book.activeSheet();
    sheet.setText(2, 5, "E");
    sheet.setText(2, 1, "A");
    sheet.setText(2, 3, "C 覆盖");
    sheet.setText(1, 2, " 首 ");
    sheet.setText(2, 1, "A"); // the same text: one shared string
    sheet.setText(3, 1, "a\x02b");
    sheet.setText(3, 2, "");

    ExcelWorkbook back = Reopened(book);
    const Worksheet& s = back.activeSheet();
    EXPECT_EQ(s.text(1, 2), " 首 ");
    EXPECT_EQ(s.text(2, 1), "A");
    EXPECT_EQ(s.text(2, 3), "C 覆盖");
    EXPECT_EQ(s.text(2, 5), "E");
    EXPECT_EQ(s.text(3, 1), "a\x02b");
    EXPECT_EQ(s.text(3, 2), "");
    EXPECT_EQ(s.usedRange().reference(), "A1:E3");

    // Rows and cells in rising order, the texts as shared strings, the
    // number type gone from the overwritten cell, the dimension new.
    const std::string xml = SheetXml(back);
    // Row 1 was written last yet must come before row 2, and cells within a row must be in column
    // order.
    EXPECT_LT(xml.find("r=\"1\""), xml.find("r=\"2\""));
    EXPECT_LT(xml.find("r=\"A2\""), xml.find("r=\"C2\""));
    EXPECT_LT(xml.find("r=\"C2\""), xml.find("r=\"E2\""));
    EXPECT_NE(xml.find("<c r=\"C2\" t=\"s\"><v>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<dimension ref=\"A1:E3\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<c r=\"B3\"/>"), std::string::npos) << xml;

    const OfficePackage& pkg = back.package();
    const std::string strings = pkg.part("xl/sharedStrings.xml");
    // Leading and trailing spaces need xml:space="preserve" to survive reading.
    EXPECT_NE(strings.find("<t xml:space=\"preserve\"> 首 </t>"), std::string::npos) << strings;
    EXPECT_NE(strings.find("uniqueCount=\"5\""), std::string::npos) << strings;
    EXPECT_EQ(pkg.contentType("xl/sharedStrings.xml"),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
    EXPECT_EQ(pkg.contentType("xl/workbook.xml"),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    EXPECT_NE(pkg.part("xl/_rels/workbook.xml.rels").find("Id=\"rId4\""), std::string::npos);
}

// The template's strings keep their indices 0 and 1, one of them rich text, so the new text "新"
// gets index 2. The inline string cell B1 is still read as text.
TEST(ExcelWorkbook, TheTemplatesSharedStringsStayAndNewOnesFollow) {
    ExcelWorkbook book =
        MakeBook("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
                 "t=\"inlineStr\"><is><t>内联</t></is></c></row></sheetData>",
                 "<si><t>标题</t></si><si><r><t>富</t></r><r><t>文本</t></r></si>");
    book.activeSheet().setText(2, 1, "新");
    ExcelWorkbook back = Reopened(book);
    EXPECT_EQ(back.activeSheet().text(1, 1), "标题");
    EXPECT_EQ(back.activeSheet().text(1, 2), "内联");
    EXPECT_EQ(back.activeSheet().text(2, 1), "新");
    EXPECT_NE(SheetXml(back).find("<c r=\"A2\" t=\"s\"><v>2</v></c>"), std::string::npos);
}

// Columns 2 and 3 carry style 1, and row 5 carries style 1 with customFormat. Each new cell in the
// bordered range starts from its row or column style. A4 and D4 have neither, so they use style 0,
// which becomes bordered copy 2. B4 takes column style 1 and A5 row style 1, both becoming copy 3.
TEST(ExcelWorkbook, NewCellsTakeTheirRowOrColumnStyleAndBordersAddToEachStyle) {
    ExcelWorkbook book = MakeBook("<cols><col min=\"2\" max=\"3\" style=\"1\"/></cols><sheetData>"
                                  "<row r=\"5\" s=\"1\" customFormat=\"1\"/></sheetData>");
    Worksheet& sheet = book.activeSheet();
    sheet.setThinBorders(CellRange::parse("A4:D5"));
    // Bordering a cell that already has the bordered style reuses that style. That is why cellXfs
    // ends at count 4, not more.
    sheet.setThinBorders(CellRange::parse("A4:A4")); // again: the same style
    const std::vector<std::string> thin{"thin", "thin", "thin", "thin"};
    ExcelWorkbook back = Reopened(book);
    const Worksheet& s = back.activeSheet();
    for (int r = 4; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(s.borders(r, c), thin) << r << "," << c;
    // Row 6 is outside the range, so all four edges read empty.
    EXPECT_EQ(s.borders(6, 1), (std::vector<std::string>{"", "", "", ""}));

    // Style 0 and style 1 each got one bordered copy; the copy of style 1
    // keeps its text format and its top border's colour.
    const std::string styles = back.package().part("xl/styles.xml");
    // Copy 3 keeps number format 49 and points at new border 3. That border is built from border
    // 1, with its medium top edge turned thin but its colour kept.
    EXPECT_NE(styles.find("<cellXfs count=\"4\">"), std::string::npos) << styles;
    EXPECT_NE(styles.find("<xf numFmtId=\"49\" borderId=\"3\" applyBorder=\"1\"/>"),
              std::string::npos)
        << styles;
    EXPECT_NE(styles.find("<top style=\"thin\"><color rgb=\"FFFF0000\"/></top>"), std::string::npos)
        << styles;
    const std::string xml = SheetXml(back);
    EXPECT_NE(xml.find("<c r=\"A4\" s=\"2\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<c r=\"B4\" s=\"3\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<c r=\"A5\" s=\"3\"/>"), std::string::npos) << xml;
}

// setRowTexts must give the same bytes as calling setText cell by cell from column 3. This holds
// both in template row 2, where the styled number cell D2 is overwritten with "", and in new row
// 3.
TEST(ExcelWorkbook, RowTextsAreTheTextsSetOneByOne) {
    const std::string_view texts[] = {"J1", "", "水田", "_x0041_", "a\x01b", "J1", " 3.5 "};
    const std::string sheet = "<sheetData><row r=\"2\"><c r=\"D2\" s=\"1\"><v>5</v></c></row>"
                              "</sheetData>";
    ExcelWorkbook one = MakeBook(sheet), row = MakeBook(sheet);
    for (const int r : {2, 3}) { // a row of the template and a new one
        for (std::size_t k = 0; k < std::size(texts); ++k)
            one.activeSheet().setText(r, 3 + static_cast<int>(k), texts[k]);
        row.activeSheet().setRowTexts(r, 3, texts);
    }
    EXPECT_EQ(row.toBytes(), one.toBytes());
    const ExcelWorkbook back = Reopened(row);
    for (const int r : {2, 3})
        for (std::size_t k = 0; k < std::size(texts); ++k)
            EXPECT_EQ(back.activeSheet().text(r, 3 + static_cast<int>(k)), texts[k]) << r << k;

    // A text too long, or a row running past the last column: nothing is set.
    Worksheet& s = row.activeSheet();
    // On failure setRowTexts sets nothing. The leading "a" stays unset when the second text is too
    // long, and so does a row that starts at the last column with two texts.
    const std::string tooLong(Worksheet::kMaxTextLength + 1, 'x');
    const std::string_view refused[] = {"a", tooLong};
    EXPECT_THROW(s.setRowTexts(5, 1, refused), OfficeFormatError);
    EXPECT_THROW(s.setRowTexts(5, Worksheet::kMaxColumns, std::span(texts, 2)), OfficeFormatError);
    EXPECT_EQ(s.text(5, 1), "");
    EXPECT_EQ(s.text(5, Worksheet::kMaxColumns), "");
}

// Each of 4999 rows gets four distinct texts, and the template adds one string: 1 + 4999 × 4 =
// 19997 unique strings. Row 2500 comes from the template and keeps its number 7. setRowHeight
// covers it too, but its height is not checked.
TEST(ExcelWorkbook, ALongTableReadsBackWhole) {
    // More rows than a piece of the sheet and more texts than a piece of the
    // shared strings, around a row of the template.
    ExcelWorkbook book = MakeBook("<sheetData><row r=\"2500\"><c r=\"A2500\"><v>7</v></c></row>"
                                  "</sheetData>",
                                  "<si><t>模板</t></si>");
    Worksheet& sheet = book.activeSheet();
    const auto textOf = [](int r, int c) { return std::to_string(r) + "&" + std::to_string(c); };
    for (int r = 1; r <= 5000; ++r) {
        if (r == 2500) continue;
        const std::string texts[] = {textOf(r, 1), textOf(r, 2), textOf(r, 3), textOf(r, 4)};
        const std::string_view views[] = {texts[0], texts[1], texts[2], texts[3]};
        sheet.setRowTexts(r, 1, views);
    }
    sheet.setRowHeight(CellRange::parse("A1:A5000"), 25);
    const ExcelWorkbook back = Reopened(book);
    const Worksheet& s = back.activeSheet();
    EXPECT_EQ(s.text(2500, 1), "7");
    for (int r = 1; r <= 5000; ++r) {
        if (r == 2500) continue;
        for (int c = 1; c <= 4; ++c)
            ASSERT_EQ(s.text(r, c), textOf(r, c)) << r << "," << c;
        ASSERT_EQ(s.rowHeight(r), 25) << r;
    }
    EXPECT_EQ(s.usedRange().reference(), "A1:D5000");
    EXPECT_NE(back.package().part("xl/sharedStrings.xml").find("uniqueCount=\"19997\""),
              std::string::npos);
}

// saved is an OfficePackage taken by value after the first edit. Later edits must not change its
// bytes. Calling toBytes must not freeze the workbook either, since the edits made after it still
// reach the reopened copy.
TEST(ExcelWorkbook, APackageSavedKeepsWhatTheWorkbookHeldThen) {
    ExcelWorkbook book = MakeBook("<sheetData/>");
    book.activeSheet().setText(1, 1, "first");
    const std::string bytes = book.toBytes();
    const OfficePackage saved = book.package();
    book.activeSheet().setText(1, 1, "second");
    book.activeSheet().setText(2, 1, "more");
    book.activeSheet().setRowHeight(CellRange::parse("A1"), 30);
    EXPECT_EQ(saved.toBytes(), bytes);
    const ExcelWorkbook back = Reopened(book);
    EXPECT_EQ(back.activeSheet().text(1, 1), "second");
    EXPECT_EQ(back.activeSheet().text(2, 1), "more");
    EXPECT_EQ(back.activeSheet().rowHeight(1), 30);
}

// setRowHeight applies to every row of the range: rows 3 and 4 get 25, and row 2 reads 0. Row 3
// does not exist yet, so it is created with ht and customHeight.
TEST(ExcelWorkbook, RowHeightsAndMerges) {
    ExcelWorkbook book =
        MakeBook("<sheetData><row r=\"1\"><c r=\"A1\"/></row></sheetData><mergeCells count=\"1\">"
                 "<mergeCell ref=\"A1:C1\"/></mergeCells><pageMargins left=\"1\"/>");
    Worksheet& sheet = book.activeSheet();
    sheet.setRowHeight(CellRange::parse("A3:M4"), 25);
    sheet.merge(CellRange::parse("L4:L8"));
    // A single-cell range adds no merge. Merging B1:B2 overlaps A1:C1, so the old merge is
    // replaced by the bounding range A1:C2, listed after L4:L8. That leaves a count of 2.
    sheet.merge(CellRange::parse("M4"));    // one cell: no merge
    sheet.merge(CellRange::parse("B1:B2")); // takes in A1:C1
    ExcelWorkbook back = Reopened(book);
    const Worksheet& s = back.activeSheet();
    EXPECT_EQ(s.rowHeight(3), 25);
    EXPECT_EQ(s.rowHeight(4), 25);
    EXPECT_EQ(s.rowHeight(2), 0);
    std::vector<std::string> merged;
    for (const CellRange& m : s.mergedRanges())
        merged.push_back(m.reference());
    EXPECT_EQ(merged, (std::vector<std::string>{"L4:L8", "A1:C2"}));
    const std::string xml = SheetXml(back);
    EXPECT_NE(xml.find("<row r=\"3\" ht=\"25\" customHeight=\"1\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<mergeCells count=\"2\">"), std::string::npos) << xml;

    // Without a mergeCells element one is made where the schema wants it.
    ExcelWorkbook plain = MakeBook("<sheetData/><pageMargins left=\"1\"/><pageSetup/>");
    plain.activeSheet().merge(CellRange::parse("A1:B1"));
    const std::string plainXml = SheetXml(Reopened(plain));
    EXPECT_LT(plainXml.find("<sheetData"), plainXml.find("<mergeCells"));
    EXPECT_LT(plainXml.find("<mergeCells"), plainXml.find("<pageMargins"));
    EXPECT_LT(plainXml.find("<dimension"), plainXml.find("<sheetData"));
}

// Rows start at 1, and columns and rows above kMaxColumns and kMaxRows are refused. A text of
// exactly kMaxTextLength is accepted. The wide case shows the limit counts characters, not UTF-8
// bytes.
TEST(ExcelWorkbook, CellsAndTextsOutsideASheetAreRefused) {
    ExcelWorkbook book = MakeBook("<sheetData/>");
    Worksheet& sheet = book.activeSheet();
    EXPECT_THROW(sheet.setText(0, 1, "x"), OfficeFormatError);
    EXPECT_THROW(sheet.setText(1, Worksheet::kMaxColumns + 1, "x"), OfficeFormatError);
    EXPECT_THROW(sheet.setText(Worksheet::kMaxRows + 1, 1, "x"), OfficeFormatError);
    EXPECT_THROW(sheet.setText(1, 1, std::string(Worksheet::kMaxTextLength + 1, 'x')),
                 OfficeFormatError);
    EXPECT_NO_THROW(sheet.setText(1, 1, std::string(Worksheet::kMaxTextLength, 'x')));
    // 32767 characters of three bytes each fit.
    std::string wide;
    for (std::size_t i = 0; i < Worksheet::kMaxTextLength; ++i)
        wide += "水";
    EXPECT_NO_THROW(sheet.setText(1, 2, wide));
}

// Each malformed sheet must fail to load with a TemplateError that names the file. The cases
// include a cell before its neighbour on the left and a col range starting at 0. So do a styles
// part without cellXfs, a workbook without sheets, and a path that does not exist.
TEST(ExcelWorkbook, MisshapenTemplatesAreTemplateErrorsNamingTheFile) {
    const std::string sheets[] = {
        "",                                                    // no sheetData
        "<sheetData><row r=\"2\"/><row r=\"1\"/></sheetData>", // rows out of order
        "<sheetData><row r=\"x\"/></sheetData>",               // not a number
        "<sheetData><row r=\"1\"><c r=\"B1\"/><c r=\"A1\"/></row></sheetData>",
        "<sheetData><row r=\"1\"><c r=\"A2\"/></row></sheetData>", // cell of another row
        "<sheetData><row r=\"1048577\"/></sheetData>",
        "<sheetData/><mergeCells><mergeCell ref=\"A1:\"/></mergeCells>",
        "<cols><col min=\"0\" max=\"2\"/></cols><sheetData/>",
    };
    for (const std::string& sheet : sheets) {
        try {
            MakeBook(sheet);
            ADD_FAILURE() << sheet;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find("test.xltx"), std::string::npos) << e.what();
        }
    }
    OfficePackage noStyles = MakeExcelPackage("<sheetData/>");
    noStyles.setPart("xl/styles.xml", "<styleSheet/>");
    EXPECT_THROW(ExcelWorkbook::fromBytes(noStyles.toBytes(), "t.xltx"), TemplateError);
    OfficePackage noSheet = MakeExcelPackage("<sheetData/>");
    noSheet.setPart("xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain + "\"/>");
    EXPECT_THROW(ExcelWorkbook::fromBytes(noSheet.toBytes(), "t.xltx"), TemplateError);

    TempDir dir;
    EXPECT_THROW(ExcelWorkbook::open(dir.path("none.xltx")), TemplateError);
}

// Rows and cells without an r attribute take the next number after the one before. The first row
// is row 1 with cells A1 and B1, and the row after r="3" is row 4. Its cell after C4 is D4, giving
// a used range of A1:D4.
TEST(ExcelWorkbook, RowsAndCellsWithoutReferencesAreCounted) {
    ExcelWorkbook book = MakeBook("<sheetData><row><c/><c><v>7</v></c></row><row r=\"3\"><c/></row>"
                                  "<row><c r=\"C4\"/><c/></row></sheetData>");
    EXPECT_EQ(book.activeSheet().text(1, 2), "7");
    EXPECT_EQ(book.activeSheet().usedRange().reference(), "A1:D4");
    book.activeSheet().setText(4, 5, "e");
    const std::string xml = SheetXml(Reopened(book));
    // The new cell E4 follows D4, and the cell that had no reference is written with one.
    EXPECT_NE(xml.find("<c r=\"D4\"/><c r=\"E4\" t=\"s\">"), std::string::npos) << xml;
}

// save replaces an existing file. A save into a missing directory throws AppError and leaves only
// that one file in the directory.
TEST(ExcelWorkbook, SavesOverAnOldFileAndLeavesNothingBehindOnFailure) {
    TempDir dir;
    const std::string target = dir.path("out.xlsx");
    WriteBytes(target, "old");
    ExcelWorkbook book = MakeBook("<sheetData/>");
    book.activeSheet().setText(1, 1, "x");
    book.save(target);
    EXPECT_EQ(ExcelWorkbook::open(target).activeSheet().text(1, 1), "x");
    EXPECT_THROW(book.save(dir.path("missing/out.xlsx")), AppError);
    EXPECT_EQ(dir.entryCount(), 1u);
}

} // namespace
