#pragma once
// Grid: the cell texts of one string grid, without Qt. StringGrid (ui/) shows
// one; computations, row commands and point files work on it directly.
//
//   Grid g(3);                          // 3 columns, 2 rows: heading row 0 and one empty data row
//   g.setCell(0, 0, "点号");             // column first, as the designer's grids: cell(col, row)
//   g.setRowCount(g.rowCount() + 1);    // new rows are empty; shrinking drops rows
//   long double x = StrToNum(g.cell(1, r));
//
// - Texts are UTF-8. cell() returns a view that stays valid until the grid next
//   changes (copy it into a std::string to keep it longer).
// - Row 0 holds the headings. With a fixed heading row (the default) StringGrid
//   shows it as the table's header and the current row is never 0; without one
//   (the AutoCAD point list) row 0 is shown and selectable like any other row.
// - rowCount() is at least 1; setRowCount() below 1 gives 1.
// - row()/setRow(r): the current row, kept within [fixedRows(), rowCount() - 1]
//   (it reads fixedRows() when a fixed-heading grid has no data row).
// - cell()/setCell() outside the grid throw std::out_of_range.
// - Storage: one flat array of 16-byte cells, row after row; a text of up to 15
//   bytes lives in its cell, longer ones in one shared byte pool. No object per
//   cell; adding rows one at a time is amortized O(1) (geometric growth).
//
// Change notification: one GridListener (the Qt model of StringGrid) hears of
// every change as it happens. Inside a Grid::Batch nothing is reported one by
// one; the listener gets a single reset around the whole batch. Wrap every loop
// that writes many cells or rows in one:
//   { Grid::Batch batch(g); for (int r = 1; r < n; ++r) g.setCell(0, r, ...); }
//
// Filling rows from several threads: each thread writes its own run of rows
// through a Grid::PartWriter; once all are done the caller merges them, and
// the grid holds exactly the texts that setCell calls in any order would
// have left (its pool may be laid out differently).
//   Grid::Batch batch(g);                       // no listener calls from the threads
//   g.setRowCount(n);                           // the rows exist before the threads start
//   std::vector<Grid::PartWriter> writers;
//   for (int p = 0; p < parts; ++p) writers.emplace_back(g, first[p], first[p + 1]);
//   RunParts(parts, [&](int p) { writers[p].setCell(1, r, text); ... });
//   g.merge(writers);
// - A writer writes cells of rows [first, end) only; the runs of the writers
//   must not overlap. Texts of up to 15 bytes go straight into their cells,
//   longer ones into the writer's own pool until the merge.
// - Until the merge, a cell a writer writes is read only through that writer
//   (PartWriter::cell, on its thread); the other cells read as before, from
//   any thread (the inputs beside the results, say). Nothing else changes
//   the grid meanwhile, and merge() follows, also after an error.
#include "core/bytes.h"
#include "core/memory.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class GridListener {
public:
    // A batch begins / ends (the model resets around it).
    virtual void gridAboutToReset() = 0;
    virtual void gridReset() = 0;
    // Rows first..last (grid rows, inclusive) are inserted / removed.
    virtual void rowsAboutToBeInserted(int first, int last) = 0;
    virtual void rowsInserted(int first, int last) = 0;
    virtual void rowsAboutToBeRemoved(int first, int last) = 0;
    virtual void rowsRemoved(int first, int last) = 0;
    // The texts of the cells in the rectangle changed.
    virtual void cellsChanged(int firstCol, int firstRow, int lastCol, int lastRow) = 0;
    virtual void currentRowChanged(int row) = 0;

protected:
    ~GridListener() = default;
};

class Grid {
public:
    explicit Grid(int colCount, int rowCount = 2, bool fixedHeading = true);
    // A copy has the texts, the row count and the current row, but no listener.
    Grid(const Grid& other);
    Grid& operator=(const Grid&) = delete;

    int colCount() const { return cols_; }
    int rowCount() const { return rows_; }
    void setRowCount(int rows);
    // Room for `rows` rows without moving the table (a hint; the row count is unchanged).
    void reserveRows(int rows);
    // Bytes one row of `colCount` columns takes, long texts aside.
    static std::size_t rowBytes(int colCount);
    // Bytes a cell's text takes beside its cell (0 for a text that fits in it).
    static std::size_t pooledBytes(std::string_view text) {
        return text.size() > kInline ? text.size() : 0;
    }
    bool hasFixedHeading() const { return fixedHeading_; }
    // Number of fixed rows: 1 with a fixed heading row, else 0.
    int fixedRows() const { return fixedHeading_ ? 1 : 0; }

    std::string_view cell(int col, int row) const {
        check(col, row);
        const Cell& c = cells_[index(col, row)];
        if (c.bytes[0] <= kInline) return inlineText(c);
        return text(c);
    }
    void setCell(int col, int row, std::string_view text) {
        check(col, row);
        Cell& c = cells_[index(col, row)];
        // The usual write, a short text over a short text with nobody to tell:
        // nothing to release, compact or report.
        if (text.size() <= kInline && c.bytes[0] <= kInline && quiet())
            putInline(c, text);
        else
            setCellSlowly(col, row, text);
    }

