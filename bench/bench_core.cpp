// Cost per call of the geodetic routines, and of PROJ's default transverse
// Mercator per point on the same points, for comparison.
#include "core/fpguard.h"
#include "core/geodesy.h"
#include "core/numbers.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

// Semi-major and semi-minor axes in metres, written into GlobalA and GlobalB so that every
// geodetic call timed here works on the same ellipsoid.
constexpr long double kKrassovskyA = 6378245.0L;
constexpr long double kKrassovskyB = 6356863.0187730473L;
// Central meridian in degrees. Points keep l relative to it, and the calls that want an absolute
// longitude (BLHtoXYZ below, PROJ's lon_0) add it back.
constexpr long double kMeridian = 117.0L;
// Each timed iteration walks all 4096 points, and items processed counts points, so the reported
// rate is per call.
constexpr std::size_t kPoints = 4096;

// B, l and H are drawn at random; x and y are derived from them through BLtoXY, so the inverse
// routines and PROJ's inverse get plane coordinates that belong to real points.
struct Point {
    long double B, l; // degrees, l from the central meridian
    long double x, y; // Gauss plane, metres
    long double H;
};

// Points of one 6° zone on the Krassovsky ellipsoid, 18° to 54° north.
const std::vector<Point>& Points() {
    // Built on the first call only. It sets the ellipsoid itself because BLtoXY runs here, before
    // any benchmark has called SetKrassovsky.
    static const std::vector<Point> points = [] {
        GlobalA = kKrassovskyA;
        GlobalB = kKrassovskyB;
        // The fixed seed makes every run measure the same 4096 points.
        std::mt19937_64 rng(42);
        // l within ±3° keeps every point inside one 6° zone around kMeridian; heights range from 0
        // to 3000 m.
        std::uniform_real_distribution<double> lat(18.0, 54.0), lon(-3.0, 3.0), h(0.0, 3000.0);
        std::vector<Point> v(kPoints);
        for (Point& p : v) {
            p.B = lat(rng);
            p.l = lon(rng);
            p.H = h(rng);
            const XY xy = BLtoXY(p.B, p.l);
            p.x = xy.x;
            p.y = xy.y;
        }
        return v;
    }();
    return points;
}

// GlobalA and GlobalB are shared state, so each timed loop sets them again before it starts, and
// ClearFpFaults is called at the same moment.
void SetKrassovsky() {
    GlobalA = kKrassovskyA;
    GlobalB = kKrassovskyB;
    ClearFpFaults();
}

// Runs `call` once per point per iteration and counts the points.
template <typename Call> void PerPoint(benchmark::State& state, Call call) {
    // Points() is called before SetKrassovsky, so a first call that builds the points cannot leave
    // other settings behind for the timed loop.
    const std::vector<Point>& points = Points();
    SetKrassovsky();
    // DoNotOptimize keeps every result alive, so a call whose value is unused is still timed.
    for (auto _ : state) {
        for (const Point& p : points)
            benchmark::DoNotOptimize(call(p));
    }
    // For example, 200 iterations give 200 × 4096 = 819 200 items.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * points.size()));
}

void BM_DmsToDeg(benchmark::State& state) {
    PerPoint(state, [](const Point& p) { return DmsToDeg(p.B); });
}
void BM_DegToDms(benchmark::State& state) {
    PerPoint(state, [](const Point& p) { return DegToDms(p.B); });
}
void BM_DegToDmsText(benchmark::State& state) {
    PerPoint(state, [](const Point& p) { return DegToDmsText(3, p.B); });
}
void BM_XYtoBL(benchmark::State& state) {
    PerPoint(state, [](const Point& p) { return XYtoBL(p.x, p.y); });
}
void BM_BLtoXY(benchmark::State& state) {
    PerPoint(state, [](const Point& p) { return BLtoXY(p.B, p.l); });
}
void BM_BLHtoXYZ(benchmark::State& state) {
    // BLHtoXYZ is given the absolute longitude, which is the offset l plus 117°.
    PerPoint(state, [](const Point& p) { return BLHtoXYZ(p.B, p.l + kMeridian, p.H); });
}
void BM_XYZtoBLH(benchmark::State& state) {
    // Cartesian coordinates of the points, made once.
    static const std::vector<XYZ> cartesian = [] {
        // The cartesian coordinates are made once, outside any timing, and need the ellipsoid set
        // before BLHtoXYZ runs.
        SetKrassovsky();
        std::vector<XYZ> v;
        for (const Point& p : Points())
            v.push_back(BLHtoXYZ(p.B, p.l, p.H));
        return v;
    }();
    // The ellipsoid is set again here because the static initializer above runs only on the first
    // call.
    SetKrassovsky();
    for (auto _ : state) {
        for (const XYZ& c : cartesian)
            benchmark::DoNotOptimize(XYZtoBLH(c.X, c.Y, c.Z));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cartesian.size()));
}
void BM_Azimuth(benchmark::State& state) {
    // For the second point, the first point's coordinates are swapped; this only gives each call
    // two different points.
    PerPoint(state, [](const Point& p) { return Azimuth(p.x, p.y, p.y, p.x); });
}
void BM_NumToStr(benchmark::State& state) {
    PerPoint(state, [](const Point& p) { return NumToStr(3, p.x); });
}
void BM_StrToNum(benchmark::State& state) {
    // The texts are the NumToStr output of the same x values, built once, so the loop times
    // parsing alone.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> v;
        for (const Point& p : Points())
            v.push_back(NumToStr(3, p.x));
        return v;
    }();
    for (auto _ : state) {
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(StrToNum(t));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}

