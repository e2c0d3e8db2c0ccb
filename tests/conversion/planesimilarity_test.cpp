/*
 * Checks the four-parameter plane similarity. EstimatePlaneSimilarity fits shift, rotation and
 * scale on the common-point grid (name, old x y H, new x y H in columns 0 to 6), writes residuals
 * into columns 7 to 9 and returns the parameters as display texts. ParseFourParameters turns such
 * texts into a set that TransformPoints applies to a four-column point grid, and
 * FormatFourParameters goes the other way. A separate normal-equation solver checks the fit on
 * noisy data. The failure cases check that a refused fit leaves the residual columns alone and
 * that a bad cell names its place.
 */
#include "conversion/planesimilarity.h"

#include "core/errors.h"
#include "core/numbers.h"
#include "grid/cellerror.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>; // name, old x y H, new x y H

// A grid of `cols` columns with the given data rows.
Grid GridOf(int cols, const std::vector<Row>& rows) {
    // Row 0 is left for the header, so data row r lands on grid row r + 1 and the grid has one row
    // more than the data.
    Grid grid(cols, static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.setCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    return grid;
}

// The common-point grid (10 columns) and a point grid (4) as the window has them.
Grid CommonPoints(const std::vector<Row>& rows) {
    return GridOf(10, rows);
}
Grid Points(const std::vector<Row>& rows) {
    return GridOf(4, rows);
}

// Collects the residual columns 7 to 9 of every data row in row order, skipping header row 0, so
// two points give six texts.
std::vector<std::string> Residuals(const Grid& grid) {
    std::vector<std::string> texts;
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 7; c < 10; ++c)
            texts.emplace_back(grid.cell(c, r));
    return texts;
}

Row RowOf(const Grid& grid, int r) {
    Row row;
    for (int c = 0; c < grid.colCount(); ++c)
        row.emplace_back(grid.cell(c, r));
    return row;
}

FourParameterTexts Parameters(const char* dx, const char* dy, const char* t, const char* k,
                              const char* dh) {
    return {dx, dy, t, k, dh};
}

} // namespace

// Old A→B runs along +x and new A→B along +y over the same 100 m, so the fit is a 90° turn (90 ×
// 3600 = 324000″) with K = 1. A sits at the old origin, which puts the shift at its new place
// (1000, 2000).
TEST(PlaneSimilarity, WorkedExampleEstimatesAndApplies) {
    Grid common = CommonPoints(
        {{"A", "0", "0", "0", "1000", "2000", "0"}, {"B", "100", "0", "0", "1000", "2100", "0"}});
    const FourParameterTexts shown = EstimatePlaneSimilarity(common);
    EXPECT_EQ(shown, Parameters("1000.000000", "2000.000000", "324000.0000000000", "1.0000000000",
                                "0.0000"));
    // Two points give four equations for four unknowns, so all six residuals are zero.
    EXPECT_EQ(Residuals(common), std::vector<std::string>(6, "0.0000"));

    const Grid in = Points({{"P", "50", "0", ""}});
    Grid out(4);
    // With a = 0 and b = 1, P(50, 0) goes to x = 1000 + 0·50 − 1·0 = 1000 and y = 2000 + 1·50 +
    // 0·0 = 2050; the blank H reads 0 and Dh is 0.
    TransformPoints(ParseFourParameters(shown, kPlaneSimilarityDisplay), in, out);
    EXPECT_EQ(RowOf(out, 1), (Row{"P", "1000.0000", "2050.0000", "0.0000"}));
}

TEST(PlaneSimilarity, IdenticalSystemsGiveTheIdentity) {
    Grid common =
        CommonPoints({{"A", "3300100.5", "500200.25", "12", "3300100.5", "500200.25", "12"},
                      {"B", "3300900", "500950", "30", "3300900", "500950", "30"},
                      {"C", "3300400", "501700", "8", "3300400", "501700", "8"}});
    // Equal old and new coordinates give zero shifts, zero rotation and K = 1, even with
    // coordinates near 3.3 million.
    EXPECT_EQ(EstimatePlaneSimilarity(common),
              Parameters("0.000000", "0.000000", "0.0000000000", "1.0000000000", "0.0000"));
}

