#include "grid/computerows.h"

#include "core/errors.h"

#include "../support/grid_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Pair = std::array<long double, 2>;

Grid DataGrid(const std::vector<std::vector<std::string>>& rows) {
    Grid g(3, static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            g.setCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    return g;
}

// Counts what a view would hear.
class Counter : public GridListener {
public:
    int resets = 0;
    int other = 0;
    void gridAboutToReset() override {}
    void gridReset() override { ++resets; }
    void rowsAboutToBeInserted(int, int) override { ++other; }
    void rowsInserted(int, int) override { ++other; }
    void rowsAboutToBeRemoved(int, int) override { ++other; }
    void rowsRemoved(int, int) override { ++other; }
    void cellsChanged(int, int, int, int) override { ++other; }
    void currentRowChanged(int) override { ++other; }
};

// Halves x, and divides 1 by y (so y = 0 faults).
const auto kHalveAndInvert = [](const Pair& v) { return Pair{v[0] / 2, 1 / v[1]}; };

} // namespace

TEST(ComputeRows, WritesEveryRowWithNameAndDecimalsAndRefreshesOnce) {
    const Grid input = DataGrid({{"A", "3", "4"}, {"", "", " 8 "}, {"点", "1e1", "-2"}});
    Grid output(3, 6); // more rows than the input: they go
    Counter counter;
    output.setListener(&counter);
    ComputeRows<2, 2>(input, output, {1, 3}, kHalveAndInvert);
    output.setListener(nullptr);
    EXPECT_EQ(output.rowCount(), 4);
    EXPECT_EQ(CellRow(output, 1), (std::vector<std::string>{"A", "1.5", "0.250"}));
    EXPECT_EQ(CellRow(output, 2), (std::vector<std::string>{"", "0.0", "0.125"})); // blank reads 0
    EXPECT_EQ(CellRow(output, 3), (std::vector<std::string>{"点", "5.0", "-0.500"}));
    EXPECT_EQ(counter.resets, 1);
    EXPECT_EQ(counter.other, 0);
}

