/*
 * Tests the grid's row commands, each acting on the grid's current row under a RowCommandVariant.
 * Names builds a grid with a heading in row 0 and one name per data row, and DataNames reads
 * column 0 back, so each test compares the names before and after a command. Delete, Insert and
 * Append also set which row is current afterwards. Clear resets a grid to the variant's row count
 * and, for some variants, empties a second grid too. A variant's afterAppend and afterInsert hooks
 * fill a row just made.
 */
#include "grid/rowcommands.h"

#include "adjustment/adjustmentkinds.h"
#include "conversion/compensation.h"
#include "conversion/gauss.h"
#include "conversion/planesimilarity.h"
#include "conversion/sevenparameters.h"
#include "conversion/twopoint.h"
#include "tools/cadpoints.h"
#include "tools/planesurvey.h"
#include "tools/powerline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A grid whose column 0 holds `names` in rows 1.., the heading "点号" in row 0.
Grid Names(const std::vector<std::string>& names, bool fixedHeading = true) {
    // Two columns, and one row per name plus the heading row; a false fixedHeading gives the
    // unfixed heading row that kAutoCadPointRows is tested with.
    Grid g(2, static_cast<int>(names.size()) + 1, fixedHeading);
    g.setCell(0, 0, "点号");
    for (std::size_t i = 0; i < names.size(); ++i)
        g.setCell(0, static_cast<int>(i) + 1, names[i]);
    return g;
}

std::vector<std::string> DataNames(const Grid& g) {
    std::vector<std::string> names;
    // Starts at row 1, so the heading is never compared; a grid holding only its heading row gives
    // an empty list.
    for (int r = 1; r < g.rowCount(); ++r)
        names.emplace_back(g.cell(0, r));
    return names;
}

} // namespace

TEST(GridRowCommands, DeleteOnTheOnlyRowEmptiesIt) {
    Grid g = Names({"A"});
    g.setCell(1, 1, "1.5");
    // With one data row left, Delete blanks every cell of it instead of removing it, so the grid
    // keeps two rows and its heading.
    GridRowCommands::Delete(g, kGaussRows);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(DataNames(g), (std::vector<std::string>{""}));
    EXPECT_EQ(g.cell(1, 1), "");
    GridRowCommands::Delete(g, kGaussRows);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(0, 0), "点号");
}

TEST(GridRowCommands, DeleteMovesTheRowsBelowUp) {
    Grid g = Names({"A", "B", "C"});
    g.setRow(2);
    GridRowCommands::Delete(g, kGaussRows);
    EXPECT_EQ(DataNames(g), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(g.row(), 2);
    GridRowCommands::Delete(g, kGaussRows); // the last row: the current row moves up with it
    EXPECT_EQ(DataNames(g), (std::vector<std::string>{"A"}));
    EXPECT_EQ(g.row(), 1);
}

TEST(GridRowCommands, InsertOnRowOneGivesAnEmptyCurrentRow) {
    Grid g = Names({"A", "B"});
    g.setRow(1);
    // Insert puts the empty row above the current one and keeps that index current, so the old row
    // 1 moves down to row 2.
    GridRowCommands::Insert(g, kGaussRows);
    EXPECT_EQ(DataNames(g), (std::vector<std::string>{"", "A", "B"}));
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.cell(0, 0), "点号");
}

TEST(GridRowCommands, AppendSelectsTheNewLastRow) {
    Grid g = Names({"A"});
    GridRowCommands::Append(g, kGaussRows);
    GridRowCommands::Append(g, kGaussRows);
    EXPECT_EQ(DataNames(g), (std::vector<std::string>{"A", "", ""}));
    EXPECT_EQ(g.row(), 3);
}

