// The drawing window with a survey drawing of 200 000 entities: reading the
// DXF, opening it in the window (read, snap index, first paint), a snap query
// per mouse move, a repaint after a zoom, and saving it as DXF R2000.
#include "cad/dxf.h"
#include "cad/forms/drawingview.h"
#include "cad/forms/drawingwindow.h"
#include "cad/snapindex.h"
#include "window_bench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <random>

namespace {

constexpr int kEntities = 200000;

// Points with their labels and marks, survey lines and polylines, as a
// topographic drawing holds them, over a 10 km square.
const Drawing& SurveyDrawing() {
    static const Drawing d = [] {
        Drawing d;
        d.layers.push_back({"控制点", 1, "CONTINUOUS"});
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> x(500000, 510000), y(3400000, 3410000);
        for (int i = 0; i < kEntities; ++i) {
            Entity e;
            const double px = x(rng), py = y(rng);
            switch (i % 5) {
            case 0:
                e.kind = EntityKind::Point;
                e.layer = "控制点";
                e.points = {{px, py, 12.5}};
                break;
            case 1:
                e.kind = EntityKind::Text;
                e.points = {{px, py, 0}};
                e.text = "J";
                e.text += std::to_string(i); // (one += at a time: GCC 12 -O3 warns on a + chain)
                e.text += "测站";
                e.height = 3;
                break;
            case 2:
                e.kind = EntityKind::Circle;
                e.points = {{px, py, 0}};
                e.radius = 0.5;
                break;
            case 3:
                e.kind = EntityKind::Line;
                e.points = {{px, py, 0}, {px + 20, py + 5, 0}};
                break;
            default:
                e.kind = EntityKind::LwPolyline;
                e.points = {{px, py, 0}, {px + 10, py, 0}, {px + 10, py + 10, 0}};
                break;
            }
            d.entities.push_back(std::move(e));
        }
        return d;
    }();
    return d;
}

const std::string& SurveyFile() {
    static const std::string path = [] {
        const std::string p = QDir::tempPath().toStdString() + "/karbonel_bench_200k.dxf";
        WriteDxf(SurveyDrawing(), p);
        return p;
    }();
    return path;
}

void BM_ReadDxf200k(benchmark::State& state) {
    const std::string& path = SurveyFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadDxf(path).entities.size());
}
BENCHMARK(BM_ReadDxf200k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteDxf200k(benchmark::State& state) {
    const std::string path = QDir::tempPath().toStdString() + "/karbonel_bench_out.dxf";
    for (auto _ : state)
        WriteDxf(SurveyDrawing(), path);
}
BENCHMARK(BM_WriteDxf200k)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the File menu's open to the drawing on screen.
void BM_OpenInWindow200k(benchmark::State& state) {
    const QString path = QString::fromStdString(SurveyFile());
    DrawingWindow w;
    w.resize(1400, 900);
    w.show();
    for (auto _ : state) {
        w.openFile(path);
        w.View->grab(); // the first paint
    }
}
BENCHMARK(BM_OpenInWindow200k)->Unit(benchmark::kMillisecond)->Iterations(3);

// One mouse move while a point is asked for: the snap query and the marker.
void BM_SnapPerMouseMove200k(benchmark::State& state) {
    DrawingWindow w;
    w.resize(1400, 900);
    w.show();
    w.drawing() = SurveyDrawing();
    w.View->setDrawing(&w.drawing());
    w.View->grab();
    w.View->startPicking(std::nullopt);
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> sx(0, 1400), sy(0, 800);
    for (auto _ : state) {
        const QPointF at(sx(rng), sy(rng));
        QMouseEvent move(QEvent::MouseMove, at, w.View->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w.View, &move);
        benchmark::DoNotOptimize(w.View->snapMarker());
    }
}
BENCHMARK(BM_SnapPerMouseMove200k)->Unit(benchmark::kMicrosecond);

void BM_SnapIndexQuery200k(benchmark::State& state) {
    SnapIndex index;
    index.rebuild(SurveyDrawing());
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> x(500000, 510000), y(3400000, 3410000);
    for (auto _ : state)
        benchmark::DoNotOptimize(index.nearest(x(rng), y(rng), 5));
}
BENCHMARK(BM_SnapIndexQuery200k)->Unit(benchmark::kMicrosecond);

// A full repaint of all 200 000 entities (zoomed to the whole drawing), as after a zoom.
void BM_RepaintWholeDrawing200k(benchmark::State& state) {
    DrawingWindow w;
    w.resize(1400, 900);
    w.show();
    w.drawing() = SurveyDrawing();
    w.View->setDrawing(&w.drawing());
    for (auto _ : state) {
        w.View->drawingChanged();
        w.View->grab();
    }
}
BENCHMARK(BM_RepaintWholeDrawing200k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Point blocks (a circle and two attributes) in a 100 by 100 grid, their
// block holding ten inserts of itself or not: a block inside itself is
// drawn once, so both paint in about the same time.
Drawing PointBlocks(bool selfInserting) {
    Drawing d;
    Block point{"GC", {0, 0, 0}, {}};
    Entity circle;
    circle.kind = EntityKind::Circle;
    circle.points = {{0, 0, 0}};
    circle.radius = 0.5;
    point.entities.push_back(circle);
    for (int i = 0; i < 10 && selfInserting; ++i) {
        Entity self;
        self.kind = EntityKind::Insert;
        self.block = "GC";
        self.points = {{0.1 * i, 0, 0}};
        point.entities.push_back(self);
    }
    d.blocks.push_back(point);
    for (int i = 0; i < 10000; ++i) {
        Entity e;
        e.kind = EntityKind::Insert;
        e.block = "GC";
        const double x = 500000 + 10.0 * (i % 100), y = 3400000 + 10.0 * (i / 100);
        e.points = {{x, y, 12.5}};
        for (const char* tag : {"点名", "高程"}) {
            Entity a;
            a.kind = EntityKind::Attribute;
            a.tag = tag;
            a.text = "J" + std::to_string(i);
            a.points = {{x + 0.8, y + (a.tag == "点名" ? 0.3 : -1.5), 12.5}};
            a.height = 1.5;
            e.attributes.push_back(a);
        }
        d.entities.push_back(std::move(e));
    }
    return d;
}

void BM_PaintPointBlocks(benchmark::State& state) {
    DrawingWindow w;
    w.resize(1400, 900);
    w.show();
    w.drawing() = PointBlocks(state.range(0) != 0);
    w.View->setDrawing(&w.drawing());
    for (auto _ : state) {
        w.View->drawingChanged();
        w.View->grab();
    }
}
BENCHMARK(BM_PaintPointBlocks)
    ->ArgName("selfInserting")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen"); // whatever the environment says
    return RunWindowBenchmarks(argc, argv);
}
