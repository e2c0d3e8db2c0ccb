/*
 * Reads traverse and levelling survey data from a grid's cells, hands it to the adjustment
 * routines and turns their results into formatted columns that are written back into the grid.
 * Each *OnGrid function first checks a minimum row count. It then reads known points from the
 * first and last data rows and legs or recorded coordinates from the rows between. OnGrid, or the
 * levelling code, describes the output as ResultColumn spans over the result vectors.
 * ComputationOf maps an adjustment kind to its function, and ApplyAdjustment writes those columns
 * before it moves the results out.
 */
#include "adjustment/adjustmentgrid.h"

#include "adjustment/resultlabels.h"
#include "core/errors.h"
#include "core/geodesy.h"
#include "core/numbers.h"
#include "core/parallel.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr int kAngle = AngleTraverseColumn::Angle;
constexpr int kSide = AngleTraverseColumn::Side;
constexpr int kX = AngleTraverseColumn::X;
// Coordinate traverses: recorded X, Y, H, then known (and adjusted) X, Y, H.
constexpr int kRecorded = CoordinateTraverseColumn::RecordedX;
constexpr int kKnown = CoordinateTraverseColumn::X;

void RequireRows(const Grid& grid, int rows) {
    // Throws before any cell is read. The minimum counts the header row, so 5 means the header
    // plus A, B, C and D.
    if (grid.rowCount() < rows) throw ArithmeticError::invalidOperation();
}

long double Number(const Grid& grid, int col, int row) {
    // There is no catch here, so whatever StrToNum throws on a cell passes straight to the caller
    // of the *OnGrid function.
    return StrToNum(grid.cell(col, row));
}

// Y is taken from the column right after X, so the X and Y columns must be adjacent and in that
// order.
PlanePoint Plane(const Grid& grid, int col, int row) {
    PlanePoint p;
    p.x = Number(grid, col, row);
    p.y = Number(grid, col + 1, row);
    return p;
}

SpacePoint Space(const Grid& grid, int col, int row) {
    SpacePoint p;
    p.x = Number(grid, col, row);
    p.y = Number(grid, col + 1, row);
    p.h = Number(grid, col + 2, row);
    return p;
}

long double Angle(const Grid& grid, int row) {
    // Converts the degree value to radians, so a cell reading 90 degrees gives π/2.
    return DmsTextToDeg(grid.cell(kAngle, row)) * kPi / 180;
}

// read(row) of rows first .. last in order, read on every core for a long
// grid; the error is that of the first row in order that fails.
template <typename Read> auto ReadRows(int first, int last, Read read) {
    std::vector<decltype(read(first))> values;
    // The max with 0 keeps count at 0 when last < first (for example first 2, last 1) instead of
    // wrapping to a huge size_t.
    const std::size_t count = static_cast<std::size_t>(std::max(last - first + 1, 0));
    values.reserve(count);
    ProduceInOrder(
        count, [&](std::size_t i) { return read(first + static_cast<int>(i)); },
        [&](std::size_t, auto&& value) { values.push_back(value); });
    return values;
}

// Two columns of rows first .. last: first(row) and then second(row) of each
// row in turn, read on every core for a long grid.
struct ColumnPair {
    std::vector<long double> first;
    std::vector<long double> second;
};

template <typename First, typename Second>
ColumnPair ReadColumnPair(int first, int last, First readFirst, Second readSecond) {
    struct Values {
        long double first, second;
    };
    const std::size_t count = static_cast<std::size_t>(std::max(last - first + 1, 0));
    ColumnPair columns;
    columns.first.reserve(count);
    columns.second.reserve(count);
    ProduceInOrder(
        count,
        [&](std::size_t i) {
            const int row = first + static_cast<int>(i);
            // Both columns are read in one producer call, so each first value stays paired with
            // the second value of the same row.
            Values v;
            v.first = readFirst(row);
            v.second = readSecond(row);
            return v;
        },
        [&](std::size_t, Values&& v) {
            columns.first.push_back(v.first);
            columns.second.push_back(v.second);
        });
    return columns;
}

// Angles and sides of rows first .. last, row by row (angle, then side).
ColumnPair Legs(const Grid& grid, int first, int last) {
    return ReadColumnPair(
        first, last, [&](int row) { return Angle(grid, row); },
        [&](int row) { return Number(grid, kSide, row); });
}

// Recorded X, Y, H of rows first .. last.
std::vector<SpacePoint> Recorded(const Grid& grid, int first, int last) {
    return ReadRows(first, last, [&](int row) { return Space(grid, kRecorded, row); });
}

