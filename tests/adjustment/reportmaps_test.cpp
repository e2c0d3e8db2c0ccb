/*
 * Checks the report maps, which turn an adjustment grid and a TraverseResults into cell writes for
 * the report table. Apply runs ApplyReportMap for one kind and collects what it writes: cells
 * outside row 0 with their write order, the row-0 text as the summary, and every progress value.
 * Label lookups return the supplied text, or the label name followed by "?" when it is missing.
 * MakeGrid places data row r at grid row r + 1 below a heading row. The tests cover the table
 * shapes, exact worked examples, zero values before any computation, azimuth rounding and each of
 * the other kinds.
 */
#include "adjustment/reportmaps.h"

#include "core/geodesy.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Everything one ApplyReportMap run produced. Cells are keyed by (row, column); the row-0 write is
// kept apart as the summary.
struct Applied {
    std::map<std::pair<int, int>, std::string> cells; // (row, column) -> text
    // Cells in the order they were written, so a test can check, for example, that a point's side
    // comes before its X and Y.
    std::vector<std::pair<int, int>> order;
    std::string summary;
    bool hasSummary = false;
    std::vector<int> progress;
};

// Runs the map of `kind` with a write callback that fails the test if a cell is written twice,
// because emplace keeps the first text and returns false for the second. Progress values are
// appended as they arrive.
Applied Apply(AdjustmentKindId kind, const Grid& grid, const TraverseResults& results,
              const std::map<std::string, std::string>& labels = {}) {
    const ReportMap& map = ReportMapFor(kind);
    // Kept only to name the kind in failure messages.
    const char* windowClass = map.kind->className;
    Applied out;
    ApplyReportMap(
        map,
        ReportSource{grid, results,
                     [&](std::string_view name) {
                         const auto it = labels.find(std::string(name));
                         // Unknown labels come back as "LabFx?" and so on, so a summary built
                         // without labels still shows which labels the map asked for, and in what
                         // order.
                         return it == labels.end() ? std::string(name) + "?" : it->second;
                     }},
        [&](const ReportWrite& w) {
            // Row 0 holds the summary line. It is counted neither in `cells` nor in `order`, and a
            // later row-0 write would replace the earlier one.
            if (w.row == 0) {
                out.summary = w.text;
                out.hasSummary = true;
                return;
            }
            EXPECT_TRUE(out.cells.emplace(std::pair(w.row, w.column), w.text).second)
                << windowClass << " writes " << w.row << "," << w.column << " twice";
            out.order.emplace_back(w.row, w.column);
        },
        [&](int p) { out.progress.push_back(p); });
    return out;
}

