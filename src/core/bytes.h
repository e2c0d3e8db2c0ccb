#pragma once
// Short runs of bytes (the dozen bytes of a cell, a field of a line) copied
// in words instead of by a call of memmove.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

// Copies n bytes from `from` to `to` and hands each word it reads to
// see(std::uint64_t), to look at the bytes on the way. Up to 16 bytes every
// word is read before any is written, so the two may overlap: two words of
// eight bytes (the second overlapping the first), from four bytes two of four
// (in one word), below that the bytes themselves in one word (the rest zero).
// More than 16 bytes go eight at a time, the last word overlapping the one
// before it; they must not overlap.
template <typename See>
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, std::size_t n, See&& see) {
    if (n > 16) {
        std::uint64_t word;
        for (std::size_t at = 0; at + 8 < n; at += 8) {
            std::memcpy(&word, from + at, 8);
            std::memcpy(to + at, &word, 8);
            see(word);
        }
        std::memcpy(&word, from + n - 8, 8);
        std::memcpy(to + n - 8, &word, 8);
        see(word);
    } else if (n >= 4) {
        // The first and the last word of a size, both read before either is written.
        const auto ends = [&](auto size) {
            decltype(size) head, tail;
            std::memcpy(&head, from, sizeof head);
            std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
            std::memcpy(to, &head, sizeof head);
            std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
            return std::pair{head, tail};
        };
        if (n >= 8) {
            const auto [head, tail] = ends(std::uint64_t{});
            see(head);
            see(tail);
        } else {
            const auto [head, tail] = ends(std::uint32_t{});
            see(head | static_cast<std::uint64_t>(tail) << 32);
        }
    } else if (n > 0) {
        const auto first = static_cast<unsigned char>(from[0]);
        const auto middle = static_cast<unsigned char>(from[n / 2]);
        const auto last = static_cast<unsigned char>(from[n - 1]);
        to[0] = static_cast<char>(first);
        to[n / 2] = static_cast<char>(middle);
        to[n - 1] = static_cast<char>(last);
        see(first | static_cast<std::uint64_t>(middle) << 8 |
            static_cast<std::uint64_t>(last) << 16);
    }
}

// CopyShort without looking at the bytes.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, std::size_t n) {
    CopyShort(to, from, n, [](std::uint64_t) {});
}
