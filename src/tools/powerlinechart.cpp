/*
 * Turns the power-line grid into CAD entities one page at a time and draws them. PageBuilder reads
 * its page's rows, plus the row before and after for the stubs. It converts every cell it needs
 * and appends the block, texts, lines, circles and polylines to one vector, so a bad cell throws
 * before any of that page reaches the CAD. The scales object is passed by reference from page to
 * page: a page may overwrite kx and k, and one that cannot set them keeps the previous page's
 * values. DrawPowerLineChart therefore builds the pages in order, starting from one fresh scales
 * object.
 */
#include "tools/powerlinechart.h"

#include "core/dms.h"
#include "core/numbers.h"
#include "grid/cellerror.h"
#include "grid/splitfields.h"
#include "tools/powerline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The grid's columns the chart reads.
enum : int {
    kName = PowerLineColumn::Name,
    kCumulative = PowerLineColumn::Cumulative,
    kSpacing = PowerLineColumn::Spacing,
    kElevation = PowerLineColumn::Elevation,
    kFeatureAngle = PowerLineColumn::FeatureAngle,
    kLastTableColumn = PowerLineColumn::Remark,
};

// Indexed by grid column; used only to quote the column's heading in error messages.
const char* Heading(int col) {
    return kPowerLineHeadings[col].text;
}

// Baseline x of the table texts of columns 3 .. 12, 3 right of the frame's column lines.
constexpr double kTableX[] = {18, 41, 64, 84, 109, 134, 149, 169, 184, 199};
// Drawing units: the first table row's baseline is kTableTop above the page base, each later row
// kRowPitch lower, and the page's mid elevation sits at kProfileX.
constexpr double kNameX = 3;
constexpr double kTableTop = 143;
constexpr double kRowPitch = 10;
constexpr double kTableTextHeight = 3;
constexpr double kPageNumberX = 240;
constexpr double kPageNumberY = 165;
constexpr long double kProfileX = 226;
constexpr long double kProfileWidth = 24;
constexpr double kPlanX = 256;
constexpr double kMarkRadius = 0.2;
constexpr double kLabelHeight = 2;
constexpr double kLabelOffset = 0.5;
constexpr double kFeatureSide = 12; // the feature line runs 12 either side of the plan line
// kStub is how far the profile runs beyond the page's rows: the first row sits 5 above the base,
// and with kx set by this page 15 rows put the last at base + 145 and the end at base + 150.
constexpr long double kStub = 5;
constexpr long double kShortSegment = 9;

// The text is 第{row}行, then the trimmed name in full-width parentheses if there is one, then
// `what`. It is thrown as a CellError at (col, row), so row 7 named J3 starts "第7行（J3）".
[[noreturn]] void Fail(const Grid& grid, int col, int row, const std::string& what) {
    std::string text = "第" + std::to_string(row) + "行";
    const std::string_view name = TrimBlanks(grid.cell(kName, row));
    if (!name.empty()) text += "（" + std::string(name) + "）";
    throw CellError<PowerLineChartError>(PowerLineChartError(row, text + what), grid, col, row);
}

// A number the chart cannot do without: an empty cell is an error here.
long double Number(const Grid& grid, int col, int row) {
    const std::string_view text = grid.cell(col, row);
    const std::string quoted = std::string("“") + Heading(col) + "”";
    // Blank or whitespace-only cells fail before parsing, with the heading quoted, e.g. “高程”为空.
    if (TrimBlanks(text).empty()) Fail(grid, col, row, quoted + "为空");
    long double value = 0;
    if (!TryParseNumber(text, value))
        Fail(grid, col, row, quoted + "不是数值: " + std::string(TrimBlanks(text)));
    return value;
}

// A coordinate as the CAD takes it; a value beyond its range is the row's error.
double Coordinate(long double v, const Grid& grid, int col, int row) {
    // Narrowing can overflow to infinity even when the long double is finite; that case, or an
    // infinite or NaN input, is reported at the given cell instead of reaching the CAD.
    const double d = static_cast<double>(v);
    if (!std::isfinite(d)) Fail(grid, col, row, "的数值过大，图形超出绘图范围");
    return d;
}

