// Grid::PartWriter: rows filled from several threads and merged must hold
// exactly the texts of the same setCell calls made one by one. Runs under
// ThreadSanitizer (label "parallel").
#include "core/parallel.h"
#include "grid/grid.h"

#include "../support/grid_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One write of a worker: a text, or (copyFrom >= 0) the text the cell
// copyFrom of the same row holds at that moment.
struct Write {
    int col = 0, row = 0;
    std::string text;
    int copyFrom = -1;
};

// Texts of every length that matters: empty, inline, exactly 15 (the last
// inline) and 16 (the first pooled), long.
std::string RandomText(std::mt19937& rng) {
    static const std::size_t kLengths[] = {0, 1, 7, 14, 15, 16, 17, 31, 120, 700};
    const std::size_t n = kLengths[rng() % std::size(kLengths)];
    std::string s(n, ' ');
    for (char& ch : s)
        ch = static_cast<char>('A' + rng() % 26);
    return s;
}

// A grid with random texts in every cell (old pooled texts to overwrite).
void FillSerially(Grid& g, std::mt19937& rng) {
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c)
            g.setCell(c, r, RandomText(rng));
}

// Random writes for rows [first, end): some cells written several times,
// columns below `firstWritten` only read (copied from).
std::vector<Write> RandomWrites(std::mt19937& rng, int first, int end, int cols, int firstWritten) {
    std::vector<Write> writes;
    for (int r = first; r < end; ++r) {
        const int n = static_cast<int>(rng() % 6);
        for (int i = 0; i < n; ++i) {
            Write w;
            w.row = r;
            w.col = firstWritten + static_cast<int>(rng() % unsigned(cols - firstWritten));
            if (rng() % 4 == 0)
                w.copyFrom = static_cast<int>(rng() % unsigned(cols));
            else
                w.text = RandomText(rng);
            writes.push_back(std::move(w));
        }
    }
    return writes;
}

void ApplySerially(Grid& g, const std::vector<Write>& writes) {
    for (const Write& w : writes) {
        if (w.copyFrom < 0) {
            g.setCell(w.col, w.row, w.text);
        } else {
            const std::string copy(g.cell(w.copyFrom, w.row));
            g.setCell(w.col, w.row, copy);
        }
    }
}

void Apply(Grid::PartWriter& writer, const std::vector<Write>& writes) {
    for (const Write& w : writes) {
        // The text read through the writer, straight from its own pool or
        // the grid's (the writer must copy a text its pool would move).
        if (w.copyFrom < 0)
            writer.setCell(w.col, w.row, w.text);
        else
            writer.setCell(w.col, w.row, writer.cell(w.copyFrom, w.row));
    }
}

struct Case {
    const char* name;
    int rows, cols;
    int parts;
    bool freshRows;   // rows just added and empty (an import), else old texts overwritten
    int firstWritten; // columns before it are inputs, only read
    int rounds;       // fills one after another (garbage from the earlier ones)
};

class GridPartWriterCase : public ::testing::TestWithParam<Case> {};

TEST_P(GridPartWriterCase, SameTextsAsSetCellOneByOne) {
    const Case& k = GetParam();
    std::mt19937 rng(static_cast<unsigned>(k.rows * 131 + k.parts * 7 + k.cols));
    Grid split(k.cols, k.freshRows ? 2 : k.rows), serial(k.cols, k.freshRows ? 2 : k.rows);
    if (!k.freshRows) {
        std::mt19937 fill(rng());
        std::mt19937 again = fill;
        FillSerially(split, fill);
        FillSerially(serial, again);
    }
    for (int round = 0; round < k.rounds; ++round) {
        if (k.freshRows && round == 0) {
            split.setRowCount(k.rows);
            serial.setRowCount(k.rows);
        }
        const std::size_t dataRows = std::size_t(k.rows - 1);
        std::vector<std::vector<Write>> writes;
        std::vector<Grid::PartWriter> writers;
        for (int p = 0; p < k.parts; ++p) {
            const int first = 1 + int(PartBegin(dataRows, k.parts, p));
            const int end = 1 + int(PartBegin(dataRows, k.parts, p + 1));
            writes.push_back(RandomWrites(rng, first, end, k.cols, k.firstWritten));
            writers.emplace_back(split, first, end);
        }
        {
            Grid::Batch batch(split);
            RunParts(k.parts,
                     [&](int p) { Apply(writers[std::size_t(p)], writes[std::size_t(p)]); });
            split.merge(writers);
        }
        for (const std::vector<Write>& w : writes)
            ApplySerially(serial, w);
        ASSERT_EQ(DataRows(split), DataRows(serial)) << k.name << " round " << round;
    }
    // The merged grid goes on as any other: more writes (a compaction of its
    // pool among them), a copy, rows removed and inserted.
    for (int r = 1; r < k.rows; r += 3) {
        const std::string text(300, char('a' + r % 26));
        split.setCell(k.cols - 1, r, text);
        serial.setCell(k.cols - 1, r, text);
    }
    split.removeRow(1);
    serial.removeRow(1);
    split.insertRow(2);
    serial.insertRow(2);
    EXPECT_EQ(DataRows(Grid(split)), DataRows(serial)) << k.name;
}

