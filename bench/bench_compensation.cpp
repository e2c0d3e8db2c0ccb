// "转换计算" of the compensation surface window on a million points: read the
// cells, project on the reference ellipsoid and back on the enlarged one,
// write the texts.
#include "conversion/compensation.h"
#include "core/numbers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

constexpr int kPoints = 1000000;

const Grid& Points() {
    static const Grid grid = [] {
        Grid g(3, kPoints + 1);
        std::mt19937 random(1);
        char text[32];
        for (int r = 1; r <= kPoints; ++r) {
            std::snprintf(text, sizeof text, "P%d", r);
            g.setCell(0, r, text);
            std::snprintf(text, sizeof text, "%.3f", 3600000.0 + random() % 200000000 / 1000.0);
            g.setCell(1, r, text);
            std::snprintf(text, sizeof text, "%.3f", 400000.0 + random() % 200000000 / 1000.0);
            g.setCell(2, r, text);
        }
        return g;
    }();
    return grid;
}

void BM_ConvertMillionPoints(benchmark::State& state) {
    const Grid& input = Points();
    Grid output(3);
    const CompensationConversion conversion{6378245.0L, 6356863.0187730473L, 6378534.3808L,
                                            6357151.4295L, 500000};
    for (auto _ : state) {
        ConvertToEnlargedEllipsoid(input, output, conversion);
        benchmark::DoNotOptimize(output.cell(1, kPoints));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ConvertMillionPoints)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
