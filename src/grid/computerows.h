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
//   is cut into consecutive runs of rows (a few per core, each core taking
//   the next one left), each read, converted, formatted and stored by the
//   core that takes it (Grid::PartWriter); the grid, the error (the
//   first failing row in row order, with its cell) and what is emptied are
//   exactly those of one core. The conversion must therefore be safe to call
//   for different rows at once (it reads what it captures; the current
//   ellipsoid belongs to each thread).
// - The flags are checked after a group of rows, and a group that faults is
//   converted again row by row: the conversion must give the same results
//   when called again and must leave the fault flags it does not raise alone
//   (not clear them).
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

// The row's input values into `values`, each stored as it is read.
template <std::size_t In>
void ReadRow(const Grid& input, int row, const std::array<CellReader, In>& readers,
             const RowColumns& columns, std::array<long double, In>& values) {
    for (std::size_t i = 0; i < In; ++i)
        values[i] = ReadCell(input, columns.firstInput + static_cast<int>(i), row, readers[i]);
}

template <std::size_t In, std::size_t Out, typename Convert>
std::array<long double, Out> CallConvert(Convert& convert,
                                         const std::array<long double, In>& values, int row) {
    if constexpr (std::is_invocable_v<Convert&, const std::array<long double, In>&, int>)
        return convert(values, row);
    else
        return convert(values);
}

// The rows of a run are converted a group at a time, the fault flags cleared
// before the group and checked after it: reading the flags waits for every
// floating-point operation under way, so checking them after each row kept
// one row's arithmetic from overlapping the next one's. A group whose check
// fails, or in which a conversion throws, is converted again row by row, each
// row read, cleared, converted and checked as one row alone would be (the
// conversions are pure, so the rows before the first failing one come out the
// same), which finds that row and its error.
constexpr int kGroupRows = 16;

// Converts and writes rows row .. up to `end` - 1 of one group, leaving `row`
// past the rows written; throws the error of the first failing row, `row`
// standing at it.
template <std::size_t In, std::size_t Out, typename Convert, typename Write>
void ConvertGroup(const Grid& input, int& row, int end, Convert& convert,
                  const std::array<CellReader, In>& readers, const RowColumns& columns,
                  Write&& write) {
    const int first = row;
    end = std::min(end, first + kGroupRows);
    std::array<std::array<long double, In>, kGroupRows> values;
    std::array<std::array<long double, Out>, kGroupRows> results;
    int read = first;
    std::exception_ptr readError;
    try {
        for (; read < end; ++read)
            ReadRow<In>(input, read, readers, columns,
                        values[static_cast<std::size_t>(read - first)]);
    } catch (...) {
        readError = std::current_exception(); // the rows before it are converted first
    }
    bool clean = true;
    ClearFpFaults();
    try {
        for (int r = first; r < read; ++r) {
            const auto rowResults =
                CallConvert<In, Out>(convert, values[static_cast<std::size_t>(r - first)], r);
            // Value by value: the x87 stores the result as it is loaded, which a
            // copy of the bytes would have to wait for.
            for (std::size_t i = 0; i < Out; ++i)
                results[static_cast<std::size_t>(r - first)][i] = rowResults[i];
        }
    } catch (...) {
        clean = false;
    }
    if (clean && !FpFaultsRaised()) {
        for (; row < read; ++row)
            write(row, results[static_cast<std::size_t>(row - first)]);
        if (readError) std::rethrow_exception(readError);
        return;
    }
    for (; row < end; ++row) {
        std::array<long double, In> rowValues;
        ReadRow<In>(input, row, readers, columns, rowValues);
        FpGuard guard;
        const auto rowResults = CallConvert<In, Out>(convert, rowValues, row);
        guard.check();
        write(row, rowResults);
    }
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
    const int runs = RunsFor(dataRows, parts);
    std::vector<Grid::PartWriter> writers;
    writers.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run)
        writers.emplace_back(output, 1 + static_cast<int>(PartBegin(dataRows, runs, run)),
                             1 + static_cast<int>(PartBegin(dataRows, runs, run + 1)));
    std::vector<PartEnd> ends(static_cast<std::size_t>(runs));
    std::atomic<int> firstFailure{output.rowCount()};
    // Nothing here throws out of a run: its error is kept for the row order below.
    RunInRuns(parts, runs, [&](int run) {
        Grid::PartWriter& out = writers[static_cast<std::size_t>(run)];
        PartEnd& end = ends[static_cast<std::size_t>(run)];
        int row = out.first();
        try {
            const auto write = [&](int r, const std::array<long double, Out>& results) {
                if (columns.copyName) out.setCell(0, r, input.cell(0, r));
                for (std::size_t i = 0; i < Out; ++i)
                    out.setCell(columns.firstOutput + static_cast<int>(i), r,
                                NumToStr(decimals[i], results[i]));
            };
            // A failure in an earlier run empties this one anyway: stop converting.
            while (row < out.end() && firstFailure.load(std::memory_order_relaxed) > row)
                ConvertGroup<In, Out>(input, row, out.end(), convert, readers, columns, write);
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
        RunInRuns(parts, runs, [&](int run) {
            Grid::PartWriter& out = writers[static_cast<std::size_t>(run)];
            if (run >= afterFailed && ends[static_cast<std::size_t>(run)].clearedFrom > out.first())
                ClearOutputRows(out, out.first(), Out, columns);
        });
    }
    output.merge(writers);
    if (failed != ends.end()) std::rethrow_exception(failed->error);
}
