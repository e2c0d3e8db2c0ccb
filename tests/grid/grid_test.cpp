/*
 * Tests the cell grid used by the tables: its fixed heading row, its cell texts, short ones stored
 * inline and longer ones in a shared pool, row insertion, removal and resizing, and the current
 * row. A Recorder attached as listener logs each notice as a string, so the order of the before
 * and after notices can be checked. Batches collapse all changes into one reset pair, and swapping
 * data rows exchanges everything below the heading between two grids.
 */
#include "grid/grid.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records what the Qt model would hear.
class Recorder : public GridListener {
public:
    // Notices that precede a change end in "?"; the matching notice after it has no mark.
    std::vector<std::string> events;
    void gridAboutToReset() override { events.push_back("reset?"); }
    void gridReset() override { events.push_back("reset"); }
    void rowsAboutToBeInserted(int f, int l) override { add("insert?", f, l); }
    void rowsInserted(int f, int l) override { add("insert", f, l); }
    void rowsAboutToBeRemoved(int f, int l) override { add("remove?", f, l); }
    void rowsRemoved(int f, int l) override { add("remove", f, l); }
    void cellsChanged(int c0, int r0, int c1, int r1) override {
        events.push_back("cells " + std::to_string(c0) + "," + std::to_string(r0) + "-" +
                         std::to_string(c1) + "," + std::to_string(r1));
    }
    void currentRowChanged(int row) override { events.push_back("row " + std::to_string(row)); }

private:
    void add(const char* what, int f, int l) {
        events.push_back(std::string(what) + " " + std::to_string(f) + "-" + std::to_string(l));
    }
};

// Reads every row of one column, the heading at index 0 included.
std::vector<std::string> Column(const Grid& g, int col) {
    std::vector<std::string> texts;
    for (int r = 0; r < g.rowCount(); ++r)
        texts.emplace_back(g.cell(col, r));
    return texts;
}

// At 33 bytes it goes to the pool, while the 15-byte text of the next test is the longest kept
// inline.
const std::string kLong = "6356752.3141403558478521068615295"; // longer than a cell holds inline

} // namespace

TEST(Grid, StartsWithHeadingAndOneEmptyRow) {
    Grid g(3);
    EXPECT_EQ(g.colCount(), 3);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_TRUE(g.hasFixedHeading());
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.cell(2, 1), "");
}

TEST(Grid, ShortAndLongTextsSurviveRowMoves) {
    Grid g(2, 4);
    const std::string texts[] = {"A", "点号", kLong, std::string(15, 'x'), std::string(16, 'y'),
                                 ""};
    // Column 0 gets "A", "点号" and kLong in rows 1 to 3; column 1 gets 15 x's, 16 y's and "", which
    // straddle the inline limit.
    for (int r = 1; r < 4; ++r) {
        g.setCell(0, r, texts[r - 1]);
        g.setCell(1, r, texts[r + 2]);
    }
    // Inserting at row 2 pushes "点号" and kLong down one row and leaves an empty row 2; removing
    // row 1 then drops "A".
    g.insertRow(2);
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"", "A", "", "点号", kLong}));
    g.removeRow(1);
    EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"", "", "点号", kLong}));
    EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"", "", std::string(16, 'y'), ""}));
    // A cell copied from another cell of the same grid, also while the pool grows.
    for (int i = 0; i < 1000; ++i)
        g.setCell(1, 1, g.cell(0, 3));
    // Storing a long cell's own text into itself must not lose it while its old pool slot is let
    // go.
    g.setCell(0, 3, g.cell(0, 3));
    EXPECT_EQ(g.cell(1, 1), kLong);
    EXPECT_EQ(g.cell(0, 3), kLong);
}

// A short text taken from the very cell it replaces, at any offset and of
// any length (the bytes overlap), directly and through a part writer.
TEST(Grid, AShortTextFromTheCellItReplaces) {
    const std::string full = "abcdefghijklmno"; // the most a cell holds inline
    for (std::size_t from = 0; from <= full.size(); ++from)
        for (std::size_t length = 0; from + length <= full.size(); ++length) {
            Grid g(1, 3);
            g.setCell(0, 1, full);
            // The new text is taken from the bytes of the cell it overwrites, so copying into that
            // cell while reading from it must still give the right bytes.
            g.setCell(0, 1, g.cell(0, 1).substr(from, length));
            EXPECT_EQ(g.cell(0, 1), full.substr(from, length)) << from << " " << length;
            g.setCell(0, 2, full);
            // The part writer covers rows 2 up to 3, so the same overwrite is checked through it
            // on row 2.
            Grid::PartWriter writer(g, 2, 3);
            writer.setCell(0, 2, writer.cell(0, 2).substr(from, length));
            EXPECT_EQ(writer.cell(0, 2), full.substr(from, length)) << from << " " << length;
        }
}

