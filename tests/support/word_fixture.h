#pragma once
// Small Word packages for tests, and a readable picture of a table's layout.
#include "office/docx.h"
#include "office/package.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

inline constexpr const char* kWordNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A package whose main part is a w:document with `bodyXml` as its body.
inline OfficePackage MakeWordPackage(const std::string& bodyXml, bool asTemplate = true) {
    OfficePackage pkg;
    const std::string type = asTemplate ? "template" : "document";
    pkg.setPart("[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
                "Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override "
                "PartName=\"/word/document.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." +
                    type + ".main+xml\"/></Types>");
    pkg.setPart(
        "_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    pkg.setPart("word/document.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                 "<w:document xmlns:w=\"") +
                                         kWordNamespace + "\"><w:body>" + bodyXml +
                                         "</w:body></w:document>");
    return pkg;
}

inline WordDocument MakeWordDocument(const std::string& bodyXml) {
    return WordDocument::fromBytes(MakeWordPackage(bodyXml).toBytes(), "test.dotx");
}

// The document as it would be saved, read back.
inline WordDocument Reread(WordDocument& doc) {
    return WordDocument::fromBytes(doc.toBytes(), "reread.docx");
}

inline std::vector<pugi::xml_node> ChildElements(pugi::xml_node parent, const char* name) {
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node n : parent.children(name))
        nodes.push_back(n);
    return nodes;
}

// One text per row: per cell "^" (a merge starts), "|" (continues the cell
// above) or "." (no merge), followed by the cell's text; cells joined by " ".
inline std::vector<std::string> TableLayout(pugi::xml_node table) {
    std::vector<std::string> rows;
    for (pugi::xml_node tr : table.children("w:tr")) {
        std::string row;
        for (pugi::xml_node tc : tr.children("w:tc")) {
            const pugi::xml_node merge = tc.child("w:tcPr").child("w:vMerge");
            if (!row.empty()) row += ' ';
            row += !merge                                                       ? "."
                   : std::string(merge.attribute("w:val").value()) == "restart" ? "^"
                                                                                : "|";
            row += CellText(tc);
        }
        rows.push_back(row);
    }
    return rows;
}
