// A million points through the between-ellipsoid conversion ("转换计算") and a
// million common points through the seven-parameter estimation ("解算七参数")
// and its residuals: one pass each, no array that grows with the points
// beyond the grids themselves.
#include "conversion/sevenparameters.h"
#include "core/numbers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

constexpr int kPoints = 1000000;

BetweenEllipsoidSettings Settings() {
    BetweenEllipsoidSettings s;
    s.a1 = 6378245;
    s.b1 = StrToNum("6356863.0187730473");
    s.a2 = 6378140;
    s.b2 = StrToNum("6356755.2881575287");
    s.LL1 = s.LL2 = 114;
    s.YY1 = s.YY2 = 500000;
    return s;
}

// Plane points over some 50 km, new side a few metres away.
Grid Build(int cols) {
    Grid g(cols, kPoints + 1);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(3820000, 3870000), y(475000, 525000), h(0, 500),
        d(-3, 3);
    for (int r = 1; r <= kPoints; ++r) {
        const double px = x(random), py = y(random), ph = h(random);
        char name[16];
        std::snprintf(name, sizeof name, "P%d", r);
        g.setCell(0, r, name);
        g.setCell(1, r, NumToStr(4, px));
        g.setCell(2, r, NumToStr(4, py));
        g.setCell(3, r, NumToStr(4, ph));
        if (cols == 10) {
            g.setCell(4, r, NumToStr(4, px + d(random)));
            g.setCell(5, r, NumToStr(4, py + d(random)));
            g.setCell(6, r, NumToStr(4, ph + d(random)));
        }
    }
    return g;
}

// The point grid (4 columns) or the common-point grid (10), built once each.
const Grid& Points(int cols) {
    if (cols == 4) {
        static const Grid points = Build(4);
        return points;
    }
    static const Grid common = Build(10);
    return common;
}

void BM_ConvertMillionPoints(benchmark::State& state) {
    const Grid& input = Points(4);
    const SevenParameterSet p =
        SevenParametersFromTexts({"-25.3", "48.7", "12.9", "1.8", "-2.6", "3.1", "1.0000045"});
    Grid output(4);
    for (auto _ : state)
        ConvertBetweenEllipsoids(kPlaneToPlane, Settings(), p, input, output);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ConvertMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EstimateFromMillionCommonPoints(benchmark::State& state) {
    const Grid& common = Points(10);
    for (auto _ : state)
        benchmark::DoNotOptimize(EstimateSevenParameters(kPlaneToPlane, Settings(), common));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EstimateFromMillionCommonPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ResidualsOfMillionCommonPoints(benchmark::State& state) {
    Grid common(Points(10));
    const SevenParameterSet p = EstimateSevenParameters(kPlaneToPlane, Settings(), common);
    for (auto _ : state)
        WriteSevenParameterResiduals(kPlaneToPlane, Settings(), p, common);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ResidualsOfMillionCommonPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
