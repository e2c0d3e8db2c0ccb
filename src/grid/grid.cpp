/*
 * Implements Grid's flat table of 16-byte cells: short texts sit inline, and long ones are
 * appended to a shared pool and addressed by offset and length. Overwritten or dropped pool bytes
 * are counted as garbage until compactPool rebuilds the pool. Methods that discard cells release
 * their pool bytes first, then change the table, compact, and report to the listener unless the
 * grid is quiet. Batch nests through a depth counter so the listener sees one reset. PartWriters
 * keep long texts in their own pools, marked kPartPooled; merge appends each pool and rebases
 * those cells' offsets.
 */
#include "grid/grid.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {
// The pool is compacted once more than half of it (and at least this much) is garbage.
constexpr std::size_t kCompactGarbage = 1 << 16;
} // namespace

Grid::Grid(int colCount, int rowCount, bool fixedHeading)
    : cols_(std::max(colCount, 1)), rows_(std::max(rowCount, 1)), fixedHeading_(fixedHeading),
      current_(fixedRows()) {
    // index(0, rows_) is the cell count of the whole table; the zeroed memory makes every cell an
    // empty inline text.
    cells_.resize(index(0, rows_));
    clampCurrent();
}

Grid::Grid(const Grid& other)
    : cols_(other.cols_), rows_(other.rows_), fixedHeading_(other.fixedHeading_),
      current_(other.current_), cells_(other.cells_), pool_(other.pool_),
      poolGarbage_(other.poolGarbage_) {}

void Grid::outOfRange() {
    throw std::out_of_range("Grid index out of range");
}

std::string_view Grid::text(const Cell& c) const {
    // A first byte of up to 15 is an inline length; any other must be kPooled, since a kPartPooled
    // cell's offset points into a writer's pool.
    if (c.bytes[0] <= kInline) return {reinterpret_cast<const char*>(c.bytes + 1), c.bytes[0]};
    if (c.bytes[0] != kPooled) throw std::logic_error("Grid: a cell read before its writer merged");
    std::uint64_t offset = 0;
    // memcpy reads the offset without assuming the cell's bytes are aligned.
    std::memcpy(&offset, c.bytes + 8, sizeof offset);
    return {pool_.data() + offset, pooledSize(c)};
}

std::size_t Grid::pooledSize(const Cell& c) {
    std::uint32_t size = 0;
    std::memcpy(&size, c.bytes + 4, sizeof size);
    return size;
}

void Grid::release(const Cell& c) {
    // Only counts the bytes; they stay in the pool until compactPool drops them.
    if (c.bytes[0] == kPooled) poolGarbage_ += pooledSize(c);
}

void Grid::releaseRange(std::size_t first, std::size_t last) {
    // With an empty pool no cell can be kPooled, so the scan is skipped.
    if (pool_.empty()) return;
    for (std::size_t i = first; i < last; ++i)
        release(cells_[i]);
}

void Grid::dropCells(std::size_t size) {
    // The tail is zeroed before shrinking so the capacity past size() stays zero, which growing
    // through resize relies on.
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(size), cells_.end(), Cell{});
    cells_.resize(size);
}

void Grid::put(Cell& c, std::string_view text, std::string& pool, unsigned char marker) {
    const std::less<const char*> before;
    // std::less orders pointers into different objects too; a text lying in the pool would dangle
    // once append reallocates, so it is copied first.
    if (!pool.empty() && !before(text.data(), pool.data()) &&
        before(text.data(), pool.data() + pool.size())) {
        const std::string copy(text); // the pool may move while it grows
        put(c, copy, pool, marker);
        return;
    }
    if (text.size() <= kInline) {
        // memmove because the text may lie in this very cell.
        std::memmove(c.bytes + 1, text.data(), text.size());
        c.bytes[0] = static_cast<unsigned char>(text.size());
        return;
    }
    const std::uint32_t size = static_cast<std::uint32_t>(text.size());
    const std::uint64_t offset = pool.size();
    pool.append(text);
    c.bytes[0] = marker;
    std::memcpy(c.bytes + 4, &size, sizeof size);
    std::memcpy(c.bytes + 8, &offset, sizeof offset);
}

void Grid::store(Cell& c, std::string_view text) {
    release(c);
    put(c, text, pool_, kPooled);
}

