// "计算" of the adjustment windows on long grids: a connecting traverse, a
// coordinate-measured traverse and a levelling line of up to a million legs,
// each read from its grid, computed, written back and kept for the report.
// The complexity fit shows the time is linear in the legs.
#include "adjustment/adjustmentgrid.h"
#include "core/numbers.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

// "P12".
std::string Name(const char* prefix, int number) {
    std::string name(prefix);
    name += NumToStr(0, number);
    return name;
}

// TFormBJFH with `legs` legs B→P1 … PN→C heading east: angles a few seconds
// off 180°, sides of about 100 m; C and D where the traverse nearly ends.
Grid AngleTraverseGrid(int legs) {
    Grid g(5, legs + 4);
    const int rows = g.rowCount();
    g.setCell(3, 1, "1000.000");
    g.setCell(4, 1, "900.000");
    g.setCell(3, 2, "1000.000");
    g.setCell(4, 2, "1000.000");
    long double east = 1000;
    for (int r = 2; r <= rows - 2; ++r) {
        g.setCell(0, r, Name("P", r));
        g.setCell(1, r, r % 2 ? "180.0003" : "179.5957");
        if (r <= rows - 3) {
            const long double side = 100 + (r % 7) * 0.001L;
            g.setCell(2, r, NumToStr(3, side));
            east += side;
        }
    }
    g.setCell(3, rows - 2, "1000.012");
    g.setCell(4, rows - 2, NumToStr(3, east - 0.02L));
    g.setCell(3, rows - 1, "1000.012");
    g.setCell(4, rows - 1, NumToStr(3, east + 100));
    return g;
}

// TFormZBwdx with `legs` legs: recorded in the instrument's frame along its
// x axis, known S and E along the east axis.
Grid CoordinateTraverseGrid(int legs) {
    Grid g(7, legs + 2);
    const int m = g.rowCount() - 1;
    for (int r = 1; r <= m; ++r) {
        g.setCell(0, r, Name("P", r));
        g.setCell(1, r, NumToStr(3, 100.0L * (r - 1) + (r % 5) * 0.002L));
        g.setCell(2, r, NumToStr(3, (r % 3) * 0.004L));
        g.setCell(3, r, NumToStr(3, 50 + (r % 11) * 0.01L));
    }
    g.setCell(4, 1, "3000000.000");
    g.setCell(5, 1, "500000.000");
    g.setCell(6, 1, g.cell(3, 1));
    g.setCell(4, m, "3000000.000");
    g.setCell(5, m, NumToStr(3, 500000 + 100.0L * (m - 1)));
    g.setCell(6, m, g.cell(3, m));
    return g;
}

// TFormGCFH with `legs` legs of one to three set-ups.
Grid LevellingGrid(int legs) {
    Grid g(5, legs + 2);
    const int m = g.rowCount() - 1;
    long double rise = 0;
    for (int r = 1; r < m; ++r) {
        g.setCell(0, r, Name("BM", r));
        g.setCell(1, r, NumToStr(0, 1 + r % 3));
        const long double dh = 0.1L * (r % 5 - 2) + 0.001L;
        g.setCell(2, r, NumToStr(3, dh));
        rise += dh;
    }
    g.setCell(4, 1, "100.000");
    g.setCell(4, m, NumToStr(3, 100 + rise - 0.5L));
    return g;
}

void Run(benchmark::State& state, Grid (*make)(int), GridComputation compute) {
    const int legs = static_cast<int>(state.range(0));
    Grid grid = make(legs);
    TraverseResults results;
    for (auto _ : state) {
        ApplyAdjustment(compute(grid), grid, results);
        benchmark::DoNotOptimize(grid.cell(3, 3));
    }
    state.SetComplexityN(legs);
    state.counters["legs"] = legs;
}

void BM_ConnectingTraverse(benchmark::State& state) {
    Run(state, AngleTraverseGrid, ConnectingTraverseOnGrid);
}

void BM_RecordedUnorientedTraverse(benchmark::State& state) {
    Run(state, CoordinateTraverseGrid, RecordedUnorientedTraverseOnGrid);
}

void BM_LevellingLine(benchmark::State& state) {
    Run(state, LevellingGrid, LevellingLineOnGrid);
}

} // namespace

BENCHMARK(BM_ConnectingTraverse)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_RecordedUnorientedTraverse)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LevellingLine)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
