// The Excel template as the power-line table's "生成Excel表" reads it: the
// package, its workbook, relationships, active sheet, styles and shared
// strings; the table written into it (heights, borders, merges, texts that
// need escapes) and the workbook saved and read back. The first byte's two
// low bits choose what the rest is: the whole package (a zip), or the sheet,
// the styles or the shared strings XML inside a sound package, where the
// sheet code is reached. Any bytes give a workbook or a TemplateError naming
// the file, never a crash, a hang or a leak.
#include "asan_options.h"
#include "fuzz_support.h"
#include "office/xlsx.h"
#include "tools/powerline.h"

#include <optional>

namespace {

const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRelationship =
    "<Relationship Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string Wrap(int part, std::string_view xml) {
    std::string parts[3] = {
        std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData/></worksheet>",
        std::string("<styleSheet xmlns=\"") + kMain +
            "\"><borders count=\"1\"><border/></borders><cellXfs count=\"1\"><xf/></cellXfs>"
            "</styleSheet>",
        std::string("<sst xmlns=\"") + kMain + "\"><si><t>a</t></si></sst>"};
    parts[part - 1] = xml;
    const std::string rels = "<Relationships><Relationship Id=\"rId1\"" + kRelationship.substr(13) +
                             "worksheet\" Target=\"worksheets/sheet1.xml\"/>" + kRelationship +
                             "styles\" Target=\"styles.xml\"/>" + kRelationship +
                             "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    const std::string workbook =
        std::string("<workbook xmlns=\"") + kMain +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships\"><sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/>"
        "</sheets></workbook>";
    return StoredZip(
        {{"[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml\"/></Types>"},
         {"_rels/.rels", "<Relationships>" + kRelationship +
                             "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
         {"xl/workbook.xml", workbook},
         {"xl/_rels/workbook.xml.rels", rels},
         {"xl/worksheets/sheet1.xml", parts[0]},
         {"xl/styles.xml", parts[1]},
         {"xl/sharedStrings.xml", parts[2]}});
}

// Three data rows; the texts need every kind of escape.
const Grid& Table() {
    static const Grid grid = [] {
        Grid g(PowerLineColumn::Count, 4);
        const char* const names[] = {"J1", "_x0041_", "a\x01\r\xef\xbf\xbf"};
        for (int r = 1; r <= 3; ++r)
            for (int c = 0; c < PowerLineColumn::Count; ++c)
                g.setCell(c, r, c == 0 ? names[r - 1] : " " + std::to_string(c * 10 + r));
        return g;
    }();
    return grid;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1 << 20)) return 0;
    static FuzzFile file;
    const int part = data[0] & 3;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string& path = file.hold(part == 0 ? std::string(rest) : Wrap(part, rest));
    try {
        ExcelWorkbook book = BuildPowerLineWorkbook(path, Table());
        // Saving and reading back costs most of a run: one input in four does it.
        std::optional<ExcelWorkbook> saved;
        if (size % 4 == 0) saved.emplace(ExcelWorkbook::fromBytes(book.toBytes(), "saved.xlsx"));
        const ExcelWorkbook& back = saved ? *saved : book;
        const Worksheet& sheet = back.activeSheet();
        for (int r = 1; r <= 3; ++r)
            FUZZ_CHECK(sheet.text(r + 3, 1) == Table().cell(0, r));
        FUZZ_CHECK(sheet.text(6, 10) == " 113");
        bool mergedL = false;
        for (const CellRange& m : sheet.mergedRanges())
            if (m.firstRow <= 4 && m.lastRow >= 6 && m.firstColumn <= 12 && m.lastColumn >= 12)
                mergedL = true;
        FUZZ_CHECK(mergedL);
        FUZZ_CHECK(sheet.borders(5, 13) ==
                   (std::vector<std::string>{"thin", "thin", "thin", "thin"}));
        if (saved)
            FUZZ_CHECK(back.package().contentType(back.package().mainPartName()).find("template") ==
                       std::string::npos);
    } catch (const OfficeFormatError& e) {
        FUZZ_CHECK(std::string_view(e.what()).find(path) != std::string_view::npos);
    }
    return 0;
}
