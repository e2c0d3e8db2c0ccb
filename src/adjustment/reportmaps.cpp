/*
 * Describes, for each adjustment kind, which grid cells and computed result vectors go into which
 * cells of its report table, and at which progress percentages. ReportMapFor finds a kind's map
 * and ApplyReportMap walks it. First each point's cells go into that point's pair of table rows,
 * then a station correction, the azimuths and the leg cells go into the lower rows, and last a
 * joined summary of result labels; each one is handed to the write callback. FormatReportValue
 * turns radians and metres into the report's texts.
 */
#include "adjustment/reportmaps.h"

#include "core/geodesy.h"
#include "core/numbers.h"
#include "grid/splitfields.h"

#include <stdexcept>

namespace {

using F = ReportFormat;
using M = ReportMember;

constexpr ReportProgressPlan kProgress{.started = 2,
                                       .rowsBase = 2,
                                       .rowsSpan = 8,
                                       .mergeBase = 10,
                                       .mergeSpan = 35,
                                       .pointsBase = 45,
                                       .pointsSpan = 25,
                                       .heights = 98};
constexpr ReportProgressPlan kOpenTraverseProgress{.started = 10,
                                                   .rowsBase = 10,
                                                   .rowsSpan = 20,
                                                   .mergeBase = 30,
                                                   .mergeSpan = 30,
                                                   .pointsBase = 60,
                                                   .pointsSpan = 20,
                                                   .heights = 95};

// The common plan, with only the heights step changed to 95.
constexpr ReportProgressPlan kNoOrientationProgress = [] {
    ReportProgressPlan plan = kProgress;
    plan.heights = 95;
    return plan;
}();

// Point cells of the angle traverses: name, angle, side (at L(p)), then X and Y.
std::vector<ReportPointCell> AnglePoints(int sideColumn, int xColumn) {
    // The first number of each entry is the report column: AnglePoints(5, 10) puts the side in
    // column 5 of the lower row, and X and Y in columns 10 and 11.
    return {{1, 0, false},
            {2, 1, false},
            {sideColumn, 2, true},
            {xColumn, 3, false},
            {xColumn + 1, 4, false}};
}
// Point cells of the coordinate-measured traverses: name, recorded X, Y, H, adjusted X, Y, H.
const std::vector<ReportPointCell> kCoordinatePoints = {
    {1, 0, false},  {2, 1, false},  {3, 2, false}, {4, 3, false},
    {13, 4, false}, {14, 5, false}, {15, 6, false}};

std::vector<ReportLegCell> Increments(int firstColumn) {
    // Four report columns from firstColumn: the X increment in metres, its correction in
    // millimetres, then the same pair for Y; -1 marks a cell filled from a result vector rather
    // than from the grid.
    return {{firstColumn, F::Metres, -1, M::IncX},
            {firstColumn + 1, F::Millimetres, -1, M::CorrX},
            {firstColumn + 2, F::Metres, -1, M::IncY},
            {firstColumn + 3, F::Millimetres, -1, M::CorrY}};
}
const std::vector<ReportLegCell> kCoordinateLegs = {
    {6, F::Metres, -1, M::Lengths},     {7, F::Metres, -1, M::IncX},
    {8, F::Millimetres, -1, M::CorrX},  {9, F::Metres, -1, M::IncY},
    {10, F::Millimetres, -1, M::CorrY}, {11, F::Metres, -1, M::IncH},
    {12, F::Millimetres, -1, M::CorrH}};

std::vector<ReportLegCell> WithAzimuth(std::vector<ReportLegCell> legs) {
    // The azimuth goes first, in report column 3 with four decimals, for the map that writes
    // azimuths with each leg instead of through an azimuth column.
    legs.insert(legs.begin(), {3, F::Azimuth4, -1, M::Azimuths});
    return legs;
}

// The three coordinate-measured traverses differ only in their legs with values.
ReportMap CoordinateTraverse(const AdjustmentKind& kind, int firstLeg, int legsEndOffset,
                             int indexOffset) {
    // The legs run from firstLeg to the data row count b less legsEndOffset and read result entry
    // k + indexOffset: connecting gives legs 2 to b - 2, single-side 2 to b - 1, no-orientation 1
    // to b - 1.
    return {.kind = &kind,
            .progress = kProgress,
            .pointCells = kCoordinatePoints,
            .afterPointsProgress = 74,
            .azimuthColumn = 5,
            .azimuthFormat = F::Azimuth5,
            .azimuthsProgress = 78,
            .legCells = kCoordinateLegs,
            .firstLeg = firstLeg,
            .legsEndOffset = legsEndOffset,
            .indexOffset = indexOffset,
            .legsBase = 78,
            .legsSpan = 16};
}

// One map per kind; ReportMapFor searches them in order and throws std::out_of_range for a kind
// that has none.
const ReportMap kMaps[] = {
    {.kind = &kConnectingTraverse,
     .progress = kProgress,
     .pointCells = AnglePoints(5, 10),
     .stationCorrectionColumn = 3,
     .afterPointsProgress = 74,
     .azimuthColumn = 4,
     .azimuthsProgress = 78,
     .legCells = Increments(6),
     .firstLeg = 2,
     .legsEndOffset = 2,
     .legsBase = 78,
     .legsSpan = 16},
    {.kind = &kSingleSideTraverse,
     .progress = kProgress,
     .pointCells = AnglePoints(4, 9),
     .azimuthColumn = 3,
     .azimuthsProgress = 78,
     .legCells = Increments(5),
     .firstLeg = 2,
     .legsBase = 78,
     .legsSpan = 16},
    {.kind = &kOpenTraverse,
     .progress = kOpenTraverseProgress,
     .pointCells = AnglePoints(4, 5),
     .azimuthColumn = 3,
     .azimuthsProgress = 90},
    {.kind = &kNoOrientationTraverse,
     .progress = kNoOrientationProgress,
     .pointCells = AnglePoints(4, 9),
     .legCells = WithAzimuth(Increments(5)),
     .indexOffset = 0,
     .legsBase = 70,
     .legsSpan = 20},
    CoordinateTraverse(kCoordinateConnectingTraverse, 2, 2, -1),
    CoordinateTraverse(kCoordinateSingleSideTraverse, 2, 1, -1),
    CoordinateTraverse(kCoordinateNoOrientationTraverse, 1, 1, 0),
    {.kind = &kLevelLine,
     .progress = kProgress,
     .pointCells = {{1, 0, false}, {6, 4, false}},
     .afterPointsProgress = 74,
     .legCells = {{2, F::GridText, 1},
                  {3, F::GridText, 2},
                  {4, F::GridText, 3},
                  {5, F::Metres8, -1, M::IncH}},
     .indexOffset = 0,
     .afterLegsProgress = 78},
};

const std::vector<long double>& Member(const TraverseResults& r, ReportMember m) {
    switch (m) {
    case M::Azimuths:
        return r.Azimuths;
    case M::Lengths:
        return r.Lengths;
    case M::IncX:
        return r.IncX;
    case M::IncY:
        return r.IncY;
    case M::IncH:
        return r.IncH;
    case M::CorrX:
        return r.CorrX;
    case M::CorrY:
        return r.CorrY;
    case M::CorrH:
        return r.CorrH;
    }
    // Reached only for a value outside the enumerators.
    return r.Azimuths;
}

std::string GridText(const Grid& grid, int column, int row) {
    // Blanks are trimmed off the cell before it goes into the report.
    return std::string(TrimBlanks(grid.cell(column, row)));
}

} // namespace