// PROJ's tmerc (its default algorithm) on the same ellipsoid and meridian,
// scale 1, no false easting; radians in, metres out.
class Proj {
public:
    // If proj_create fails, pj_ stays null; ProjPerPoint checks this through get() before it uses
    // it.
    Proj() {
        context_ = proj_context_create();
        pj_ = proj_create(context_,
                          "+proj=tmerc +lat_0=0 +lon_0=117 +k=1 +x_0=0 +y_0=0 +ellps=krass");
    }
    // The PJ is destroyed before the context it was created in.
    ~Proj() {
        proj_destroy(pj_);
        proj_context_destroy(context_);
    }
    PJ* get() const { return pj_; }

private:
    PJ_CONTEXT* context_;
    PJ* pj_;
};

// Builds PROJ's input from the shared points and checks the first point against the Gauss values.
// Only then does it time whole-array transforms.
void ProjPerPoint(benchmark::State& state, PJ_DIRECTION direction) {
    Proj proj;
    if (!proj.get()) {
        state.SkipWithError("PROJ could not create tmerc");
        return;
    }
    std::vector<PJ_COORD> input;
    for (const Point& p : Points()) {
        // Forward input is longitude and latitude in radians (lam, phi). Inverse input puts the
        // Gauss y (easting) first and the Gauss x (northing) second.
        input.push_back(direction == PJ_FWD ? proj_coord(proj_torad(double(p.l + kMeridian)),
                                                         proj_torad(double(p.B)), 0, 0)
                                            : proj_coord(double(p.y), double(p.x), 0, 0));
    }
    // Same points, same results: PROJ reads radians here (it does for a bare
    // "+proj=" string) and agrees with the Gauss projection to a millimetre.
    const PJ_COORD check = proj_trans(proj.get(), direction, input.front());
    const Point& first = Points().front();
    // Forward errors are already in metres. Inverse errors are in degrees and are scaled by about
    // 111 000 m per degree, so 1e-3 m allows roughly 9e-9°.
    const double error =
        direction == PJ_FWD ? std::hypot(check.xy.x - double(first.y), check.xy.y - double(first.x))
                            : std::hypot(proj_todeg(check.lp.lam) - double(first.l + kMeridian),
                                         proj_todeg(check.lp.phi) - double(first.B)) *
                                  111000;
    // Written as !(error < 1e-3) so that a NaN error is also rejected.
    if (!(error < 1e-3)) {
        state.SkipWithError("PROJ disagrees with the Gauss projection");
        return;
    }
    // Allocated once. Each iteration copies input back into it, because the previous transform
    // overwrote it, and that copy is part of the timed cost.
    std::vector<PJ_COORD> work(input.size());
    for (auto _ : state) {
        work = input; // proj_trans_array works in place
        proj_trans_array(proj.get(), direction, work.size(), work.data());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_ProjTmercForward(benchmark::State& state) {
    ProjPerPoint(state, PJ_FWD);
}
void BM_ProjTmercInverse(benchmark::State& state) {
    ProjPerPoint(state, PJ_INV);
}

} // namespace

BENCHMARK(BM_DmsToDeg);
BENCHMARK(BM_DegToDms);
BENCHMARK(BM_DegToDmsText);
BENCHMARK(BM_XYtoBL);
BENCHMARK(BM_BLtoXY);
BENCHMARK(BM_BLHtoXYZ);
BENCHMARK(BM_XYZtoBLH);
BENCHMARK(BM_Azimuth);
BENCHMARK(BM_StrToNum);
BENCHMARK(BM_NumToStr);
BENCHMARK(BM_ProjTmercForward);
BENCHMARK(BM_ProjTmercInverse);

BENCHMARK_MAIN();
