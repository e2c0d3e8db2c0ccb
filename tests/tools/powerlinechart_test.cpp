/*
 * Tests the power-line chart. PowerLineChartPageCount splits the table into pages of 15 rows, and
 * PowerLineChartPage turns one page into entities: frame block, page number, table texts, the
 * profile with its stubs, and the plan line with crossing features. DrawPowerLineChart sends the
 * pages to a CAD interface. Pages are built in order with one PowerLineChartScales passed along,
 * because a flat page keeps the scale before it. Entities are compared with a relative tolerance,
 * failures are checked for the row and cell they name, and a drawn chart is saved as DXF and
 * audited.
 */
#include "tools/powerlinechart.h"

#include "cad/dxf.h"
#include "cad/scriptedcad.h"
#include "grid/cellerror.h"

#include "../support/command_output.h"
#include "../support/error_text.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// One row of the power-line table as the chart reads it; the other columns
// hold texts naming their cell ("r3c6").
struct Row {
    // These texts go to columns 3, 4, 5 and 8; the angle stays empty unless a test draws a
    // crossing feature.
    std::string cumulative;
    std::string spacing;
    std::string elevation;
    std::string angle = "";
};

// Every cell of the 13 columns is first named by its row and column. Column 0 and the Row fields
// are then overwritten, so a wrong column read shows up as an unexpected text.
Grid Table(const std::vector<Row>& rows) {
    Grid g(13, static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < 13; ++c)
            g.setCell(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
        g.setCell(0, r, "P" + std::to_string(r));
        g.setCell(3, r, rows[i].cumulative);
        g.setCell(4, r, rows[i].spacing);
        g.setCell(5, r, rows[i].elevation);
        g.setCell(8, r, rows[i].angle);
    }
    return g;
}

// Twelve significant digits print the decimal inputs used here as short texts such as 10 or 12.5,
// with no trailing zeros.
std::string Num(double v) {
    std::ostringstream s;
    s.precision(12);
    s << v;
    return s.str();
}

// n rows 10 m apart from 0, elevations 100 + r (the first page spans 101 .. 115).
Grid EvenTable(int n) {
    std::vector<Row> rows;
    for (int r = 1; r <= n; ++r)
        rows.push_back({Num(10.0 * (r - 1)), r == 1 ? "0" : "10", Num(100.0 + r)});
    return Table(rows);
}

// Prints an entity for failure messages, with one visitor overload for each kind of chart entity.
std::string Describe(const ChartEntity& e) {
    struct V {
        std::string p(const CadPoint3& a) const {
            return "(" + Num(a[0]) + "," + Num(a[1]) + "," + Num(a[2]) + ")";
        }
        std::string operator()(const ChartBlock& b) const { return "block " + b.file + p(b.at); }
        std::string operator()(const ChartText& t) const {
            return "text " + t.text + p(t.at) + " h" + Num(t.height);
        }
        std::string operator()(const ChartLine& l) const { return "line " + p(l.from) + p(l.to); }
        std::string operator()(const ChartCircle& c) const {
            return "circle " + p(c.centre) + " r" + Num(c.radius);
        }
        std::string operator()(const ChartPolyline& l) const {
            std::string s = "polyline";
            for (double v : l.vertices)
                s += " " + Num(v);
            return s;
        }
    };
    return std::visit(V{}, e);
}

// The tolerance is 1e-9 of the expected value, or absolute below magnitude 1, so coordinates near
// 256 may differ by about 2.6e-7.
bool Near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}
bool Near(const CadPoint3& a, const CadPoint3& b) {
    return Near(a[0], b[0]) && Near(a[1], b[1]) && Near(a[2], b[2]);
}
// Entities match only when they are the same alternative. Texts and block file names must be equal
// exactly, while numbers need only be near.
bool Near(const ChartEntity& a, const ChartEntity& b) {
    if (a.index() != b.index()) return false;
    if (auto* x = std::get_if<ChartBlock>(&a)) {
        auto& y = std::get<ChartBlock>(b);
        return x->file == y.file && Near(x->at, y.at);
    }
    if (auto* x = std::get_if<ChartText>(&a)) {
        auto& y = std::get<ChartText>(b);
        return x->text == y.text && Near(x->at, y.at) && Near(x->height, y.height);
    }
    if (auto* x = std::get_if<ChartLine>(&a)) {
        auto& y = std::get<ChartLine>(b);
        return Near(x->from, y.from) && Near(x->to, y.to);
    }
    if (auto* x = std::get_if<ChartCircle>(&a)) {
        auto& y = std::get<ChartCircle>(b);
        return Near(x->centre, y.centre) && Near(x->radius, y.radius);
    }
    auto& x = std::get<ChartPolyline>(a).vertices;
    auto& y = std::get<ChartPolyline>(b).vertices;
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!Near(x[i], y[i])) return false;
    return true;
}

