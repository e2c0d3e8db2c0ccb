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
#include <exception>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// How large work is split: from minItems items on, into at most `workers`
// parts (0: one per core the process may run on); work made on every core and
// taken in order is made `window` items at a time (ProduceInOrder, the lines
// of a large save). A file is read and its lines split blockBytes at a time
// (one buffer of that size, reused: a buffer the size of the file would be
// fresh memory the kernel must clear first). Tests lower minItems to split
// small grids, the window to cut them into several, and blockBytes to cut
// small files into several blocks.
struct ParallelPolicy {
    std::size_t minItems = 50000;
    std::size_t minItemsPerPart = 10000;
    int workers = 0;
    std::size_t blockBytes = std::size_t(8) << 20;
    std::size_t window = std::size_t(1) << 17;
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
// on threads of their own, and waits for all. The threads are kept from call
// to call (a call made while another runs, or from a part, makes its own); a
// part none has begun by the end of part 0 runs on the calling thread.
void RunParts(int parts, const std::function<void(int)>& part);

// Parts that stop at their first failure and leave the rest to the first
// failing row in row order share the lowest failing row: each failing part
// notes its row (the lowest one stays), and a part stops once a row before
// the one it stands at has failed.
void NoteFailedRow(std::atomic<int>& firstFailed, int row);

// Work cut finer than into one share per part: `runs` runs, each part taking
// the next run no part has taken yet, so that a part held up (by another
// program on its core, by fresh memory the kernel is slow to hand out)
// leaves the rest of its share to the others. RunsFor says how many runs
// `items` items are cut into for `parts` parts (1 for one part); RunInRuns
// runs work(run) for every run, taken in increasing order; once a run has
// thrown, the runs after it are left undone, and the exception of the first
// failing run (in run order) is rethrown. work must then only touch what
// its run owns.
int RunsFor(std::size_t items, int parts);

template <typename Work> void RunInRuns(int parts, int runs, Work&& work) {
    if (parts <= 1 || runs <= 1) {
        for (int run = 0; run < runs; ++run)
            work(run);
        return;
    }
    std::atomic<int> next{0};
    std::atomic<int> firstFailed{runs};
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(runs));
    RunParts(parts, [&](int) {
        for (int run; (run = next.fetch_add(1, std::memory_order_relaxed)) < runs;) {
            if (run > firstFailed.load(std::memory_order_relaxed)) break;
            try {
                work(run);
            } catch (...) {
                errors[static_cast<std::size_t>(run)] = std::current_exception();
                NoteFailedRow(firstFailed, run);
            }
        }
    });
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

// Items made on every core and taken in order on the calling thread: for work
// whose rows are independent up to a step that must see them one after
// another (a sum whose order decides the last bits, the stores into a grid).
//
//   ProduceInOrder(rows, [&](std::size_t i) { return ReadPoint(grid, 1 + i); },   // any thread
//                  [&](std::size_t i, Point&& p) { Add(p, sums); });               // in order
//
// take(i, make(i)) for i = 0 .. items - 1, exactly as that loop on one thread
// would run them: when make(i) throws, every item before i has been taken and
// the exception of i is rethrown; when take throws, nothing after it is
// taken. Split (PartsFor(items) parts), the items are made a window at a time
// (the policy's window: memory does not grow with the items), the parts of a
// window at once; make must then only read what another make may read at the
// same time.
//
// takeWindow(first, items) may take a whole window that was made without an
// exception at once (items first .. first + size - 1), returning true, when it
// can do so with the very results of taking them one by one; returning false
// (having changed nothing) it leaves them to take.
template <typename Item> struct TakeEachItem {
    bool operator()(std::size_t, std::span<Item>) const { return false; }
};

template <
    typename Make, typename Take,
    typename TakeWindow = TakeEachItem<std::decay_t<std::invoke_result_t<Make&, std::size_t>>>>
void ProduceInOrder(std::size_t items, Make&& make, Take&& take, TakeWindow&& takeWindow = {}) {
    using Item = std::decay_t<decltype(make(std::size_t{}))>;
    const int parts = PartsFor(items);
    if (parts == 1) {
        for (std::size_t i = 0; i < items; ++i)
            take(i, make(i));
        return;
    }
    // Where each part of a window stopped, and why when it stopped early.
    struct Stop {
        std::size_t end = 0;
        std::exception_ptr error;
    };
    const std::size_t window =
        std::max(CurrentParallelPolicy().window, static_cast<std::size_t>(parts));
    std::vector<Item> made(std::min(window, items));
    std::vector<Stop> stops(static_cast<std::size_t>(parts));
    for (std::size_t start = 0; start < items; start += window) {
        const std::size_t count = std::min(window, items - start);
        RunParts(parts, [&](int part) {
            Stop& stop = stops[static_cast<std::size_t>(part)];
            stop = {};
            std::size_t i = PartBegin(count, parts, part);
            const std::size_t end = PartBegin(count, parts, part + 1);
            try {
                for (; i < end; ++i)
                    made[i] = make(start + i);
            } catch (...) {
                stop.error = std::current_exception();
            }
            stop.end = i;
        });
        const bool whole = std::none_of(stops.begin(), stops.end(),
                                        [](const Stop& stop) { return bool(stop.error); });
        if (whole && takeWindow(start, std::span<Item>(made.data(), count))) continue;
        for (int part = 0; part < parts; ++part) {
            const Stop& stop = stops[static_cast<std::size_t>(part)];
            for (std::size_t i = PartBegin(count, parts, part); i < stop.end; ++i)
                take(start + i, std::move(made[i]));
            if (stop.error) std::rethrow_exception(stop.error);
        }
    }
}
