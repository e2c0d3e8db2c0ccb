#include "grid/pointfile.h"

#include "core/bytes.h"
#include "core/parallel.h"
#include "core/textfile.h"
#include "grid/cellerror.h"
#include "grid/splitfields.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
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

// The lines of a block on `parts` threads, into rows `row` on, in `runs`
// runs (RunInRuns): run p takes the lines that start in its share of the
// bytes; each counts its lines, the rows are added, then each splits and
// stores its lines into its own rows. The texts, the rows and "Out of memory"
// are those of one core.
void FillRowsInParts(std::string_view block, int parts, int runs, const PointFileReader& reader,
                     Grid& rows, int& row, RowMemory& memory) {
    const auto share = [&](int p) {
        const std::size_t begin = NextLineStart(block, PartBegin(block.size(), runs, p));
        const std::size_t end = NextLineStart(block, PartBegin(block.size(), runs, p + 1));
        return block.substr(begin, end - begin);
    };
    std::vector<std::size_t> first(static_cast<std::size_t>(runs) + 1, 0);
    RunInRuns(parts, runs,
              [&](int p) { first[static_cast<std::size_t>(p) + 1] = CountLines(share(p)); });
    first[0] = static_cast<std::size_t>(row);
    for (std::size_t p = 1; p < first.size(); ++p)
        first[p] += first[p - 1];
    const std::size_t end = first.back(); // one past the last row filled
    if (end > kMaxRows || memory.exceeded(end)) throw std::bad_alloc();
    rows.setRowCount(static_cast<int>(end));

    std::vector<Grid::PartWriter> writers;
    writers.reserve(static_cast<std::size_t>(runs));
    for (std::size_t p = 0; p < static_cast<std::size_t>(runs); ++p)
        writers.emplace_back(rows, static_cast<int>(first[p]), static_cast<int>(first[p + 1]));
    std::vector<std::size_t> texts(static_cast<std::size_t>(runs), 0);
    const auto fill = [&](int p) {
        Grid::PartWriter& writer = writers[static_cast<std::size_t>(p)];
        std::size_t& partTexts = texts[static_cast<std::size_t>(p)];
        SplitLines(share(p), reader, writer.first(),
                   [&](int r, const std::vector<std::string_view>& fields) {
                       for (std::size_t i = 0; i < fields.size(); ++i) {
                           writer.setCell(reader.columns[i], r, fields[i]);
                           partTexts += Grid::pooledBytes(fields[i]);
                       }
                       // The other runs can only add to what this one takes.
                       if (memory.exceeded(end, partTexts)) throw std::bad_alloc();
                   });
    };
    try {
        RunInRuns(parts, runs, fill);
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
    int row = 1; // the next row to fill
    for (std::string_view block;
         !(block = in.readLines(CurrentParallelPolicy().blockBytes)).empty();) {
        // Estimated from the first block, read straight into the block's buffer.
        if (row == 1)
            rows.reserveRows(static_cast<int>(std::min(
                {in.estimatedLineCount() + 2, memoryLimit / 2 / memory.rowBytes, kMaxRows})));
        // On one core as well: the block's rows added at once and written
        // through one writer, instead of a row at a time.
        const std::size_t lines = EstimatedLines(block);
        const int parts = PartsFor(lines);
        FillRowsInParts(block, parts, RunsFor(lines, parts), reader, rows, row, memory);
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

// The usual line, put together in place: every field written ASCII without
// "," (its bytes are those the file holds and nothing refuses it) and short.
class PlainLine {
public:
    explicit PlainLine(const PointFileWriter& writer)
        : writer_(writer), prefix_(writer.prefix), suffix_(writer.suffix),
          plainEnds_(Ascii(prefix_) && Ascii(suffix_)) {}

    // The line of `row`, or an empty view when it is not a plain one.
    std::string_view of(const Grid& grid, int row) {
        if (!plainEnds_) return {};
        char* out = buffer_;
        char* const end = buffer_ + sizeof buffer_;
        if (!add(out, end, prefix_, false)) return {};
        bool first = true;
        for (const int col : writer_.columns) {
            if (!first) {
                if (out == end) return {};
                *out++ = ',';
            }
            first = false;
            if (col < 0) continue;
            std::string_view text = grid.cell(col, row);
            if (writer_.trimCells) text = TrimBlanks(text);
            if (!add(out, end, text, true)) return {};
        }
        if (!add(out, end, suffix_, false)) return {};
        return {buffer_, static_cast<std::size_t>(out - buffer_)};
    }

private:
    static bool Ascii(std::string_view text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }
    // A byte of `word` from 0x80, or (for a field) a ",".
    static bool Refused(std::uint64_t word, bool field) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
        const std::uint64_t commas = word ^ (kOnes * ',');
        const std::uint64_t comma = (commas - kOnes) & ~commas & kHigh; // a zero byte
        return ((word & kHigh) | (field ? comma : 0)) != 0;
    }
    // Copies `text` to out and checks it on the way (CopyShort).
    static bool add(char*& out, const char* end, std::string_view text, bool field) {
        if (text.size() > static_cast<std::size_t>(end - out)) return false;
        bool bad = false;
        CopyShort(out, text.data(), text.size(),
                  [&](std::uint64_t word) { bad |= Refused(word, field); });
        out += text.size();
        return !bad;
    }

    const PointFileWriter& writer_;
    std::string_view prefix_, suffix_;
    bool plainEnds_;
    char buffer_[256];
};

// The lines of rows row .. end - 1; `row` is left at the row refused, if any.
// Stops early (with `row` past it) once a row before the one it stands at is
// known to be refused.
void WriteRows(TextLines& out, const Grid& grid, const PointFileWriter& writer, int& row, int end,
               const std::atomic<int>& firstRefused) {
    PlainLine plain(writer);
    for (; row < end && firstRefused.load(std::memory_order_relaxed) > row; ++row) {
        if (const std::string_view line = plain.of(grid, row); !line.empty()) {
            out.writeBytes(line);
            out.endLine();
            continue;
        }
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
    // Runs of rows taken in row order by the parts, each formatted and encoded
    // into one of a ring of buffers; whichever part finishes a run writes the
    // runs that are ready from the next one to write on (one part at a time),
    // and a part whose buffer still holds a run not yet written waits for it.
    // So no part waits for all the others, only the ring's text is held (about
    // a window of rows), and a part alone (no other thread to be had) formats
    // and writes each run in turn. The writing stops at the first failing run,
    // so a refusal is that of the first refused cell in row order and nothing
    // after it is written (the temporary file is then removed).
    struct Slot {
        TextLines lines;
        bool sized = false; // has room for a run's lines
        std::exception_ptr error;
        std::atomic<bool> ready{false};
    };
    const long slots = 2L * parts;
    const std::size_t runRows =
        std::max<std::size_t>(CurrentParallelPolicy().window / static_cast<std::size_t>(slots), 1);
    const long runs = static_cast<long>((dataRows + runRows - 1) / runRows);
    const long long firstLine = out.lineNumber();
    const std::unique_ptr<Slot[]> ring(new Slot[static_cast<std::size_t>(slots)]);
    constexpr long kStopped = std::numeric_limits<long>::max();
    std::atomic<long> next{0};
    std::atomic<long> written{0}; // runs on their way to the file; kStopped after a failure
    std::atomic<bool> writing{false};
    std::exception_ptr failure; // set while `writing` is held, read once every part is done
    const auto slotOf = [&](long run) -> Slot& {
        return ring[static_cast<std::size_t>(run % slots)];
    };
    const auto writeReady = [&] {
        while (!writing.exchange(true)) {
            long w = written.load();
            try {
                for (; w < runs && slotOf(w).ready.load(); written.notify_all()) {
                    Slot& slot = slotOf(w);
                    if (slot.error) {
                        failure = slot.error;
                        w = kStopped;
                        break;
                    }
                    out.writeLines(slot.lines);
                    slot.ready.store(false);
                    written.store(++w);
                }
            } catch (...) {
                failure = std::current_exception();
                w = kStopped;
            }
            if (w == kStopped) {
                written.store(kStopped);
                written.notify_all();
            }
            writing.store(false);
            // A run made ready meanwhile, whose part found the writing taken.
            const long now = written.load();
            if (now >= runs || !slotOf(now).ready.load()) return;
        }
    };
    RunParts(parts, [&](int) {
        for (long run; (run = next.fetch_add(1)) < runs;) {
            for (long w = written.load(); w <= run - slots; w = written.load())
                written.wait(w);
            if (written.load() == kStopped) return;
            Slot& slot = slotOf(run);
            const int first = 1 + static_cast<int>(static_cast<std::size_t>(run) * runRows);
            const int end =
                1 +
                static_cast<int>(std::min(dataRows, static_cast<std::size_t>(run + 1) * runRows));
            slot.lines.restart(firstLine + (first - 1));
            int row = first;
            try {
                if (!slot.sized) {
                    // The first line tells about how long the others are.
                    WriteRows(slot.lines, grid, writer, row, first + 1, firstRefused);
                    slot.lines.reserve(slot.lines.bytes().size() * runRows / 8 * 9 + 64);
                    slot.sized = true;
                }
                WriteRows(slot.lines, grid, writer, row, end, firstRefused);
            } catch (...) {
                NoteFailedRow(firstRefused, row);
                slot.error = std::current_exception();
            }
            slot.ready.store(true);
            writeReady();
        }
    });
    writeReady();
    if (failure) std::rethrow_exception(failure);
}