// Grid of `columns` columns with one extra row for the heading. Row 0 and any cells past the end
// of a short row keep the Grid's defaults.
Grid MakeGrid(std::vector<std::vector<std::string>> rows, int columns) {
    Grid g(columns, static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            g.setCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    return g;
}

// Degrees, minutes and seconds to radians. For example, Rad(90, 0, 10) = (90 + 10 / 3600) · π /
// 180.
long double Rad(long double deg, long double min = 0, long double sec = 0) {
    return (deg + min / 60 + sec / 3600) * kPi / 180;
}

// For each map, ReportMapFor(id) must return that same map. A point cell must lie between
// firstBetween and lastBetween exactly when it is marked lowerRow, and every leg cell must lie in
// that range.
TEST(ReportMaps, EveryKindFitsItsTableAndHasItsTemplate) {
    ASSERT_EQ(ReportMaps().size(), 8u);
    for (const ReportMap& m : ReportMaps()) {
        EXPECT_EQ(&ReportMapFor(m.kind->id), &m);
        const ReportTableShape shape = ReportShape(*m.kind);
        for (const ReportPointCell& c : m.pointCells) {
            const bool between = c.column >= shape.firstBetween && c.column <= shape.lastBetween;
            EXPECT_EQ(between, c.lowerRow) << m.kind->className << " column " << c.column;
        }
        for (const ReportLegCell& c : m.legCells)
            EXPECT_TRUE(c.column >= shape.firstBetween && c.column <= shape.lastBetween)
                << m.kind->className << " column " << c.column;
    }
}

// The connecting traverse of the worked example: A, B, P1, C, D.
TEST(ReportMaps, ConnectingTraverseWorkedExample) {
    // " A " and "\t5.5 " appear as "A" and "5.5" in the expected cells, so the map writes grid
    // text with its outer whitespace trimmed.
    const Grid grid = MakeGrid({{" A ", "", "", "1000", "1000"},
                                {"B", "180.0010", "150.000", "1000", "1200"},
                                {"P1", "270.0000", "120.000", "1000.003", "1350.012"},
                                {"C", "90.0000", "", "880.010", "1350.020"},
                                {"D", "", "\t5.5 ", "880.010", "1450.020"}},
                               5);
    // The four leg azimuths A→B, B→P1, P1→C and C→D. On the report, 6.67″ rounds to 90.0007 and
    // 3.33″ to 180.0003, while C→D keeps its full 10″ as 90.0010.
    const std::vector<long double> az = {Rad(90), Rad(90, 0, 20.0L / 3), Rad(180, 0, 10.0L / 3),
                                         Rad(90, 0, 10)};
    // The leg vectors use index 1 for B→P1 and index 2 for P1→C, and index 0 is never read.
    // Increments are shown in metres to three decimals (−0.0048481 → "-0.005"); corrections are
    // shown in millimetres to two decimals (0.00825 → "8.25").
    const std::vector<long double> incX = {0, -0.0048481L, -120.0000L};
    const std::vector<long double> incY = {0, 150.0000L, -0.0019393L};
    const std::vector<long double> corrX = {0, 0.00825L, 0.0066L};
    const std::vector<long double> corrY = {0, 0.0121889L, 0.0097511L};
    TraverseResults results;
    results.Azimuths = az;
    results.IncX = incX;
    results.IncY = incY;
    results.CorrX = corrX;
    results.CorrY = corrY;
    // −10″/3, written as "-3.33" in column 3 at B, P1 and C but not at the end points A and D.
    results.AngleCorrection = -Rad(0, 0, 10) / 3;
    const Applied a = Apply(AdjustmentKindId::BJFH, grid, results,
                            {{"LabFB", "FB=10″"},
                             {"LabVB", "VB=-3.33″"},
                             {"LabFx", "Fx=-14.85mm"},
                             {"LabFy", "Fy=-21.94mm"},
                             {"LabFs", "Fs=26.49mm"},
                             {"LabK", "K=1/10192"}});
    // U(p) = 3 + 2(p - 1), L(p) = U(p) + 1.
    const std::map<std::pair<int, int>, std::string> expected = {
        {{3, 1}, "A"},
        {{3, 2}, ""},
        {{4, 5}, ""},
        {{3, 10}, "1000"},
        {{3, 11}, "1000"},
        {{5, 1}, "B"},
        {{5, 2}, "180.0010"},
        {{6, 5}, "150.000"},
        {{5, 10}, "1000"},
        {{5, 11}, "1200"},
        {{7, 1}, "P1"},
        {{7, 2}, "270.0000"},
        {{8, 5}, "120.000"},
        {{7, 10}, "1000.003"},
        {{7, 11}, "1350.012"},
        {{9, 1}, "C"},
        {{9, 2}, "90.0000"},
        {{10, 5}, ""},
        {{9, 10}, "880.010"},
        {{9, 11}, "1350.020"},
        {{11, 1}, "D"},
        {{11, 2}, ""},
        {{12, 5}, "5.5"},
        {{11, 10}, "880.010"},
        {{11, 11}, "1450.020"},
        // station corrections at B, P1 and C
        {{5, 3}, "-3.33"},
        {{7, 3}, "-3.33"},
        {{9, 3}, "-3.33"},
        // azimuths of the four legs, the last one uncorrected
        {{4, 4}, "90.0000"},
        {{6, 4}, "90.0007"},
        {{8, 4}, "180.0003"},
        {{10, 4}, "90.0010"},
        // leg values of B->P1 and P1->C
        {{6, 6}, "-0.005"},
        {{6, 7}, "8.25"},
        {{6, 8}, "150.000"},
        {{6, 9}, "12.19"},
        {{8, 6}, "-120.000"},
        {{8, 7}, "6.60"},
        {{8, 8}, "-0.002"},
        {{8, 9}, "9.75"},
    };
    EXPECT_EQ(a.cells, expected);
    // The six label texts are joined by four spaces.
    EXPECT_EQ(a.summary,
              "FB=10″    VB=-3.33″    Fx=-14.85mm    Fy=-21.94mm    Fs=26.49mm    K=1/10192");
    // 45 + 25/5 after each point, 74, 78, 78 + 16/2 after each of the two legs.
    EXPECT_EQ(a.progress, (std::vector<int>{50, 50, 50, 50, 50, 74, 78, 86, 86}));
    // The side is written right after the angle, before X and Y.
    EXPECT_EQ(std::vector(a.order.begin(), a.order.begin() + 5),
              (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {4, 5}, {3, 10}, {3, 11}}));
}

