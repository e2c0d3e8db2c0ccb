#pragma once
// ComputeRows: the "转换计算" skeleton of the point windows, written once; the
// conversion of one point is the window's own and is passed in.
//
//   ComputeRows<2, 2>(input, output, {3, 3}, [&](const std::array<long double, 2>& v) {
//       const XY p = BLtoXY(DmsToDeg(v[0]), DmsToDeg(v[1]) - meridian);
//       return std::array<long double, 2>{p.x, p.y + yConstant};
//   });
//
// - The output grid first gets the input grid's row count.
// - Each data row r = 1 .. last, in order: cells 1 .. In are read with StrToNum
//   (blank reads 0, other text raises ConversionError), or with the readers
//   given (DmsTextToDeg for d.mmss columns, say); the floating-point
//   fault flags are cleared, the conversion runs and the flags are checked
//   (ArithmeticError); only then is output row r written: cell 0 := the input
//   name as it stands, cell i + 1 := NumToStr(decimals[i], result[i]).
// - An error ends the command at that row: the rows before it hold their new
//   results, the others keep their previous texts. No NaN or infinity is
//   ever written.
// - The output grid's listener hears one reset for the whole run (Grid::Batch),
//   also when an error ends it, so a view refreshes once.
// - Nothing is allocated per row beyond what the cell texts need.
//
// A grid that holds its inputs and its results side by side (the polar survey
// grid) passes itself twice with a RowColumns layout: inputs from column
// firstInput, results from column firstOutput, no name copied. A conversion
// that takes the row as a second argument is told which grid row it converts
// (for an error that names it).
#include "core/fpguard.h"
#include "core/numbers.h"
#include "grid/grid.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

// Reads a number from a cell text.
using CellReader = long double (*)(std::string_view);

template <std::size_t In> constexpr std::array<CellReader, In> NumberCells() {
    std::array<CellReader, In> readers{};
    readers.fill(&StrToNum);
    return readers;
}

// Where a row's inputs and results lie.
struct RowColumns {
    int firstInput = 1;   // input value i is read from column firstInput + i
    int firstOutput = 1;  // result i is written to column firstOutput + i
    bool copyName = true; // output column 0 := input column 0
};

template <std::size_t In, std::size_t Out, typename Convert>
void ComputeRows(const Grid& input, Grid& output, const std::array<int, Out>& decimals,
                 Convert&& convert, const std::array<CellReader, In>& readers = NumberCells<In>(),
                 const RowColumns& columns = {}) {
    static_assert(In >= 1 && Out >= 1);
    Grid::Batch batch(output);
    output.setRowCount(input.rowCount());
    std::array<long double, In> values{};
    for (int row = 1; row < input.rowCount(); ++row) {
        for (std::size_t i = 0; i < In; ++i)
            values[i] = readers[i](input.cell(columns.firstInput + static_cast<int>(i), row));
        FpGuard guard;
        std::array<long double, Out> results;
        if constexpr (std::is_invocable_v<Convert&, const std::array<long double, In>&, int>)
            results = convert(values, row);
        else
            results = convert(values);
        guard.check();
        if (columns.copyName) output.setCell(0, row, input.cell(0, row));
        for (std::size_t i = 0; i < Out; ++i)
            output.setCell(columns.firstOutput + static_cast<int>(i), row,
                           NumToStr(decimals[i], results[i]));
    }
}
