// "计算" of the polar survey window over a million observation rows: the
// circle reading, distance, vertical value and prism height of each row read
// from their cells, reduced, and X, Y, H written back with 3 decimals; for
// each kind of distance and vertical value. Also the record file of a million
// rows read and written.
#include "core/numbers.h"
#include "tools/polarrecordfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int kRows = 1000000;

// Rows of a field day: names, codes, readings in d.mmss, distances, vertical
// angles near the horizontal (zenith angles near 90°, vertical distances), prism heights.
Grid Observations(PolarVertical vertical) {
    Grid g(PolarColumn::Count, kRows + 1);
    std::mt19937 random(7);
    // A d.mmss text: whole degrees below `degrees`, minutes and seconds, and `tail` digits.
    const auto dms = [&random](unsigned degrees, const char* tail) {
        char text[32];
        std::snprintf(text, sizeof text, "%u.%02u%02u%s", static_cast<unsigned>(random() % degrees),
                      static_cast<unsigned>(random() % 60), static_cast<unsigned>(random() % 60),
                      tail);
        return std::string(text);
    };
    for (int r = 1; r <= kRows; ++r) {
        std::string name = std::to_string(r);
        name.insert(0, 1, 'P'); // (not "P" + ...: a false -Wrestrict of GCC 12)
        g.setCell(PolarColumn::Name, r, name);
        g.setCell(PolarColumn::Code, r, "141");
        g.setCell(PolarColumn::Reading, r, dms(360, "25"));
        g.setCell(PolarColumn::Distance, r, NumToStr(3, 15 + random() % 300000 / 1000.0L));
        std::string v;
        if (vertical == PolarVertical::Distance)
            v = NumToStr(3, (static_cast<long double>(random() % 20000) - 10000) / 1000);
        else if (vertical == PolarVertical::Angle)
            v = dms(10, "10");
        else
            v = dms(10, "").insert(0, 1, '8');
        g.setCell(PolarColumn::Vertical, r, v);
        g.setCell(PolarColumn::Prism, r, "1.800");
    }
    return g;
}

PolarStationTexts Station() {
    PolarStationTexts s;
    s.stationX = "3512345.678";
    s.stationY = "39512345.678";
    s.stationH = "52.315";
    s.instrumentHeight = "1.452";
    s.backsightBearing = "123.4530";
    s.backsightReading = "0.0012";
    return s;
}

void BM_ComputeMillionRows(benchmark::State& state) {
    const PolarSurveyModes modes{.distance = static_cast<PolarDistance>(state.range(0)),
                                 .vertical = static_cast<PolarVertical>(state.range(1))};
    Grid grid = Observations(modes.vertical);
    for (auto _ : state) {
        PolarSurveyRows(PolarSurveySetup(Station(), modes), modes, grid);
        benchmark::DoNotOptimize(grid.cell(PolarColumn::H, kRows));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
// Horizontal distance with a vertical distance; slope with a vertical angle;
// stadia with a zenith angle; slope with a vertical distance.
BENCHMARK(BM_ComputeMillionRows)
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({2, 2})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

std::string RecordPath() {
    return (std::filesystem::temp_directory_path() / "bench_polarsurvey_record.txt").string();
}

void BM_WriteMillionRowRecord(benchmark::State& state) {
    const Grid grid = Observations(PolarVertical::Angle);
    const PolarSurveyRecord record{
        .modes = {kPolarDistanceItems[1], kPolarVerticalItems[1], kPolarOrientationItems[0]},
        .station = Station()};
    for (auto _ : state)
        WritePolarSurveyRecordFile(RecordPath(), record, grid);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteMillionRowRecord)->Unit(benchmark::kMillisecond);

void BM_ReadMillionRowRecord(benchmark::State& state) {
    for (auto _ : state) {
        Grid rows(PolarColumn::Count);
        benchmark::DoNotOptimize(ReadPolarSurveyRecordFile(RecordPath(), rows));
        benchmark::DoNotOptimize(rows.cell(0, kRows));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    std::remove(RecordPath().c_str());
}
BENCHMARK(BM_ReadMillionRowRecord)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