void Grid::compactPool() {
    // Example: 70000 garbage bytes in a 100000-byte pool compacts (70000 >= 65536 and 140000 >=
    // 100000); in a 150000-byte pool it waits.
    if (poolGarbage_ < kCompactGarbage || poolGarbage_ * 2 < pool_.size()) return;
    std::string fresh;
    fresh.reserve(pool_.size() - poolGarbage_);
    // Cells are walked in table order, so the live texts are packed one after another and only
    // their offsets change; their lengths stay.
    for (Cell& c : cells_) {
        if (c.bytes[0] != kPooled) continue;
        const std::string_view t = text(c);
        const std::uint64_t offset = fresh.size();
        fresh.append(t);
        std::memcpy(c.bytes + 8, &offset, sizeof offset);
    }
    pool_.swap(fresh);
    poolGarbage_ = 0;
}

void Grid::setCellSlowly(int col, int row, std::string_view text) {
    store(cells_[index(col, row)], text);
    compactPool();
    if (!quiet()) listener_->cellsChanged(col, row, col, row);
}

void Grid::setRowCount(int rows) {
    rows = std::max(rows, 1);
    if (rows == rows_) return;
    const int old = rows_;
    if (rows > old) {
        if (!quiet()) listener_->rowsAboutToBeInserted(old, rows - 1);
        // The added cells come from zeroed capacity, so they are empty without a write.
        cells_.resize(index(0, rows));
        rows_ = rows;
        if (!quiet()) listener_->rowsInserted(old, rows - 1);
        return;
    }
    if (!quiet()) listener_->rowsAboutToBeRemoved(rows, old - 1);
    // Released before the cells go, so their long texts count as garbage for the compaction below.
    releaseRange(index(0, rows), cells_.size());
    // More than 1<<20 cells of capacity (16 MiB) and over four times the cells kept.
    if (const std::size_t size = index(0, rows);
        cells_.capacity() > (1u << 20) && cells_.capacity() > 4 * size) {
        // Give back the memory of a large table that was cut down (an import, then a clear).
        decltype(cells_) kept(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(size));
        cells_.swap(kept);
    } else {
        dropCells(size);
    }
    rows_ = rows;
    compactPool();
    if (!quiet()) listener_->rowsRemoved(rows, old - 1);
    // The current row may now lie past the last row.
    clampCurrent();
}

void Grid::reserveRows(int rows) {
    if (rows > rows_) cells_.reserve(index(0, rows));
}

std::size_t Grid::rowBytes(int colCount) {
    return static_cast<std::size_t>(std::max(colCount, 1)) * sizeof(Cell);
}

void Grid::clearRows(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rows_ - 1);
    if (first > last) return;
    releaseRange(index(0, first), index(0, last + 1));
    std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(index(0, first)),
              cells_.begin() + static_cast<std::ptrdiff_t>(index(0, last + 1)), Cell{});
    compactPool();
    if (!quiet()) listener_->cellsChanged(0, first, cols_ - 1, last);
}

void Grid::insertRow(int row) {
    // row == rows_ appends after the last row.
    if (row < 0 || row > rows_) throw std::out_of_range("Grid index out of range");
    if (!quiet()) listener_->rowsAboutToBeInserted(row, row);
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(index(0, row)),
                  static_cast<std::size_t>(cols_), Cell{});
    ++rows_;
    if (!quiet()) listener_->rowsInserted(row, row);
}

void Grid::removeRow(int row) {
    check(0, row);
    // A grid keeps at least one row, so the listener hears cellsChanged from clearRows, not a
    // removal.
    if (rows_ == 1) {
        clearRows(0, 0);
        return;
    }
    if (!quiet()) listener_->rowsAboutToBeRemoved(row, row);
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(0, row));
    releaseRange(index(0, row), index(0, row + 1));
    // Shifts the rows below up by one row of cells; dropCells then zeroes the duplicated last row.
    std::copy(first + cols_, cells_.end(), first);
    dropCells(cells_.size() - static_cast<std::size_t>(cols_));
    --rows_;
    compactPool();
    if (!quiet()) listener_->rowsRemoved(row, row);
    clampCurrent();
}

void Grid::setRow(int row) {
    // Example with a fixed heading and 5 rows: setRow(0) gives 1 and setRow(9) gives 4; with one
    // row, max keeps the range at [1, 1].
    const int clamped = std::clamp(row, fixedRows(), std::max(fixedRows(), rows_ - 1));
    if (clamped == current_) return;
    current_ = clamped;
    if (!quiet()) listener_->currentRowChanged(current_);
}