// The count is asserted first, so the loop never reads past either list.
void ExpectEntities(const std::vector<ChartEntity>& actual,
                    const std::vector<ChartEntity>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(Near(actual[i], expected[i])) << "entity " << i << ": " << Describe(actual[i])
                                                  << "\n  expected " << Describe(expected[i]);
}

// The entities of one page, one after the other.
std::vector<std::vector<ChartEntity>> Pages(const Grid& g, int ratio = 10) {
    // One scales object serves every page, and the pages are built in order. PowerLineChartPage
    // reads and updates it, so each page after the first depends on the ones before.
    PowerLineChartScales scales;
    std::vector<std::vector<ChartEntity>> pages;
    for (int p = 0; p < PowerLineChartPageCount(g); ++p)
        pages.push_back(PowerLineChartPage(g, p, ratio, "DLXpdm.dwg", scales));
    return pages;
}

// Keeps the entities of one kind, in page order.
template <typename T> std::vector<T> Only(const std::vector<ChartEntity>& page) {
    std::vector<T> out;
    for (const ChartEntity& e : page)
        if (const T* t = std::get_if<T>(&e)) out.push_back(*t);
    return out;
}

// The profile's points: the circles off the plan line.
std::vector<CadPoint3> ProfilePoints(const std::vector<ChartEntity>& page) {
    std::vector<CadPoint3> out;
    for (const ChartCircle& c : Only<ChartCircle>(page))
        if (c.centre[0] != 256) out.push_back(c.centre);
    return out;
}

std::vector<double> Ys(const std::vector<CadPoint3>& points) {
    std::vector<double> out;
    for (const CadPoint3& p : points)
        out.push_back(p[1]);
    return out;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "at " << i;
}

// The table texts of one row: name, then columns 3 .. 12.
std::vector<ChartEntity> TableRow(const Grid& g, int r, double y) {
    // Each x is 3 units right of a frame column line (15, 38 … 196), as the frame test checks; the
    // name sits at x = 3, and all texts have height 3.
    const double xs[] = {18, 41, 64, 84, 109, 134, 149, 169, 184, 199};
    std::vector<ChartEntity> out{ChartText{std::string(g.cell(0, r)), {3, y, 0}, 3}};
    for (int c = 3; c <= 12; ++c)
        out.push_back(ChartText{std::string(g.cell(c, r)), {xs[c - 3], y, 0}, 3});
    return out;
}

std::string FramePath() {
    return std::string(KARBONEL_TEMPLATES) + "/DLXpdm.dxf";
}

} // namespace

TEST(PowerLineChart, PagesOfFifteenRows) {
    // The page count is ceil(rows / 15), so 16 rows need 2 pages and 31 need 3. A grid holding
    // only the heading row has none.
    for (const auto& [rows, pages] : std::vector<std::pair<int, int>>{
             {1, 1}, {2, 1}, {15, 1}, {16, 2}, {30, 2}, {31, 3}, {40, 3}})
        EXPECT_EQ(PowerLineChartPageCount(EvenTable(rows)), pages) << rows;
    EXPECT_EQ(PowerLineChartPageCount(Grid(13, 1)), 0);
}

