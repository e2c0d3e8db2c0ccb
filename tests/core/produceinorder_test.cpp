// Items made on every core and taken in order: what is taken, in which order,
// and which error ends it must be exactly what the loop on one thread gives,
// however the items fall into parts and windows.
#include "core/parallel.h"

#include "../support/split_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A run over `items` items where make throws at the rows in makeFails, take
// at the rows in takeFails, and a window is taken whole when wholeWindows says so.
struct Trial {
    std::size_t items;
    std::set<std::size_t> makeFails, takeFails;
    bool wholeWindows;
};

struct Taken {
    std::vector<std::string> taken; // "i:value", "window first+size"
    RunEnd end;
    bool operator==(const Taken&) const = default;
};

Taken TakeAll(const Trial& t, const ParallelPolicy& policy) {
    Taken r;
    r.end = RunUnder(policy, [&] {
        ProduceInOrder(
            t.items,
            [&](std::size_t i) {
                if (t.makeFails.count(i)) throw std::runtime_error("make " + std::to_string(i));
                return std::to_string(i * 7);
            },
            [&](std::size_t i, std::string&& value) {
                if (t.takeFails.count(i)) throw std::runtime_error("take " + std::to_string(i));
                r.taken.push_back(std::to_string(i) + ":" + value);
            },
            [&](std::size_t first, std::span<std::string> window) {
                if (!t.wholeWindows) return false;
                // Taken whole only when nothing in it would fail to be taken.
                for (std::size_t i = first; i < first + window.size(); ++i)
                    if (t.takeFails.count(i)) return false;
                for (std::size_t i = 0; i < window.size(); ++i)
                    r.taken.push_back(std::to_string(first + i) + ":" + window[i]);
                return true;
            });
    });
    return r;
}

} // namespace

TEST(ProduceInOrder, SplitRunsTakeWhatOneCoreTakes) {
    std::mt19937_64 rng(2201);
    for (int trial = 0; trial < 200; ++trial) {
        Trial t;
        t.items = rng() % 5 == 0 ? rng() % 4 : 1 + rng() % 2000;
        for (int k = int(rng() % 3); k > 0 && t.items > 0; --k)
            t.makeFails.insert(rng() % t.items);
        for (int k = int(rng() % 2); k > 0 && t.items > 0; --k)
            t.takeFails.insert(rng() % t.items);
        t.wholeWindows = rng() % 2;
        const Taken one = TakeAll(t, kOneCore);
        const int workers = 2 + int(rng() % 7);
        const std::size_t window = 8 + rng() % 700;
        ASSERT_EQ(TakeAll(t, SplitPolicy(workers, window)), one)
            << "trial " << trial << ": " << t.items << " items, " << workers << " parts, window "
            << window;
    }
}

TEST(ProduceInOrder, EdgesOfPartsAndWindows) {
    // Failures at the first and last item of the run, of a part and of a window.
    struct Case {
        std::size_t items, window;
        int workers;
        std::set<std::size_t> makeFails, takeFails;
    };
    const Case cases[] = {
        {0, 1, 4, {}, {}},           {1, 1, 4, {0}, {}},         {10, 3, 4, {9}, {}},
        {10, 3, 4, {}, {9}},         {12, 6, 3, {2, 3}, {}},     {12, 6, 3, {5}, {4}},
        {12, 6, 3, {6}, {}},         {100, 100, 8, {0, 99}, {}}, {100, 7, 8, {}, {0}},
        {100, 7, 2, {50}, {49, 51}},
    };
    for (const Case& c : cases)
        for (const bool whole : {false, true}) {
            const Trial t{c.items, c.makeFails, c.takeFails, whole};
            EXPECT_EQ(TakeAll(t, SplitPolicy(c.workers, c.window)), TakeAll(t, kOneCore))
                << c.items << " items, window " << c.window << ", whole " << whole;
        }
}
