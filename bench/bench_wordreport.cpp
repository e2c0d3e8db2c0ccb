// The Word report of a long traverse: the template opened, its table grown to
// two rows per point, every cell filled, the placeholders replaced and the
// .docx saved, for 1 000 to 10 000 points (the time should grow linearly).
#include "adjustment/wordreport.h"
#include "core/geodesy.h"
#include "core/numbers.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

// Fills a grid shaped for the report kind and results with one azimuth and one value per point. It
// then times the whole build and save of the report.
void BM_WordReport(benchmark::State& state, AdjustmentKindId id) {
    const int points = static_cast<int>(state.range(0));
    const ReportMap& map = ReportMapFor(id);
    // The column count comes from the kind's column set, so the grid has the layout the report map
    // expects.
    const int columns = static_cast<int>(map.kind->columns->columns.size());
    Grid grid(columns, points + 1);
    std::mt19937 random(1);
    for (int p = 1; p <= points; ++p) {
        std::string name = std::to_string(p);
        name.insert(0, 1, 'P'); // not "P" + ...: GCC 12 warns wrongly about it at -O3
        grid.setCell(0, p, name);
        // Every numeric column gets a 3-decimal value from 3 300 000 to 3 399 999.999.
        for (int c = 1; c < columns; ++c)
            grid.setCell(c, p, NumToStr(3, 3300000.0L + random() % 100000000 / 1000.0L));
    }
    std::vector<long double> az(static_cast<std::size_t>(points)), v(az.size());
    for (std::size_t i = 0; i < az.size(); ++i) {
        // Azimuths lie in [0, 2π) in steps of 2π/1 000 000. The values v lie from 0 to 999.999.
        az[i] = static_cast<long double>(random() % 1000000) / 1000000 * 2 * kPi;
        v[i] = static_cast<long double>(random() % 1000000) / 1000;
    }
    TraverseResults results;
    results.Azimuths = az;
    // One vector serves as lengths, increments and corrections, each holding one entry per point.
    results.Lengths = results.IncX = results.IncY = results.IncH = v;
    results.CorrX = results.CorrY = results.CorrH = v;
    results.AngleCorrection = 1e-5L;
    // The placeholder callback drops the first three characters of the name and appends
    // "=12.34mm", so "abcDX" gives "DX=12.34mm". A name shorter than three characters would make
    // substr throw std::out_of_range.
    const ReportSource source{grid, results, [](std::string_view name) {
                                  return std::string(name.substr(3)) + "=12.34mm";
                              }};
    const std::string templatePath =
        std::string(KARBONEL_TEMPLATES) + "/" + map.kind->report.templateName;
    const std::string target =
        (std::filesystem::temp_directory_path() / "karbonel-bench-report.docx").string();
    // Each iteration writes the same target path, replacing the previous report.
    for (auto _ : state)
        BuildWordReport(map, templatePath, source, {"工程", "四等", "甲", "乙", "2024-05-01"},
                        target);
    // Reports the size of the last saved file, then deletes it.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(target));
    std::remove(target.c_str());
    state.SetItemsProcessed(state.iterations() * points);
}
// BENCHMARK_CAPTURE passes the kind id and suffixes the name, giving runs for 1 000, 5 000 and 10
// 000 points per kind.
BENCHMARK_CAPTURE(BM_WordReport, TFormBJFH, AdjustmentKindId::BJFH)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WordReport, TFormZBFH, AdjustmentKindId::ZBFH)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