TEST(PowerLineChart, FifteenRowsTenMetresApartMakeOnePageAtScaleOne) {
    const Grid g = EvenTable(15);
    const auto pages = Pages(g);
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];
    // Frame, page number, 15 rows of 11 table texts, 15 rows of line, circle,
    // name, plan circle, plan name, the closing line.
    ASSERT_EQ(page.size(), 2u + 15 * 11 + 15 * 5 + 1);
    // Entities 0..12 are the frame at the origin, page number 1 at (240, 165), then row 1's eleven
    // texts on y = 143.
    ExpectEntities({page.begin(), page.begin() + 13}, [&] {
        std::vector<ChartEntity> e{ChartBlock{{0, 0, 0}, "DLXpdm.dwg"},
                                   ChartText{"1", {240, 165, 0}, 3}};
        for (const ChartEntity& t : TableRow(g, 1, 143))
            e.push_back(t);
        return e;
    }());
    // Row r's texts lie at y = 153 − 10r, so row 15's are the last table block, on y = 3.
    ExpectEntities({page.begin() + 2 + 14 * 11, page.begin() + 2 + 15 * 11}, TableRow(g, 15, 3));
    // kx = 1: the points 10 apart from y = 5, no widening; k = 24 / 14.
    const std::vector<CadPoint3> profile = ProfilePoints(page);
    ExpectNear(Ys(profile), {5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105, 115, 125, 135, 145});
    // Elevations 101..115 span 14 m over 24 units around the middle, 108, at x = 226, with higher
    // ground to the left. Elevation 101 is at 226 + 24/14·7 = 238 and 115 is at 214.
    const double k = 24.0 / 14;
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(profile[i][0], 226 - k * (101 + i - 108), 1e-9) << i;
    EXPECT_NEAR(profile.front()[0], 238, 1e-9);
    EXPECT_NEAR(profile.back()[0], 214, 1e-9);
    // Row 1 in full: the stub from y = 0, the point and its name, the plan point and name.
    const CadPoint3 q1{238, 5, 0};
    // Index 167 = 2 + 15·11 is the first entity after the table texts.
    ExpectEntities({page.begin() + 167, page.begin() + 172},
                   {ChartLine{{238, 0, 0}, q1}, ChartCircle{q1, 0.2},
                    ChartText{"P1", {238.5, 5, 0}, 2}, ChartCircle{{256, 5, 0}, 0.2},
                    ChartText{"P1", {256.5, 5, 0}, 2}});
    // The last line closes the profile to y = 10n straight above the last point.
    ExpectEntities({page.back()}, {ChartLine{{214, 150, 0}, {214, 145, 0}}});
}

TEST(PowerLineChart, SixteenRowsPutTheLastOnAPageOfItsOwnWithTheScalesBefore) {
    const Grid g = EvenTable(16);
    const auto pages = Pages(g);
    ASSERT_EQ(pages.size(), 2u);
    const double k = 24.0 / 14; // page 1: relief 101 .. 115 over 24 units, kx = 1
    // Page 1 closes toward row 16: the elevation 5 units beyond row 15, 115.5.
    ExpectEntities({pages[0].back()},
                   {ChartLine{{226 - k * (115.5 - 108), 150, 0}, {214, 145, 0}}});
    // Page 2: one row, so neither scale changes; Hmid is its own elevation.
    // The stub starts 5 units before it, toward row 15 (115.5).
    std::vector<ChartEntity> expected{ChartBlock{{0, 200, 0}, "DLXpdm.dwg"},
                                      ChartText{"2", {240, 365, 0}, 3}};
    // Page 2 is drawn 200 units up, with its frame at y = 200, page number at 365 and row 16's
    // texts at 343.
    for (const ChartEntity& t : TableRow(g, 16, 343))
        expected.push_back(t);
    // Hmid is 116, so the point sits at x = 226. The stub starts at elevation 115.5, which lies
    // 0.5·k = 6/7 units right of the point. After the plan entities, a last line rises to y = 210,
    // ten units above the page base, straight over the point.
    const CadPoint3 q{226, 205, 0};
    for (const ChartEntity& e : std::vector<ChartEntity>{
             ChartLine{{226 - k * (115.5 - 116), 200, 0}, q}, ChartCircle{q, 0.2},
             ChartText{"P16", {226.5, 205, 0}, 2}, ChartCircle{{256, 205, 0}, 0.2},
             ChartText{"P16", {256.5, 205, 0}, 2}, ChartLine{{226, 210, 0}, q}})
        expected.push_back(e);
    ExpectEntities(pages[1], expected);
}