// An empty TraverseResults reads as 0 at every index, so each cell shows zero in its own format.
// Label texts given as "FB=" and so on go into the summary unchanged.
TEST(ReportMaps, BeforeAnyComputationEveryValueIsZero) {
    const Grid four = MakeGrid({{"A"}, {"B"}, {"C"}, {"D"}}, 5);
    const TraverseResults none;
    const Applied a = Apply(AdjustmentKindId::BJFH, four, none,
                            {{"LabFB", "FB="},
                             {"LabVB", "VB="},
                             {"LabFx", "Fx="},
                             {"LabFy", "Fy="},
                             {"LabFs", "Fs="},
                             {"LabK", "K="}});
    EXPECT_EQ(a.summary, "FB=    VB=    Fx=    Fy=    Fs=    K=");
    // b = 4: corrections at B and C, three azimuths, values of B->C only.
    EXPECT_EQ(a.cells.at({5, 3}), "0.00");
    EXPECT_EQ(a.cells.at({7, 3}), "0.00");
    // The end points A and D get no angle correction.
    EXPECT_EQ(a.cells.count({3, 3}) + a.cells.count({9, 3}), 0u);
    for (int row : {4, 6, 8})
        EXPECT_EQ(a.cells.at({row, 4}), "0.0000");
    EXPECT_EQ(a.cells.at({6, 6}), "0.000");
    EXPECT_EQ(a.cells.at({6, 7}), "0.00");
    // Neither A→B nor C→D gets leg values.
    EXPECT_EQ(a.cells.count({4, 6}) + a.cells.count({8, 6}), 0u);
    // With four points, each point step reports 51, which is 45 + 25/4 truncated, as in the
    // five-point case.
    EXPECT_EQ(a.progress, (std::vector<int>{51, 51, 51, 51, 74, 78, 94}));

    // ZBwdx with seven columns and three points, and no labels given, so the summary names the six
    // labels it uses.
    const Grid three = MakeGrid({{"S"}, {"P1"}, {"E"}}, 7);
    const Applied z = Apply(AdjustmentKindId::ZBwdx, three, none);
    // This kind writes azimuths with five decimals.
    EXPECT_EQ(z.cells.at({4, 5}), "0.00000");
    EXPECT_EQ(z.cells.at({6, 6}), "0.000");
    EXPECT_EQ(z.cells.at({6, 12}), "0.00");
    EXPECT_EQ(z.progress, (std::vector<int>{53, 53, 53, 74, 78, 86, 86}));
    EXPECT_EQ(z.summary, "LabFx?    LabFy?    LabFs?    LabK?    LabFh?    LabES?");
}

