// Adjustment data files of up to a million points through the windows' grid:
// "文件导入" into the grid of a TFormBJFH / TFormZBFH / TFormGCFH, "数据另存"
// from it, and a window opening with such a grid (created, filled, shown and
// painted). Two sizes show that the time grows linearly with the points.
// "Word报表" of a computed 10 000-point traverse, from the click to the saved
// file, with the progress panel painted as it goes.
#include "adjustment/datafiles.h"
#include "adjustment/forms/adjustmentform.h"
#include "ui/dialogs.h"
#include "ui/stringgrid.h"
#include "window_bench.h"

#include <QApplication>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

std::string TempName(const std::string& name) {
    return "/tmp/karbonel-bench-" + std::to_string(getpid()) + "-" + name;
}

// A data file of the kind with n points to be determined: every tenth name
// Chinese (GBK "点"), angles as d.mmss, sides and coordinates with 3 decimals.
const std::string& DataFile(const AdjustmentKind& kind, int n) {
    static std::map<std::pair<const AdjustmentKind*, int>, std::string> files;
    auto [it, fresh] = files.try_emplace({&kind, n});
    if (!fresh) return it->second;
    it->second = TempName(std::string(kind.className) + "-" + std::to_string(n) + ".txt");
    std::ofstream out(it->second, std::ios::binary);
    out << "\xB2\xE2\xCA\xD4\xB9\xA4\xB3\xCC,\xCB\xC4\xB5\xC8,A,B,2026-12-15\r\n" << n << "\r\n";
    // The texts of a row depend on the row only, so a row written twice reads
    // back the same and the saved file equals this one byte for byte.
    char line[128];
    auto write = [&](int row, bool known) {
        std::mt19937 random(static_cast<unsigned>(row * 2 + known));
        const char* name = row % 10 == 0 ? "\xB5\xE3" : "P";
        int size = 0;
        switch (kind.columns->kind) {
        case AdjustmentGridKind::AngleTraverse:
            size = known ? std::snprintf(line, sizeof line, "%s%d,%.3f,%.3f\r\n", name, row,
                                         3300000.0 + random() % 100000000 / 1000.0,
                                         38400000.0 + random() % 100000000 / 1000.0)
                         : std::snprintf(line, sizeof line, "%s%d,%d.%04d,%.3f\r\n", name, row,
                                         int(random() % 360), int(random() % 6000),
                                         random() % 300000 / 1000.0);
            break;
        case AdjustmentGridKind::CoordinateTraverse:
            size = std::snprintf(line, sizeof line, "%s%d,%.3f,%.3f,%.3f\r\n", name, row,
                                 3300000.0 + random() % 100000000 / 1000.0,
                                 38400000.0 + random() % 100000000 / 1000.0,
                                 random() % 1000000 / 1000.0);
            break;
        case AdjustmentGridKind::LevelLine:
            size = known
                       ? std::snprintf(line, sizeof line, "%s%d,%.3f\r\n", name, row,
                                       random() % 1000000 / 1000.0)
                       : std::snprintf(line, sizeof line, "%s%d,%.3f,%.3f\r\n", name, row,
                                       random() % 300000 / 1000.0, random() % 10000 / 1000.0 - 5.0);
            break;
        }
        out.write(line, size);
    };
    for (const AdjustmentRows& rows : kind.knownLines)
        for (int row = rows.first.at(n); row <= rows.last.at(n); ++row)
            write(row, true);
    for (int row = kind.observationLines.first.at(n); row <= kind.observationLines.last.at(n);
         ++row)
        write(row, false);
    return it->second;
}