ResultColumn Column(int col, int firstRow, std::span<const long double> values, int decimals = 3,
                    int width = 0, long double scale = 1) {
    return {col, firstRow, decimals, width, scale, values};
}

// The traverse's positions as the X, Y (and H) cells of rows firstRow on.
GridAdjustment OnGrid(TraverseAdjustment&& t, int firstCol, int firstRow) {
    GridAdjustment g;
    g.misclosures = t.misclosures;
    g.results = std::move(t.results);
    g.x = std::move(t.x);
    g.y = std::move(t.y);
    g.h = std::move(t.h);
    // The spans point into g's own vectors, taken after the moves, so they refer to storage that g
    // owns. The defaults give 3 decimals, width 0 and scale 1.
    g.cells.push_back(Column(firstCol, firstRow, g.x));
    g.cells.push_back(Column(firstCol + 1, firstRow, g.y));
    // Only coordinate traverses (firstCol == kKnown) get an H column; angle traverses write X and
    // Y only.
    if (firstCol == kKnown) g.cells.push_back(Column(firstCol + 2, firstRow, g.h));
    return g;
}

} // namespace

GridAdjustment ConnectingTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 5);
    const int r = grid.rowCount();
    const PlanePoint a = Plane(grid, kX, 1);
    const PlanePoint b = Plane(grid, kX, 2);
    // C and D are the last two rows. With r = 5, the rows are A=1, B=2, C=3, D=4, so there are no
    // unknown points between B and C.
    const PlanePoint c = Plane(grid, kX, r - 2);
    const PlanePoint d = Plane(grid, kX, r - 1);
    // The angles of B, P1 … PN, C, then the sides of B, P1 … PN.
    const std::vector<long double> angles =
        ReadRows(2, r - 2, [&](int row) { return Angle(grid, row); });
    // Sides stop one row before the angles. With r = 7, angles come from rows 2..5 (four of them)
    // and sides from rows 2..4 (three).
    const std::vector<long double> sides =
        ReadRows(2, r - 3, [&](int row) { return Number(grid, kSide, row); });
    return OnGrid(ConnectingTraverse(a, b, c, d, angles, sides), kX, 3);
}

GridAdjustment SingleSideTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 4);
    const int r = grid.rowCount();
    const PlanePoint a = Plane(grid, kX, 1);
    const PlanePoint b = Plane(grid, kX, 2);
    // C is the last row, and legs run from B's row to the row before C.
    const PlanePoint c = Plane(grid, kX, r - 1);
    const ColumnPair legs = Legs(grid, 2, r - 2);
    return OnGrid(SingleSideTraverse(a, b, c, legs.first, legs.second), kX, 3);
}

GridAdjustment OpenTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 3);
    const int r = grid.rowCount();
    const PlanePoint a = Plane(grid, kX, 1);
    const PlanePoint b = Plane(grid, kX, 2);
    const ColumnPair legs = Legs(grid, 2, r - 2);
    return OnGrid(OpenTraverse(a, b, legs.first, legs.second), kX, 3);
}

GridAdjustment UnorientedTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 3);
    const int r = grid.rowCount();
    const PlanePoint a = Plane(grid, kX, 1);
    const PlanePoint e = Plane(grid, kX, r - 1);
    const ColumnPair legs = Legs(grid, 1, r - 2);
    // The legs start at the known start point's own row, so the adjusted positions begin at row 2,
    // not 3.
    return OnGrid(UnorientedTraverse(a, e, legs.first, legs.second), kX, 2);
}

GridAdjustment RecordedConnectingTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 5);
    const int r = grid.rowCount();
    const PlanePoint a = Plane(grid, kKnown, 1);
    const SpacePoint b = Space(grid, kKnown, 2);
    const SpacePoint c = Space(grid, kKnown, r - 2);
    const PlanePoint d = Plane(grid, kKnown, r - 1);
    // Recorded X, Y of P1 … PN, C, D; then the recorded heights of P1 … PN, C
    // (D's is not read).
    std::vector<SpacePoint> recorded = ReadRows(3, r - 1, [&](int row) {
        const PlanePoint p = Plane(grid, kRecorded, row);
        return SpacePoint{p.x, p.y, 0};
    });
    const std::vector<long double> heights = ReadRows(
        3, r - 2, [&](int row) { return Number(grid, CoordinateTraverseColumn::RecordedH, row); });
    // heights ends one row earlier than recorded, so this loop stays in range and the last entry
    // (D) keeps h = 0.
    for (std::size_t i = 0; i < heights.size(); ++i)
        recorded[i].h = heights[i];
    return OnGrid(RecordedConnectingTraverse(a, b, c, d, recorded), kKnown, 3);
}

