#pragma once
// A program's version information as its About box reads it: a block of
// string values under one translation, looked up by a path such as
// "StringFileInfo\080403A8\FileVersion". Each program compiles in its own
// block; an empty block stands for a program file without one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VersionBlock {
    std::string translation;                                  // language and code page, "080403A8"
    std::vector<std::pair<std::string, std::string>> strings; // key, value (UTF-8)
};

// Size in bytes of the block's data; 0 when there is no version information.
std::size_t VersionInfoSize(const VersionBlock& block);

// The value at "StringFileInfo\<translation>\<key>", or nothing when the
// path names no value of the block.
std::optional<std::string> VersionQueryValue(const VersionBlock& block, std::string_view path);