TEST(PowerLineChart, ShortSegmentsAreWidenedAtTheCostOfTheLongest) {
    struct Case {
        const char* what;
        std::vector<const char*> cumulative;
        std::vector<const char*> spacing;
        std::vector<double> y;
    };
    // Profile y starts at 5 above the page base and adds each segment's widened length. In the tie
    // case 13, 4, 13 become 11, 6, 13, so y runs 5, 16, 22, 35. In every case here, kx equals
    // 10·(rows − 1) divided by the page's span of distances.
    const std::vector<Case> cases = {
        // 4 m becomes 3 · √4 = 6 units; the longest (16) gives up 2.
        {"4 m", {"0", "10", "14", "30", "40"}, {"0", "10", "4", "16", "10"}, {5, 15, 21, 35, 45}},
        // Below 0.5 units a segment becomes 2.
        {"0.25 m",
         {"0", "10", "10.25", "30", "40"},
         {"0", "10", "0.25", "19.75", "10"},
         {5, 15, 17, 35, 45}},
        {"0.5 m",
         {"0", "10", "10.5", "30", "40"},
         {"0", "10", "0.5", "19.5", "10"},
         {5, 15, 15 + 3 * std::sqrt(0.5), 35, 45}},
        // 9 units and more stay; a zero spacing stays.
        {"9 m", {"0", "9", "20"}, {"0", "9", "11"}, {5, 14, 25}},
        {"0 m", {"0", "0", "20", "30"}, {"0", "0", "20", "10"}, {5, 5, 25, 35}},
        // Equal longest segments: the first one pays.
        {"tie", {"0", "13", "17", "30"}, {"0", "13", "4", "13"}, {5, 16, 22, 35}},
        // The longest as the segments stand at each step, the segment itself included.
        {"all short", {"0", "10", "20", "30"}, {"0", "1", "1", "1"}, {5, 6, 7, 10}},
        // kx scales the spacings first: 4 m on a page of 0.5 units a metre is 2 units.
        {"scaled",
         {"0", "20", "24", "60"},
         {"0", "20", "4", "36"},
         {5, 15, 15 + 3 * std::sqrt(2.0), 35}},
    };
    for (const Case& c : cases) {
        std::vector<Row> rows;
        for (std::size_t i = 0; i < c.cumulative.size(); ++i)
            rows.push_back({c.cumulative[i], c.spacing[i], "100"});
        SCOPED_TRACE(c.what);
        ExpectNear(Ys(ProfilePoints(Pages(Table(rows))[0])), c.y);
    }
}

TEST(PowerLineChart, VerticalScaleSpansTheReliefUpToTheRatioCap) {
    struct Case {
        int ratio;
        double spacing; // 13 rows: kx = 10 / spacing
        double k;
    };
    for (const Case& c : std::vector<Case>{
             {10, 10, 2}, {1, 10, 1}, {50, 10, 2}, {1, 20, 0.5}, {3, 20, 1.5}, {10, 5, 2}}) {
        std::vector<Row> rows;
        for (int i = 0; i < 13; ++i)
            rows.push_back({Num(c.spacing * i), i == 0 ? "0" : Num(c.spacing), Num(100.0 + i)});
        const std::vector<CadPoint3> profile = ProfilePoints(Pages(Table(rows), c.ratio)[0]);
        SCOPED_TRACE("ratio " + std::to_string(c.ratio) + " spacing " + Num(c.spacing));
        // Higher ground further left, about x = 226 at elevation 106.
        for (int i = 0; i < 13; ++i)
            EXPECT_NEAR(profile[i][0], 226 - c.k * (i - 6), 1e-9) << i;
    }
    // Elevations 100 .. 112 every 10 m: at ratio 10 the profile spans x 214 .. 238,
    // at ratio 1 (the cap binding) x 220 .. 232.
    std::vector<Row> rows;
    for (int i = 0; i < 13; ++i)
        rows.push_back({Num(10.0 * i), "10", Num(100.0 + i)});
    for (const auto& [ratio, lo, hi] :
         std::vector<std::tuple<int, double, double>>{{10, 214, 238}, {1, 220, 232}}) {
        const std::vector<CadPoint3> profile = ProfilePoints(Pages(Table(rows), ratio)[0]);
        EXPECT_NEAR(profile.back()[0], lo, 1e-9);
        EXPECT_NEAR(profile.front()[0], hi, 1e-9);
    }
}

