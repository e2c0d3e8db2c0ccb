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
//   (blank reads 0, other text raises ConversionError at its cell: ReadCell),
//   or with the readers given (DmsTextToDeg for d.mmss columns, say); the floating-point
//   fault flags are cleared, the conversion runs and the flags are checked
//   (ArithmeticError); only then is output row r written: cell 0 := the input
//   name as it stands, cell i + 1 := NumToStr(decimals[i], result[i]).
// - An error ends the command at that row: the rows before it hold their new
//   results; the output cells of that row and of every row after it are
//   emptied, so the grid never mixes results of another input (and a save
//   cannot write them). No NaN or infinity is ever written.
// - The output grid's listener hears one reset for the whole run (Grid::Batch),
//   also when an error ends it, so a view refreshes once.
// - Nothing is allocated per row beyond what the cell texts need.
// - A large grid (core/parallel.h: from about 50 000 rows, more than one core)
//   is cut into consecutive runs of rows, each read, converted, formatted and
//   stored on a core of its own (Grid::PartWriter); the grid, the error (the
//   first failing row in row order, with its cell) and what is emptied are
//   exactly those of one core. The conversion must therefore be safe to call
//   for different rows at once (it reads what it captures; the current
//   ellipsoid belongs to each thread).
//
// A grid that holds its inputs and its results side by side (the polar survey
// grid) passes itself twice with a RowColumns layout: inputs from column
// firstInput, results from column firstOutput, no name copied. A conversion
// that takes the row as a second argument is told which grid row it converts
// (for an error that names it).
#include "core/fpguard.h"
#include "core/numbers.h"
#include "core/parallel.h"
#include "grid/cellerror.h"
#include "grid/grid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

namespace compute_rows_detail {

// Reads row `row`, converts it and checks the fault flags.
template <std::size_t In, std::size_t Out, typename Convert>
std::array<long double, Out> ConvertRow(const Grid& input, int row, Convert& convert,
                                        const std::array<CellReader, In>& readers,
                                        const RowColumns& columns) {
    std::array<long double, In> values;
    for (std::size_t i = 0; i < In; ++i)
        values[i] = ReadCell(input, columns.firstInput + static_cast<int>(i), row, readers[i]);
    FpGuard guard;
    std::array<long double, Out> results;
    if constexpr (std::is_invocable_v<Convert&, const std::array<long double, In>&, int>)
        results = convert(values, row);
    else
        results = convert(values);
    guard.check();
    return results;
}

// Empties the output cells of rows from .. writer.end() - 1 (a grid that
// holds its inputs beside its results keeps the inputs).
void ClearOutputRows(Grid::PartWriter& writer, int from, std::size_t outCount,
                     const RowColumns& columns);

// How one run of rows ended.
struct PartEnd {
    std::exception_ptr error; // raised at the run's first failing row when set
    int clearedFrom = 0;      // the output cells of rows from here to the run's end are empty
};

} // namespace compute_rows_detail

template <std::size_t In, std::size_t Out, typename Convert>
void ComputeRows(const Grid& input, Grid& output, const std::array<int, Out>& decimals,
                 Convert&& convert, const std::array<CellReader, In>& readers = NumberCells<In>(),
                 const RowColumns& columns = {}) {
    static_assert(In >= 1 && Out >= 1);
    using namespace compute_rows_detail;
    Grid::Batch batch(output);
    output.setRowCount(input.rowCount());
    const std::size_t dataRows = static_cast<std::size_t>(input.rowCount() - 1);
    const int parts = PartsFor(dataRows);
    std::vector<Grid::PartWriter> writers;
    writers.reserve(static_cast<std::size_t>(parts));
    for (int part = 0; part < parts; ++part)
        writers.emplace_back(output, 1 + static_cast<int>(PartBegin(dataRows, parts, part)),
                             1 + static_cast<int>(PartBegin(dataRows, parts, part + 1)));
    std::vector<PartEnd> ends(static_cast<std::size_t>(parts));
    std::atomic<int> firstFailure{output.rowCount()};
    // Nothing here throws out of a part: its error is kept for the row order below.
    RunParts(parts, [&](int part) {
        Grid::PartWriter& out = writers[static_cast<std::size_t>(part)];
        PartEnd& end = ends[static_cast<std::size_t>(part)];
        int row = out.first();
        try {
            // A failure in an earlier run empties this one anyway: stop converting.
            for (; row < out.end() && firstFailure.load(std::memory_order_relaxed) > row; ++row) {
                const auto results = ConvertRow<In, Out>(input, row, convert, readers, columns);
                if (columns.copyName) out.setCell(0, row, input.cell(0, row));
                for (std::size_t i = 0; i < Out; ++i)
                    out.setCell(columns.firstOutput + static_cast<int>(i), row,
                                NumToStr(decimals[i], results[i]));
            }
        } catch (...) {
            end.error = std::current_exception();
            NoteFailedRow(firstFailure, row);
        }
        end.clearedFrom = end.error                           ? row
                          : firstFailure.load() < out.first() ? out.first()
                                                              : out.end();
        ClearOutputRows(out, end.clearedFrom, Out, columns);
    });
    // The first failing row in row order ends the command: every run after
    // its own holds no result either (a run may have finished before the
    // failure was known).
    const auto failed =
        std::find_if(ends.begin(), ends.end(), [](const PartEnd& e) { return e.error != nullptr; });
    if (failed != ends.end()) {
        const int afterFailed = static_cast<int>(failed - ends.begin()) + 1;
        RunParts(parts, [&](int part) {
            Grid::PartWriter& out = writers[static_cast<std::size_t>(part)];
            if (part >= afterFailed &&
                ends[static_cast<std::size_t>(part)].clearedFrom > out.first())
                ClearOutputRows(out, out.first(), Out, columns);
        });
    }
    output.merge(writers);
    if (failed != ends.end()) std::rethrow_exception(failed->error);
}