void Grid::swapDataRows(Grid& other) {
    if (other.cols_ != cols_ || other.fixedHeading_ != fixedHeading_)
        throw std::invalid_argument("Grid::swapDataRows: the grids differ in shape");
    // Comes after the shape check, so a self-swap of a grid still passes it and does nothing.
    if (&other == this) return;
    // Both grids are batched, so each listener hears one reset around the exchange and the heading
    // rewrites.
    Batch mine(*this);
    Batch theirs(other);
    // The headings are copied into strings because their views point into pools that are about to
    // be swapped.
    std::vector<std::string> headings(static_cast<std::size_t>(cols_));
    std::vector<std::string> otherHeadings(static_cast<std::size_t>(cols_));
    for (int c = 0; c < cols_; ++c) {
        headings[static_cast<std::size_t>(c)] = cell(c, 0);
        otherHeadings[static_cast<std::size_t>(c)] = other.cell(c, 0);
    }
    // Row count, current row, cells and pool move together, so every offset stays valid against
    // the pool it came with.
    std::swap(rows_, other.rows_);
    std::swap(current_, other.current_);
    cells_.swap(other.cells_);
    pool_.swap(other.pool_);
    std::swap(poolGarbage_, other.poolGarbage_);
    for (int c = 0; c < cols_; ++c) {
        // Inside the batches these writes are quiet; both grids have at least one row, so row 0
        // exists.
        setCell(c, 0, headings[static_cast<std::size_t>(c)]);
        other.setCell(c, 0, otherHeadings[static_cast<std::size_t>(c)]);
    }
    // Checks the swapped current row against the grid's own fixed rows and its new row count.
    clampCurrent();
    other.clampCurrent();
}

void Grid::clampCurrent() {
    setRow(current_);
}

Grid::Batch::Batch(Grid& grid) : grid_(grid) {
    // Only the outermost Batch tells the listener; nested ones just move the depth.
    if (grid_.batchDepth_++ == 0 && grid_.listener_) grid_.listener_->gridAboutToReset();
}

Grid::Batch::~Batch() {
    if (--grid_.batchDepth_ == 0 && grid_.listener_) grid_.listener_->gridReset();
}

void Grid::merge(std::span<PartWriter> writers) {
    for (PartWriter& w : writers) {
        if (w.grid_ != this) throw std::invalid_argument("Grid::merge: a writer of another grid");
        // Writer offsets are relative to the writer's own pool; with a 1000-byte grid pool, offset
        // 20 becomes 1020.
        const std::uint64_t base = pool_.size();
        pool_.append(w.pool_);
        for (const std::size_t i : w.pooled_) {
            Cell& c = cells_[i];
            if (c.bytes[0] != kPartPooled) continue; // overwritten since, or moved already
            std::uint64_t offset = 0;
            std::memcpy(&offset, c.bytes + 8, sizeof offset);
            offset += base;
            std::memcpy(c.bytes + 8, &offset, sizeof offset);
            c.bytes[0] = kPooled;
        }
        // The writer's overwritten texts came in with its pool, so they become the grid's garbage.
        poolGarbage_ += w.garbage_;
        // Leaves the writer empty, so merging it again adds nothing.
        w.pool_ = std::string();
        w.pooled_ = std::vector<std::size_t>();
        w.garbage_ = 0;
    }
    compactPool();
}

Grid::PartWriter::PartWriter(Grid& grid, int first, int end)
    : grid_(&grid), first_(std::clamp(first, 0, grid.rows_)),
      end_(std::clamp(end, first_, grid.rows_)) {}

void Grid::PartWriter::prepare() {
    prepared_ = true;
    // An empty run has no memory to prepare.
    if (end_ > first_)
        PrepareForWriting(grid_->cells_.data() + grid_->index(0, first_),
                          (grid_->index(0, end_) - grid_->index(0, first_)) * sizeof(Cell));
}

void Grid::PartWriter::outsideRun() {
    throw std::out_of_range("Grid::PartWriter row outside its run");
}

std::string_view Grid::PartWriter::cell(int col, int row) const {
    const Cell& c = at(col, row);
    // A cell this writer has not given a long text reads from the grid as usual.
    if (c.bytes[0] != kPartPooled) return grid_->text(c);
    std::uint64_t offset = 0;
    std::memcpy(&offset, c.bytes + 8, sizeof offset);
    return {pool_.data() + offset, pooledSize(c)};
}

void Grid::PartWriter::setCellSlowly(Cell& c, int col, int row, std::string_view text) {
    // A long text replaced here is garbage whether it sits in the grid pool or in this writer's
    // pool; merge adds it to the grid's count.
    if (c.bytes[0] == kPooled || c.bytes[0] == kPartPooled) garbage_ += pooledSize(c);
    put(c, text, pool_, kPartPooled);
    // Only long texts are recorded; a cell rewritten twice is listed twice, and merge converts it
    // once, because the first conversion clears kPartPooled.
    if (c.bytes[0] == kPartPooled) pooled_.push_back(grid_->index(col, row));
}
