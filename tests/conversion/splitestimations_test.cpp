// The estimations from common points split over threads: the set to the
// last bit, the residual texts and the error (the first failing row in row
// order, with its cell) must be those of one core, on random common points
// with bad cells in random rows, in parts and windows of every size.
#include "conversion/planesimilarity.h"
#include "conversion/sevenparameters.h"
#include "core/numbers.h"

#include "../support/grid_rows.h"
#include "../support/split_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

// Texts that are not numbers, values the conversions fault on, and a blank (0).
const char* const kBadCells[] = {"x", "1,5", "1e4000", "1e300", "-1e300", "", "--2"};

// A random policy: 2 to 8 parts, the whole grid in one window or windows of 32
// to 500 rows.
ParallelPolicy RandomSplit(std::mt19937_64& rng) {
    const int workers = 2 + int(rng() % 7);
    return rng() % 2 ? SplitPolicy(workers) : SplitPolicy(workers, 32 + rng() % 469);
}

// Columns 1-6 of n rows: old and new coordinates, plane (x, y, H) or geodetic
// (B, L as d.mmss, H) as each side is; the new a few metres from the old where
// both sides are alike. Then a few bad cells in random rows.
Grid RandomCommonPoints(std::mt19937_64& rng, int n, bool oldGeodetic, bool newGeodetic,
                        int badCells) {
    Grid g(10, n + 1);
    std::uniform_real_distribution<double> x(3820000, 3870000), y(475000, 525000), h(0, 500),
        b(34.1, 34.5), l(113.5, 114.5), d(-3, 3), dd(-0.0001, 0.0001);
    const auto side = [](bool geodetic, double c1, double c2, double c3) {
        const int decimals = geodetic ? 9 : 4;
        return std::array<std::string, 3>{NumToStr(decimals, c1), NumToStr(decimals, c2),
                                          NumToStr(4, c3)};
    };
    for (int r = 1; r <= n; ++r) {
        g.setCell(0, r, "P" + std::to_string(r));
        const double c1 = oldGeodetic ? b(rng) : x(rng), c2 = oldGeodetic ? l(rng) : y(rng),
                     c3 = h(rng);
        const double shift = oldGeodetic ? dd(rng) : d(rng);
        const auto old = side(oldGeodetic, c1, c2, c3);
        const auto moved = oldGeodetic == newGeodetic
                               ? side(newGeodetic, c1 + shift, c2 - shift, c3 + d(rng))
                               : side(newGeodetic, newGeodetic ? b(rng) : x(rng),
                                      newGeodetic ? l(rng) : y(rng), h(rng));
        for (int c = 0; c < 3; ++c) {
            g.setCell(1 + c, r, old[c]);
            g.setCell(4 + c, r, moved[c]);
        }
    }
    for (int i = 0; i < badCells && n > 0; ++i)
        g.setCell(1 + int(rng() % 6), 1 + int(rng() % std::uint64_t(n)),
                  kBadCells[rng() % std::size(kBadCells)]);
    return g;
}

// The window's fields as typed (each kind reads the ones it has): Beijing 1954
// to Xi'an 1980 on meridian 114°, with height anomalies.
BetweenEllipsoidSettings Settings(const BetweenEllipsoidKind& kind) {
    return ReadBetweenEllipsoidSettings(kind, {"6378245", "6356863.0187730473", "114", "500000",
                                               "6378140", "6356755.2881575287", "114", "500000",
                                               "1.5", "-2.25"});
}

// What an estimation left: the values' bits, the grid's texts, the error.
struct Estimated {
    std::vector<std::string> bits;
    Rows rows;
    RunEnd end;
    bool operator==(const Estimated&) const = default;
};

Estimated SevenParameters(const BetweenEllipsoidKind& kind, const Grid& common,
                          const ParallelPolicy& policy) {
    Estimated e;
    Grid grid(common);
    const BetweenEllipsoidSettings s = Settings(kind);
    e.end = RunUnder(policy, [&] {
        const SevenParameterSet p = EstimateSevenParameters(kind, s, grid);
        for (const long double v : {p.DX, p.DY, p.DZ, p.WX, p.WY, p.WZ, p.K})
            e.bits.push_back(Bits(v));
    });
    // The residuals of the set the points give, or of a set near it when they give none.
    const SevenParameterSet near =
        SevenParametersFromTexts({"-25.3", "48.7", "12.9", "1.8", "-2.6", "3.1", "1.0000045"});
    const RunEnd residuals =
        RunUnder(policy, [&] { WriteSevenParameterResiduals(kind, s, near, grid); });
    e.bits.push_back(residuals.error + " " + std::to_string(residuals.errorRow) + " " +
                     std::to_string(residuals.errorCol));
    e.rows = DataRows(grid);
    return e;
}

Estimated PlaneSimilarity(const Grid& common, const ParallelPolicy& policy) {
    Estimated e;
    Grid grid(common);
    e.end = RunUnder(policy, [&] {
        const PlaneSimilarityFit fit = FitPlaneSimilarity(grid);
        for (const long double v :
             {fit.a, fit.b, fit.set.Dx, fit.set.Dy, fit.set.T, fit.set.K, fit.set.Dh})
            e.bits.push_back(Bits(v));
        for (const long double v : fit.residuals)
            e.bits.push_back(Bits(v));
        e.bits.push_back("shown");
        for (const std::string& text : EstimatePlaneSimilarity(grid))
            e.bits.push_back(text);
    });
    e.rows = DataRows(grid);
    return e;
}

} // namespace

TEST(SplitEstimations, SevenParametersAndResidualsAsOnOneCore) {
    std::mt19937_64 rng(2202);
    for (const BetweenEllipsoidKind* kind :
         {&kPlaneToPlane, &kGeodeticToPlane, &kPlaneToGeodetic, &kGeodeticToGeodetic}) {
        for (int trial = 0; trial < 12; ++trial) {
            const int n = 1 + int(rng() % 1500);
            const Grid common = RandomCommonPoints(
                rng, n, kind->oldSide == CoordinateSide::Geodetic,
                kind->newSide == CoordinateSide::Geodetic, trial % 3 == 0 ? 0 : int(rng() % 4));
            const ParallelPolicy split = RandomSplit(rng);
            ASSERT_EQ(SevenParameters(*kind, common, split),
                      SevenParameters(*kind, common, kOneCore))
                << kind->window << " trial " << trial << ", " << n << " rows, " << split.workers
                << " parts, window " << split.window;
        }
    }
}

TEST(SplitEstimations, PlaneSimilarityAsOnOneCore) {
    std::mt19937_64 rng(2203);
    for (int trial = 0; trial < 30; ++trial) {
        const int n = 1 + int(rng() % 2000);
        const Grid common =
            RandomCommonPoints(rng, n, false, false, trial % 3 == 0 ? 0 : int(rng() % 4));
        const ParallelPolicy split = RandomSplit(rng);
        ASSERT_EQ(PlaneSimilarity(common, split), PlaneSimilarity(common, kOneCore))
            << "trial " << trial << ", " << n << " rows, " << split.workers << " parts, window "
            << split.window;
    }
}
