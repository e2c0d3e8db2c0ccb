#pragma once
// The texts a workbook adds to its shared strings: each text once, all in one
// pool, found again through an open-addressing table (a table of a million
// texts is built and written in well under a second).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SharedStringPool {
public:
    // The index of the text among the pool's texts, added when new.
    std::size_t add(std::string_view text);
    // indices[k] = add(texts[k]) for each text in turn, the table's memory
    // for all of them fetched at once.
    void addAll(std::span<const std::string_view> texts, std::size_t* indices);
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t index) const;

private:
    void grow();
    std::size_t add(std::string_view text, std::uint32_t hash);

    std::string pool_;
    std::vector<std::size_t> ends_; // where each text ends in the pool
    // The text's hash in the upper half, index + 1 in the lower (0: empty); a
    // power of two long.
    std::vector<std::uint64_t> slots_;
};