std::span<const ReportMap> ReportMaps() {
    return kMaps;
}

const ReportMap& ReportMapFor(AdjustmentKindId kind) {
    for (const ReportMap& m : kMaps)
        if (m.kind->id == kind) return m;
    throw std::out_of_range("no report map");
}

ReportTableShape ReportShape(const AdjustmentKind& kind) {
    return {.prototypeRow = kind.report.firstDataRow,
            .cells = kind.report.columns,
            .firstBetween = kind.report.betweenFirst,
            .lastBetween = kind.report.betweenLast};
}

std::string FormatReportValue(ReportFormat format, long double value) {
    switch (format) {
    case F::Azimuth4:
        // Radians become degrees, then DegToDms's form, then text with four decimals (five for
        // Azimuth5).
        return NumToStr(4, DegToDms(value * 180 / kPi));
    case F::Azimuth5:
        return NumToStr(5, DegToDms(value * 180 / kPi));
    case F::Metres:
        return NumToStr(3, value);
    case F::Millimetres:
        // Metres are shown as millimetres: 0.0123 becomes 12.3, with two decimals.
        return NumToStr(2, value * 1000);
    case F::Metres8: {
        std::string text = NumToStr(3, value);
        // Padded on the left to eight characters: a five-character text gets three spaces, and a
        // longer text is kept as it is.
        if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
        return text;
    }
    case F::GridText:
        // The caller copies grid text itself, so this format gives empty text here.
        break;
    }
    return {};
}