template <typename Form> void BM_Import(benchmark::State& state) {
    Form form;
    const int n = static_cast<int>(state.range(0));
    const std::string& file = DataFile(form.kind(), n);
    for (auto _ : state) {
        ProjectTexts project;
        ReadAdjustmentDataFile(file, form.kind(), project, form.StringGrid1->grid());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <typename Form> void BM_Save(benchmark::State& state) {
    Form form;
    const int n = static_cast<int>(state.range(0));
    const std::string& file = DataFile(form.kind(), n);
    ProjectTexts project;
    ReadAdjustmentDataFile(file, form.kind(), project, form.StringGrid1->grid());
    const std::string out = TempName("saved.txt");
    for (auto _ : state)
        WriteAdjustmentDataFile(out, form.kind(), project, form.StringGrid1->grid());
    state.SetItemsProcessed(state.iterations() * n);
    std::ifstream a(file, std::ios::binary), b(out, std::ios::binary);
    const std::string original{std::istreambuf_iterator<char>(a), {}};
    const std::string saved{std::istreambuf_iterator<char>(b), {}};
    state.counters["same_bytes"] = original == saved ? 1 : 0;
    std::remove(out.c_str());
}

// From the command to the painted window: created, the file read into its
// grid, shown and painted once.
template <typename Form> void BM_OpenWithFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string& file = DataFile(Form().kind(), n);
    for (auto _ : state) {
        auto* form = new Form;
        ProjectTexts project;
        ReadAdjustmentDataFile(file, form->kind(), project, form->StringGrid1->grid());
        form->setProjectTexts(project);
        form->show();
        form->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        delete form;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// A straight traverse of n new points, 100 m legs, computed once.
template <typename Form> void BM_WordReport(benchmark::State& state) {
    auto* dialogs = new ScriptedDialogs;
    std::unique_ptr<Dialogs> previous = Dialogs::install(std::unique_ptr<Dialogs>(dialogs));
    const int n = static_cast<int>(state.range(0));
    Form form;
    Grid& g = form.StringGrid1->grid();
    g.setRowCount(n + 5);
    auto point = [&](int row, const std::string& name, const char* angle, const char* side,
                     long double y) {
        g.setCell(0, row, name);
        g.setCell(1, row, angle);
        g.setCell(2, row, side);
        if (y >= 0) {
            g.setCell(3, row, "0");
            g.setCell(4, row, std::to_string(static_cast<long long>(y)));
        }
    };
    point(1, "A", "", "", 0);
    point(2, "B", "180.0000", "100", 100);
    for (int p = 1; p <= n; ++p)
        point(p + 2, "P" + std::to_string(p), "180.0000", "100", -1);
    point(n + 3, "C", "180.0000", "", 100.0L * (n + 2));
    point(n + 4, "D", "", "", 100.0L * (n + 3));
    form.show();
    form.ToolButton6->click();
    QApplication::processEvents();
    const std::string target = TempName("report.docx");
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(target.c_str()); // no overwrite question
        dialogs->fileAnswers = {QString::fromStdString(target)};
        state.ResumeTiming();
        form.ToolButton8->click();
    }
    state.counters["messages"] = static_cast<double>(dialogs->shown.size()); // 0: no error
    state.SetItemsProcessed(state.iterations() * n);
    std::remove(target.c_str());
    Dialogs::install(std::move(previous));
}
BENCHMARK(BM_WordReport<TFormBJFH>)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(250000)->Arg(1000000)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_Import<TFormBJFH>)->Apply(Sizes);
BENCHMARK(BM_Import<TFormZBFH>)->Apply(Sizes);
BENCHMARK(BM_Import<TFormGCFH>)->Apply(Sizes);
BENCHMARK(BM_Save<TFormBJFH>)->Apply(Sizes);
BENCHMARK(BM_Save<TFormZBFH>)->Apply(Sizes);
BENCHMARK(BM_Save<TFormGCFH>)->Apply(Sizes);
BENCHMARK(BM_OpenWithFile<TFormBJFH>)->Apply(Sizes);
BENCHMARK(BM_OpenWithFile<TFormZBFH>)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv, [] {
        for (const AdjustmentKind* kind : AdjustmentKinds())
            for (int n : {250000, 1000000})
                std::remove(
                    TempName(std::string(kind->className) + "-" + std::to_string(n) + ".txt")
                        .c_str());
    });
}