// Used once per page: the constructor fixes the row range and page base, and build() moves its
// output out.
class PageBuilder {
public:
    PageBuilder(const Grid& grid, int page, int ratio, PowerLineChartScales& scales)
        : grid_(grid), page_(page), ratio_(ratio), scales_(scales) {
        // Row 0 holds the headings, so the data rows are 1 .. count; page 1 of 20 data rows gives
        // first_ 16, last_ 20, n_ 5 and isLast_ true.
        const int count = grid.rowCount() - 1;
        first_ = kChartRowsPerPage * page + 1;
        last_ = std::min(first_ + kChartRowsPerPage - 1, count);
        isLast_ = last_ == count;
        n_ = last_ - first_ + 1;
        base_ = kChartPageHeight * page;
    }

    std::vector<ChartEntity> build(const std::string& frameFile) {
        out_.push_back(ChartBlock{{0, base_, 0}, frameFile});
        out_.push_back(ChartText{
            std::to_string(page_ + 1), {kPageNumberX, base_ + kPageNumberY, 0}, kTableTextHeight});
        table();
        // horizontalScale must run before verticalScale, which caps k by kx. Both must run before
        // distanceAxis, start and the points, which use kx, k and mid_.
        horizontalScale();
        verticalScale();
        const std::vector<long double> y = distanceAxis();
        // The profile starts at the page base, and each point joins the previous one with a line;
        // the last line closes from the end stub back to the last point.
        CadPoint3 previous = start();
        for (int i = 0; i < n_; ++i)
            previous = point(first_ + i, y[i], previous);
        out_.push_back(ChartLine{end(previous), previous});
        return std::move(out_);
    }

private:
    void table() {
        for (int r = first_; r <= last_; ++r) {
            const double y = base_ + kTableTop - kRowPitch * (r - first_);
            out_.push_back(
                ChartText{std::string(grid_.cell(kName, r)), {kNameX, y, 0}, kTableTextHeight});
            for (int c = kCumulative; c <= kLastTableColumn; ++c)
                out_.push_back(ChartText{std::string(grid_.cell(c, r)),
                                         {kTableX[c - kCumulative], y, 0},
                                         kTableTextHeight});
        }
    }

    // 10 units a row over the page's distance span; one row keeps the scale before.
    void horizontalScale() {
        if (n_ <= 1) return;
        const long double from = Number(grid_, kCumulative, first_);
        const long double to = Number(grid_, kCumulative, last_);
        const std::string rows = "至第" + std::to_string(last_) + "行的“累距”";
        // Equal or falling distances would give an infinite or negative scale, so they are
        // reported at the page's first row.
        if (to == from) Fail(grid_, kCumulative, first_, rows + "相同，本页没有距离跨度");
        if (to < from) Fail(grid_, kCumulative, first_, rows + "倒退（页末小于页首）");
        // Example: 15 rows with cumulative distances from 0 to 700 m give kx = 10 · 14 / 700 = 0.2
        // units per metre, a span of 140 units.
        scales_.kx = 10.0L * (n_ - 1) / (to - from);
    }

    // The relief over 24 units, at most SketchMaxRatio times kx; one
    // elevation keeps the scale before.
    void verticalScale() {
        // Every row on the page needs an elevation; h_ keeps them for profileX, indexed from the
        // page's first row.
        h_.resize(n_);
        for (int i = 0; i < n_; ++i)
            h_[i] = Number(grid_, kElevation, first_ + i);
        const auto [lo, hi] = std::minmax_element(h_.begin(), h_.end());
        mid_ = (*lo + *hi) / 2;
        // Only a page with relief sets k; a flat page keeps the value carried over, and the cap
        // below still applies to it.
        if (*lo < *hi) scales_.k = kProfileWidth / (*hi - *lo);
        // Example: a relief of 2 m gives k = 12; with kx = 0.2 and ratio 10, 12 / 0.2 = 60 exceeds
        // 10, so k becomes 2 and the relief spans 4 units instead of 24.
        if (scales_.k / scales_.kx > ratio_) scales_.k = ratio_ * scales_.kx;
    }

