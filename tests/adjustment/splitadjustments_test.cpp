// "计算" of the eight adjustment kinds on long grids split over threads: the
// cells read, the results, the cells written and the error (the first bad
// cell in the order the kind reads them) must be those of one core, on random
// grids with bad cells in random rows, in parts and windows of every size.
#include "adjustment/adjustmentgrid.h"
#include "adjustment/adjustmentkinds.h"
#include "core/numbers.h"

#include "../support/grid_rows.h"
#include "../support/split_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A grid of the kind's columns and `rows` rows (heading included): d.mmss
// angles near 180°, sides near 100 m, coordinates and heights anywhere; then
// a few cells that are not numbers (a blank reads 0).
Grid RandomAdjustmentGrid(std::mt19937_64& rng, const AdjustmentKind& kind, int rows,
                          int badCells) {
    const int cols = static_cast<int>(kind.columns->columns.size());
    Grid g(cols, rows);
    std::uniform_real_distribution<double> coordinate(-5e5, 5e6), side(50, 150), turn(-0.3, 0.3),
        height(-10, 500);
    for (int r = 1; r < rows; ++r) {
        g.setCell(0, r, "P" + std::to_string(r));
        for (int c = 1; c < cols; ++c) {
            long double value = coordinate(rng);
            if (kind.columns->kind == AdjustmentGridKind::AngleTraverse && c == 1)
                value = 180 + turn(rng);
            else if (kind.columns->kind != AdjustmentGridKind::CoordinateTraverse && c == 2)
                value = side(rng);
            else if (kind.columns->kind == AdjustmentGridKind::LevelLine)
                value = height(rng);
            g.setCell(c, r, NumToStr(1 + int(rng() % 4), value));
        }
    }
    static const char* const kBad[] = {"x", "1,5", "", "--2", "1.2.3"};
    for (int i = 0; i < badCells && rows > 1; ++i)
        g.setCell(1 + int(rng() % std::uint64_t(cols - 1)),
                  1 + int(rng() % std::uint64_t(rows - 1)), kBad[rng() % std::size(kBad)]);
    return g;
}

void AddBits(std::vector<std::string>& bits, const std::vector<long double>& values) {
    for (const long double v : values)
        bits.push_back(Bits(v));
    bits.push_back("|");
}

struct Adjusted {
    std::vector<std::string> bits; // misclosures and kept results
    Rows rows;
    RunEnd end;
    bool operator==(const Adjusted&) const = default;
};

Adjusted Adjust(const AdjustmentKind& kind, const Grid& input, const ParallelPolicy& policy) {
    Adjusted a;
    Grid grid(input);
    TraverseResults results;
    a.end = RunUnder(policy, [&] {
        GridAdjustment r = ComputationOf(kind.id)(grid);
        const Misclosures& m = r.misclosures;
        for (const long double v :
             {m.f, m.v, m.fx, m.fy, m.fs, m.fh, m.total, m.relative.value_or(-1)})
            a.bits.push_back(Bits(v));
        ApplyAdjustment(std::move(r), grid, results);
    });
    for (const std::vector<long double>* member :
         {&results.Azimuths, &results.Lengths, &results.IncX, &results.IncY, &results.IncH,
          &results.CorrX, &results.CorrY, &results.CorrH, &results.Heights})
        AddBits(a.bits, *member);
    a.bits.push_back(Bits(results.AngleCorrection));
    a.rows = DataRows(grid);
    return a;
}

} // namespace

TEST(SplitAdjustments, EveryKindAsOnOneCore) {
    std::mt19937_64 rng(2204);
    for (const AdjustmentKind* kind : AdjustmentKinds()) {
        for (int trial = 0; trial < 10; ++trial) {
            const int rows = 2 + int(rng() % 1000);
            const Grid grid =
                RandomAdjustmentGrid(rng, *kind, rows, trial % 3 == 0 ? 0 : 1 + int(rng() % 3));
            const int workers = 2 + int(rng() % 7);
            const ParallelPolicy split =
                rng() % 2 ? SplitPolicy(workers) : SplitPolicy(workers, 32 + rng() % 469);
            ASSERT_EQ(Adjust(*kind, grid, split), Adjust(*kind, grid, kOneCore))
                << kind->className << " trial " << trial << ", " << rows << " rows, "
                << split.workers << " parts, window " << split.window;
        }
    }
}
