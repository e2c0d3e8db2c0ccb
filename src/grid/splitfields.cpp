#include "grid/splitfields.h"

void SplitFields(std::string_view line, int count, std::string_view fill,
                 std::vector<std::string_view>& fields) {
    fields.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    std::string_view rest = line;
    for (std::string_view& field : fields) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            field = rest;
            rest = fill;
        } else {
            field = rest.substr(0, comma);
            rest.remove_prefix(comma + 1);
        }
    }
}

std::vector<std::string> SplitFields(std::string_view line, int count, std::string_view fill) {
    std::vector<std::string_view> views;
    SplitFields(line, count, fill, views);
    return {views.begin(), views.end()};
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}