void ApplyReportMap(const ReportMap& map, const ReportSource& source,
                    const std::function<void(const ReportWrite&)>& write,
                    const std::function<void(int)>& progress) {
    const Grid& grid = source.grid;
    // b is the count of data rows, not counting the grid's heading row.
    const int b = grid.rowCount() - 1;
    const int r0 = map.kind->report.firstDataRow;
    // Point p fills two table rows counted from the first data row: with that row at 3, point 1
    // takes rows 3 and 4 and point 2 takes rows 5 and 6.
    auto upper = [&](int p) { return r0 + 2 * (p - 1); };
    auto lower = [&](int p) { return upper(p) + 1; };

    for (int p = 1; p <= b; ++p) {
        for (const ReportPointCell& c : map.pointCells)
            write({c.lowerRow ? lower(p) : upper(p), c.column, GridText(grid, c.gridColumn, p)});
        progress(map.progress.pointsBase + map.progress.pointsSpan / b);
    }
    if (map.stationCorrectionColumn) {
        // The angle correction in radians becomes arc seconds with two decimals, written at every
        // point but the first and last.
        const std::string correction =
            NumToStr(2, source.results.AngleCorrection * 3600 * 180 / kPi);
        for (int p = 2; p <= b - 1; ++p)
            write({upper(p), map.stationCorrectionColumn, correction});
    }
    if (map.afterPointsProgress) progress(map.afterPointsProgress);

    if (map.azimuthColumn) {
        // Azimuth k goes in the lower row of point k, between points k and k + 1, so there are b -
        // 1 of them.
        for (int k = 1; k <= b - 1; ++k)
            write({lower(k), map.azimuthColumn,
                   FormatReportValue(map.azimuthFormat,
                                     Entry(source.results.Azimuths, k + map.indexOffset))});
        progress(map.azimuthsProgress);
    }

    const int lastLeg = b - map.legsEndOffset;
    // The leg loop runs only when lastLeg is not below firstLeg, so legs is at least 1 wherever it
    // divides; likewise, with b = 0 the point loop never divides by b.
    const int legs = lastLeg - map.firstLeg + 1;
    for (int k = map.firstLeg; k <= lastLeg; ++k) {
        for (const ReportLegCell& c : map.legCells) {
            const std::string text =
                c.format == F::GridText
                    ? GridText(grid, c.gridColumn, k)
                    : FormatReportValue(
                          c.format, Entry(Member(source.results, c.member), k + map.indexOffset));
            write({lower(k), c.column, text});
        }
        if (map.legsSpan) progress(map.legsBase + map.legsSpan / legs);
    }
    if (map.afterLegsProgress) progress(map.afterLegsProgress);

    // The kind's summary labels are joined with its separator and written with row and column 0.
    const std::vector<const char*>& labels = map.kind->report.summaryLabels;
    if (!labels.empty()) {
        std::string summary;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (i > 0) summary += map.kind->report.summarySeparator;
            summary += source.labelText(labels[i]);
        }
        write({0, 0, summary});
    }
}