TEST(PowerLineChart, APageOfOneElevationKeepsTheScaleBeforeAtTheMiddle) {
    // Page 1 sets kx = 1 and k = 2 (relief 12 over 24 units); page 2 is flat at 50 m.
    std::vector<Row> rows;
    // Page 1's elevations cycle through 100..112, then 100 and 101, a relief of 12 m. Page 2 is
    // flat, a relief of 0, which cannot set a vertical scale.
    for (int r = 1; r <= 30; ++r)
        rows.push_back({Num(10.0 * (r - 1)), "10", r <= 15 ? Num(100.0 + (r - 1) % 13) : "50"});
    const Grid g = Table(rows);
    PowerLineChartScales scales;
    PowerLineChartPage(g, 0, 10, "f", scales);
    // Reading the scales after each call shows what the next page starts from.
    EXPECT_DOUBLE_EQ(static_cast<double>(scales.kx), 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(scales.k), 2);
    const auto page = PowerLineChartPage(g, 1, 10, "f", scales);
    EXPECT_DOUBLE_EQ(static_cast<double>(scales.k), 2);
    // With one elevation the middle is that elevation, so every profile point sits at x = 226.
    for (const CadPoint3& p : ProfilePoints(page))
        EXPECT_EQ(p[0], 226);
    // The stub runs toward row 15 (101 m) with page 2's scale: 5 of 10 units, 25.5 m up.
    const ChartLine stub = Only<ChartLine>(page).front();
    EXPECT_NEAR(stub.from[0], 226 - 2 * (75.5 - 50), 1e-9);
    EXPECT_EQ(stub.from[1], 200);
}

TEST(PowerLineChart, CrossingFeaturesAreDrawnAtTheirAngleAcrossThePlanLine) {
    struct Case {
        const char* angle;
        double t; // the feature runs from (244, y + t) to (268, y - t)
    };
    // The feature is a polyline across the plan line at x = 256, from x = 244 to x = 268, offset
    // by t = 12·tan(90° − angle). So 90 lies flat, 45 and 135 rise and fall by 12, and -45 gives
    // tan 135° = −1. For 60.3 the angle used is 29.5°.
    for (const Case& c : std::vector<Case>{
             {"90", 0},
             {"45", 12},
             {" 135 ", -12},
             {"60", 12 * std::tan(30 * kPi / 180)},
             {"60.3", 12 * std::tan(29.5 * kPi / 180)}, // d.mmss: 60°30'
             {"-45", 12 * std::tan(135 * kPi / 180)},
         }) {
        // Row 1 carries the angle, so the feature crosses at row 1's y, which is 5.
        const Grid g = Table({{"0", "0", "100", c.angle}, {"10", "10", "101", ""}});
        const auto page = Pages(g)[0];
        const std::vector<ChartPolyline> features = Only<ChartPolyline>(page);
        ASSERT_EQ(features.size(), 1u) << c.angle;
        ExpectEntities({features[0]}, {ChartPolyline{{244, 5 + c.t, 268, 5 - c.t}}});
    }
    // The feature follows its row's plan name.
    const Grid g = Table({{"0", "0", "100", ""}, {"10", "10", "101", "45"}});
    const auto page = Pages(g)[0];
    // The polyline comes right after P2's plan name at (256.5, 15) and is not the page's last
    // entity.
    const auto it = std::find_if(page.begin(), page.end(), [](const ChartEntity& e) {
        return std::holds_alternative<ChartPolyline>(e);
    });
    ASSERT_NE(it, page.end());
    ExpectEntities({*(it - 1)}, {ChartText{"P2", {256.5, 15, 0}, 2}});
    ASSERT_NE(it + 1, page.end());
}