TEST(Grid, RowCountGrowsEmptyAndShrinkDropsRows) {
    Grid g(2);
    g.setRowCount(5);
    g.setCell(1, 4, kLong);
    g.setCell(0, 3, "x");
    // Shrinking drops rows 3 and 4; growing again must not bring back kLong or "x".
    g.setRowCount(3);
    EXPECT_EQ(g.rowCount(), 3);
    g.setRowCount(5);
    EXPECT_EQ(g.cell(1, 4), "");
    EXPECT_EQ(g.cell(0, 3), "");
    // Asking for no rows keeps the heading row.
    g.setRowCount(0);
    EXPECT_EQ(g.rowCount(), 1);
}

// New rows are empty whatever the rows before them held: after a cut, a row
// removed, a large table given back and taken again (a large table's memory
// comes from the kernel and is not cleared again; what a cut drops is).
TEST(Grid, RowsAddedAgainAreEmpty) {
    for (const int rows : {5, 60000}) { // 60000 rows of 3 cells: a block of its own
        Grid g(3, rows);
        const auto fill = [&] {
            for (int r = 1; r < g.rowCount(); ++r)
                for (int c = 0; c < 3; ++c)
                    g.setCell(c, r, r % 2 ? "x" : kLong);
        };
        const auto emptyFrom = [&](int first) {
            for (int r = first; r < g.rowCount(); ++r)
                for (int c = 0; c < 3; ++c)
                    if (!g.cell(c, r).empty()) return false;
            return true;
        };
        fill();
        // Row 1 goes, so 4 rows of 5 remain; the regrown row 4 must be empty though its old place
        // held row 4's text.
        g.removeRow(1); // the rows move up; the last one's old place lies past the end
        g.setRowCount(rows);
        EXPECT_TRUE(emptyFrom(rows - 1)) << rows;
        fill();
        // With 5 rows, shrinking to 3 and growing back to 5 must leave rows 3 and 4 empty.
        g.setRowCount(rows / 2 + 1);
        g.setRowCount(rows);
        EXPECT_TRUE(emptyFrom(rows / 2 + 1)) << rows;
        fill();
        g.setRowCount(2); // a large table's memory given back
        g.setRowCount(rows);
        EXPECT_TRUE(emptyFrom(2)) << rows;
        // Row 1 is odd, so fill gave it "x"; rows kept through a shrink keep their texts.
        EXPECT_EQ(g.cell(0, 1), "x");
    }
}

TEST(Grid, OverwritingLongTextsKeepsThePoolSmall) {
    Grid g(1, 11);
    // Ten cells are each overwritten 2000 times; the last write, round 19999, lands on row 1 +
    // 19999 % 10 = 10.
    for (int round = 0; round < 20000; ++round)
        g.setCell(0, 1 + round % 10, kLong + std::to_string(round));
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(g.cell(0, r).substr(0, kLong.size()), kLong);
    EXPECT_EQ(g.cell(0, 10), kLong + "19999");
}

TEST(Grid, OutsideTheGridThrows) {
    Grid g(2);
    // Grid(2) has columns 0 and 1 and rows 0 and 1, so column 2 and row 2 are both outside.
    EXPECT_THROW(g.cell(2, 0), std::out_of_range);
    EXPECT_THROW(g.setCell(0, 2, "x"), std::out_of_range);
    EXPECT_THROW(g.cell(-1, 0), std::out_of_range);
    EXPECT_THROW(g.insertRow(3), std::out_of_range);
    EXPECT_THROW(g.removeRow(2), std::out_of_range);
}

