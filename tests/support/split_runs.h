#pragma once
// Runs of a computation under a parallel policy, to compare a run split over
// threads with the run on one core: the error it ended with (type, text and
// cell) and the exact bits of the values it gave.
#include "core/parallel.h"
#include "grid/cellerror.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>

// No split, however many rows.
inline constexpr ParallelPolicy kOneCore{.minItems = std::size_t(-1)};

// Every run split into `workers` parts, made `window` items at a time.
inline ParallelPolicy SplitPolicy(int workers, std::size_t window = std::size_t(1) << 17) {
    return {.minItems = 1, .minItemsPerPart = 1, .workers = workers, .window = window};
}

// How a run ended: "none", or the error's type and text, and its cell.
struct RunEnd {
    std::string error = "none";
    int errorRow = -1, errorCol = -1;
    bool operator==(const RunEnd&) const = default;
};

template <typename Run> RunEnd RunUnder(const ParallelPolicy& policy, Run&& run) {
    const ScopedParallelPolicy scoped(policy);
    RunEnd end;
    try {
        run();
    } catch (const std::exception& e) {
        end.error = std::string(typeid(e).name()) + ": " + e.what();
        if (const CellLocation* at = ErrorCell(e)) {
            end.errorRow = at->row;
            end.errorCol = at->col;
        }
    }
    return end;
}

// The 80 bits of an extended value in hexadecimal (−0 and +0 differ).
inline std::string Bits(long double x) {
    unsigned char bytes[sizeof x] = {};
    std::memcpy(bytes, &x, 10);
    std::string text;
    char hex[3];
    for (int i = 9; i >= 0; --i) {
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}