// An azimuth is turned into a d.mmss number and rounded as a plain decimal. For example,
// 45°30′59.6″ → 45.30596 → "45.3060", with no carry of 60″ into the minutes.
TEST(ReportMaps, AzimuthsAreRoundedAsDmsNumbersWithoutCarry) {
    const Grid grid = MakeGrid({{"A"}, {"B"}}, 5);
    const std::vector<long double> az = {Rad(45, 30, 59.6L), Rad(359, 59, 59.96L)};
    TraverseResults results;
    results.Azimuths = az;
    EXPECT_EQ(Apply(AdjustmentKindId::ZDX, grid, results).cells.at({4, 3}), "45.3060");
    // 359°59′59.96″ → 359.595996, which rounds to 359.59600 at five decimals.
    EXPECT_EQ(FormatReportValue(ReportFormat::Azimuth5, az[1]), "359.59600");
    // Metres8 pads on the left to eight characters, and a longer value such as "-12345.679" is not
    // cut.
    EXPECT_EQ(FormatReportValue(ReportFormat::Metres8, 0.591L), "   0.591");
    EXPECT_EQ(FormatReportValue(ReportFormat::Metres8, -12345.6789L), "-12345.679");
    // A tiny negative value keeps its minus sign here as "-0.00".
    EXPECT_EQ(FormatReportValue(ReportFormat::Millimetres, -0.0000001L), "-0.00");
}

// Entry i of every vector has a distinct value: azimuths 10(i + 1)°, and lengths, increments and
// corrections i + 0.1. Each cell therefore shows which index it read, with corrections shown in
// millimetres (1.1 → "1100.00").
TEST(ReportMaps, TheOtherTraverses) {
    const std::vector<long double> az = {Rad(10), Rad(20), Rad(30), Rad(40), Rad(50)};
    const std::vector<long double> v = {0.1L, 1.1L, 2.1L, 3.1L, 4.1L};
    TraverseResults r;
    r.Azimuths = az;
    r.Lengths = r.IncX = r.IncY = r.IncH = v;
    r.CorrX = r.CorrY = r.CorrH = v;

    // Single-side traverse A, B, C: azimuths of A->B and B->C, values of B->C (index 1).
    const Applied d = Apply(AdjustmentKindId::DBFH, MakeGrid({{"A"}, {"B"}, {"C", "", "9"}}, 5), r);
    EXPECT_EQ(d.cells.at({4, 3}), "10.0000");
    EXPECT_EQ(d.cells.at({6, 3}), "20.0000");
    EXPECT_EQ(d.cells.at({8, 4}), "9"); // the last point's side in the half cell L(b)
    EXPECT_EQ(d.cells.at({6, 5}), "1.100");
    EXPECT_EQ(d.cells.at({6, 6}), "1100.00");
    // No leg values are written for A→B.
    EXPECT_EQ(d.cells.count({4, 5}), 0u);
    EXPECT_EQ(d.progress, (std::vector<int>{53, 53, 53, 78, 94}));
    EXPECT_EQ(d.summary, "LabFx?    LabFy?    LabFs?    LabK?");

    // Traverse without orientation A, P1, E: azimuths [1] and [2], never the provisional [0].
    const Applied w = Apply(AdjustmentKindId::WDX, MakeGrid({{"A"}, {"P1"}, {"E"}}, 5), r);
    EXPECT_EQ(w.cells.at({4, 3}), "20.0000");
    EXPECT_EQ(w.cells.at({6, 3}), "30.0000");
    EXPECT_EQ(w.cells.at({4, 5}), "1.100");
    EXPECT_EQ(w.cells.at({6, 8}), "2100.00");
    EXPECT_EQ(w.progress, (std::vector<int>{53, 53, 53, 80, 80}));

    // Open traverse: azimuths only, no summary.
    const Applied z = Apply(AdjustmentKindId::ZDX, MakeGrid({{"A"}, {"B"}, {"P1"}}, 5), r);
    EXPECT_FALSE(z.hasSummary);
    EXPECT_EQ(z.cells.size(), 3u * 5u + 2u);
    EXPECT_EQ(z.progress, (std::vector<int>{66, 66, 66, 90}));

    // Coordinate-measured connecting traverse A, B, C, D: the C->D azimuth with 5 decimals,
    // the values of B->C only, recorded and adjusted coordinates in the point cells.
    const Grid g = MakeGrid({{"A", "", "", "", "1", "2", "3"},
                             {"B", "", "", "", "4", "5", "6"},
                             {"C", "7", "8", "9", "10", "11", "12"},
                             {"D", "13", "14", "15", "16", "17", "18"}},
                            7);
    const Applied c = Apply(AdjustmentKindId::ZBFH, g, r);
    EXPECT_EQ(c.cells.at({8, 5}), "30.00000");
    for (int col = 6; col <= 12; ++col)
        EXPECT_EQ(c.cells.at({6, col}), col == 6 || col % 2 == 1 ? "1.100" : "1100.00") << col;
    EXPECT_EQ(c.cells.count({4, 6}) + c.cells.count({8, 6}), 0u);
    // Point p starts in row 2p + 1: C's first recorded value is at (7, 2), and D's last value is
    // at (9, 15).
    EXPECT_EQ(c.cells.at({7, 2}), "7");
    EXPECT_EQ(c.cells.at({9, 15}), "18");
    EXPECT_EQ(c.summary.substr(0, 5), "LabFB");
    EXPECT_EQ(c.progress, (std::vector<int>{51, 51, 51, 51, 74, 78, 94}));

    // Three points with seven columns. Leg index 1 (B→C) is written at row 6, column 7.
    const Applied c1 = Apply(AdjustmentKindId::ZBFH1, MakeGrid({{"A"}, {"B"}, {"C"}}, 7), r);
    EXPECT_EQ(c1.cells.at({6, 7}), "1.100");
    EXPECT_EQ(c1.progress, (std::vector<int>{53, 53, 53, 74, 78, 94}));
}

