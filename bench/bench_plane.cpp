// The plane transformations on a million points: "转换计算" of a point grid
// with a four-parameter set, and the least-squares estimation from a million
// common points (means, sums and residuals).
#include "conversion/planesimilarity.h"
#include "core/numbers.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Grids hold kRows + 1 rows and are filled from row 1, so row 0 is left as constructed.
constexpr int kRows = 1000000;

const Grid& PointGrid() {
    static const Grid grid = [] {
        Grid g(4, kRows + 1);
        // Fixed seed, so the same grid is produced on every run.
        std::mt19937 random(1);
        for (int r = 1; r <= kRows; ++r) {
            std::string name = std::to_string(r);
            name.insert(0, 1, 'P');
            g.setCell(0, r, name);
            // random() % 100000000 / 1000 adds 0 to 99 999.999 m: northings fall in 3 300 000 to 3
            // 399 999.999 and eastings in 500 000 to 599 999.999. Heights, from the next line,
            // fall in 0 to 999.999.
            g.setCell(1, r, NumToStr(3, 3300000.0L + random() % 100000000 / 1000.0L));
            g.setCell(2, r, NumToStr(3, 500000.0L + random() % 100000000 / 1000.0L));
            g.setCell(3, r, NumToStr(3, random() % 1000000 / 1000.0L));
        }
        return g;
    }();
    return grid;
}

const Grid& CommonPointGrid() {
    static const Grid grid = [] {
        // Columns 0 to 3 copy the point grid and columns 4 to 6 hold the new system; this builder
        // leaves columns 7 to 9 empty.
        Grid g(10, kRows + 1);
        const Grid& points = PointGrid();
        std::mt19937 random(2);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 0; c < 4; ++c)
                g.setCell(c, r, points.cell(c, r));
            // The new system: shifted, with a little noise.
            const long double noise = static_cast<long double>(random() % 1000) / 1e5L;
            // The noise runs from 0 to 0.00999 m. It is added to x and subtracted from y, so the
            // fitted parameters do not reproduce the shift exactly.
            g.setCell(4, r, NumToStr(3, StrToNum(points.cell(1, r)) - 1234.5L + noise));
            g.setCell(5, r, NumToStr(3, StrToNum(points.cell(2, r)) + 876.25L - noise));
            // Heights move by exactly 2 m, with no noise.
            g.setCell(6, r, NumToStr(3, StrToNum(points.cell(3, r)) + 2));
        }
        return g;
    }();
    return grid;
}

void BM_TransformMillionPoints(benchmark::State& state) {
    const Grid& in = PointGrid();
    const FourParameterSet set = ParseFourParameters(
        {"-1234.567890", "876.543210", "12.3456789012", "1.0000123456", "2.5000"},
        kPlaneSimilarityDisplay);
    // The output is sized once, outside the loop; each iteration writes the same rows again.
    Grid out(4, kRows + 1);
    for (auto _ : state) {
        TransformPoints(set, in, out);
        benchmark::DoNotOptimize(out.cell(1, kRows));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TransformMillionPoints)->Unit(benchmark::kMillisecond);

void BM_EstimateFromMillionCommonPoints(benchmark::State& state) {
    // Works on its own copy of the common points, so the static grid stays as built whatever the
    // estimation writes into it.
    Grid common(CommonPointGrid());
    for (auto _ : state)
        benchmark::DoNotOptimize(EstimatePlaneSimilarity(common));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_EstimateFromMillionCommonPoints)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
