/*
 * Row commands on a Grid that act on the current row or the last one, then run the variant's hook
 * for the row they made. Insert and Delete do nothing unless the current row is a data row (1 to
 * rowCount - 1), so row 0 is never moved or removed.
 */
#include "grid/rowcommands.h"

namespace GridRowCommands {

void Append(Grid& grid, const RowCommandVariant& variant) {
    const int row = grid.rowCount();
    grid.setRowCount(row + 1);
    grid.setRow(row);
    if (variant.afterAppend) variant.afterAppend(grid, row);
}

void Insert(Grid& grid, const RowCommandVariant& variant) {
    const int row = grid.row();
    if (row < 1 || row >= grid.rowCount()) return;
    grid.insertRow(row);
    grid.setRow(row);
    if (variant.afterInsert) variant.afterInsert(grid, row);
}

void Delete(Grid& grid, const RowCommandVariant& variant) {
    const int row = grid.row();
    const int rows = grid.rowCount();
    if (row < 1 || row >= rows) return;
    grid.removeRow(row);
    // `rows` is the count before removal: with deleteKeepsRows 2 and rows 2, row 1 is removed and
    // the count is set back to 2, leaving one empty data row.
    if (rows <= variant.deleteKeepsRows) grid.setRowCount(rows); // an empty last row instead
}

namespace {
void ClearTo(Grid& grid, int rowCount) {
    // The data rows are emptied before the count changes, so rows the new count keeps hold no old
    // text.
    grid.clearRows(1, grid.rowCount() - 1);
    grid.setRowCount(rowCount);
}
} // namespace

void Clear(Grid& grid, const RowCommandVariant& variant, Grid* otherGrid) {
    ClearTo(grid, variant.clearRowCount);
    if (variant.clearsOtherGrid && otherGrid) ClearTo(*otherGrid, variant.otherGridRowCount);
}

} // namespace GridRowCommands
