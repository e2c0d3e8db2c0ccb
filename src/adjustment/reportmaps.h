#pragma once
// The cell map of each adjustment window kind's Word report, as data: which
// value goes into which cell of the reshaped table in which format, in which
// order, and the progress positions. The template, the table's shape, the
// summary labels and the fewest points are the kind's (adjustment/adjustmentkinds.h).
// BuildWordReport (adjustment/wordreport.h) applies a map; nothing here touches
// a document.
//
// Terms: point p is data row p of the window's grid (p = 1 .. b); leg k runs
// from point k to point k + 1; U(p) and L(p) are the upper and lower table rows
// of point p; leg k's cells are addressed at L(k) (office/reporttable.h).
#include "adjustment/adjustmentkinds.h"
#include "adjustment/traverseresults.h"
#include "grid/grid.h"
#include "office/reporttable.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ReportMember { Azimuths, Lengths, IncX, IncY, IncH, CorrX, CorrY, CorrH };

enum class ReportFormat {
    GridText,    // the grid cell's text, trimmed of blanks and control characters at both ends
    Azimuth4,    // NumToStr(4, DegToDms(rad -> deg)): d.mmss to whole seconds
    Azimuth5,    // the same to tenths of a second
    Metres,      // NumToStr(3, value)
    Millimetres, // NumToStr(2, value * 1000)
    Metres8,     // NumToStr(3, value) right-aligned in 8 characters (the levelling's field)
};

// A cell filled from a point's grid row.
struct ReportPointCell {
    int column;     // table column
    int gridColumn; // of the point's row
    bool lowerRow;  // at L(p) (a between-column) instead of U(p)
};

// A cell filled for a leg: from the grid row of the leg's first point
// (format GridText) or from a member of the results.
struct ReportLegCell {
    int column;
    ReportFormat format;
    int gridColumn = -1;
    ReportMember member = ReportMember::Azimuths;
};

// Progress positions: when the table's growth starts; after each point's
// rows (base + span / b); after each leg's merge (base + span / (b - 1)); after
// each point's cells (base + span / b); after the row heights.
struct ReportProgressPlan {
    int started;
    int rowsBase, rowsSpan;
    int mergeBase, mergeSpan;
    int pointsBase, pointsSpan;
    int heights;
};

struct ReportMap {
    const AdjustmentKind* kind;
    ReportProgressPlan progress;

    // 1. The point cells, every point, in this order.
    std::vector<ReportPointCell> pointCells = {};
    // 2. The station corrections (AngleCorrection in arc seconds, 2 decimals)
    //    at U(p) of points 2 .. b - 1 in this column; 0: none.
    int stationCorrectionColumn = 0;
    int afterPointsProgress = 0; // set after 1 and 2; 0: none
    // 3. The azimuths of legs 1 .. b - 1 in a pass of their own; 0: none.
    int azimuthColumn = 0;
    ReportFormat azimuthFormat = ReportFormat::Azimuth4;
    int azimuthsProgress = 0;
    // 4. The leg values of legs firstLeg .. b - legsEndOffset, leg by leg,
    //    read at index k + indexOffset (the azimuths' index too).
    std::vector<ReportLegCell> legCells = {};
    int firstLeg = 1;
    int legsEndOffset = 1;
    int indexOffset = -1;
    int legsBase = 0, legsSpan = 0; // after each leg: base + span / (number of legs); span 0: none
    int afterLegsProgress = 0;      // after the last leg; 0: none
    // 5. The summary line: the kind's summary labels, joined by its separator.
};

// The maps of the eight kinds.
std::span<const ReportMap> ReportMaps();
const ReportMap& ReportMapFor(AdjustmentKindId kind);
// The shape of the kind's template table.
ReportTableShape ReportShape(const AdjustmentKind& kind);

// What a map writes, in the order of its writes.
struct ReportWrite {
    int row;    // table row; 0 for the summary
    int column; // table column; 0 for the summary
    std::string text;
};

// Everything a report reads of its window.
struct ReportSource {
    const Grid& grid;               // data rows 1 .. b are the points
    const TraverseResults& results; // the window's last computation, read through Entry()
    std::function<std::string(std::string_view labelName)> labelText;
};

// Applies the map for b = grid.rowCount() - 1 points to a table whose
// prototype row is the map's r0: write() for every cell it fills and then for
// the summary (row 0) when the kind has one; progress(position) at each
// position of the cell part of the plan (points, corrections, azimuths, legs).
void ApplyReportMap(const ReportMap& map, const ReportSource& source,
                    const std::function<void(const ReportWrite&)>& write,
                    const std::function<void(int)>& progress);

// One value as the map writes it (not GridText).
std::string FormatReportValue(ReportFormat format, long double value);
