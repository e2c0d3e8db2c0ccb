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
//   is cut into consecutive runs of rows, each read and converted and its
//   texts formatted on a core of its own; the texts are then stored in row
//   order on the calling thread, so the grid, the error (the first failing
//   row in row order, with its cell) and what is emptied are exactly those of
//   one core. The conversion must therefore be safe to call for different
//   rows at once (it reads what it captures; the current ellipsoid belongs to
//   each thread).
//
// A grid that holds its inputs and its results side by side (the polar survey
// grid) passes itself twice with a RowColumns layout: inputs from column
// firstInput, results from column firstOutput, no name copied. A conversion
// that takes the row as a second argument is told which grid row it converts
// (for an error that names it).
#include "core/fpguard.h"
#include "core/memory.h"
#include "core/numbers.h"
#include "core/parallel.h"
#include "grid/cellerror.h"
#include "grid/grid.h"

#include <array>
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

// The results of one run of rows: the texts of rows first .. end - 1 one after
// another (Out per row), and the error that ended the run early.
struct RowTexts {
    int first = 0;
    int end = 0;
    // In large blocks: fresh memory is touched in huge pages, and the cores do
    // not queue for the page faults of small ones.
    std::vector<char, LargeBlockAllocator<char>> texts;
    std::vector<std::size_t, LargeBlockAllocator<std::size_t>> ends; // where each text ends
    std::exception_ptr error;                                        // raised at row `end` when set
};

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

// Empties the output cells of rows from .. last (a grid that holds its inputs
// beside its results keeps the inputs).
void ClearOutputRows(Grid& output, int from, std::size_t outCount, const RowColumns& columns);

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
    const auto store = [&](int row, const auto& text) {
        if (columns.copyName) output.setCell(0, row, input.cell(0, row));
        for (std::size_t i = 0; i < Out; ++i)
            output.setCell(columns.firstOutput + static_cast<int>(i), row, text(i));
    };
    if (parts == 1) {
        int row = 1;
        try {
            for (; row < input.rowCount(); ++row) {
                const auto results = ConvertRow<In, Out>(input, row, convert, readers, columns);
                store(row, [&](std::size_t i) { return NumToStr(decimals[i], results[i]); });
            }
        } catch (...) {
            ClearOutputRows(output, row, Out, columns);
            throw;
        }
        return;
    }
    // Each part converts its rows into texts of its own; nothing is stored yet.
    std::vector<RowTexts> runs(static_cast<std::size_t>(parts));
    RunParts(parts, [&](int part) {
        // Filled in locals and moved in at the end: the runs lie side by
        // side, and writing them row by row would bounce their cache lines
        // between the cores.
        const int first = 1 + static_cast<int>(PartBegin(dataRows, parts, part));
        const int last = 1 + static_cast<int>(PartBegin(dataRows, parts, part + 1));
        decltype(RowTexts::texts) texts;
        decltype(RowTexts::ends) ends;
        texts.reserve(static_cast<std::size_t>(last - first) * Out * 12);
        ends.reserve(static_cast<std::size_t>(last - first) * Out);
        std::exception_ptr error;
        int row = first;
        try {
            for (; row < last; ++row) {
                const auto results = ConvertRow<In, Out>(input, row, convert, readers, columns);
                for (std::size_t i = 0; i < Out; ++i) {
                    const std::string text = NumToStr(decimals[i], results[i]);
                    texts.insert(texts.end(), text.begin(), text.end());
                    ends.push_back(texts.size());
                }
            }
        } catch (...) {
            error = std::current_exception();
        }
        runs[static_cast<std::size_t>(part)] = {first, row, std::move(texts), std::move(ends),
                                                error};
    });
    // In row order, up to the first row that failed.
    for (const RowTexts& run : runs) {
        for (int row = run.first; row < run.end; ++row) {
            const std::size_t first = static_cast<std::size_t>(row - run.first) * Out;
            store(row, [&](std::size_t i) {
                const std::size_t cell = first + i;
                const std::size_t from = cell == 0 ? 0 : run.ends[cell - 1];
                return std::string_view(run.texts.data() + from, run.ends[cell] - from);
            });
        }
        if (run.error) {
            ClearOutputRows(output, run.end, Out, columns);
            std::rethrow_exception(run.error);
        }
    }
}