    // Empties every cell of rows first..last (clamped to the grid).
    void clearRows(int first, int last);
    // An empty row at `row` (0 <= row <= rowCount()); the rows from it down move one down.
    void insertRow(int row);
    // Removes `row`; the rows below it move one up. The last remaining row is emptied instead.
    void removeRow(int row);

    int row() const { return current_; }
    void setRow(int row);

    // Exchanges every row but the heading row (texts, row count, current row)
    // with `other`, which has as many columns; each grid keeps its own heading
    // row and listener, and the listener hears one reset. Constant time apart
    // from the heading row: a file read whole into a spare grid replaces the
    // shown rows only once it has been read.
    void swapDataRows(Grid& other);

    void setListener(GridListener* listener) { listener_ = listener; }

    class PartWriter;
    // Takes in the long texts of `writers` (all of this grid), in order, and
    // leaves them empty. Reports nothing to the listener (the caller holds a
    // Batch around the whole fill).
    void merge(std::span<PartWriter> writers);

    class Batch {
    public:
        explicit Batch(Grid& grid);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Grid& grid_;
    };

private:
    friend class PartWriter;
    // 16 bytes. bytes[0] <= 15: the text is inline in bytes[1..]; bytes[0] ==
    // kPooled: the length is in bytes[4..7] and the pool offset in bytes[8..15].
    // kPartPooled: the same, the offset into the pool of the PartWriter that
    // wrote it (until the merge).
    struct Cell {
        unsigned char bytes[16];
    };
    static constexpr unsigned char kPooled = 0xFF;
    static constexpr unsigned char kPartPooled = 0xFE;
    static constexpr std::size_t kInline = 15;

    std::size_t index(int col, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(col);
    }
    void check(int col, int row) const {
        if (static_cast<unsigned>(col) >= static_cast<unsigned>(cols_) ||
            static_cast<unsigned>(row) >= static_cast<unsigned>(rows_))
            outOfRange();
    }
    [[noreturn]] static void outOfRange();
    static std::string_view inlineText(const Cell& c) {
        return {reinterpret_cast<const char*>(c.bytes + 1), c.bytes[0]};
    }
    std::string_view text(const Cell& c) const;
    // A text of up to kInline bytes into c (it may lie in c itself).
    static void putInline(Cell& c, std::string_view text) {
        const std::size_t n = text.size();
        CopyShort(reinterpret_cast<char*>(c.bytes + 1), text.data(), n);
        c.bytes[0] = static_cast<unsigned char>(n);
    }
    void setCellSlowly(int col, int row, std::string_view text);
    void release(const Cell& c);
    void releaseRange(std::size_t first, std::size_t last);
    // Cuts the table to `size` cells, clearing the cells dropped.
    void dropCells(std::size_t size);
    void store(Cell& c, std::string_view text);
    static std::size_t pooledSize(const Cell& c);
    // Writes `text` into c; a long text is appended to `pool` and marked `marker`.
    static void put(Cell& c, std::string_view text, std::string& pool, unsigned char marker);
    void compactPool();
    void clampCurrent();
    bool quiet() const { return !listener_ || batchDepth_ > 0; }

    int cols_;
    int rows_;
    bool fixedHeading_;
    int current_;
    // Past its end the table's memory holds zeros (dropped cells are cleared),
    // so new rows are empty without a write.
    std::vector<Cell, ZeroedBlockAllocator<Cell>> cells_;
    std::string pool_;
    std::size_t poolGarbage_ = 0;
    GridListener* listener_ = nullptr;
    int batchDepth_ = 0;
};

class Grid::PartWriter {
public:
    // Writes the cells of rows first .. end - 1 of `grid` (clamped to it).
    PartWriter(Grid& grid, int first, int end);
    PartWriter(PartWriter&&) = default;
    PartWriter& operator=(PartWriter&&) = default;
    PartWriter(const PartWriter&) = delete;
    PartWriter& operator=(const PartWriter&) = delete;

    int first() const { return first_; }
    int end() const { return end_; }
    // As Grid::cell / setCell, for the rows of this writer (std::out_of_range outside them).
    std::string_view cell(int col, int row) const;
    void setCell(int col, int row, std::string_view text) {
        if (!prepared_) prepare();
        Cell& c = at(col, row);
        if (text.size() <= kInline && c.bytes[0] <= kInline)
            putInline(c, text); // a short text over a short one: no pool involved
        else
            setCellSlowly(c, col, row, text);
    }

private:
    friend class Grid;
    Cell& at(int col, int row) const {
        if (row < first_ || row >= end_) outsideRun();
        grid_->check(col, row);
        return grid_->cells_[grid_->index(col, row)];
    }
    [[noreturn]] static void outsideRun();
    void setCellSlowly(Cell& c, int col, int row, std::string_view text);
    // Before the first write, on the writer's thread: the memory of its rows
    // mapped for writing (PrepareForWriting), fresh pages cleared on this core.
    void prepare();

    Grid* grid_;
    int first_;
    int end_;
    std::string pool_;                // the long texts written, until the merge
    std::vector<std::size_t> pooled_; // cells given a text of pool_ (some overwritten since)
    std::size_t garbage_ = 0;         // bytes of long texts overwritten
    bool prepared_ = false;
};