TEST(PlaneSimilarity, RotationIsFoldedIntoPlusMinus180Degrees) {
    // Old direction +x; the new direction decides the rotation.
    const struct {
        const char* newX;
        const char* newY;
        int sign;
    } cases[] = {
        {"-100", "0", +1},      // exactly 180°: +648000
        {"-100", "-0.001", -1}, // just over 180°: negative
        {"-100", "0.001", +1},  // just under 180°
        {"0", "-100", -1},      // 270° is −90°
    };
    for (const auto& c : cases) {
        Grid common = CommonPoints(
            {{"A", "0", "0", "0", "0", "0", "0"}, {"B", "100", "0", "0", c.newX, c.newY, "0"}});
        const FourParameterTexts shown = EstimatePlaneSimilarity(common);
        const long double t = StrToNum(shown[2]);
        // The rotation text is in arcseconds, and 648000″ is 180°; every case must land in
        // (−648000, 648000].
        EXPECT_EQ(t < 0 ? -1 : +1, c.sign) << c.newY;
        EXPECT_LE(t, 648000.0L);
        EXPECT_GT(t, -648000.0L);
    }
    Grid half = CommonPoints(
        {{"A", "0", "0", "0", "0", "0", "0"}, {"B", "100", "0", "0", "-100", "0", "0"}});
    // The upper bound is kept: a half turn is +648000, never −648000.
    EXPECT_EQ(EstimatePlaneSimilarity(half)[2], "648000.0000000000");
}

// The same model solved independently: normal equations of the four unknowns
// (Dx, Dy, a, b) on raw coordinates, by Gaussian elimination.
struct Reference {
    long double dx, dy, a, b;
};

// Builds the 4×5 augmented normal matrix by adding each observation row's outer product and its
// product with the observation. It then solves by forward elimination with partial pivoting and
// back substitution.
Reference NormalEquations(const std::vector<std::array<long double, 4>>& pts) {
    long double n[4][5] = {};
    const auto add = [&](const std::array<long double, 4>& row, long double obs) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                n[i][j] += row[i] * row[j];
            n[i][4] += row[i] * obs;
        }
    };
    for (const auto& p : pts) { // p: x′, y′, x, y
        // Model: x = Dx + a·x′ − b·y′ and y = Dy + b·x′ + a·y′, one observation row per
        // coordinate.
        add({1, 0, p[0], -p[1]}, p[2]);
        add({0, 1, p[1], p[0]}, p[3]);
    }
    for (int k = 0; k < 4; ++k) {
        // The row with the largest entry in column k is swapped up before eliminating below it, so
        // a tiny pivot is not divided by when a larger one exists.
        int pivot = k;
        for (int i = k + 1; i < 4; ++i)
            if (std::fabs(n[i][k]) > std::fabs(n[pivot][k])) pivot = i;
        for (int j = 0; j < 5; ++j)
            std::swap(n[k][j], n[pivot][j]);
        for (int i = k + 1; i < 4; ++i) {
            const long double f = n[i][k] / n[k][k];
            for (int j = k; j < 5; ++j)
                n[i][j] -= f * n[k][j];
        }
    }
    long double x[4];
    for (int i = 3; i >= 0; --i) {
        long double s = n[i][4];
        for (int j = i + 1; j < 4; ++j)
            s -= n[i][j] * x[j];
        x[i] = s / n[i][i];
    }
    return {x[0], x[1], x[2], x[3]};
}