TEST(ComputeRows, AnErrorEndsTheRunAtItsRowWithTheRowsBeforeWrittenAndTheRestEmptied) {
    struct Case {
        const char* x;
        const char* y;
        const char* message;
    };
    const Case cases[] = {
        {"abc", "1", "'abc' is not a valid floating point value"},
        {"1", "1 2", "'1 2' is not a valid floating point value"},
        {"1", "0", "Floating point division by zero"},
        {"1", "", "Floating point division by zero"},
    };
    for (const Case& c : cases) {
        const Grid input = DataGrid({{"A", "2", "4"}, {"B", c.x, c.y}, {"C", "6", "8"}});
        // The results of a previous input: none of them may stay beside the new ones.
        Grid output(3, 4);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                output.setCell(c, r, "old");
        Counter counter;
        output.setListener(&counter);
        try {
            ComputeRows<2, 2>(input, output, {1, 3}, kHalveAndInvert);
            ADD_FAILURE() << c.message;
        } catch (const AppError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        output.setListener(nullptr);
        EXPECT_EQ(CellRow(output, 1), (std::vector<std::string>{"A", "1.0", "0.250"})) << c.message;
        EXPECT_EQ(CellRow(output, 2), (std::vector<std::string>{"", "", ""})) << c.message;
        EXPECT_EQ(CellRow(output, 3), (std::vector<std::string>{"", "", ""})) << c.message;
        EXPECT_EQ(counter.resets, 1) << c.message;
    }
}

// The fault flags are checked after a group of rows: a fault anywhere in many
// rows still ends the run at its own row, with its own error, whether it
// leaves its results finite or not, also next to a bad cell further on or
// before it, at the ends of a group and in the middle of one.
TEST(ComputeRows, AFaultAmongManyRowsEndsTheRunAtItsOwnRow) {
    // y = -1 raises an invalid operation but returns finite results; y = -2
    // returns a NaN; y = -3 throws an error of its own.
    const auto convert = [](const Pair& v) {
        if (v[1] == -3) throw AppError("row of its own");
        volatile long double root = std::sqrt(v[1]);
        return Pair{v[0] / 2, v[1] == -2 ? root : v[1]};
    };
    struct Case {
        int faultRow;
        const char* y;
        int badCellRow; // 0: none
        int failingRow;
        const char* message;
    };
    const Case cases[] = {
        {1, "-1", 0, 1, "Invalid floating point operation"},
        {16, "-1", 0, 16, "Invalid floating point operation"},
        {17, "-2", 0, 17, "Invalid floating point operation"},
        {23, "-3", 0, 23, "row of its own"},
        {40, "-1", 0, 40, "Invalid floating point operation"},
        {20, "-1", 25, 20, "Invalid floating point operation"},
        {25, "-2", 20, 20, "'x' is not a valid floating point value"},
        {0, "", 33, 33, "'x' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> rows;
        for (int r = 1; r <= 40; ++r)
            rows.push_back({"P" + std::to_string(r), r == c.badCellRow ? "x" : "4",
                            r == c.faultRow ? c.y : "8"});
        const Grid input = DataGrid(rows);
        Grid output(3);
        try {
            ComputeRows<2, 2>(input, output, {1, 3}, convert);
            ADD_FAILURE() << c.message;
        } catch (const AppError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.failingRow;
        }
        for (int r = 1; r <= 40; ++r) {
            const std::vector<std::string> expected =
                r < c.failingRow ? std::vector<std::string>{"P" + std::to_string(r), "2.0", "8.000"}
                                 : std::vector<std::string>{"", "", ""};
            EXPECT_EQ(CellRow(output, r), expected) << c.failingRow << " row " << r;
        }
    }
}

TEST(ComputeRows, NoNanOrInfinityReachesACell) {
    const Grid input = DataGrid({{"A", "1", "1"}});
    Grid output(3);
    const auto invalid = [](const Pair& v) { return Pair{std::sqrt(v[0] - 2), 0}; };
    EXPECT_THROW((ComputeRows<2, 2>(input, output, {3, 3}, invalid)), ArithmeticError);
    const auto overflow = [](const Pair& v) {
        return Pair{v[0] * std::numeric_limits<long double>::max() * 2, 0};
    };
    EXPECT_THROW((ComputeRows<2, 2>(input, output, {3, 3}, overflow)), ArithmeticError);
    EXPECT_EQ(CellRow(output, 1), (std::vector<std::string>{"", "", ""}));
}

TEST(ComputeRows, OneGridWithInputsAndResultsSideBySideIsToldTheRow) {
    // Columns: name, x, y, then the two results.
    Grid grid(5, 3);
    const char* rows[][3] = {{"A", "3", "4"}, {"B", "1", "0"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            grid.setCell(c, r + 1, rows[r][c]);
    // One slot per row: the rows may be converted on several threads at once.
    std::vector<int> seen(3, 0);
    const auto convert = [&seen](const Pair& v, int row) {
        seen.at(static_cast<std::size_t>(row)) = row;
        return kHalveAndInvert(v);
    };
    try {
        ComputeRows<2, 2>(grid, grid, {1, 3}, convert, NumberCells<2>(),
                          {.firstInput = 1, .firstOutput = 3, .copyName = false});
        ADD_FAILURE() << "the second row divides by zero";
    } catch (const ArithmeticError&) {
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(grid.rowCount(), 3);
    const std::vector<std::string> first = {
        std::string(grid.cell(0, 1)), std::string(grid.cell(3, 1)), std::string(grid.cell(4, 1))};
    EXPECT_EQ(first, (std::vector<std::string>{"A", "1.5", "0.250"}));
    EXPECT_EQ(grid.cell(3, 2), "");
    EXPECT_EQ(grid.cell(1, 2), "1"); // inputs are left as typed
}
