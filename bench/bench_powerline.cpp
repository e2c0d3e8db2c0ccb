// The power-line table of a long line: "按主线点坐标计算" over the grid
// (spacings, scaling between angle points every 20 rows, cumulative
// distances), and "生成Excel表": the workbook built from the template and
// saved as .xlsx, for 10 000 and 100 000 rows.
#include "core/numbers.h"
#include "tools/powerline.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

// A surveyed line: points about 50 m apart turning slightly, an angle point
// every 20 rows, heights and the descriptions a surveyor types.
Grid LineTable(int rows) {
    Grid grid(PowerLineColumn::Count, rows + 1);
    std::mt19937 random(1);
    long double x = 3512345.678L, y = 39512345.678L;
    const char* const ground[] = {"水田", "旱地", "林地", "荒地", "菜地"};
    for (int r = 1; r <= rows; ++r) {
        std::string name = std::to_string(r);
        name.insert(0, 1, 'Z'); // not "Z" + ...: GCC 12 warns wrongly about it at -O3
        grid.setCell(PowerLineColumn::Name, r, name);
        grid.setCell(PowerLineColumn::X, r, NumToStr(3, x));
        grid.setCell(PowerLineColumn::Y, r, NumToStr(3, y));
        grid.setCell(PowerLineColumn::Elevation, r,
                     NumToStr(2, 100 + static_cast<long double>(random() % 10000) / 100));
        grid.setCell(PowerLineColumn::Ground, r, ground[random() % 5]);
        if (r % 7 == 0) grid.setCell(PowerLineColumn::AboveGround, r, "10kV线");
        if (r % 20 == 0) grid.setCell(PowerLineColumn::Remark, r, "ZJ");
        x += 40 + static_cast<long double>(random() % 1000) / 100;
        y += 25 + static_cast<long double>(random() % 1000) / 100;
    }
    return grid;
}

void BM_MainLineDistances(benchmark::State& state) {
    Grid grid = LineTable(static_cast<int>(state.range(0)));
    for (auto _ : state)
        ComputeMainLineDistances(grid);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MainLineDistances)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PowerLineWorkbook(benchmark::State& state) {
    Grid grid = LineTable(static_cast<int>(state.range(0)));
    ComputeMainLineDistances(grid);
    const std::string templatePath = std::string(KARBONEL_TEMPLATES) + "/" + kPowerLineTemplate;
    const std::string target =
        (std::filesystem::temp_directory_path() / "karbonel-bench-powerline.xlsx").string();
    for (auto _ : state)
        BuildPowerLineWorkbook(templatePath, grid).save(target);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(target));
    std::remove(target.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PowerLineWorkbook)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
