/*
 * Keeps each distinct text once: all texts are appended to one string, ends_ records where each
 * ends, and slots_ is an open-addressing table that maps a text's hash to its index. add and
 * addAll first grow the table so that it stays at most half full, then probe linearly from the
 * hash until they reach an empty slot (a new text) or a slot with the same hash and text (a known
 * one). grow re-places the slots by the full hash each slot keeps, so no text is read again.
 */
#include "office/sharedstrings.h"

#include <algorithm>
#include <functional>

// ---------------------------------------------------------------- SharedStringPool

std::string_view SharedStringPool::operator[](std::size_t index) const {
    // Text k runs from the end of text k - 1 to ends_[k], and text 0 from 0; with pool "abcd" and
    // ends_ {1, 4}, index 1 gives "bcd".
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(pool_).substr(begin, ends_[index] - begin);
}

namespace {

std::uint32_t HashText(std::string_view text) {
    const std::size_t h = std::hash<std::string_view>()(text);
    // Folds the upper 32 bits of a 64-bit hash into the lower ones so that both halves count; with
    // a 32-bit size_t the shift gives 0 and h is kept.
    return static_cast<std::uint32_t>(h ^ (static_cast<std::uint64_t>(h) >> 32));
}

} // namespace

std::size_t SharedStringPool::add(std::string_view text) {
    // With n texts stored, n + 1 texts need 2(n + 1) slots: the first call finds no slots and
    // grows to 64, and the 33rd text doubles them.
    if ((ends_.size() + 1) * 2 > slots_.size()) grow();
    return add(text, HashText(text));
}

void SharedStringPool::addAll(std::span<const std::string_view> texts, std::size_t* indices) {
    // Grows for the case that every text is new, so the mask below holds for the whole batch.
    while ((ends_.size() + texts.size()) * 2 > slots_.size())
        grow();
    const std::size_t mask = slots_.size() - 1;
    constexpr std::size_t kAhead = 16;
    std::uint32_t hashes[kAhead];
    // Up to 16 first slots are prefetched before any of them is probed, so their loads overlap;
    // repeats within a batch still get one index, since they are added in order.
    for (std::size_t first = 0; first < texts.size(); first += kAhead) {
        const std::size_t n = std::min(kAhead, texts.size() - first);
        for (std::size_t k = 0; k < n; ++k) {
            hashes[k] = HashText(texts[first + k]);
            __builtin_prefetch(&slots_[hashes[k] & mask]);
        }
        for (std::size_t k = 0; k < n; ++k)
            indices[first + k] = add(texts[first + k], hashes[k]);
    }
}

std::size_t SharedStringPool::add(std::string_view text, std::uint32_t hash) {
    const std::size_t mask = slots_.size() - 1;
    // The loop always ends, because the half-full table always has an empty slot.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t s = slots_[slot];
        if (s == 0) {
            pool_.append(text);
            ends_.push_back(pool_.size());
            // The lower half is index + 1, so the first text is stored as 1 and 0 still means
            // empty.
            slots_[slot] = static_cast<std::uint64_t>(hash) << 32 | ends_.size();
            return ends_.size() - 1;
        }
        // Only a text of the same hash is compared.
        const std::size_t index = static_cast<std::uint32_t>(s) - 1;
        if (s >> 32 == hash && (*this)[index] == text) return index;
    }
}

void SharedStringPool::grow() {
    // Starting at 64 and doubling keeps the size a power of two, which hash & mask needs.
    std::vector<std::uint64_t> old(std::max<std::size_t>(64, slots_.size() * 2), 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t s : old) {
        if (s == 0) continue;
        std::size_t slot = (s >> 32) & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = s;
    }
}
