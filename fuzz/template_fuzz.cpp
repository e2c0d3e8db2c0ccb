// The report templates as the report reads them: the package, the main
// text's XML, the first table grown for every kind's shape, cells written, the
// placeholders replaced, and for one kind (by the input) the document written
// and read back. The first
// byte chooses whether the rest is the whole package (a zip) or the main
// text's XML inside a sound package, where the table code is reached. The
// replacements reach the texts of the data rows too, which the document holds
// outside its tree until it is written. Any
// bytes give a document or an OfficeFormatError (a TemplateError naming the
// file), never a crash, a hang or a leak.
#include "adjustment/reportmaps.h"
#include "asan_options.h"
#include "fuzz_support.h"
#include "office/docx.h"
#include "office/reporttable.h"

namespace {

std::string Wrap(std::string_view documentXml) {
    return StoredZip(
        {{"[Content_Types].xml",
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/></Types>"},
         {"_rels/.rels",
          "<Relationships><Relationship Type=\"http://schemas.openxmlformats.org/"
          "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
          "</Relationships>"},
         {"word/document.xml", documentXml}});
}

// Every kind's table is built; one kind, chosen by the input, is also saved
// and read back (the save deflates every part: for all kinds it took most of
// a run).
void Use(const std::string& bytes, std::size_t savedKind) {
    std::size_t kind = 0;
    for (const ReportMap& map : ReportMaps()) {
        const bool save = kind++ == savedKind % ReportMaps().size();
        WordDocument doc = WordDocument::fromBytes(bytes, "fuzz.dotx");
        const pugi::xml_node first = doc.firstTable();
        if (!first) return;
        try {
            ReportTable table(doc, first, ReportShape(*map.kind));
            table.build(3);
            table.setText(table.upperRow(2), 1, "P2\tx");
            table.setText(table.upperRow(3), 1, "[工程名称]&[日期]");
            table.setText(table.lowerRow(1), map.kind->report.betweenFirst, "1.000");
            table.setSummary("Fx=1mm");
        } catch (const OfficeFormatError&) {
            continue;
        }
        WordReplaceAll(doc, "[工程名称]", "名称 & <x>");
        WordReplaceAll(doc, "[日期]", "");
        if (!save) continue;
        const std::string saved = doc.toBytes();
        const WordDocument back = WordDocument::fromBytes(saved, "saved.docx");
        FUZZ_CHECK(back.firstTable());
        FUZZ_CHECK(back.package().contentType("word/document.xml").find("template") ==
                   std::string::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1 << 20)) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        Use(data[0] & 1 ? Wrap(rest) : std::string(rest), size);
    } catch (const OfficeFormatError& e) {
        FUZZ_CHECK(std::string_view(e.what()).find("fuzz.dotx") != std::string_view::npos);
    }
    return 0;
}