INSTANTIATE_TEST_SUITE_P(GridPartWriter, GridPartWriterCase,
                         ::testing::Values(Case{"import", 3000, 4, 4, true, 0, 1},
                                           Case{"import, many small parts", 97, 3, 8, true, 0, 1},
                                           Case{"one part", 500, 3, 1, true, 0, 1},
                                           Case{"more parts than rows", 4, 2, 8, true, 0, 1},
                                           Case{"results over old texts", 2000, 5, 4, false, 2, 1},
                                           Case{"results again and again", 1500, 4, 3, false, 1, 6},
                                           Case{"every column rewritten", 800, 3, 5, false, 0, 3}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// The caller's Batch hears one reset; the workers and the merge report
// nothing of their own.
TEST(GridPartWriter, ListenerHearsOnlyTheBatch) {
    struct Count : GridListener {
        int resets = 0, others = 0;
        void gridAboutToReset() override {}
        void gridReset() override { ++resets; }
        void rowsAboutToBeInserted(int, int) override { ++others; }
        void rowsInserted(int, int) override { ++others; }
        void rowsAboutToBeRemoved(int, int) override { ++others; }
        void rowsRemoved(int, int) override { ++others; }
        void cellsChanged(int, int, int, int) override { ++others; }
        void currentRowChanged(int) override { ++others; }
    } heard;
    Grid g(2, 101);
    g.setListener(&heard);
    {
        Grid::Batch batch(g);
        std::vector<Grid::PartWriter> writers;
        writers.emplace_back(g, 1, 51);
        writers.emplace_back(g, 51, 101);
        RunParts(2, [&](int p) {
            Grid::PartWriter& w = writers[std::size_t(p)];
            for (int r = w.first(); r < w.end(); ++r)
                w.setCell(1, r, std::string(20, char('a' + p)));
        });
        g.merge(writers);
    }
    EXPECT_EQ(heard.resets, 1);
    EXPECT_EQ(heard.others, 0);
    EXPECT_EQ(g.cell(1, 50), std::string(20, 'a'));
    EXPECT_EQ(g.cell(1, 51), std::string(20, 'b'));
}

TEST(GridPartWriter, RefusesWhatIsNotItsOwn) {
    Grid g(2, 10), other(2, 10);
    Grid::PartWriter w(g, 3, 6);
    EXPECT_THROW(w.setCell(0, 2, "x"), std::out_of_range);
    EXPECT_THROW(w.setCell(0, 6, "x"), std::out_of_range);
    EXPECT_THROW(w.setCell(2, 3, "x"), std::out_of_range);
    EXPECT_THROW((void)w.cell(0, 6), std::out_of_range);
    // A run past the grid is cut to it.
    const Grid::PartWriter past(g, 8, 20);
    EXPECT_EQ(past.end(), 10);

    w.setCell(1, 4, std::string(40, 'q'));
    // Read through the grid before the merge: refused, never bytes of nowhere.
    EXPECT_THROW((void)g.cell(1, 4), std::logic_error);
    std::vector<Grid::PartWriter> foreign;
    foreign.emplace_back(other, 1, 2);
    EXPECT_THROW(g.merge(foreign), std::invalid_argument);
    std::vector<Grid::PartWriter> mine;
    mine.push_back(std::move(w));
    g.merge(mine);
    EXPECT_EQ(g.cell(1, 4), std::string(40, 'q'));
    g.merge(mine); // merged once only: the second merge adds nothing
    EXPECT_EQ(g.cell(1, 4), std::string(40, 'q'));
}

} // namespace