// Sixty points near (30000, 40000) are moved by a known shift, a 0.0123 rad turn and a scale, plus
// 2 cm noise; heights differ by exactly 12.5 − 10 = 2.5.
TEST(PlaneSimilarity, NoisyFitEqualsIndependentLeastSquares) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-2000, 2000);
    std::normal_distribution<double> noise(0, 0.02);
    const long double k = 1.000012L;
    const long double t = 0.0123L; // radians
    std::vector<Row> rows;
    std::vector<std::array<long double, 4>> pts;
    for (int i = 0; i < 60; ++i) {
        const long double x1 = 30000 + spread(random);
        const long double y1 = 40000 + spread(random);
        const long double x = 1234.5L + k * std::cos(t) * x1 - k * std::sin(t) * y1 + noise(random);
        const long double y =
            -876.25L + k * std::sin(t) * x1 + k * std::cos(t) * y1 + noise(random);
        // Coordinates are stored as 4-decimal texts, so both solvers see the same rounded values.
        rows.push_back({"P" + std::to_string(i), NumToStr(4, x1), NumToStr(4, y1), "10",
                        NumToStr(4, x), NumToStr(4, y), "12.5"});
        // What the cells hold, read without the program's own parser.
        pts.push_back({std::strtold(rows.back()[1].c_str(), nullptr),
                       std::strtold(rows.back()[2].c_str(), nullptr),
                       std::strtold(rows.back()[4].c_str(), nullptr),
                       std::strtold(rows.back()[5].c_str(), nullptr)});
    }
    const Grid common = CommonPoints(rows);
    const PlaneSimilarityFit fit = FitPlaneSimilarity(common);
    const Reference ref = NormalEquations(pts);
    const auto near = [](long double got, long double want) {
        return std::fabs(got - want) <= 1e-9L * std::fabs(want);
    };
    EXPECT_TRUE(near(fit.a, ref.a)) << static_cast<double>(fit.a - ref.a);
    EXPECT_TRUE(near(fit.b, ref.b)) << static_cast<double>(fit.b - ref.b);
    EXPECT_TRUE(near(fit.set.Dx, ref.dx)) << static_cast<double>(fit.set.Dx - ref.dx);
    EXPECT_TRUE(near(fit.set.Dy, ref.dy)) << static_cast<double>(fit.set.Dy - ref.dy);
    // K and T come from a and b as the length and angle of (a, b); T is in radians here, unlike
    // the displayed arcseconds.
    EXPECT_TRUE(near(fit.set.K, std::hypot(ref.a, ref.b)));
    EXPECT_TRUE(near(fit.set.T, std::atan2(ref.b, ref.a)));
    EXPECT_NEAR(static_cast<double>(fit.set.Dh), 2.5, 1e-15);
    // Residuals are computed minus given, with the unrounded parameters.
    ASSERT_EQ(fit.residuals.size(), pts.size() * 3);
    // Each point's residuals sit at 3·i (x) and 3·i + 1 (y); the height residual is not checked
    // here.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const auto& p = pts[i];
        EXPECT_NEAR(static_cast<double>(fit.residuals[3 * i]),
                    static_cast<double>(ref.dx + ref.a * p[0] - ref.b * p[1] - p[2]), 1e-8);
        EXPECT_NEAR(static_cast<double>(fit.residuals[3 * i + 1]),
                    static_cast<double>(ref.dy + ref.b * p[0] + ref.a * p[1] - p[3]), 1e-8);
    }
}

TEST(PlaneSimilarity, EmptyRowIsAPointAtTheOrigin) {
    const std::vector<Row> points = {{"A", "10", "20", "1", "110", "220", "2"},
                                     {"B", "50", "-30", "3", "152", "-28", "5"}};
    // A data row with no cells reads as a nameless point at (0, 0, 0). It fits the same as the
    // zero row, gets residuals written, and shifts the result compared with leaving it out.
    Grid withEmpty = CommonPoints({points[0], points[1], {}});
    Grid withZeros = CommonPoints({points[0], points[1], {"", "0", "0", "0", "0", "0", "0"}});
    Grid withoutIt = CommonPoints(points);
    const FourParameterTexts shown = EstimatePlaneSimilarity(withEmpty);
    EXPECT_EQ(shown, EstimatePlaneSimilarity(withZeros));
    EXPECT_EQ(Residuals(withEmpty), Residuals(withZeros));
    EXPECT_NE(withEmpty.cell(7, 3), "");
    EXPECT_NE(shown, EstimatePlaneSimilarity(withoutIt));
}

TEST(PlaneSimilarity, TwoDistinctPointsFitExactly) {
    Grid common = CommonPoints(
        {{"A", "3312345.678", "498765.432", "45.1", "3312011.102", "498999.917", "46.3"},
         {"B", "3313555.5", "500100.75", "50.7", "3313230.875", "500324.33", "51.9"}});
    EstimatePlaneSimilarity(common);
    // Rounding can leave a tiny negative residual, which shows as "-0.0000".
    for (const std::string& r : Residuals(common))
        EXPECT_TRUE(r == "0.0000" || r == "-0.0000") << r;
}

