#pragma once
// "计算" of the eight adjustment windows on their grids, without Qt: each
// function reads the cells its kind reads (StrToNum; DmsToDeg for the angles;
// blank reads 0), runs the kind's computation (adjustment/traverses.h) and
// returns everything the window then writes. It changes nothing itself, so a
// failing computation leaves the window as it was:
//
//   GridAdjustment r = ConnectingTraverseOnGrid(StringGrid1->grid());  // may throw
//   LabFx->setText(ResultLabelText(ResultLabel::Fx, r.misclosures));    // and the others
//   ApplyAdjustment(std::move(r), StringGrid1->grid(), results);        // cells, then results
//
// Errors: a cell that is not a number, ConversionError "'%s' is not a valid
// floating point value" (the first such cell in the order the kind reads
// them); a fault of the arithmetic, ArithmeticError. A grid with fewer rows
// than the kind's known points need (TFormBJFH and TFormZBFH 5, TFormDBFH and
// TFormZBFH1 4, TFormZDX, TFormWDX and TFormZBwdx 3, TFormGCFH 2, heading row
// included) has its known points coinciding: "Invalid floating point
// operation", before any cell is read.
#include "adjustment/adjustmentkinds.h"
#include "adjustment/traverses.h"
#include "grid/grid.h"

#include <span>
#include <vector>

// One column of result cells: rows firstRow, firstRow + 1, … receive
// NumToStr(decimals, value × scale) padded on the left with blanks to `width`.
// The values belong to the GridAdjustment that holds the column.
struct ResultColumn {
    int col = 0;
    int firstRow = 0;
    int decimals = 3;
    int width = 0;
    long double scale = 1;
    std::span<const long double> values;
};

// Move-only: its columns show its own vectors.
struct GridAdjustment {
    GridAdjustment() = default;
    GridAdjustment(GridAdjustment&&) = default;
    GridAdjustment& operator=(GridAdjustment&&) = default;
    GridAdjustment(const GridAdjustment&) = delete;
    GridAdjustment& operator=(const GridAdjustment&) = delete;

    Misclosures misclosures; // behind the result labels
    std::vector<ResultColumn> cells;
    ResultUpdate results;
    std::vector<long double> x, y, h; // positions of the traverse kinds
};

using GridComputation = GridAdjustment (*)(const Grid& grid);

GridAdjustment ConnectingTraverseOnGrid(const Grid& grid);         // TFormBJFH
GridAdjustment SingleSideTraverseOnGrid(const Grid& grid);         // TFormDBFH
GridAdjustment OpenTraverseOnGrid(const Grid& grid);               // TFormZDX
GridAdjustment UnorientedTraverseOnGrid(const Grid& grid);         // TFormWDX
GridAdjustment RecordedConnectingTraverseOnGrid(const Grid& grid); // TFormZBFH
GridAdjustment RecordedSingleSideTraverseOnGrid(const Grid& grid); // TFormZBFH1
GridAdjustment RecordedUnorientedTraverseOnGrid(const Grid& grid); // TFormZBwdx
GridAdjustment LevellingLineOnGrid(const Grid& grid);              // TFormGCFH

// The computation of a window kind.
GridComputation ComputationOf(AdjustmentKindId kind);

// Writes the result cells into the grid in one batch (a view refreshes once).
void WriteResultCells(const GridAdjustment& adjustment, Grid& grid);

// Writes the result cells, then stores the results (StoreResults).
void ApplyAdjustment(GridAdjustment&& adjustment, Grid& grid, TraverseResults& results);
