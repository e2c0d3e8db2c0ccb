/*
 * Reads and writes SpreadsheetML attributes and cuts a serialized tree into the fixed texts
 * between marks, turning any malformed input into an OfficeFormatError with a Chinese message.
 * IntegerAttribute and SetAttribute act on one attribute of a pugixml node. SplitAtMarks works
 * from the end of the text backwards, so each mark is looked for only before the one after it.
 */
#include "office/xlsxdetail.h"

#include <charconv>

namespace xlsx_detail {

[[noreturn]] void Misshapen(const std::string& what) {
    throw OfficeFormatError("不是有效的Excel工作簿（" + what + "）");
}

long long IntegerAttribute(pugi::xml_node n, const char* name, long long fallback) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const std::string_view text = a.value();
    long long value = 0;
    // from_chars accepts no leading blank or "+", and the end check refuses trailing text such as
    // "5x". A present but empty attribute is an error, not the fallback.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        Misshapen(std::string("属性") + name + "“" + std::string(text) + "”不是整数");
    return value;
}

void SetAttribute(pugi::xml_node n, const char* name, const std::string& value) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) a = n.append_attribute(name);
    a.set_value(value.c_str());
}

std::vector<std::string> SplitAtMarks(const std::string& tree,
                                      const std::vector<std::string>& marks, const char* what) {
    std::vector<std::string> texts(marks.size() + 1);
    std::size_t upTo = tree.size();
    // Example: "a<m1>b<m2>c" with marks {"<m1>","<m2>"}: k=1 finds "<m2>" at 6 and keeps "c",
    // upTo=6; k=0 finds "<m1>" at 1 and keeps "b"; texts[0]="a".
    for (std::size_t k = marks.size(); k-- > 0;) {
        // A text shorter than the mark cannot hold it; the test also keeps upTo - size from
        // wrapping below zero.
        const std::size_t at = upTo < marks[k].size()
                                   ? std::string::npos
                                   : tree.rfind(marks[k], upTo - marks[k].size());
        if (at == std::string::npos) throw OfficeFormatError(what);
        texts[k + 1].assign(tree, at + marks[k].size(), upTo - at - marks[k].size());
        upTo = at;
    }
    texts[0].assign(tree, 0, upTo);
    return texts;
}

} // namespace xlsx_detail
