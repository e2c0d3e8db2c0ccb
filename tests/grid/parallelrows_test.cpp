// Large grids are computed on every core; every text, every error and every
// emptied cell must be those of one core. Small random grids are split here
// as large ones would be (the policy lowered), with bad cells in random rows.
//
// With KARBONEL_SPLIT_ROWS=N in the environment every computation of this
// test program splits from N rows on (into four parts), so the worked
// examples of the conversions run through the split path as well (the
// "parallel" test label, also under ThreadSanitizer: scripts/tsan.sh).
#include "conversion/gauss.h"
#include "core/errors.h"
#include "core/parallel.h"
#include "grid/computerows.h"

#include "../support/grid_rows.h"
#include "../support/split_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

namespace {

class SplitRowsFromEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (const char* rows = std::getenv("KARBONEL_SPLIT_ROWS"))
            CurrentParallelPolicy() = {.minItems = std::size_t(std::atoi(rows)),
                                       .minItemsPerPart = 1,
                                       .workers = 4,
                                       .window = 3};
    }
};
[[maybe_unused]] ::testing::Environment* const kSplitRows =
    ::testing::AddGlobalTestEnvironment(new SplitRowsFromEnvironment);

using Pair = std::array<long double, 2>;

// What a run left: the grid's texts and the error with its cell.
struct Outcome {
    Rows rows;
    RunEnd end;
    bool operator==(const Outcome&) const = default;
};

template <typename Run> Outcome RunWith(const ParallelPolicy& policy, Grid& output, Run run) {
    Outcome o;
    o.end = RunUnder(policy, run);
    o.rows = DataRows(output);
    return o;
}

// A grid of n points, some of them bad: a text that is not a number, a value
// beyond the range, a zero the conversion divides by.
Grid RandomGrid(std::mt19937_64& rng, int n, int badRows) {
    Grid g(3, n + 1);
    std::uniform_real_distribution<double> value(-1e6, 1e6);
    for (int r = 1; r <= n; ++r) {
        g.setCell(0, r, "P" + std::to_string(r));
        for (int c = 1; c <= 2; ++c)
            g.setCell(c, r, NumToStr(int(rng() % 7), value(rng)));
    }
    static const char* const kBad[] = {"x", "1e5000", "0", "1,5", "--2"};
    for (int i = 0; i < badRows; ++i)
        g.setCell(1 + int(rng() % 2), 1 + int(rng() % std::uint64_t(n)), kBad[rng() % 5]);
    return g;
}

} // namespace

TEST(ParallelRows, SplitRunsGiveTheTextsAndTheErrorOfOneCore) {
    std::mt19937_64 rng(22);
    const auto convert = [](const Pair& v) { return Pair{v[0] * 3 / 7, 1e4 / v[1]}; };
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 1 + int(rng() % 3000);
        const Grid input = RandomGrid(rng, n, trial % 4 == 0 ? 0 : int(rng() % 4));
        const int workers = 2 + int(rng() % 7);
        Grid one(3, 5), split(3, 5);
        const Outcome expected = RunWith(kOneCore, one, [&] {
            ComputeRows<2, 2>(input, one, {3, 9}, convert);
        });
        const Outcome got =
            RunWith({.minItems = 1, .minItemsPerPart = 1, .workers = workers}, split, [&] {
                ComputeRows<2, 2>(input, split, {3, 9}, convert);
            });
        ASSERT_EQ(got, expected) << "trial " << trial << ", " << n << " rows, " << workers
                                 << " parts";
    }
}

// A grid holding its inputs beside its results, the conversion told its row
// and raising an error of its own at some rows.
TEST(ParallelRows, SideBySideGridsAndErrorsOfTheConversion) {
    std::mt19937_64 rng(23);
    for (int trial = 0; trial < 20; ++trial) {
        const int n = 1 + int(rng() % 2000);
        Grid base = RandomGrid(rng, n, 0);
        const int failing = trial % 3 == 0 ? -1 : 1 + int(rng() % std::uint64_t(n));
        const auto convert = [failing](const Pair& v, int row) {
            if (row == failing) throw AppError("第" + std::to_string(row) + "行无法计算。");
            return std::array<long double, 1>{v[0] - v[1]};
        };
        Grid one(base), split(base);
        const Outcome expected = RunWith(kOneCore, one, [&] {
            ComputeRows<2, 1>(one, one, {4}, convert, NumberCells<2>(),
                              {.firstInput = 1, .firstOutput = 2, .copyName = false});
        });
        const Outcome got =
            RunWith({.minItems = 1, .minItemsPerPart = 1, .workers = 5}, split, [&] {
                ComputeRows<2, 1>(split, split, {4}, convert, NumberCells<2>(),
                                  {.firstInput = 1, .firstOutput = 2, .copyName = false});
            });
        ASSERT_EQ(got, expected) << "trial " << trial;
    }
}