    // The rows' places along the line: 5 units in, then the widened spacings.
    std::vector<long double> distanceAxis() {
        std::vector<long double> s(n_); // s[j]: from row first + j - 1 to first + j
        // A row's spacing is its distance from row j − 1, so s[0] stays 0 and is never widened or
        // picked as the longest.
        for (int j = 1; j < n_; ++j)
            s[j] = Number(grid_, kSpacing, first_ + j) * scales_.kx;
        for (int j = 1; j < n_; ++j) {
            // Only positive scaled spacings under 9 units are widened; zero and negative ones stay
            // as they are.
            if (!(s[j] > 0 && s[j] < kShortSegment)) continue;
            const long double w = s[j] >= 0.5L ? 3 * std::sqrt(s[j]) : 2.0L;
            const int m = static_cast<int>(std::max_element(s.begin() + 1, s.end()) - s.begin());
            // The longest segment gives up what the short one gains, so the total span is kept:
            // {–, 4, 30} becomes {–, 6, 28}, since 3 · √4 = 6; a spacing below 0.5 becomes 2.
            s[m] = s[m] - w + s[j];
            s[j] = w;
        }
        std::vector<long double> y(n_);
        // The first row sits kStub above the page base, and each later row adds its widened
        // spacing.
        y[0] = base_ + kStub;
        for (int i = 1; i < n_; ++i)
            y[i] = y[i - 1] + s[i];
        return y;
    }

    // Higher ground moves left: the mid elevation sits at x = 226, and with k not capped the
    // highest and lowest points lie 12 units either side.
    long double profileX(long double h) const { return kProfileX - scales_.k * (h - mid_); }

    // The elevation `kStub` units from row `at` toward row `toward`, along
    // the segment whose spacing is that of row `spacingRow`.
    long double stubElevation(int at, int toward, int spacingRow) const {
        const long double d = Number(grid_, kSpacing, spacingRow);
        const long double h = Number(grid_, kElevation, at);
        const long double other = Number(grid_, kElevation, toward);
        // A zero spacing would divide by zero, so it is reported at the spacing's row.
        if (d == 0) Fail(grid_, kSpacing, spacingRow, "“间距”为0，无法画出两页之间的断面线");
        // Interpolates over the drawn distance kx · d before widening: h 100, other 110, kx 0.2
        // and d 100 give 20 units, so 5 units along the elevation is 102.5.
        return h + (other - h) * kStub / (scales_.kx * d);
    }

    CadPoint3 start() const {
        // Page 0 starts level with its first point. A later page starts at the elevation kStub
        // back toward the previous page's last row, along the first row's spacing.
        const long double h = page_ == 0 ? h_[0] : stubElevation(first_, first_ - 1, first_);
        return {Coordinate(profileX(h), grid_, kElevation, first_), base_, 0};
    }

    CadPoint3 end(const CadPoint3& last) const {
        // The last page ends with a vertical line from the last point to base + 10n. Other pages
        // end at base + 150, at the elevation kStub ahead toward the next page's first row, which
        // is blamed if x overflows.
        if (isLast_) return {last[0], base_ + kRowPitch * n_, 0};
        const long double h = stubElevation(last_, last_ + 1, last_ + 1);
        return {Coordinate(profileX(h), grid_, kElevation, last_ + 1),
                base_ + kRowPitch * kChartRowsPerPage, 0};
    }

    CadPoint3 point(int r, long double y, const CadPoint3& previous) {
        const std::string name(grid_.cell(kName, r));
        // A y that overflows is blamed on the row's spacing, from which it was summed.
        const double py = Coordinate(y, grid_, kSpacing, r);
        const CadPoint3 q{Coordinate(profileX(h_[r - first_]), grid_, kElevation, r), py, 0};
        // For each row, in this order: the profile line from the previous point, the mark and name
        // on the profile, the mark and name on the plan line, then the row's feature.
        out_.push_back(ChartLine{previous, q});
        out_.push_back(ChartCircle{q, kMarkRadius});
        out_.push_back(ChartText{name, {q[0] + kLabelOffset, py, 0}, kLabelHeight});
        out_.push_back(ChartCircle{{kPlanX, py, 0}, kMarkRadius});
        out_.push_back(ChartText{name, {kPlanX + kLabelOffset, py, 0}, kLabelHeight});
        feature(r, py);
        return q;
    }

