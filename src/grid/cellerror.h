#pragma once
// Errors that arise at one cell of a grid, and the reading of a number from a
// cell. The error keeps its type and its text (the message the users know);
// it also carries the grid and the cell, so the error wrapper can make that
// cell the current one before it shows the box: in a file of 500 000 rows the
// user sees where the bad value is.
//
//   const long double x = ReadCell(grid, 1, row);   // StrToNum of the cell
//   ...
//   } catch (const std::exception& e) {
//       if (const CellLocation* at = ErrorCell(e)) ...  // at->grid, at->col, at->row
//
// Every command that reads cells reads them through ReadCell (or throws a
// CellError of its own, as the point-file writer does for a refused cell).
#include "core/dms.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "grid/grid.h"

#include <exception>
#include <string>
#include <string_view>

// Reads a number from a cell text.
using CellReader = long double (*)(std::string_view);

class CellLocation {
public:
    CellLocation(const Grid& grid, int col, int row) : grid(&grid), col(col), row(row) {}
    virtual ~CellLocation() = default;

    const Grid* grid;
    int col;
    int row;
};

// An error of type Error (same text) raised at one cell.
template <typename Error> class CellError : public Error, public CellLocation {
public:
    CellError(const Error& error, const Grid& grid, int col, int row)
        : Error(error), CellLocation(grid, col, row) {}
};

// The cell an error was raised at, or nullptr.
inline const CellLocation* ErrorCell(const std::exception& error) {
    return dynamic_cast<const CellLocation*>(&error);
}

// A latitude read from cell (col, row), in decimal degrees, must lie within
// ±90°: beyond it the cell holds no latitude (a northing typed in the wrong
// window) and is refused as a conversion error of its row, naming the row and
// the text.
inline void CheckLatitudeCell(const Grid& grid, int col, int row, long double degrees) {
    if (IsLatitude(degrees)) [[likely]]
        return;
    throw CellError<ConversionError>(
        ConversionError::notLatitude("第" + std::to_string(row) + "行的纬度",
                                     std::string(grid.cell(col, row))),
        grid, col, row);
}

// The number in cell (col, row), read by `reader`; a text that is not a
// number raises its ConversionError as a CellError at that cell.
inline long double ReadCell(const Grid& grid, int col, int row, CellReader reader = &StrToNum) {
    try {
        return reader(grid.cell(col, row));
    } catch (const ConversionError& e) {
        throw CellError<ConversionError>(e, grid, col, row);
    }
}