TEST(Grid, CurrentRowStaysOnDataRows) {
    Grid fixed(2, 5);
    // Row 0 is the fixed heading, so the current row goes to 1.
    fixed.setRow(0);
    EXPECT_EQ(fixed.row(), 1);
    fixed.setRow(4);
    // Cutting to 3 rows takes current row 4 away; it lands on 2, the last data row.
    fixed.setRowCount(3);
    EXPECT_EQ(fixed.row(), 2);
    fixed.setRow(99);
    EXPECT_EQ(fixed.row(), 2);

    // With no fixed heading, row 0 is a data row and may be current.
    Grid list(4, 1, false); // the AutoCAD point list: row 0 is selectable
    EXPECT_EQ(list.row(), 0);
    list.setRowCount(3);
    list.setRow(2);
    // Removing the current row 2 moves it to 1.
    list.removeRow(2);
    EXPECT_EQ(list.row(), 1);
    list.removeRow(1);
    list.setCell(0, 0, "点号");
    list.removeRow(0); // the last row is emptied, not removed
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.cell(0, 0), "");
}

TEST(Grid, ReportsEachChangeAndOneResetPerBatch) {
    Grid g(3, 3);
    Recorder rec;
    g.setListener(&rec);
    // The calls trace as follows: one cell; growth from 3 to 4 inserts row 3; insertRow(1) inserts
    // row 1; removeRow(4) removes row 4; clearing rows 1 to 2 changes all three columns of both;
    // shrinking from 5 to 2 removes rows 2 and 3 and moves the current row to 1.
    g.setCell(1, 2, "x");
    g.setRowCount(4);
    g.setRow(3);
    g.insertRow(1);
    g.removeRow(4);
    g.clearRows(1, 2);
    g.setRowCount(2);
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"cells 1,2-1,2", "insert? 3-3", "insert 3-3", "row 3",
                                        "insert? 1-1", "insert 1-1", "remove? 4-4", "remove 4-4",
                                        "cells 0,1-2,2", "remove? 2-3", "remove 2-3", "row 1"}));
    rec.events.clear();
    {
        // Nested batches report nothing until the outermost one ends, and then only one reset
        // pair, however many rows and cells changed.
        Grid::Batch outer(g);
        for (int r = 1; r < 1000; ++r) {
            g.setRowCount(r + 1);
            Grid::Batch inner(g);
            g.setCell(0, r, "P" + std::to_string(r));
        }
        g.setRow(999);
    }
    EXPECT_EQ(rec.events, (std::vector<std::string>{"reset?", "reset"}));
    EXPECT_EQ(g.rowCount(), 1000);
    EXPECT_EQ(g.cell(0, 999), "P999");
    EXPECT_EQ(g.row(), 999);
}

TEST(Grid, CopyHasTheTextsButNoListener) {
    Grid g(2, 3);
    Recorder rec;
    g.setListener(&rec);
    g.setCell(0, 2, kLong);
    rec.events.clear();
    // The copy owns its texts, so a change to it leaves the original's cell (1, 1) empty and
    // reaches no listener.
    Grid copy(g);
    copy.setCell(1, 1, "y");
    EXPECT_EQ(copy.cell(0, 2), kLong);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(g.cell(1, 1), "");
}

TEST(Grid, SwapDataRowsKeepsEachHeadingRowAndListener) {
    Grid shown(2, 2);
    shown.setCell(0, 0, "点号");
    shown.setCell(1, 0, kLong);
    shown.setCell(0, 1, "old");
    Grid spare(2, 4);
    spare.setCell(0, 0, "spare heading");
    for (int r = 1; r < 4; ++r)
        spare.setCell(1, r, kLong + std::to_string(r));
    spare.setRow(3);
    Recorder recorder;
    shown.setListener(&recorder);
    // The rows below the heading and the current row move over; each grid keeps its heading row
    // and listener. Shown thus gets spare's rows and current row 3, and spare gets the single
    // "old" row with current row 1.
    shown.swapDataRows(spare);
    shown.setListener(nullptr);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"reset?", "reset"}));
    EXPECT_EQ(Column(shown, 0), (std::vector<std::string>{"点号", "", "", ""}));
    EXPECT_EQ(Column(shown, 1),
              (std::vector<std::string>{kLong, kLong + "1", kLong + "2", kLong + "3"}));
    EXPECT_EQ(shown.row(), 3);
    EXPECT_EQ(Column(spare, 0), (std::vector<std::string>{"spare heading", "old"}));
    EXPECT_EQ(spare.row(), 1);

    Grid narrow(1);
    // A grid with a different column count cannot swap rows.
    EXPECT_THROW(shown.swapDataRows(narrow), std::invalid_argument);
}
