// A million-point file through the point-grid pattern: import into the Grid
// of a StringGrid, save it again, the memory the grid takes, and what the view
// asks for while it scrolls over a million rows.
#include "conversion/sevenparameters.h"
#include "grid/pointfile.h"
#include "ui/stringgrid.h"
#include "window_bench.h"

#include <QApplication>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Runs a million-line point file through a StringGrid: the file is written once and shared by
// every benchmark, read into the grid, written back and compared byte for byte with the original,
// and the filled view is scrolled and repainted. Resident memory read from /proc is sampled before
// and after the import. The model's display-call counter is reset once the grid is first shown, so
// it counts only the cells asked for by the timed paints.
constexpr int kLines = 1000000;

// The process id keeps the files of runs started at the same time apart.
std::string TempName(const char* name) {
    return "/tmp/karbonel-bench-" + std::to_string(getpid()) + name;
}

const std::string& PointFile() {
    // Built on the first call only; seed 1 gives the same file on every run.
    static const std::string path = [] {
        const std::string p = TempName("-points.txt");
        std::ofstream out(p, std::ios::binary);
        std::mt19937 random(1);
        char line[96];
        for (int i = 0; i < kLines; ++i) {
            // Every tenth name is Chinese (GBK "点"), the rest ASCII.
            const char* prefix = i % 10 == 0 ? "\xB5\xE3" : "P";
            // x spans 3 300 000 to 3 399 999.999, y 38 400 000 to 38 499 999.999 and H 0 to
            // 999.999, each with 3 decimals and a CR LF ending.
            const int n = std::snprintf(line, sizeof line, "%s%d,%.3f,%.3f,%.3f\r\n", prefix, i,
                                        3300000.0 + random() % 100000000 / 1000.0,
                                        38400000.0 + random() % 100000000 / 1000.0,
                                        random() % 1000000 / 1000.0);
            out.write(line, n);
        }
        return p;
    }();
    return path;
}

StringGridSpec Spec() {
    return {.name = "StringGrid1",
            .columns = {{"点号", 40}, {"纵坐标x(m)", 100}, {"横坐标y(m)", 100}, {"高程H(m)", 80}}};
}

// The second field of statm is resident pages; if the file can't be opened or read, this returns
// 0.
double ResidentMB() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

void BM_ImportMillionPoints(benchmark::State& state) {
    const std::string& file = PointFile();
    const double before = ResidentMB();
    StringGrid grid(Spec());
    for (auto _ : state)
        ReadPointFile(file, grid.grid(), kBetweenEllipsoidPointReader);
    state.counters["rows"] = grid.rowCount() - 1;
    state.counters["grid_MB"] = ResidentMB() - before; // resident memory of the filled grid
}
BENCHMARK(BM_ImportMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveMillionPoints(benchmark::State& state) {
    StringGrid grid(Spec());
    ReadPointFile(PointFile(), grid.grid(), kBetweenEllipsoidPointReader);
    const std::string out = TempName("-saved.txt");
    for (auto _ : state)
        WritePointFile(out, grid.grid(), kBetweenEllipsoidPointWriter);
    std::ifstream a(PointFile(), std::ios::binary), b(out, std::ios::binary);
    const std::string original{std::istreambuf_iterator<char>(a), {}};
    const std::string saved{std::istreambuf_iterator<char>(b), {}};
    // 1 only when the writer gives back exactly the bytes the generator wrote.
    state.counters["same_bytes"] = original == saved ? 1 : 0;
    std::remove(out.c_str());
}
BENCHMARK(BM_SaveMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

// Paints the view at spread-out scroll positions; counts the cell texts asked for.
void BM_ScrollMillionRows(benchmark::State& state) {
    StringGrid grid(Spec());
    ReadPointFile(PointFile(), grid.grid(), kBetweenEllipsoidPointReader);
    grid.resize(400, 600);
    grid.show();
    QApplication::processEvents();
    std::mt19937 random(2);
    // Reset after the first show, so the paints before the loop don't count.
    grid.gridModel()->resetDisplayCalls();
    std::uint64_t paints = 0;
    for (auto _ : state) {
        grid.verticalScrollBar()->setValue(static_cast<int>(random() % kLines));
        grid.viewport()->repaint();
        ++paints;
    }
    state.counters["cells_asked_per_paint"] =
        static_cast<double>(grid.gridModel()->displayCalls()) / static_cast<double>(paints);
    // (600 / 20 + 1) * 4 = 31 rows times 4 columns = 124, the figure cells_asked_per_paint is
    // compared with.
    state.counters["visible_cells"] = (600 / 20 + 1) * 4;
}
BENCHMARK(BM_ScrollMillionRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The cleanup calls PointFile(), so if no benchmark made the file it is written first and then
    // removed.
    return RunWindowBenchmarks(argc, argv, [] { std::remove(PointFile().c_str()); });
}
