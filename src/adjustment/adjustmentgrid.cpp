#include "adjustment/adjustmentgrid.h"

#include "adjustment/resultlabels.h"
#include "core/errors.h"
#include "core/geodesy.h"
#include "core/numbers.h"

#include <utility>

namespace {

constexpr int kAngle = AngleTraverseColumn::Angle;
constexpr int kSide = AngleTraverseColumn::Side;
constexpr int kX = AngleTraverseColumn::X;
// Coordinate traverses: recorded X, Y, H, then known (and adjusted) X, Y, H.
constexpr int kRecorded = CoordinateTraverseColumn::RecordedX;
constexpr int kKnown = CoordinateTraverseColumn::X;

void RequireRows(const Grid& grid, int rows) {
    if (grid.rowCount() < rows) throw ArithmeticError::invalidOperation();
}

long double Number(const Grid& grid, int col, int row) {
    return StrToNum(grid.cell(col, row));
}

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
    return DmsTextToDeg(grid.cell(kAngle, row)) * kPi / 180;
}

struct AngleLegs {
    std::vector<long double> angles;
    std::vector<long double> sides;
};

// Angles and sides of rows first .. last, row by row (angle, then side).
AngleLegs Legs(const Grid& grid, int first, int last) {
    AngleLegs legs;
    legs.angles.reserve(static_cast<std::size_t>(last - first + 1));
    legs.sides.reserve(static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row) {
        legs.angles.push_back(Angle(grid, row));
        legs.sides.push_back(Number(grid, kSide, row));
    }
    return legs;
}

// Recorded X, Y, H of rows first .. last.
std::vector<SpacePoint> Recorded(const Grid& grid, int first, int last) {
    std::vector<SpacePoint> points;
    points.reserve(static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row)
        points.push_back(Space(grid, kRecorded, row));
    return points;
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
    g.cells.push_back(Column(firstCol, firstRow, g.x));
    g.cells.push_back(Column(firstCol + 1, firstRow, g.y));
    if (firstCol == kKnown) g.cells.push_back(Column(firstCol + 2, firstRow, g.h));
    return g;
}

} // namespace

GridAdjustment ConnectingTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 5);
    const int r = grid.rowCount();
    const PlanePoint a = Plane(grid, kX, 1);
    const PlanePoint b = Plane(grid, kX, 2);
    const PlanePoint c = Plane(grid, kX, r - 2);
    const PlanePoint d = Plane(grid, kX, r - 1);
    // The angles of B, P1 … PN, C, then the sides of B, P1 … PN.
    std::vector<long double> angles;
    std::vector<long double> sides;
    angles.reserve(static_cast<std::size_t>(r - 3));
    sides.reserve(static_cast<std::size_t>(r - 4));
    for (int row = 2; row <= r - 2; ++row)
        angles.push_back(Angle(grid, row));
    for (int row = 2; row <= r - 3; ++row)
        sides.push_back(Number(grid, kSide, row));
    return OnGrid(ConnectingTraverse(a, b, c, d, angles, sides), kX, 3);
}

GridAdjustment SingleSideTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 4);
    const int r = grid.rowCount();
    const PlanePoint a = Plane(grid, kX, 1);
    const PlanePoint b = Plane(grid, kX, 2);
    const PlanePoint c = Plane(grid, kX, r - 1);
    const AngleLegs legs = Legs(grid, 2, r - 2);
    return OnGrid(SingleSideTraverse(a, b, c, legs.angles, legs.sides), kX, 3);
}

GridAdjustment OpenTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 3);
    const int r = grid.rowCount();
    const PlanePoint a = Plane(grid, kX, 1);
    const PlanePoint b = Plane(grid, kX, 2);
    const AngleLegs legs = Legs(grid, 2, r - 2);
    return OnGrid(OpenTraverse(a, b, legs.angles, legs.sides), kX, 3);
}

GridAdjustment UnorientedTraverseOnGrid(const Grid& grid) {
    RequireRows(grid, 3);
    const int r = grid.rowCount();
    const PlanePoint a = Plane(grid, kX, 1);
    const PlanePoint e = Plane(grid, kX, r - 1);
    const AngleLegs legs = Legs(grid, 1, r - 2);
    return OnGrid(UnorientedTraverse(a, e, legs.angles, legs.sides), kX, 2);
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
    std::vector<SpacePoint> recorded;
    recorded.reserve(static_cast<std::size_t>(r - 3));
    for (int row = 3; row <= r - 1; ++row) {
        const PlanePoint p = Plane(grid, kRecorded, row);
        recorded.push_back({p.x, p.y, 0});
    }
    for (int row = 3; row <= r - 2; ++row)
        recorded[static_cast<std::size_t>(row - 3)].h =
            Number(grid, CoordinateTraverseColumn::RecordedH, row);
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
    std::vector<long double> lengths;
    std::vector<long double> rises;
    lengths.reserve(static_cast<std::size_t>(m - 1));
    rises.reserve(static_cast<std::size_t>(m - 1));
    for (int row = 1; row <= m - 1; ++row) {
        lengths.push_back(Number(grid, LevelLineColumn::Length, row));
        rises.push_back(Number(grid, LevelLineColumn::HeightDifference, row));
    }
    LevellingAdjustment l = LevellingLine(start, end, lengths, rises);
    GridAdjustment g;
    g.misclosures = l.misclosures;
    g.results = std::move(l.results);
    // Corrections of legs 1 .. m − 1 in millimetres, 8 characters; the heights
    // of the new points (entries 1 .. m − 2) in 9.
    const std::span<const long double> corrections(g.results.CorrH.entries);
    const std::span<const long double> heights(g.results.Heights.entries);
    if (m > 1)
        g.cells.push_back(
            Column(LevelLineColumn::Correction, 1, corrections.subspan(1), 2, 8, 1000));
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
    return nullptr;
}

void WriteResultCells(const GridAdjustment& adjustment, Grid& grid) {
    Grid::Batch batch(grid);
    for (const ResultColumn& column : adjustment.cells) {
        int row = column.firstRow;
        for (const long double v : column.values)
            grid.setCell(column.col, row++,
                         FixedWidth(column.decimals, v * column.scale, column.width));
    }
}

void ApplyAdjustment(GridAdjustment&& adjustment, Grid& grid, TraverseResults& results) {
    WriteResultCells(adjustment, grid);
    StoreResults(results, std::move(adjustment.results));
}
