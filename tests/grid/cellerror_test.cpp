/*
 * Tests that an error raised while reading, computing or saving grid cells carries the failing
 * cell: the grid it belongs to, its column and its row. ErrorOf runs a piece of code, catches what
 * it throws and turns the cell attached to the error into a Where, so a test compares message and
 * place in one check. Errors that carry no cell come out with a null grid.
 */
#include "grid/cellerror.h"

#include "core/geodesy.h"
#include "core/textfile.h"
#include "grid/computerows.h"
#include "grid/pointfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares by grid address, so a cell of a copied grid never equals the same column and row of the
// original.
struct Where {
    const Grid* grid;
    int col;
    int row;
    bool operator==(const Where&) const = default;
};

// The text and the cell of the error `run` raises (no cell: grid nullptr).
template <typename Run> std::pair<std::string, Where> ErrorOf(Run run) {
    try {
        run();
    } catch (const std::exception& e) {
        // A null result means the error names no cell, which ErrorOf reports as a null grid at
        // column 0, row 0.
        const CellLocation* at = ErrorCell(e);
        return {e.what(), at ? Where{at->grid, at->col, at->row} : Where{nullptr, 0, 0}};
    }
    // A call that throws nothing yields the text "no error", so an expected failure that never
    // comes shows up in the compared message.
    return {"no error", {nullptr, 0, 0}};
}

// The writer saves columns 0, 1 and 2 of each row, so every cell of the test grid is checked.
const PointFileWriter kWriter{.columns = {0, 1, 2}};

} // namespace

TEST(CellError, AReadThatFailsNamesItsCellAndKeepsTheMessageAndType) {
    Grid g(3, 3);
    g.setCell(2, 2, "33.3O26");
    // Cell (2, 1) was never set; an empty text converts to 0 and raises nothing.
    EXPECT_EQ(ReadCell(g, 2, 1), 0); // empty reads 0
    EXPECT_THROW(ReadCell(g, 2, 2), ConversionError);
    EXPECT_EQ(ErrorOf([&] { ReadCell(g, 2, 2); }),
              std::make_pair(std::string("'33.3O26' is not a valid floating point value"),
                             Where{&g, 2, 2}));
    // A reader of its own (d.mmss texts) raises at the cell the same way.
    EXPECT_EQ(ErrorOf([&] { ReadCell(g, 2, 2, &DmsTextToDeg); }).second, (Where{&g, 2, 2}));
    // Other errors carry no cell.
    EXPECT_EQ(ErrorOf([] { throw ArithmeticError::overflow(); }).second, (Where{nullptr, 0, 0}));
}

TEST(CellError, TheComputeLoopNamesTheInputCellThatFailed) {
    // Each case puts the bad text in one of the two input columns and in the first, a middle or
    // the last data row.
    const struct { int col, row; } cases[] = {{1, 1}, {2, 1}, {1, 3}, {2, 4}};
    for (const auto& c : cases) {
        Grid input(3, 5);
        for (int r = 1; r < 5; ++r)
            for (int col = 1; col < 3; ++col)
                input.setCell(col, r, "1");
        input.setCell(c.col, c.row, "1,5");
        Grid output(3);
        const auto [text, where] = ErrorOf([&] {
            ComputeRows<2, 2>(input, output, {3, 3},
                              [](const std::array<long double, 2>& v) { return v; });
        });
        EXPECT_EQ(text, "'1,5' is not a valid floating point value");
        // The place names the input grid, not the output, since the text that failed to convert is
        // in the input.
        EXPECT_EQ(where, (Where{&input, c.col, c.row})) << c.col << "," << c.row;
    }
}

TEST(CellError, ARefusedSaveNamesItsCell) {
    Grid g(3, 4);
    g.setCell(0, 1, "P1");
    g.setCell(0, 2, "点\xF0\x9F\x99\x82"); // GBK has no emoji
    g.setCell(2, 3, "3698379,6463");
    const std::string path = testing::TempDir() + "cellerror_refused.txt";
    // Any old file is removed first, so the check at the end shows that no refused save leaves a
    // file.
    std::remove(path.c_str());
    // Row 2 fails before the comma in row 3 is reached; the message gives cell (0, 2) as row 2,
    // column 1, so its columns count from 1.
    EXPECT_EQ(
        ErrorOf([&] { WritePointFile(path, g, kWriter); }),
        std::make_pair(std::string("第2行第1列含有GBK编码以外的字符,无法保存。"), Where{&g, 0, 2}));
    // With the row 2 text now plain, the comma in cell (2, 3) becomes the first refusal, given as
    // row 3, column 3.
    g.setCell(0, 2, "点");
    EXPECT_THROW(WritePointFile(path, g, kWriter), SaveRefusedError);
    EXPECT_EQ(ErrorOf([&] { WritePointFile(path, g, kWriter); }),
              std::make_pair(std::string("第3行第3列含有逗号,无法保存。"), Where{&g, 2, 3}));
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr); // nothing written
}
