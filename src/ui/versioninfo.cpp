/*
 * Computes the byte size of a compiled-in version block and looks up one of its string values by a
 * backslash-separated path. The size counts "StringFileInfo", the translation and each key and
 * value, each with one terminator byte. For example, translation "080403A8" with the single pair
 * "FileVersion" and "1.0" gives 15 + 9 + 12 + 4 = 40. A query matches only "StringFileInfo", then
 * the block's translation, then a single non-empty key, and the first pair with that key wins.
 */
#include "ui/versioninfo.h"

namespace {
constexpr std::string_view kStringFileInfo = "StringFileInfo";
constexpr char kSeparator = '\\';

// Splits off the leading part of path up to the next separator.
std::string_view takePart(std::string_view& path) {
    // With no separator left, the whole rest is the part and path becomes empty; "a\b" gives "a"
    // and leaves "b".
    const std::size_t end = path.find(kSeparator);
    const std::string_view part = path.substr(0, end);
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    return part;
}
} // namespace

std::size_t VersionInfoSize(const VersionBlock& block) {
    if (block.strings.empty()) return 0;
    // Every text is stored with its terminator.
    std::size_t size = kStringFileInfo.size() + 1 + block.translation.size() + 1;
    for (const auto& [key, value] : block.strings)
        size += key.size() + 1 + value.size() + 1;
    return size;
}

std::optional<std::string> VersionQueryValue(const VersionBlock& block, std::string_view path) {
    if (takePart(path) != kStringFileInfo) return std::nullopt;
    if (takePart(path) != block.translation) return std::nullopt;
    const std::string_view key = path;
    if (key.empty() || key.find(kSeparator) != std::string_view::npos) return std::nullopt;
    for (const auto& [k, value] : block.strings)
        if (k == key) return value;
    return std::nullopt;
}
