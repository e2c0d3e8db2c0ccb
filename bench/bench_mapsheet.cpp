// Map sheet numbers of the 1:10 000 series for a million random points over
// China (latitudes 18° to 54°, longitudes 72° to 136°), in the new scheme and
// in the old; and the same numbers read back to their points.
#include "tools/mapsheet.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One million points; every benchmark in this file counts kPoints items per iteration.
constexpr int kPoints = 1000000;

const std::vector<SheetPoint>& Points() {
    // Built once and shared. Coordinates are in arc seconds: latitude runs from 18 × 3600 to 54 ×
    // 3600 and longitude from 72 × 3600 to 136 × 3600. The fixed seed 19 gives the same points on
    // every run.
    static const std::vector<SheetPoint> points = [] {
        std::mt19937_64 random(19);
        std::uniform_real_distribution<long double> latitude(18 * 3600, 54 * 3600);
        std::uniform_real_distribution<long double> longitude(72 * 3600, 136 * 3600);
        std::vector<SheetPoint> p(kPoints);
        for (SheetPoint& q : p)
            q = {latitude(random), longitude(random)};
        return p;
    }();
    return points;
}

// Produces the sheet number of every point with Number. The reserve avoids regrowing a
// million-string vector.
template <std::string (*Number)(long double, long double)> std::vector<std::string> Numbers() {
    std::vector<std::string> numbers;
    numbers.reserve(kPoints);
    for (const SheetPoint& p : Points())
        numbers.push_back(Number(p.B, p.L));
    return numbers;
}

template <std::string (*Number)(long double, long double)>
void BM_SheetNumbers(benchmark::State& state) {
    const std::vector<SheetPoint>& points = Points();
    for (auto _ : state) {
        for (const SheetPoint& p : points)
            benchmark::DoNotOptimize(Number(p.B, p.L));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

template <std::string (*Number)(long double, long double), SheetPoint (*Parse)(std::string_view)>
void BM_ReadSheetNumbers(benchmark::State& state) {
    // The numbers to parse come from the matching Number function and are built before the timed
    // loop, so only Parse is measured.
    const std::vector<std::string> numbers = Numbers<Number>();
    for (auto _ : state) {
        for (const std::string& n : numbers)
            benchmark::DoNotOptimize(Parse(n));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

} // namespace

// Name replaces the template-argument spelling in the report and shows the point count.
BENCHMARK(BM_SheetNumbers<GetNewTFH>)
    ->Name("NewSheetNumbers/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetNumbers<GetOldTFH>)
    ->Name("OldSheetNumbers/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSheetNumbers<GetNewTFH, ParseNewTFH>)
    ->Name("ReadNewSheetNumbers/1000000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSheetNumbers<GetOldTFH, ParseOldTFH>)
    ->Name("ReadOldSheetNumbers/1000000")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