GridAdjustment RecordedSingleSideTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 4);
    const int r = grid.rowCount();
    const PlanePoint a = Plane(grid, kKnown, 1);
    const SpacePoint b = Space(grid, kKnown, 2);
    const SpacePoint c = Space(grid, kKnown, r - 1);
    return OnGrid(RecordedSingleSideTraverse(a, b, c, Recorded(grid, 3, r - 1)), kKnown, 3);
}

GridAdjustment RecordedUnorientedTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 3);
    // m is the last row index; the start point is at row 1 and the end point at row m.
    const int m = grid.rowCount() - 1;
    const SpacePoint s = Space(grid, kKnown, 1);
    const SpacePoint e = Space(grid, kKnown, m);
    return OnGrid(RecordedUnorientedTraverse(s, e, Recorded(grid, 1, m)), kKnown, 2);
}

GridAdjustment LevellingLineOnGrid(const Grid& grid) {
    RequireRows(grid, 2);
    const int m = grid.rowCount() - 1;
    const long double start = Number(grid, LevelLineColumn::Height, 1);
    const long double end = Number(grid, LevelLineColumn::Height, m);
    // Legs are rows 1..m−1, so the end point's row contributes only its height.
    const ColumnPair legs = ReadColumnPair(
        1, m - 1, [&](int row) { return Number(grid, LevelLineColumn::Length, row); },
        [&](int row) { return Number(grid, LevelLineColumn::HeightDifference, row); });
    LevellingAdjustment l = LevellingLine(start, end, legs.first, legs.second);
    GridAdjustment g;
    g.misclosures = l.misclosures;
    g.results = std::move(l.results);
    // Corrections of legs 1 .. m − 1 in millimetres, 8 characters; the heights
    // of the new points (entries 1 .. m − 2) in 9.
    const std::span<const long double> corrections(g.results.CorrH.entries);
    const std::span<const long double> heights(g.results.Heights.entries);
    // Needs at least one leg. Entry 0 is skipped, and entries 1 onward are written from row 1,
    // scaled by 1000 to millimetres. For example, 0.0123 m becomes 12.30.
    if (m > 1)
        g.cells.push_back(
            Column(LevelLineColumn::Correction, 1, corrections.subspan(1), 2, 8, 1000));
    // Needs at least one new point. The first and last height entries are dropped, so with m = 4
    // and four entries, entries 1 and 2 go to rows 2 and 3.
    if (m > 2)
        g.cells.push_back(
            Column(LevelLineColumn::Height, 2, heights.subspan(1, heights.size() - 2), 3, 9));
    return g;
}

GridComputation ComputationOf(AdjustmentKindId kind) {
    switch (kind) {
    case AdjustmentKindId::BJFH:
        return ConnectingTraverseOnGrid;
    case AdjustmentKindId::DBFH:
        return SingleSideTraverseOnGrid;
    case AdjustmentKindId::ZDX:
        return OpenTraverseOnGrid;
    case AdjustmentKindId::WDX:
        return UnorientedTraverseOnGrid;
    case AdjustmentKindId::ZBFH:
        return RecordedConnectingTraverseOnGrid;
    case AdjustmentKindId::ZBFH1:
        return RecordedSingleSideTraverseOnGrid;
    case AdjustmentKindId::ZBwdx:
        return RecordedUnorientedTraverseOnGrid;
    case AdjustmentKindId::GCFH:
        return LevellingLineOnGrid;
    }
    // Reached only for a value outside the listed enumerators; the caller gets a null function.
    return nullptr;
}

void WriteResultCells(const GridAdjustment& adjustment, Grid& grid) {
    // The batch lives until every column has been written.
    Grid::Batch batch(grid);
    // Formatted on every core for a long grid, stored in row order.
    for (const ResultColumn& column : adjustment.cells)
        ProduceInOrder(
            column.values.size(),
            [&](std::size_t i) {
                // The value is scaled before formatting, so the scale changes units without
                // changing the stored results.
                return FixedWidth(column.decimals, column.values[i] * column.scale, column.width);
            },
            [&](std::size_t i, std::string&& text) {
                grid.setCell(column.col, column.firstRow + static_cast<int>(i), text);
            });
}

void ApplyAdjustment(GridAdjustment&& adjustment, Grid& grid, TraverseResults& results) {
    // Cells must be written first: the levelling columns are spans into adjustment.results, and
    // moving the results out first would leave them pointing at moved-from storage.
    WriteResultCells(adjustment, grid);
    StoreResults(results, std::move(adjustment.results));
}