// One point, coinciding old points or coinciding new points give ArithmeticError, and a non-number
// gives ConversionError. In every case the "keep" texts preset in columns 7 to 9 must survive, so
// a failed estimate writes no residual.
TEST(PlaneSimilarity, DegenerateOrBadInputWritesNothing) {
    const struct {
        const char* what;
        std::vector<Row> rows;
        bool conversion;
    } cases[] = {
        {"one data row", {{"A", "1", "2", "3", "4", "5", "6"}}, false},
        {"all old points equal",
         {{"A", "1", "2", "0", "4", "5", "0"}, {"B", "1", "2", "0", "7", "9", "0"}},
         false},
        {"all new points equal",
         {{"A", "1", "2", "0", "4", "5", "0"}, {"B", "8", "3", "0", "4", "5", "0"}},
         false},
        {"not a number",
         {{"A", "1", "2", "0", "4", "5", "0"}, {"B", "8", "3", "0", "4x", "5", "0"}},
         true},
    };
    for (const auto& c : cases) {
        Grid common = CommonPoints(c.rows);
        for (int r = 1; r < common.rowCount(); ++r)
            for (int col = 7; col < 10; ++col)
                common.setCell(col, r, "keep");
        if (c.conversion) {
            EXPECT_THROW(EstimatePlaneSimilarity(common), ConversionError) << c.what;
            // ErrorCell's grid pointer must equal the address of the grid passed in, with the
            // column and row of the bad text.
            try { // the error names its cell: new x of the second point
                EstimatePlaneSimilarity(common);
            } catch (const ConversionError& e) {
                ASSERT_NE(ErrorCell(e), nullptr);
                EXPECT_EQ(ErrorCell(e)->grid, &common);
                EXPECT_EQ(ErrorCell(e)->col, 4);
                EXPECT_EQ(ErrorCell(e)->row, 2);
            }
        } else
            EXPECT_THROW(EstimatePlaneSimilarity(common), ArithmeticError) << c.what;
        for (const std::string& r : Residuals(common))
            EXPECT_EQ(r, "keep") << c.what;
    }
}

TEST(PlaneSimilarity, TransformRowsWithTheDisplayedParameters) {
    // The initial edits copy the points, rewritten with 4 decimals; blanks are 0.
    const Grid in = Points({{"A", "12.34567", "-5", "7"}, {"B", "", "", ""}, {"C", "1", "2", "3"}});
    // out starts with five rows and a stale name on row 4; the transform leaves the header plus
    // three rows, so that row is gone.
    Grid out(4, 5);
    out.setCell(0, 4, "stale");
    const FourParameterSet initial =
        ParseFourParameters(Parameters("0", "0", "0", "1", "0"), kPlaneSimilarityDisplay);
    TransformPoints(initial, in, out);
    ASSERT_EQ(out.rowCount(), 4);
    EXPECT_EQ(RowOf(out, 1), (Row{"A", "12.3457", "-5.0000", "7.0000"}));
    EXPECT_EQ(RowOf(out, 2), (Row{"B", "0.0000", "0.0000", "0.0000"}));

    // The parameter line "1,2" (missing fields "0"): K = 0 puts every point on (Dx, Dy).
    TransformPoints(
        ParseFourParameters(Parameters("1", "2", "0", "0", "0"), kPlaneSimilarityDisplay), in, out);
    // With K = 0 the rotation-and-scale term vanishes, so C goes to (Dx, Dy) = (1, 2) and its H to
    // 3 + 0.
    EXPECT_EQ(RowOf(out, 3), (Row{"C", "1.0000", "2.0000", "3.0000"}));

    // A bad cell ends the command at its row; the rows before it are written.
    const Grid bad = Points({{"A", "1", "1", "1"}, {"B", "abc", "1", "1"}, {"C", "1", "1", "1"}});
    Grid result(4, 4);
    result.setCell(1, 3, "old");
    const FourParameterSet shift =
        ParseFourParameters(Parameters("10", "20", "0", "1", "5"), kPlaneSimilarityDisplay);
    try {
        TransformPoints(shift, bad, result);
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
    // A at (1, 1, 1) with shift (10, 20) and Dh 5 gives (11, 21, 6); row B, where "abc" failed, is
    // left blank.
    EXPECT_EQ(RowOf(result, 1), (Row{"A", "11.0000", "21.0000", "6.0000"}));
    EXPECT_EQ(result.cell(1, 2), "");
    EXPECT_THROW(ParseFourParameters(Parameters("0", "0", "1°", "1", "0"), kPlaneSimilarityDisplay),
                 ConversionError);
}

TEST(PlaneSimilarity, ParametersRoundTripThroughTheirTexts) {
    // T is −0.5 rad, shown as −0.5 × 180/π × 3600 ≈ −103132.4031″; the shifts get six decimals, T
    // and K ten, Dh four.
    const FourParameterSet set{12.5L, -3.25L, -0.5L, 0.99999L, 1.5L};
    const FourParameterTexts shown = FormatFourParameters(set, kPlaneSimilarityDisplay);
    EXPECT_EQ(shown,
              Parameters("12.500000", "-3.250000", "-103132.4031235482", "0.9999900000", "1.5000"));
    const FourParameterSet back = ParseFourParameters(shown, kPlaneSimilarityDisplay);
    EXPECT_NEAR(static_cast<double>(back.T), -0.5, 1e-15);
    // The padded text "0.9999900000" must parse to the same value as "0.99999".
    EXPECT_EQ(back.K, StrToNum("0.99999"));
}