TEST(PowerLineChart, RowsItCannotDrawAreRefusedNamingTheRowAndCell) {
    struct Case {
        const char* what;
        int rows;
        int col, row; // the cell changed
        const char* text;
        const char* message;
        int errorCol = -1;
        int errorRow = -1;
    };
    // The blamed cell defaults to the changed one. Only the two page-wide checks (equal or falling
    // distances from the page's first row to its last) blame row 1's distance instead.
    const std::vector<Case> cases = {
        {"empty distance", 15, 3, 15, "", "第15行（P15）“累距”为空"},
        {"blank distance", 15, 3, 1, "  ", "第1行（P1）“累距”为空"},
        {"distance not a number", 15, 3, 15, "14O", "第15行（P15）“累距”不是数值: 14O"},
        {"empty elevation", 15, 5, 7, "", "第7行（P7）“高程”为空"},
        {"elevation not a number", 15, 5, 3, "abc", "第3行（P3）“高程”不是数值: abc"},
        {"empty spacing", 15, 4, 5, "", "第5行（P5）“间距”为空"},
        // The stubs read the rows beyond the page.
        {"next page's elevation", 16, 5, 16, "", "第16行（P16）“高程”为空"},
        {"stub over a zero spacing", 16, 4, 16, "0",
         "第16行（P16）“间距”为0，无法画出两页之间的断面线"},
        {"zero span", 15, 3, 15, "0", "第1行（P1）至第15行的“累距”相同，本页没有距离跨度", 3, 1},
        {"backwards", 15, 3, 15, "-5", "第1行（P1）至第15行的“累距”倒退（页末小于页首）", 3, 1},
        {"parallel 0", 15, 8, 4, "0", "第4行（P4）“地物转角”为0，地物与线路平行，无法绘制"},
        {"parallel 180", 15, 8, 4, "180", "第4行（P4）“地物转角”为180，地物与线路平行，无法绘制"},
        {"parallel 360", 15, 8, 4, "360.0000",
         "第4行（P4）“地物转角”为360.0000，地物与线路平行，无法绘制"},
        {"angle not a number", 15, 8, 4, "45度", "第4行（P4）“地物转角”不是数值: 45度"},
        {"beyond the drawing", 15, 4, 9, "1e400", "第9行（P9）的数值过大，图形超出绘图范围", 4, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid g = EvenTable(c.rows);
        g.setCell(c.col, c.row, c.text);
        try {
            Pages(g);
            ADD_FAILURE() << "no error";
        } catch (const PowerLineChartError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            const CellLocation* at = ErrorCell(e);
            ASSERT_NE(at, nullptr);
            // The location points at the very grid passed in, and e.row() agrees with its row.
            EXPECT_EQ(at->grid, &g);
            EXPECT_EQ(at->col, c.errorCol < 0 ? c.col : c.errorCol);
            EXPECT_EQ(at->row, c.errorRow < 0 ? c.row : c.errorRow);
            EXPECT_EQ(e.row(), at->row);
        }
    }
    // Cells the chart does not read may be anything: the first row's spacing,
    // the distances between a page's first and last, the texts.
    Grid g = EvenTable(15);
    g.setCell(4, 1, "");
    g.setCell(3, 7, "?");
    g.setCell(6, 2, "");
    EXPECT_EQ(ErrorText([&] { Pages(g); }), "");
    // A row without a name is named by its number alone.
    g.setCell(0, 5, " ");
    g.setCell(5, 5, "x");
    EXPECT_EQ(ErrorText([&] { Pages(g); }), "第5行“高程”不是数值: x");
}

TEST(PowerLineChart, DrawsThroughTheModelSpaceInOrder) {
    const Grid g = Table({{"0", "0", "100", "45"}, {"10", "10", "101", ""}});
    ScriptedCad cad;
    int drawn = -1;
    // ScriptedCad records each CAD call by name and builds a Drawing from the calls; drawn reports
    // the pages finished, 1 here.
    DrawPowerLineChart(cad, g, 10, FramePath(), drawn);
    EXPECT_EQ(drawn, 1);
    std::vector<std::string> expected{"InsertBlock", "AddText"};
    for (int i = 0; i < 22; ++i)
        expected.push_back("AddText");
    // For each row: stub line, Update, then point circle and name, plan circle and name. Row 1
    // adds its 45° feature, and row 2 adds the closing line, each followed by Update. Update adds
    // no entity, so each row leaves 6.
    for (const char* c : {"AddLine", "Update", "AddCircle", "AddText", "AddCircle", "AddText",
                          "AddLightWeightPolyLine", "Update", "AddLine", "Update", "AddCircle",
                          "AddText", "AddCircle", "AddText", "AddLine", "Update"})
        expected.push_back(c);
    EXPECT_EQ(cad.calls, expected);
    const std::vector<Entity>& e = cad.drawing.entities;
    ASSERT_EQ(e.size(), 2u + 22 + 12);
    // The frame is inserted as block DLXpdm, the file's stem, at the origin, unscaled and
    // unrotated, and its block definition is in the drawing.
    EXPECT_EQ(e[0].kind, EntityKind::Insert);
    EXPECT_EQ(e[0].block, "DLXpdm");
    EXPECT_EQ(e[0].points[0], (CadPoint{0, 0, 0}));
    EXPECT_EQ(e[0].scaleX, 1);
    EXPECT_EQ(e[0].rotation, 0);
    EXPECT_EQ(e[1].text, "1");
    EXPECT_EQ(e[1].points[0], (CadPoint{240, 165, 0}));
    EXPECT_EQ(e[1].height, 3);
    // Index 29 is row 1's feature, after that row's five entities. A 45° crossing on row 1 starts
    // at y = 5 + 12 = 17.
    const Entity& feature = e[2 + 22 + 5];
    EXPECT_EQ(feature.kind, EntityKind::LwPolyline);
    ASSERT_EQ(feature.points.size(), 2u);
    EXPECT_NEAR(feature.points[0].y, 17, 1e-12);
    ASSERT_NE(cad.drawing.findBlock("DLXpdm"), nullptr);
}

TEST(PowerLineChart, AFailedPageStopsTheChartAndThePagesBeforeItStay) {
    Grid g = EvenTable(40);
    // Row 38 lies on page 3 (rows 31..40). Pages 1 and 2 are drawn in full, 243 entities each, and
    // page 3 adds none, so none of its entities reach the CAD before the error.
    g.setCell(5, 38, "高");
    ScriptedCad cad;
    int drawn = -1;
    try {
        DrawPowerLineChart(cad, g, 10, FramePath(), drawn);
        ADD_FAILURE() << "no error";
    } catch (const PowerLineChartError& e) {
        EXPECT_EQ(e.row(), 38);
        EXPECT_EQ(std::string(e.what()), "第38行（P38）“高程”不是数值: 高");
    }
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(cad.drawing.entities.size(), 2u * (2 + 15 * 16 + 1));
    EXPECT_EQ(PowerLineChartStopped(38, 2), "CAD图表在第38行中止，已绘制2页");

    // An error of the CAD (the frame missing) stops at the page's first row.
    ScriptedCad other;
    try {
        // With the frame file missing, the first page fails at its first row; drawn falls back to
        // 0 and nothing is drawn.
        DrawPowerLineChart(other, g, 10, "/nonexistent/DLXpdm.dwg", drawn);
        ADD_FAILURE() << "no error";
    } catch (const PowerLineChartError& e) {
        EXPECT_EQ(e.row(), 1);
        // The drawing window reads the DXF beside the ".dwg" the chart names.
        EXPECT_EQ(std::string(e.what()), "第1页: 找不到图形文件: /nonexistent/DLXpdm.dxf");
        EXPECT_EQ(ErrorCell(e)->row, 1);
    }
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(other.drawing.entities.empty());
}

TEST(PowerLineChart, ChartOfFortyRowsSavesAsADxfThatEzdxfAudits) {
    std::vector<Row> rows;
    // Row 3's spacing and the distances from row 4 on are 3 m beyond the even 12.5 m steps.
    // Elevations wave around 430 m, and every seventh row has a 63.15 feature, so the 40 rows make
    // 3 pages.
    for (int r = 1; r <= 40; ++r)
        rows.push_back({Num(12.5 * (r - 1) + (r > 3 ? 3 : 0)),
                        r == 1 ? "0" : (r == 3 ? "15.5" : "12.5"), Num(430 + 3 * std::sin(r * 0.7)),
                        r % 7 == 0 ? "63.15" : ""});
    const Grid g = Table(rows);
    ScriptedCad cad;
    int drawn = 0;
    DrawPowerLineChart(cad, g, 10, FramePath(), drawn);
    EXPECT_EQ(drawn, 3);
    TempDir dir;
    const std::string path = dir.path("chart.dxf");
    // Written to DXF and read back, the drawing keeps the same number of entities and of block
    // entities.
    WriteDxf(cad.drawing, path);
    const Drawing back = ReadDxf(path);
    EXPECT_EQ(back.entities.size(), cad.drawing.entities.size());
    ASSERT_NE(back.findBlock("DLXpdm"), nullptr);
    EXPECT_EQ(back.findBlock("DLXpdm")->entities.size(),
              cad.drawing.findBlock("DLXpdm")->entities.size());

    // The Python script audits the file with ezdxf. The check wants zero errors and zero fixes in
    // its output and a TEXT entry for P40, the last row.
    const std::string command =
        "/usr/bin/python3 " KARBONEL_TEST_SOURCE "/cad/ezdxf_audit.py '" + path + "' 2>&1";
    const std::string out = CommandOutput(command);
    EXPECT_NE(out.find("errors 0\nfixes 0\n"), std::string::npos) << out.substr(0, 2000);
    EXPECT_NE(out.find("TEXT|P40"), std::string::npos);
}

TEST(PowerLineChartFrame, TheTableTextsFallInTheFrameColumns) {
    const Drawing frame = ReadDxf(FramePath());
    std::vector<double> verticals;
    std::vector<double> horizontals;
    std::vector<std::string> texts;
    // Vertical lines give the column x values, and horizontal lines starting at x = 0 give the row
    // lines.
    for (const Entity& e : frame.entities) {
        if (e.kind == EntityKind::Line && e.points[0].x == e.points[1].x)
            verticals.push_back(e.points[0].x);
        if (e.kind == EntityKind::Line && e.points[0].y == e.points[1].y &&
            std::min(e.points[0].x, e.points[1].x) == 0)
            horizontals.push_back(e.points[0].y);
        if (e.kind == EntityKind::Text) texts.push_back(e.text);
    }
    // The column lines the table texts are written 3 units right of.
    for (double x : {15, 38, 61, 81, 106, 131, 146, 166, 181, 196})
        EXPECT_NE(std::count(verticals.begin(), verticals.end(), x), 0) << x;
    // The table rows' lines, 10 apart below the heading row.
    for (int y = 0; y <= 160; y += 10)
        EXPECT_NE(std::count(horizontals.begin(), horizontals.end(), y), 0) << y;
    // Each of the frame's own texts must appear at least once.
    for (const char* h : {"点名", "累距", "间距", "高程", "地面情况", "地上情况", "地物转角",
                          "路线转角", "横断左", "横断右", "备注", "纵断面图", "平面图", "第", "页"})
        EXPECT_NE(std::count(texts.begin(), texts.end(), h), 0) << h;
    // The frame encloses what a page draws: the table, the profile about 226,
    // the plan band 244 .. 268, the page number at (240, 165).
    const Extents ext = frame.extents();
    // The frame reaches from the origin to at least (270, 170) and stays under 200 in y. Since
    // each page is drawn 200 units above the one before, the frames of consecutive pages do not
    // overlap.
    EXPECT_EQ(ext.minX, 0);
    EXPECT_EQ(ext.minY, 0);
    EXPECT_GE(ext.maxX, 270);
    EXPECT_GE(ext.maxY, 170);
    EXPECT_LT(ext.maxY, 200);
}
