#include "grid/pointfile.h"

#include "core/parallel.h"
#include "core/textfile.h"
#include "grid/cellerror.h"
#include "grid/splitfields.h"

#include <algorithm>
#include <atomic>
#include <cstring>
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

namespace {

// What the rows of an import take: the cells of its rows and the texts too
// long for a cell. Counted the same however the lines are shared out, so the
// limit falls at the same line on one core and on many.
struct RowMemory {
    std::size_t rowBytes;
    std::size_t limit;
    std::size_t texts = 0;
    bool exceeded(std::size_t rows, std::size_t moreTexts = 0) const {
        return rows * rowBytes + texts + moreTexts > limit;
    }
};

// Each line of `bytes` split into the reader's fields: row(r, fields) for
// r = first, first + 1, ...
template <typename Row>
void SplitLines(std::string_view bytes, const PointFileReader& reader, int first, Row row) {
    const int count = static_cast<int>(reader.columns.size());
    LineCursor lines(bytes);
    std::string_view line;
    std::vector<std::string_view> fields;
    for (int r = first; lines.next(line); ++r) {
        SplitFields(line, count, reader.fill, fields);
        row(r, fields);
    }
}

// Where the line holding byte `at` of `bytes` ends: the start of the next
// line (at itself when a line starts there), bytes.size() when none does.
std::size_t NextLineStart(std::string_view bytes, std::size_t at) {
    if (at == 0 || at >= bytes.size() || bytes[at - 1] == '\n') return std::min(at, bytes.size());
    const void* lf = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
    return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1
              : bytes.size();
}

// About how many lines `bytes` holds, from its first 64 KiB.
std::size_t EstimatedLines(std::string_view bytes) {
    const std::string_view sample = bytes.substr(0, 1 << 16);
    return CountLines(sample) * (bytes.size() / std::max<std::size_t>(sample.size(), 1));
}

// The lines of a block on `parts` threads, into rows `row` on: part p takes
// the lines that start in its share of the bytes; each counts its lines, the
// rows are added, then each splits and stores its lines into its own rows.
// The texts, the rows and "Out of memory" are those of one core.
void FillRowsInParts(std::string_view block, int parts, const PointFileReader& reader, Grid& rows,
                     int& row, RowMemory& memory) {
    const auto share = [&](int p) {
        const std::size_t begin = NextLineStart(block, PartBegin(block.size(), parts, p));
        const std::size_t end = NextLineStart(block, PartBegin(block.size(), parts, p + 1));
        return block.substr(begin, end - begin);
    };
    std::vector<std::size_t> first(static_cast<std::size_t>(parts) + 1, 0);
    RunParts(parts, [&](int p) { first[static_cast<std::size_t>(p) + 1] = CountLines(share(p)); });
    first[0] = static_cast<std::size_t>(row);
    for (std::size_t p = 1; p < first.size(); ++p)
        first[p] += first[p - 1];
    const std::size_t end = first.back(); // one past the last row filled
    if (end > kMaxRows || memory.exceeded(end)) throw std::bad_alloc();
    rows.setRowCount(static_cast<int>(end));

    std::vector<Grid::PartWriter> writers;
    writers.reserve(static_cast<std::size_t>(parts));
    for (std::size_t p = 0; p < static_cast<std::size_t>(parts); ++p)
        writers.emplace_back(rows, static_cast<int>(first[p]), static_cast<int>(first[p + 1]));
    std::vector<std::size_t> texts(static_cast<std::size_t>(parts), 0);
    const auto fill = [&](int p) {
        Grid::PartWriter& writer = writers[static_cast<std::size_t>(p)];
        std::size_t& partTexts = texts[static_cast<std::size_t>(p)];
        SplitLines(share(p), reader, writer.first(),
                   [&](int r, const std::vector<std::string_view>& fields) {
                       for (std::size_t i = 0; i < fields.size(); ++i) {
                           writer.setCell(reader.columns[i], r, fields[i]);
                           partTexts += Grid::pooledBytes(fields[i]);
                       }
                       // The other parts can only add to what this one takes.
                       if (memory.exceeded(end, partTexts)) throw std::bad_alloc();
                   });
    };
    try {
        RunParts(parts, fill);
    } catch (...) {
        rows.merge(writers);
        throw;
    }
    rows.merge(writers);
    for (const std::size_t t : texts)
        memory.texts += t;
    if (memory.exceeded(end)) throw std::bad_alloc();
    row = static_cast<int>(end);
}

} // namespace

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
    RowMemory memory{.rowBytes = Grid::rowBytes(grid.colCount()), .limit = memoryLimit};
    rows.reserveRows(static_cast<int>(
        std::min({in.estimatedLineCount() + 2, memoryLimit / 2 / memory.rowBytes, kMaxRows})));
    int row = 1; // the next row to fill
    for (std::string_view block;
         !(block = in.readLines(CurrentParallelPolicy().blockBytes)).empty();) {
        if (const int parts = PartsFor(EstimatedLines(block)); parts > 1) {
            FillRowsInParts(block, parts, reader, rows, row, memory);
            continue;
        }
        SplitLines(block, reader, row, [&](int r, const std::vector<std::string_view>& fields) {
            if (static_cast<std::size_t>(r) >= kMaxRows) throw std::bad_alloc();
            rows.setRowCount(r + 1);
            for (std::size_t i = 0; i < fields.size(); ++i) {
                rows.setCell(reader.columns[i], r, fields[i]);
                memory.texts += Grid::pooledBytes(fields[i]);
            }
            if (memory.exceeded(static_cast<std::size_t>(r) + 1)) throw std::bad_alloc();
            row = r + 1;
        });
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
