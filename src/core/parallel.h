#pragma once
// Splitting large computations over the cores. A command that works on many
// independent rows asks PartsFor(rows) how many parts to cut them into and
// runs the parts with RunParts; below about 50 000 rows (or on a single core,
// taskset included) there is one part and nothing runs on another thread.
//
//   const int parts = PartsFor(rows);
//   RunParts(parts, [&](int part) { ... rows PartBegin(rows, parts, part) .. PartBegin(.., part +
//   1) });
//
// Every part starts with the caller's floating-point environment (rounding,
// flags cleared as the caller has them) and the caller's current ellipsoid
// (GlobalA, GlobalB, which belong to each thread). A part must not touch
// anything another part writes; the caller waits for all of them, and the
// first exception a part lets through (in part order) is rethrown.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>

// How large work is split: from minItems items on, into at most `workers`
// parts (0: one per core the process may run on). A file is read and its
// lines split blockBytes at a time. Tests lower minItems (and blockBytes) to
// split small grids and files.
struct ParallelPolicy {
    std::size_t minItems = 50000;
    std::size_t minItemsPerPart = 10000;
    int workers = 0;
    std::size_t blockBytes = std::size_t(64) << 20;
};
ParallelPolicy& CurrentParallelPolicy();

// Sets the policy for the life of the object (tests, benchmarks).
class ScopedParallelPolicy {
public:
    explicit ScopedParallelPolicy(const ParallelPolicy& policy);
    ~ScopedParallelPolicy();
    ScopedParallelPolicy(const ScopedParallelPolicy&) = delete;
    ScopedParallelPolicy& operator=(const ScopedParallelPolicy&) = delete;

private:
    ParallelPolicy saved_;
};

// The cores this process may run on (its CPU affinity), at least 1.
int AvailableCores();

// How many parts `items` items are cut into under the current policy (1 when small).
int PartsFor(std::size_t items);

// The first item of part `part` of `parts` over `items` items (part == parts gives items).
inline std::size_t PartBegin(std::size_t items, int parts, int part) {
    return items / static_cast<std::size_t>(parts) * static_cast<std::size_t>(part) +
           std::min(items % static_cast<std::size_t>(parts), static_cast<std::size_t>(part));
}

// Runs part(0) .. part(parts - 1), part 0 on the calling thread, the others
// on threads of their own, and waits for all.
void RunParts(int parts, const std::function<void(int)>& part);

// Parts that stop at their first failure and leave the rest to the first
// failing row in row order share the lowest failing row: each failing part
// notes its row (the lowest one stays), and a part stops once a row before
// the one it stands at has failed.
void NoteFailedRow(std::atomic<int>& firstFailed, int row);
