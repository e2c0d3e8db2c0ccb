#pragma once
// The plan and profile chart of the power-line table ("生成CAD图表"), drawn
// into the CAD's model space page by page, 15 table rows a page.
//
//   PowerLineChartScales scales;                       // kx = k = 1, carried from page to page
//   for (int p = 0; p < PowerLineChartPageCount(grid); ++p)
//       DrawChartEntities(ms, PowerLineChartPage(grid, p, SketchMaxRatio(), frame, scales));
//
// or DrawPowerLineChart(ms, grid, ratio, frame, drawn), which does that loop.
//
// Page p holds rows 15p + 1 .. min(15p + 15, N) of the grid (N its last row)
// in the band from y = 200p upward: the frame drawing inserted at (0, 200p),
// the page number at (240, 200p + 165), the table texts from baseline
// 200p + 143 down in steps of 10 (the name at x = 3, columns 3 .. 12 at
// x = 18, 41, 64, 84, 109, 134, 149, 169, 184, 199), the profile of the ground
// about x = 226 (higher ground further left) from y = 200p to 200p + 10n, and
// the plan line at x = 256 with the points and the crossing features.
//
// The horizontal scale kx fills the page's distance span with 10 units a row;
// the vertical scale k spans the page's relief over 24 units, at most
// SketchMaxRatio times kx. A page that cannot set a scale (one row, or one
// elevation) keeps the one of the page before. Segments shorter than 9 units
// are widened (to 3 · √s, or 2 below 0.5) at the cost of the longest one.
//
// A page is computed whole before any of it is drawn. A cell it cannot use
// (an empty or non-numeric distance, spacing or elevation, also in the rows
// next to the page that its stubs read; a zero spacing in a stub; a page
// whose cumulative distances do not increase; a feature parallel to the line)
// raises PowerLineChartError at that cell, naming the row.
#include "cad/autocad.h"
#include "core/errors.h"
#include "grid/grid.h"

#include <string>
#include <variant>
#include <vector>

// The file name the frame is inserted from (the CAD reads the ".dxf" of the
// same name beside it).
inline constexpr const char* kPowerLineFrameFile = "DLXpdm.dwg";
inline constexpr int kChartRowsPerPage = 15;
inline constexpr double kChartPageHeight = 200;

struct ChartBlock {
    CadPoint3 at;
    std::string file;
    bool operator==(const ChartBlock&) const = default;
};
struct ChartText {
    std::string text;
    CadPoint3 at;
    double height;
    bool operator==(const ChartText&) const = default;
};
struct ChartLine {
    CadPoint3 from;
    CadPoint3 to;
    bool operator==(const ChartLine&) const = default;
};
struct ChartCircle {
    CadPoint3 centre;
    double radius;
    bool operator==(const ChartCircle&) const = default;
};
struct ChartPolyline {
    std::vector<double> vertices; // x1, y1, x2, y2, ...
    bool operator==(const ChartPolyline&) const = default;
};
using ChartEntity = std::variant<ChartBlock, ChartText, ChartLine, ChartCircle, ChartPolyline>;

// The scales the pages carry over, drawing units per metre.
struct PowerLineChartScales {
    long double kx = 1; // along the line
    long double k = 1;  // elevation
};

// A row the chart cannot draw; row() is the grid row.
class PowerLineChartError : public AppError {
public:
    PowerLineChartError(int row, const std::string& message) : AppError(message), row_(row) {}
    int row() const { return row_; }

private:
    int row_;
};

// Pages of the grid's data rows: N / 15 rounded up.
int PowerLineChartPageCount(const Grid& grid);

// The entities of page `page` in drawing order; updates `scales`.
std::vector<ChartEntity> PowerLineChartPage(const Grid& grid, int page, int sketchMaxRatio,
                                            const std::string& frameFile,
                                            PowerLineChartScales& scales);

// Draws the entities in order through the model space: InsertBlock (scales 1,
// rotation 0), AddText, AddLine and AddLightWeightPolyLine (each followed by
// Update), AddCircle.
void DrawChartEntities(CadModelSpace& modelSpace, const std::vector<ChartEntity>& entities);

// Every page in turn; `pagesDrawn` counts the pages drawn whole. A page that
// fails is not drawn: its PowerLineChartError propagates, and so does an error
// the CAD raises while drawing it (the frame file missing), as a
// PowerLineChartError at the page's first row that keeps the CAD's message.
void DrawPowerLineChart(CadModelSpace& modelSpace, const Grid& grid, int sketchMaxRatio,
                        const std::string& frameFile, int& pagesDrawn);

// The status text of a chart stopped at `row` after `pagesDrawn` pages.
std::string PowerLineChartStopped(int row, int pagesDrawn);