    // A feature crossing the line at the row's angle (d.mmss), 12 units either side.
    void feature(int r, double y) {
        const std::string_view text = grid_.cell(kFeatureAngle, r);
        if (TrimBlanks(text).empty()) return;
        long double a = 0;
        try {
            // The text is read as d.mmss and turned into degrees; a ConversionError becomes a row
            // error quoting the text.
            a = DmsToDeg(StrToNum(text));
        } catch (const ConversionError&) {
            Fail(grid_, kFeatureAngle, r, "“地物转角”不是数值: " + std::string(TrimBlanks(text)));
        }
        // A multiple of 180° runs along the line and never crosses it; NaN and infinity are
        // refused the same way.
        if (!std::isfinite(a) || std::fmod(a, 180.0L) == 0)
            Fail(grid_, kFeatureAngle, r,
                 "“地物转角”为" + std::string(TrimBlanks(text)) + "，地物与线路平行，无法绘制");
        // t is the rise of the feature's ends 12 units either side: 90° gives t = 0, a horizontal
        // crossing; 45° gives 12, from (244, y + 12) to (268, y − 12).
        const long double t =
            kFeatureSide * std::tan((90 - a) * std::numbers::pi_v<long double> / 180);
        const double up = Coordinate(y + t, grid_, kFeatureAngle, r);
        const double down = Coordinate(y - t, grid_, kFeatureAngle, r);
        out_.push_back(ChartPolyline{{kPlanX - kFeatureSide, up, kPlanX + kFeatureSide, down}});
    }

    const Grid& grid_;
    int page_;
    int ratio_;
    // Shared with the caller and the other pages; this page writes kx and k into it.
    PowerLineChartScales& scales_;
    int first_ = 1;
    int last_ = 1;
    int n_ = 1;
    bool isLast_ = true;
    double base_ = 0;
    std::vector<long double> h_;
    long double mid_ = 0;
    // Entities in drawing order, moved out by build().
    std::vector<ChartEntity> out_;
};

} // namespace

int PowerLineChartPageCount(const Grid& grid) {
    const int count = grid.rowCount() - 1;
    // Ceiling division: 15 data rows make 1 page, 16 make 2, and none make 0.
    return (count + kChartRowsPerPage - 1) / kChartRowsPerPage;
}

std::vector<ChartEntity> PowerLineChartPage(const Grid& grid, int page, int sketchMaxRatio,
                                            const std::string& frameFile,
                                            PowerLineChartScales& scales) {
    return PageBuilder(grid, page, sketchMaxRatio, scales).build(frameFile);
}

void DrawChartEntities(CadModelSpace& ms, const std::vector<ChartEntity>& entities) {
    struct Draw {
        CadModelSpace& ms;
        void operator()(const ChartBlock& b) const { ms.InsertBlock(b.at, b.file, 1, 1, 1, 0); }
        void operator()(const ChartText& t) const { ms.AddText(t.text, t.at, t.height); }
        // Lines and polylines are followed by Update on the returned entity; blocks, texts and
        // circles are not.
        void operator()(const ChartLine& l) const { ms.Update(ms.AddLine(l.from, l.to)); }
        void operator()(const ChartCircle& c) const { ms.AddCircle(c.centre, c.radius); }
        void operator()(const ChartPolyline& p) const {
            ms.Update(ms.AddLightWeightPolyLine(p.vertices));
        }
    };
    for (const ChartEntity& e : entities)
        std::visit(Draw{ms}, e);
}

void DrawPowerLineChart(CadModelSpace& ms, const Grid& grid, int sketchMaxRatio,
                        const std::string& frameFile, int& pagesDrawn) {
    pagesDrawn = 0;
    // Every call starts from scale 1, so a first page that cannot set a scale draws at 1.
    PowerLineChartScales scales;
    const int pages = PowerLineChartPageCount(grid);
    for (int p = 0; p < pages; ++p) {
        // The page is built whole before any of it is drawn, so a cell error leaves that page
        // undrawn and pagesDrawn counting only the pages already finished.
        const std::vector<ChartEntity> entities =
            PowerLineChartPage(grid, p, sketchMaxRatio, frameFile, scales);
        try {
            DrawChartEntities(ms, entities);
        } catch (const CadError& e) {
            // A CAD failure is placed at the page's first row in the name column, with the page
            // number in front of the CAD's message.
            const int row = kChartRowsPerPage * p + 1;
            throw CellError<PowerLineChartError>(
                PowerLineChartError(row, "第" + std::to_string(p + 1) + "页: " + e.what()), grid,
                kName, row);
        }
        // Counted only after the whole page is drawn, so an escaping error leaves the number of
        // complete pages.
        ++pagesDrawn;
    }
}

std::string PowerLineChartStopped(int row, int pagesDrawn) {
    // Row 31 after 2 pages gives "CAD图表在第31行中止，已绘制2页".
    return "CAD图表在第" + std::to_string(row) + "行中止，已绘制" + std::to_string(pagesDrawn) +
           "页";
}
