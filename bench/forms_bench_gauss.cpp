// "转换计算" of the Gauss windows on a million rows: the computation alone on
// Grids, and the real window (offscreen) with its click, the one view refresh
// and the repaint that follows.
#include "conversion/forms/gaussforms.h"
#include "conversion/gauss.h"
#include "core/numbers.h"
#include "ui/stringgrid.h"
#include "window_bench.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kRows = 1000000;

long double Minutes(std::mt19937& random) {
    return static_cast<long double>(random() % 60) / 100;
}
long double Seconds(std::mt19937& random) { // three decimals
    return static_cast<long double>(random() % 60000) / 1e7L;
}

// A million points around 33°N, 116°E: B, L as d.mmss, or their x, y on
// Krassovsky with central meridian 117 and Y constant 500000.
void FillGeodetic(Grid& grid) {
    std::mt19937 random(1);
    Grid::Batch batch(grid);
    grid.setRowCount(kRows + 1);
    char name[16];
    for (int r = 1; r <= kRows; ++r) {
        grid.setCell(0, r, std::string_view(name, std::snprintf(name, sizeof name, "P%d", r)));
        grid.setCell(1, r, NumToStr(7, 30 + random() % 6 + Minutes(random) + Seconds(random)));
        grid.setCell(2, r, NumToStr(7, 115 + random() % 3 + Minutes(random) + Seconds(random)));
    }
}

const GaussFieldTexts kFields{.a = "6378245.0000000000",
                              .b = "6356863.0187730473",
                              .meridian = "117",
                              .yConstant = "500000",
                              .meridian2 = "120",
                              .yConstant2 = "500000"};

// The input of each conversion: geodetic for the forward, plane for the others.
const Grid& Input(GaussConversion kind) {
    static const Grid geodetic = [] {
        Grid g(3);
        FillGeodetic(g);
        return g;
    }();
    static const Grid plane = [] {
        Grid g(3);
        GaussConvert(GaussConversion::Forward, ReadGaussSettings(GaussConversion::Forward, kFields),
                     geodetic, g);
        return g;
    }();
    return kind == GaussConversion::Forward ? geodetic : plane;
}

// Each conversion once (kind 0 forward, 1 inverse, 2 zone change), three rounds.
void EveryKind(benchmark::internal::Benchmark* b) {
    for (const GaussConversion kind :
         {GaussConversion::Forward, GaussConversion::Inverse, GaussConversion::ZoneChange})
        b->Arg(static_cast<int>(kind));
    b->ArgName("kind")->Unit(benchmark::kMillisecond)->Iterations(3);
}

void BM_GaussConvertGrid(benchmark::State& state) {
    const auto kind = static_cast<GaussConversion>(state.range(0));
    const Grid& input = Input(kind);
    Grid output(3);
    for (auto _ : state)
        GaussConvert(kind, ReadGaussSettings(kind, kFields), input, output);
    state.counters["rows"] = output.rowCount() - 1;
}
BENCHMARK(BM_GaussConvertGrid)->Apply(EveryKind);

std::unique_ptr<GaussForm> OpenForm(GaussConversion kind) {
    switch (kind) {
    case GaussConversion::Forward:
        return std::make_unique<TFormGSZS>(nullptr);
    case GaussConversion::Inverse:
        return std::make_unique<TFormGSFS>(nullptr);
    case GaussConversion::ZoneChange:
        break;
    }
    return std::make_unique<TFormZBHD>(nullptr);
}

// The user's click on "转换计算" in a shown window holding a million rows,
// until the window has repainted.
void BM_WindowConvert(benchmark::State& state) {
    const auto kind = static_cast<GaussConversion>(state.range(0));
    std::unique_ptr<GaussForm> form = OpenForm(kind);
    form->EditLL->setText("117");
    if (form->EditLL2) form->EditLL2->setText("120");
    const Grid& input = Input(kind);
    {
        Grid& grid = form->StringGrid1->grid();
        Grid::Batch batch(grid);
        grid.setRowCount(input.rowCount());
        for (int r = 1; r < input.rowCount(); ++r)
            for (int c = 0; c < 3; ++c)
                grid.setCell(c, r, input.cell(c, r));
    }
    form->show();
    QApplication::processEvents();
    for (auto _ : state) {
        form->ToolButton6->click();
        form->repaint();
        QApplication::processEvents();
    }
    state.counters["rows"] = form->StringGrid2->rowCount() - 1;
    state.counters["ok"] = form->StringGrid2->cell(0, kRows) == QStringLiteral("P%1").arg(kRows);
}
BENCHMARK(BM_WindowConvert)->Apply(EveryKind);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