// Results stored on the cores over an output that already holds texts: long
// names and long results (pooled, not inline), an output grid with more rows
// than the input, and the same output converted again and again (old long
// texts overwritten, the pool compacted).
TEST(ParallelRows, LongTextsOverOldResults) {
    std::mt19937_64 rng(25);
    const auto convert = [](const Pair& v) { return Pair{v[0] / 3, v[1] * 1e9}; };
    Grid one(3, 4000), split(3, 4000);
    for (int r = 1; r < 4000; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::string old(std::size_t(r % 40), char('a' + c));
            one.setCell(c, r, old);
            split.setCell(c, r, old);
        }
    for (int trial = 0; trial < 12; ++trial) {
        const int n = 1 + int(rng() % 3000);
        Grid input = RandomGrid(rng, n, trial % 3 == 0 ? 0 : 1);
        for (int r = 1; r <= n; r += 1 + int(rng() % 3))
            input.setCell(0, r, "第" + std::to_string(r) + "号控制点" + std::string(r % 20, 'x'));
        const std::array<int, 2> decimals = {int(rng() % 12), int(rng() % 12)};
        const Outcome expected =
            RunWith(kOneCore, one, [&] { ComputeRows<2, 2>(input, one, decimals, convert); });
        const Outcome got = RunWith({.minItems = 1, .minItemsPerPart = 1, .workers = 7}, split,
                                    [&] { ComputeRows<2, 2>(input, split, decimals, convert); });
        ASSERT_EQ(got, expected) << "trial " << trial << ", " << n << " rows";
    }
}

// The first failing row lies in the first run and fails only once every later
// run has converted and stored all its rows: those rows must be emptied
// after all.
TEST(ParallelRows, LaterRunsFinishedBeforeTheFailure) {
    const int n = 1200, parts = 4, failing = 100;
    std::mt19937_64 rng(26);
    const Grid input = RandomGrid(rng, n, 0);
    for (const bool split : {false, true}) {
        std::atomic<int> laterRowsDone{0};
        const int laterRows = n - (1 + int(PartBegin(std::size_t(n), parts, 1))) + 1;
        const auto convert = [&](const Pair& v, int row) {
            if (row == failing) {
                // Waits for the later runs (the threads that run them), if any.
                for (int spins = 0; split && laterRowsDone.load() < laterRows && spins < 20000000;
                     ++spins)
                    std::this_thread::yield();
                throw AppError("第" + std::to_string(row) + "行无法计算。");
            }
            if (row > int(PartBegin(std::size_t(n), parts, 1))) ++laterRowsDone;
            return Pair{v[0], v[1]};
        };
        Grid out(3, 2);
        const Outcome o =
            RunWith({.minItems = 1, .minItemsPerPart = 1, .workers = split ? parts : 1}, out, [&] {
                ComputeRows<2, 2>(input, out, {3, 3}, convert);
            });
        EXPECT_EQ(o.end.error.substr(o.end.error.find(": ") + 2), "第100行无法计算。");
        ASSERT_EQ(int(o.rows.size()), n);
        for (int r = 1; r <= n; ++r)
            for (const std::string& text : o.rows[std::size_t(r - 1)])
                ASSERT_EQ(text.empty(), r >= failing) << "row " << r << (split ? ", split" : "");
    }
}

// The Gauss conversions (the current ellipsoid of each thread) on random points.
TEST(ParallelRows, GaussConversionsOnEveryCoreAsOnOne) {
    std::mt19937_64 rng(24);
    const GaussFieldTexts fields{.a = "6378245",
                                 .b = "6356863.0187730473",
                                 .meridian = "117",
                                 .yConstant = "500000",
                                 .meridian2 = "120",
                                 .yConstant2 = "500000"};
    for (const GaussConversion kind :
         {GaussConversion::Forward, GaussConversion::Inverse, GaussConversion::ZoneChange}) {
        Grid input(3, 3001);
        for (int r = 1; r < input.rowCount(); ++r) {
            input.setCell(0, r, "P" + std::to_string(r));
            const bool geodetic = kind == GaussConversion::Forward;
            input.setCell(
                1, r,
                geodetic ? NumToStr(7, 20 + static_cast<long double>(rng() % 300000) / 10000)
                         : NumToStr(3, 3e6 + static_cast<long double>(rng() % 100000000) / 100));
            input.setCell(
                2, r,
                geodetic ? NumToStr(7, 114 + static_cast<long double>(rng() % 60000) / 10000)
                         : NumToStr(3, 3e5 + static_cast<long double>(rng() % 40000000) / 100));
        }
        if (kind != GaussConversion::Inverse) input.setCell(2, 1 + int(rng() % 3000), "abc");
        const GaussSettings settings = ReadGaussSettings(kind, fields);
        Grid one(3), split(3);
        const Outcome expected =
            RunWith(kOneCore, one, [&] { GaussConvert(kind, settings, input, one); });
        const Outcome got = RunWith({.minItems = 1, .minItemsPerPart = 1, .workers = 6}, split,
                                    [&] { GaussConvert(kind, settings, input, split); });
        ASSERT_EQ(got, expected) << static_cast<int>(kind);
    }
}

TEST(ParallelRows, PartsCoverTheRowsInOrder) {
    for (const std::size_t items : {1u, 7u, 100u, 50001u})
        for (int parts = 1; parts <= 9; ++parts) {
            EXPECT_EQ(PartBegin(items, parts, 0), 0u);
            EXPECT_EQ(PartBegin(items, parts, parts), items);
            for (int p = 0; p < parts; ++p)
                EXPECT_LE(PartBegin(items, parts, p), PartBegin(items, parts, p + 1));
        }
    const ScopedParallelPolicy policy({.minItems = 50000, .minItemsPerPart = 10000, .workers = 8});
    EXPECT_EQ(PartsFor(49999), 1);
    EXPECT_EQ(PartsFor(50000), 5);
    EXPECT_EQ(PartsFor(1000000), 8);
}