TEST(GridRowCommands, ClearOfEveryVariant) {
    struct Case {
        const RowCommandVariant& variant;
        int rowsAfterClear;
        bool clearsOther;
    };
    const Case cases[] = {
        {kGaussRows, 2, false},
        {kCompensationSurfaceRows, 2, true},
        {kBetweenEllipsoidPointRows, 2, true},
        {kBetweenEllipsoidCommonPointRows, 2, false},
        {kTwoPointTransformRows, 2, false},
        {kPlaneSimilarityRows, 2, false},
        {kTraverseRows, 6, false},
        {kSingleSideTraverseRows, 5, false},
        {kNoOrientationTraverseRows, 4, false},
        {kLevelLineRows, 4, false},
        {kPolarSurveyRows, 2, false},
        {kPowerLineRows, 3, false},
        {kAutoCadPointRows, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        Grid input = Names({"A", "B", "C"});
        Grid output = Names({"X", "Y", "Z"});
        GridRowCommands::Clear(input, c.variant, &output);
        EXPECT_EQ(input.rowCount(), c.rowsAfterClear);
        // rowsAfterClear counts the heading row, so Clear leaves one fewer blank data row;
        // kAutoCadPointRows, at 1, leaves the heading alone.
        EXPECT_EQ(DataNames(input), std::vector<std::string>(c.rowsAfterClear - 1, ""));
        EXPECT_EQ(input.cell(0, 0), "点号");
        // Only the variants marked clearsOther empty the second grid, down to one blank data row;
        // its heading stays either way.
        if (c.clearsOther) {
            EXPECT_EQ(DataNames(output), (std::vector<std::string>{""}));
        } else {
            EXPECT_EQ(DataNames(output), (std::vector<std::string>{"X", "Y", "Z"}));
        }
        EXPECT_EQ(output.cell(0, 0), "点号");
    }
}

TEST(GridRowCommands, DeleteKeepsAtLeastTheVariantsRows) {
    Grid traverse = Names({"A", "B", "C", "D", "E"});
    traverse.setRow(1);
    GridRowCommands::Delete(traverse, kTraverseRows);
    EXPECT_EQ(DataNames(traverse), (std::vector<std::string>{"B", "C", "D", "E"}));

    // The AutoCAD point list: row 0 holds the headings but is not fixed.
    Grid list = Names({"J1", "J2"}, false);
    // With row 0 current, both Delete and Insert leave the list untouched, so the names stay as
    // they were.
    list.setRow(0);
    GridRowCommands::Delete(list, kAutoCadPointRows); // row 0 is never deleted
    GridRowCommands::Insert(list, kAutoCadPointRows);
    EXPECT_EQ(DataNames(list), (std::vector<std::string>{"J1", "J2"}));
    list.setRow(1);
    GridRowCommands::Delete(list, kAutoCadPointRows);
    GridRowCommands::Delete(list, kAutoCadPointRows);
    EXPECT_EQ(list.rowCount(), 1); // down to the heading row alone
    EXPECT_EQ(list.cell(0, 0), "点号");
    GridRowCommands::Delete(list, kAutoCadPointRows);
    EXPECT_EQ(list.cell(0, 0), "点号");
}

TEST(GridRowCommands, PolarSurveyHooksFillTheNewRow) {
    RowCommandVariant polar = kPolarSurveyRows;
    // The hook gets the new row's index; here it copies column 1 from the row above, so appending
    // after row 1 fills row 2 with 1.8.
    polar.afterAppend = [](Grid& g, int row) { g.setCell(1, row, g.cell(1, row - 1)); };
    polar.afterInsert = [](Grid& g, int row) { g.setCell(1, row, "90.0000"); };
    Grid g = Names({"A"});
    g.setCell(1, 1, "1.8");
    GridRowCommands::Append(g, polar);
    EXPECT_EQ(g.cell(1, 2), "1.8");
    g.setRow(1);
    // Inserting on row 1 pushes A down to row 2 and runs afterInsert on the new row 1, which gets
    // 90.0000 while its name stays blank.
    GridRowCommands::Insert(g, polar);
    EXPECT_EQ(g.cell(1, 1), "90.0000");
    EXPECT_EQ(DataNames(g), (std::vector<std::string>{"", "A", ""}));
}