TEST(ReportMaps, LevellingLine) {
    // Start 100.000, one new point, end 101.000; corrections as the computation wrote them.
    const Grid grid = MakeGrid({{"BM1", "3", "0.600", "   -9.00", "100.000"},
                                {"P1", "1", "0.412", "   -3.00", "  100.591"},
                                {"BM2", "", "", "", "101.000"}},
                               5);
    // Adjusted height differences of BM1→P1 and P1→BM2. They are written in Metres8, e.g. "
    // 0.591".
    const std::vector<long double> incH = {0, 0.591L, 0.409L};
    TraverseResults r;
    r.IncH = incH;
    const Applied a =
        Apply(AdjustmentKindId::GCFH, grid, r, {{"LabFh", "Fh=12mm"}, {"LabL", "线路总长[L]=4"}});
    // U(p) = 2p, L(p) = 2p + 1.
    const std::map<std::pair<int, int>, std::string> expected = {
        {{2, 1}, "BM1"},   {{2, 6}, "100.000"},  {{4, 1}, "P1"}, {{4, 6}, "100.591"},
        {{6, 1}, "BM2"},   {{6, 6}, "101.000"},  {{3, 2}, "3"},  {{3, 3}, "0.600"},
        {{3, 4}, "-9.00"}, {{3, 5}, "   0.591"}, {{5, 2}, "1"},  {{5, 3}, "0.412"},
        {{5, 4}, "-3.00"}, {{5, 5}, "   0.409"},
    };
    EXPECT_EQ(a.cells, expected);
    // This kind joins its two labels with ten spaces.
    EXPECT_EQ(a.summary, "Fh=12mm          线路总长[L]=4");
    EXPECT_EQ(a.progress, (std::vector<int>{53, 53, 53, 74, 78}));

    // A single point gives just its two point cells and no leg cells.
    const Applied one = Apply(AdjustmentKindId::GCFH, MakeGrid({{"BM"}}, 5), TraverseResults{},
                              {{"LabFh", "Fh="}, {"LabL", "线路总长[L]="}});
    EXPECT_EQ(one.cells.size(), 2u);
    EXPECT_EQ(one.summary, "Fh=          线路总长[L]=");
}

} // namespace
