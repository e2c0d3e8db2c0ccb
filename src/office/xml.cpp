/*
 * Parses and serializes package parts with pugixml, always in UTF-8 and without added indentation.
 * Writing collects pugixml's output into a string through a small writer.
 */
#include "office/xml.h"

#include <cstring>

namespace {

// parse_declaration keeps the XML declaration so that serializing writes it back;
// parse_ws_pcdata_single keeps a blanks-only text when it is an element's only child.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

} // namespace

void ParseXml(pugi::xml_document& doc, std::string_view bytes, std::string_view partName) {
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_utf8);
    // Input that parses but has no root element is also refused, with pugixml's description and
    // the offset where parsing stopped.
    if (!result || !doc.document_element())
        throw OfficeFormatError("部件“" + std::string(partName) + "”不是有效的XML（" +
                                result.description() + "，位置" + std::to_string(result.offset) +
                                "）");
}

void ParseXmlPart(pugi::xml_document& doc, const OfficePackage& pkg, std::string_view partName) {
    ParseXml(doc, pkg.part(partName), partName);
}

bool Named(pugi::xml_node n, const char* name) {
    return std::strcmp(n.name(), name) == 0;
}

std::string SerializeXml(const pugi::xml_document& doc) {
    StringWriter writer;
    // An empty indent and format_raw leave every text node as parsed; no byte order mark is
    // written because format_write_bom is not set.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

std::string SerializeNode(pugi::xml_node node) {
    StringWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}
