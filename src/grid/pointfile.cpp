#include "grid/pointfile.h"

#include "core/parallel.h"
#include "core/textfile.h"
#include "grid/cellerror.h"
#include "grid/splitfields.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

// The most rows a grid takes (its rows are counted in an int).
constexpr std::size_t kMaxRows = 1u << 30;

void CheckColumns(const std::vector<int>& columns, int colCount, int lowest) {
    for (const int c : columns)
        if (c < lowest || c >= colCount)
            throw std::invalid_argument("point file column outside the grid");
}

} // namespace

std::string CellPlace(int row, int col) {
    return "第" + std::to_string(row) + "行第" + std::to_string(col + 1) + "列";
}

void WriteFileField(TextLines& out, std::string_view text, const std::string& where) {
    if (text.find(',') != std::string_view::npos)
        throw SaveRefusedError(where + "含有逗号,无法保存。");
    try {
        out.write(text);
    } catch (const UnencodableTextError&) {
        throw SaveRefusedError(where + "含有GBK编码以外的字符,无法保存。");
    }
}

void WriteGridField(TextLines& out, const Grid& grid, int col, int row, std::string_view text) {
    // The name of the cell is made only for a refusal (a million rows write
    // millions of fields).
    if (text.find(',') == std::string_view::npos) {
        try {
            out.write(text);
            return;
        } catch (const UnencodableTextError&) {
            // Nothing was written; refused below with the cell's name.
        }
    }
    try {
        WriteFileField(out, text, CellPlace(row, col));
    } catch (const SaveRefusedError& e) {
        throw CellError<SaveRefusedError>(e, grid, col, row);
    }
}

void ReadPointFile(const std::string& path, Grid& grid, const PointFileReader& reader,
                   std::size_t memoryLimit) {
    CheckColumns(reader.columns, grid.colCount(), 0);
    // Open and read the first block before the grid is touched: a file that
    // cannot be opened or read changes nothing.
    TextReader in(path);
    ReadPointLines(in, grid, reader, memoryLimit);
}

void ReadPointLines(TextReader& in, Grid& grid, const PointFileReader& reader,
                    std::size_t memoryLimit) {
    CheckColumns(reader.columns, grid.colCount(), 0);
    // The rows are read into a grid of their own that replaces the old rows
    // only when the whole file is in, so running out of memory halfway leaves
    // the grid as it was.
    Grid rows(grid.colCount(), 2, grid.hasFixedHeading());
    // One allocation for the whole file instead of a doubling table, within
    // what the file can hold (a file of line ends has one row per byte) and
    // half the memory allowed (the estimate is only a hint).
    const std::size_t rowBytes = Grid::rowBytes(grid.colCount());
    rows.reserveRows(static_cast<int>(
        std::min({in.estimatedLineCount() + 2, memoryLimit / 2 / rowBytes, kMaxRows})));
    const int count = static_cast<int>(reader.columns.size());
    std::string line;
    std::vector<std::string_view> fields;
    int row = 1;
    while (!in.atEnd()) {
        in.readLine(line);
        SplitFields(line, count, reader.fill, fields);
        if (row >= rows.rowCount()) {
            if (static_cast<std::size_t>(row) >= kMaxRows) throw std::bad_alloc();
            rows.setRowCount(row + 1);
        }
        for (int i = 0; i < count; ++i)
            rows.setCell(reader.columns[i], row, fields[i]);
        if (rows.memoryBytes() > memoryLimit) throw std::bad_alloc();
        ++row;
    }
    rows.setRow(rows.rowCount() - 1);
    grid.swapDataRows(rows);
}

void WritePointFile(const std::string& path, const Grid& grid, const PointFileWriter& writer) {
    CheckColumns(writer.columns, grid.colCount(), -1);
    TextWriter out(path);
    WritePointLines(out, grid, writer);
    out.commit();
}

namespace {

// The lines of rows row .. end - 1; `row` is left at the row refused, if any.
// Stops early (with `row` past it) once a row before the one it stands at is
// known to be refused.
void WriteRows(TextLines& out, const Grid& grid, const PointFileWriter& writer, int& row, int end,
               const std::atomic<int>& firstRefused) {
    for (; row < end && firstRefused.load(std::memory_order_relaxed) > row; ++row) {
        out.write(writer.prefix);
        bool first = true;
        for (const int col : writer.columns) {
            if (!first) out.write(",");
            first = false;
            if (col < 0) continue;
            std::string_view text = grid.cell(col, row);
            if (writer.trimCells) text = TrimBlanks(text);
            WriteGridField(out, grid, col, row, text);
        }
        out.write(writer.suffix);
        out.endLine();
    }
}

} // namespace

void WritePointLines(TextWriter& out, const Grid& grid, const PointFileWriter& writer) {
    CheckColumns(writer.columns, grid.colCount(), -1);
    const std::size_t dataRows = static_cast<std::size_t>(grid.rowCount() - 1);
    const int parts = PartsFor(dataRows);
    std::atomic<int> firstRefused{grid.rowCount()};
    if (parts == 1) {
        int row = 1;
        WriteRows(out, grid, writer, row, grid.rowCount(), firstRefused);
        return;
    }
    // Each part formats and encodes its rows in memory; they are written in
    // order once every part is done, so a refusal (the first refused cell in
    // row order: RunParts rethrows the error of the first part that failed)
    // leaves nothing written.
    std::vector<std::unique_ptr<TextLines>> lines(static_cast<std::size_t>(parts));
    RunParts(parts, [&](int part) {
        const int first = 1 + static_cast<int>(PartBegin(dataRows, parts, part));
        const int end = 1 + static_cast<int>(PartBegin(dataRows, parts, part + 1));
        auto& mine = lines[static_cast<std::size_t>(part)];
        mine = std::make_unique<TextLines>(out.lineNumber() + (first - 1));
        int row = first;
        try {
            // The first line tells about how long the others are.
            WriteRows(*mine, grid, writer, row, std::min(first + 1, end), firstRefused);
            mine->reserve(mine->bytes().size() * static_cast<std::size_t>(end - first) / 8 * 9 +
                          64);
            WriteRows(*mine, grid, writer, row, end, firstRefused);
        } catch (...) {
            NoteFailedRow(firstRefused, row);
            throw;
        }
    });
    for (const auto& part : lines)
        out.writeLines(*part);
}
