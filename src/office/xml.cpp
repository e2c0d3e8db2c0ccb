#include "office/xml.h"

namespace {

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
    if (!result || !doc.document_element())
        throw OfficeFormatError("部件“" + std::string(partName) + "”不是有效的XML（" +
                                result.description() + "，位置" + std::to_string(result.offset) +
                                "）");
}

void ParseXmlPart(pugi::xml_document& doc, const OfficePackage& pkg, std::string_view partName) {
    ParseXml(doc, pkg.part(partName), partName);
}

std::string SerializeXml(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

void ForEachElement(pugi::xml_node root, const std::function<bool(pugi::xml_node)>& visit) {
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        bool descend = false;
        if (node.type() == pugi::node_element) descend = visit(node);
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root) break;
        node = node.next_sibling();
    }
}

pugi::xml_node ChildOrAppend(pugi::xml_node parent, const char* name) {
    pugi::xml_node child = parent.child(name);
    return child ? child : parent.append_child(name);
}
