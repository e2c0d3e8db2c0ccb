// "计算" of the eight adjustment kinds on their grids: grid in, label texts
// and written cells out, one table of cases per kind.
#include "adjustment/adjustmentgrid.h"

#include "adjustment/resultlabels.h"
#include "core/errors.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// One row of a kind's table. The case either throws AppError with the expected text, or yields the
// expected labels and changes only the listed result cells of the listed rows.
struct Case {
    // Passed to SCOPED_TRACE, so every failure reports which case of the table it came from.
    const char* name;
    // Data row i lands in grid row i, below the heading row that MakeGrid adds. A row may be
    // shorter than the kind's column count.
    Rows rows; // data rows 1, 2, …; cells from column 0
    // Expected label texts in the kind's order; "?" leaves one unchecked.
    std::vector<std::string> labels;
    // Expected texts of the result columns, by grid row; every other cell keeps its text.
    std::map<int, std::vector<std::string>> written;
    // When set, Check compares only the error text and returns, so such cases pass {} for labels
    // and written.
    const char* error = nullptr; // the error's text instead of a result
};

// What Check needs to know about one adjustment kind: the function to run, the grid width, the
// order of its labels, and the columns that hold its results.
struct Kind {
    GridComputation compute;
    int columns;
    // Compared by index with Case::labels, so a case lists its expected texts in exactly this
    // order.
    std::vector<ResultLabel> labels;
    // The k-th text of a row in Case::written is expected in column resultColumns[k].
    std::vector<int> resultColumns;
};

// The connecting kinds lead with the orientation labels FB and VB. The closing kinds start at Fx.
const std::vector<ResultLabel> kConnectingLabels = {ResultLabel::FB, ResultLabel::VB,
                                                    ResultLabel::Fx, ResultLabel::Fy,
                                                    ResultLabel::Fs, ResultLabel::K};
const std::vector<ResultLabel> kClosingLabels = {ResultLabel::Fx, ResultLabel::Fy, ResultLabel::Fs,
                                                 ResultLabel::K};
// The recorded kinds append Fh and ES to the lists above, in the same order.
const std::vector<ResultLabel> kRecordedConnectingLabels = {
    ResultLabel::FB, ResultLabel::VB, ResultLabel::Fx, ResultLabel::Fy,
    ResultLabel::Fs, ResultLabel::K,  ResultLabel::Fh, ResultLabel::ES};
const std::vector<ResultLabel> kRecordedClosingLabels = {ResultLabel::Fx, ResultLabel::Fy,
                                                         ResultLabel::Fs, ResultLabel::K,
                                                         ResultLabel::Fh, ResultLabel::ES};

// The five-column traverse kinds write columns 3 and 4, and the seven-column recorded kinds write
// 4, 5 and 6. kZDX has no labels, so each of its cases passes {}. kGCFH writes columns 3 and 4 of
// its five.
const Kind kBJFH{ConnectingTraverseOnGrid, 5, kConnectingLabels, {3, 4}};
const Kind kDBFH{SingleSideTraverseOnGrid, 5, kClosingLabels, {3, 4}};
const Kind kZDX{OpenTraverseOnGrid, 5, {}, {3, 4}};
const Kind kWDX{UnorientedTraverseOnGrid, 5, kClosingLabels, {3, 4}};
const Kind kZBFH{RecordedConnectingTraverseOnGrid, 7, kRecordedConnectingLabels, {4, 5, 6}};
const Kind kZBFH1{RecordedSingleSideTraverseOnGrid, 7, kRecordedClosingLabels, {4, 5, 6}};
const Kind kZBwdx{RecordedUnorientedTraverseOnGrid, 7, kRecordedClosingLabels, {4, 5, 6}};
const Kind kGCFH{LevellingLineOnGrid, 5, {ResultLabel::Fh, ResultLabel::L}, {3, 4}};

// Builds the grid a computation reads: row 0 holds "heading0", "heading1", …, and each case row is
// copied from column 0 into the next row.
Grid MakeGrid(int columns, const Rows& rows) {
    // One more row than the case has, for the headings; kBJFHExample's five rows give a 6-row
    // grid. The "R = 5" and "four rows" in the case names count these grid rows.
    Grid g(columns, static_cast<int>(rows.size()) + 1);
    // Check compares row 0 as well, so writing results into the heading row would fail a case.
    for (int c = 0; c < columns; ++c)
        g.setCell(c, 0, "heading" + std::to_string(c));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            g.setCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    return g;
}

// Runs one case: computes on a fresh grid, checks either the error text or the label texts, then
// writes the results into a copy and compares every cell of every row with the grid before.
void Check(const Kind& kind, const Case& c) {
    SCOPED_TRACE(c.name);
    const Grid before = MakeGrid(kind.columns, c.rows);
    GridAdjustment result;
    try {
        // Only AppError is caught here; any other exception leaves Check, and gtest reports the
        // test as failed.
        result = kind.compute(before);
    } catch (const AppError& e) {
        // "(no error)" makes an unexpected throw fail and print the thrown text.
        EXPECT_STREQ(c.error ? c.error : "(no error)", e.what());
        return;
    }
    // ASSERT returns from Check at once, so nothing after it runs on a result that was meant to
    // fail.
    ASSERT_EQ(c.error, nullptr) << "computed without the error";
    // Guards the index loop below; a case must give one text, or "?", per label of its kind.
    ASSERT_EQ(c.labels.size(), kind.labels.size());
    for (std::size_t i = 0; i < kind.labels.size(); ++i) {
        if (c.labels[i] == "?") continue;
        // The label's name is printed on a mismatch, because two labels of one kind can show
        // similar texts.
        EXPECT_EQ(ResultLabelText(kind.labels[i], result.misclosures), c.labels[i])
            << ResultLabelName(kind.labels[i]);
    }
    // A copy, so that before keeps the computed-from texts for the cell-by-cell comparison.
    Grid after(before);
    WriteResultCells(result, after);
    // Writing results must not add or drop rows; the loops below assume both grids have the same
    // shape.
    ASSERT_EQ(after.rowCount(), before.rowCount());
    for (int row = 0; row < after.rowCount(); ++row) {
        // w is end() for rows the case does not list, and every cell of those rows must keep its
        // text.
        const auto w = c.written.find(row);
        for (int col = 0; col < after.colCount(); ++col) {
            // Example: for kZBFH, row 3 listed as {"1000.000", "1350.000", "50.512"} expects those
            // texts in columns 4, 5 and 6, and the row's other columns unchanged. at(k) throws if
            // a case lists fewer texts than the kind has result columns.
            std::string expected(before.cell(col, row));
            for (std::size_t k = 0; w != c.written.end() && k < kind.resultColumns.size(); ++k)
                if (kind.resultColumns[k] == col) expected = w->second.at(k);
            EXPECT_EQ(after.cell(col, row), expected) << "row " << row << " column " << col;
        }
    }
}

// A failed ASSERT ends only that case's Check, so the later cases of the table still run.
void CheckAll(const Kind& kind, const std::vector<Case>& cases) {
    for (const Case& c : cases)
        Check(kind, c);
}

// The what() texts of the AppError expected for a 0 ÷ 0 (kInvalid) and for a division of a nonzero
// value by zero (kDivision).
constexpr const char* kInvalid = "Invalid floating point operation";
constexpr const char* kDivision = "Floating point division by zero";

// The worked example: one new point between B and C.
const Rows kBJFHExample = {{"A", "", "", "1000", "1000"},
                           {"B", "180.0010", "150.000", "1000", "1200"},
                           {"P1", "270.0000", "120.000"},
                           {"C", "90.0000", "", "880.010", "1350.020"},
                           {"D", "", "", "880.010", "1450.020"}};

// Copies rows with one cell replaced. row counts data rows from 1, as grid rows do, and col counts
// from 0. For example, With(kBJFHExample, 3, 1, "270°") changes P1's angle. at() throws for a row
// beyond the case.
Rows With(Rows rows, int row, int col, const std::string& text) {
    auto& cells = rows.at(static_cast<std::size_t>(row - 1));
    // A short row is padded with empty strings up to col, so a cell past its end can be set.
    if (cells.size() <= static_cast<std::size_t>(col))
        cells.resize(static_cast<std::size_t>(col) + 1);
    cells[static_cast<std::size_t>(col)] = text;
    return rows;
}

} // namespace

// P1 is grid row 3 in kBJFHExample, so only that row's columns 3 and 4 change. The closed traverse
// writes rows 3 to 5 for P1, P2 and P3. Error cases expect no labels.
TEST(ConnectingTraverseOnGrid, Cases) {
    // The "not read" case fills D's angle and side and C's side with "x". It expects exactly the
    // worked example's results, so the computation must not parse those cells.
    CheckAll(
        kBJFH,
        {
            {"worked example",
             kBJFHExample,
             {"FB=10″", "VB=-3.33″", "Fx=-14.85mm", "Fy=-21.94mm", "Fs=26.49mm", "K=1/10192"},
             {{3, {"1000.003", "1350.012"}}}},
            {"misclosure across north: computed C→D 0°00′10″, known 359°59′50″",
             {{"A", "", "", "0", "0"},
              {"B", "180", "100", "100", "0"},
              {"P1", "180", "100"},
              {"C", "180.0010", "", "300", "0"},
              {"D", "", "", "100300", "-4.848"}},
             {"FB=20″", "VB=-6.67″", "Fx=0mm", "Fy=-9.7mm", "Fs=9.7mm", "K=1/20627"},
             {{3, {"200.000", "0.002"}}}},
            {"R = 5: one leg B→C, no new point",
             {{"A", "", "", "1000", "1000"},
              {"B", "180.0010", "150.000", "1000", "1200"},
              {"C", "179.5952", "", "999.990", "1350.020"},
              {"D", "", "", "999.990", "1450.020"}},
             {"FB=2″", "VB=-1″", "Fx=3.46mm", "Fy=-20mm", "Fs=20.3mm", "K=1/7390"},
             {}},
            {"closed traverse: C is B, D is A",
             {{"A", "", "", "0", "100"},
              {"B", "270.0005", "100.002", "100", "100"},
              {"P1", "269.5958", "99.998"},
              {"P2", "270.0004", "100.001"},
              {"P3", "270.0000", "100.003"},
              {"C", "360.0000", "", "100", "100"},
              {"D", "", "", "0", "100"}},
             {"FB=7″", "VB=-1.4″", "Fx=4.61mm", "Fy=1.58mm", "Fs=4.88mm", "K=1/82038"},
             {{3, {"99.997", "200.002"}}, {4, {"-0.002", "200.001"}}, {5, {"-0.002", "100.000"}}}},
            {"exact closure computes",
             {{"A", "", "", "0", "0"},
              {"B", "180", "100", "100", "0"},
              {"P1", "180", "100"},
              {"C", "180", "", "300", "0"},
              {"D", "", "", "400", "0"}},
             {"FB=0″", "VB=0″", "Fx=0mm", "Fy=0mm", "Fs=0mm", "K=1/∞"},
             {{3, {"200.000", "0.000"}}}},
            {"the angle and side of D and the side of C are not read",
             With(With(With(kBJFHExample, 4, 2, "x"), 5, 1, "x"), 5, 2, "x"),
             {"FB=10″", "VB=-3.33″", "Fx=-14.85mm", "Fy=-21.94mm", "Fs=26.49mm", "K=1/10192"},
             {{3, {"1000.003", "1350.012"}}}},
            {"empty angle is 0°, empty side 0 m",
             {{"A", "", "", "0", "0"},
              {"B", "", "100", "100", "0"},
              {"P1", "180", ""},
              {"C", "", "", "0", "0.01"},
              {"D", "", "", "100", "0.01"}},
             {"FB=0″", "VB=0″", "Fx=0mm", "Fy=-10mm", "Fs=10mm", "K=1/10000"},
             {{3, {"0.000", "0.010"}}}},
            {"all sides empty: the distribution is 0 ÷ 0",
             With(With(kBJFHExample, 2, 2, ""), 3, 2, ""),
             {},
             {},
             kInvalid},
            {"exact closure with no length: K is 0 ÷ 0",
             {{"A", "", "", "0", "0"},
              {"B", "180", "", "100", "0"},
              {"C", "180", "", "100", "0"},
              {"D", "", "", "400", "0"}},
             {},
             {},
             kInvalid},
            {"A and B identical",
             With(With(kBJFHExample, 1, 3, "1000"), 1, 4, "1200"),
             {},
             {},
             kInvalid},
            {"C and D identical", With(kBJFHExample, 5, 4, "1350.020"), {}, {}, kInvalid},
            {"an angle that is not a number",
             With(kBJFHExample, 3, 1, "270°"),
             {},
             {},
             "'270°' is not a valid floating point value"},
            {"a side that is not a number",
             With(kBJFHExample, 2, 2, "150,000"),
             {},
             {},
             "'150,000' is not a valid floating point value"},
            {"four rows: C would be B",
             {{"A", "", "", "0", "0"}, {"B", "", "", "1", "1"}, {"D", "", "", "2", "2"}},
             {},
             {},
             kInvalid},
            {"one data row", {{"A", "", "", "0", "0"}}, {}, {}, kInvalid},
        });
}

// Single-side traverses end at C with no closing direction, so the labels begin at Fx. The two
// halves cases expect 1000.5 and 1001.5 to round to even in K: 1/1000 and 1/1002 with Fs = 1000mm.
TEST(SingleSideTraverseOnGrid, Cases) {
    const Rows example = {{"A", "", "", "1000", "1000"},
                          {"B", "180.0010", "150.000", "1000", "1200"},
                          {"P1", "270.0000", "120.000"},
                          {"C", "", "", "880.010", "1350.020"}};
    // "sides that cancel" sets the sides to 100 and -100, so their total is 0 and the distribution
    // divides a nonzero misclosure by it (kDivision).
    CheckAll(
        kDBFH,
        {
            {"one new point",
             example,
             {"Fx=-17.27mm", "Fy=-25.82mm", "Fs=31.06mm", "K=1/8692"},
             {{3, {"1000.002", "1350.014"}}}},
            {"K rounds halves to even: 1000.5 ÷ 1",
             {{"A", "", "", "0", "0"},
              {"B", "180", "1000.5", "100", "0"},
              {"C", "", "", "1099.5", "0"}},
             {"Fx=1000mm", "Fy=0mm", "Fs=1000mm", "K=1/1000"},
             {}},
            {"K rounds halves to even: 1001.5 ÷ 1",
             {{"A", "", "", "0", "0"},
              {"B", "180", "1001.5", "100", "0"},
              {"C", "", "", "1100.5", "0"}},
             {"Fx=1000mm", "Fy=0mm", "Fs=1000mm", "K=1/1002"},
             {}},
            {"exact closure computes",
             {{"A", "", "", "0", "0"},
              {"B", "180", "100", "100", "0"},
              {"P1", "180", "50"},
              {"C", "", "", "250", "0"}},
             {"Fx=0mm", "Fy=0mm", "Fs=0mm", "K=1/∞"},
             {{3, {"200.000", "0.000"}}}},
            {"A and B identical",
             With(With(example, 1, 3, "1000"), 1, 4, "1200"),
             {},
             {},
             kInvalid},
            {"a bad side",
             With(example, 3, 2, "12O"),
             {},
             {},
             "'12O' is not a valid floating point value"},
            {"sides that cancel: the total length is 0",
             With(With(example, 2, 2, "100"), 3, 2, "-100"),
             {},
             {},
             kDivision},
            {"three rows", {{"A", "", "", "0", "0"}, {"B", "", "", "1", "1"}}, {}, {}, kInvalid},
        });
}

// An open traverse has no misclosure and therefore no labels. Its new points P1 and P2 in grid
// rows 3 and 4 get coordinates, and P2's own angle and side "1", "1" play no part.
TEST(OpenTraverseOnGrid, Cases) {
    const Rows twoPoints = {{"A", "", "", "0", "0"},
                            {"B", "270", "50", "100", "0"},
                            {"P1", "90", "30"},
                            {"P2", "1", "1"}};
    // The 900° case expects the same direction as 180°: P2 lies at (100, 80), 30 m straight on
    // from P1 at (100, 50).
    CheckAll(kZDX, {
                       {"two points; the angle and side of the last row are not read",
                        twoPoints,
                        {},
                        {{3, {"100.000", "50.000"}}, {4, {"130.000", "50.000"}}}},
                       {"R = 3: A and B only, nothing written",
                        {{"A", "", "", "0", "0"}, {"B", "", "", "1", "1"}},
                        {},
                        {}},
                       {"a bad side in the last leg writes no row",
                        With(twoPoints, 3, 2, "3O"),
                        {},
                        {},
                        "'3O' is not a valid floating point value"},
                       {"A and B identical", With(twoPoints, 1, 3, "100"), {}, {}, kInvalid},
                       {"an angle beyond 540° is used unchanged: 900° turns as 180°",
                        With(twoPoints, 3, 1, "900"),
                        {},
                        {{3, {"100.000", "50.000"}}, {4, {"100.000", "80.000"}}}},
                       {"two rows", {{"A", "", "", "0", "0"}}, {}, {}, kInvalid},
                   });
}

// The three angle-at-A cases share one label list and one written row, which shows that A's angle
// does not change the result. Only P1, grid row 2, gets coordinates.
TEST(UnorientedTraverseOnGrid, Cases) {
    const Rows example = {{"A", "0", "150.000", "1000", "1000"},
                          {"P1", "180.0030", "150.050"},
                          {"E", "", "", "1000", "1300"}};
    const std::vector<std::string> labels = {"Fx=0mm", "Fy=50mm", "Fs=50mm", "K=1/6001"};
    // With both sides emptied the provisional end falls on A, and the case expects kInvalid.
    CheckAll(kWDX,
             {
                 {"worked example", example, labels, {{2, {"1000.011", "1149.975"}}}},
                 {"the angle at A has no effect: 123.4512",
                  With(example, 1, 1, "123.4512"),
                  labels,
                  {{2, {"1000.011", "1149.975"}}}},
                 {"the angle at A has no effect: 270",
                  With(example, 1, 1, "270"),
                  labels,
                  {{2, {"1000.011", "1149.975"}}}},
                 {"exact closure computes",
                  {{"A", "180", "100", "0", "0"}, {"P1", "180", "100"}, {"E", "", "", "200", "0"}},
                  {"Fx=0mm", "Fy=0mm", "Fs=0mm", "K=1/∞"},
                  {{2, {"100.000", "0.000"}}}},
                 {"A and E identical", With(example, 3, 4, "1000"), {}, {}, kInvalid},
                 {"all sides empty: the provisional end is A",
                  With(With(example, 1, 2, ""), 2, 2, ""),
                  {},
                  {},
                  kInvalid},
                 {"two rows", {{"A", "", "", "0", "0"}}, {}, {}, kInvalid},
             });
}

// Columns: 0 name, 1–3 recorded X, Y, H, 4–6 known X, Y, H. Results go to the known columns 4–6 of
// the new points. In the first case, C's recorded height 51 against its known 51.02 gives Fh =
// -20mm.
TEST(RecordedConnectingTraverseOnGrid, Cases) {
    // Columns: name, recorded X, Y, H, known X, Y, H.
    CheckAll(kZBFH, {
                        {"recorded C and D equal to their known values: f = 0",
                         {{"A", "", "", "", "1000", "1000", ""},
                          {"B", "", "", "", "1000", "1200", "50"},
                          {"P1", "1000", "1350", "50.5"},
                          {"C", "900", "1350", "51", "900", "1350", "51.02"},
                          {"D", "800", "1350", "", "800", "1350", ""}},
                         {"FB=0″", "VB=0″", "Fx=0mm", "Fy=0mm", "Fs=0mm", "K=1/∞", "Fh=-20mm",
                          "导线总长[S]=250m"},
                         {{3, {"1000.000", "1350.000", "50.512"}}}},
                        {"orientation misclosure across north: recorded 359°59′50″, known 0°00′10″",
                         {{"A", "", "", "", "0", "0", ""},
                          {"B", "", "", "", "100", "0", "10"},
                          {"P1", "200.001", "0.002", "10.1"},
                          {"C", "300", "0", "10.2", "300", "0", "10.25"},
                          {"D", "100300", "-4.848", "", "100300", "4.848", ""}},
                         {"FB=-20″", "VB=6.67″", "Fx=0mm", "Fy=9.7mm", "Fs=9.7mm", "K=1/20627",
                          "Fh=-50mm", "导线总长[S]=200m"},
                         {{3, {"200.001", "0.000", "10.125"}}}},
                        {"R = 5: one leg B→C, no new point",
                         {{"A", "", "", "", "0", "0", ""},
                          {"B", "", "", "", "100", "0", "10"},
                          {"C", "200.004", "0.003", "10.2", "200", "0", "10.25"},
                          {"D", "300", "0", "", "300", "0", ""}},
                         {"FB=-6.19″", "VB=3.09″", "Fx=4mm", "Fy=4.5mm", "Fs=6.02mm", "K=1/16610",
                          "Fh=-50mm", "导线总长[S]=100m"},
                         {}},
                        {"the heights of A and D and D's recorded height are not read",
                         {{"A", "x", "x", "x", "0", "0", "x"},
                          {"B", "x", "x", "x", "100", "0", "10"},
                          {"C", "200.004", "0.003", "10.2", "200", "0", "10.25"},
                          {"D", "300", "0", "x", "300", "0", "x"}},
                         {"FB=-6.19″", "VB=3.09″", "Fx=4mm", "Fy=4.5mm", "Fs=6.02mm", "K=1/16610",
                          "Fh=-50mm", "导线总长[S]=100m"},
                         {}},
                        {"two recorded positions identical",
                         {{"A", "", "", "", "0", "0", ""},
                          {"B", "", "", "", "100", "0", "10"},
                          {"P1", "", "", ""},
                          {"P2", "", "", ""},
                          {"C", "300", "0", "10.2", "300", "0", "10.25"},
                          {"D", "400", "0", "", "400", "0", ""}},
                         {},
                         {},
                         kInvalid},
                        {"a bad recorded height",
                         {{"A", "", "", "", "0", "0", ""},
                          {"B", "", "", "", "100", "0", "10"},
                          {"C", "200.004", "0.003", "10,2", "200", "0", "10.25"},
                          {"D", "300", "0", "", "300", "0", ""}},
                         {},
                         {},
                         "'10,2' is not a valid floating point value"},
                        {"four rows",
                         {{"A", "", "", "", "0", "0"},
                          {"B", "", "", "", "1", "1"},
                          {"C", "2", "2", "", "2", "2"}},
                         {},
                         {},
                         kInvalid},
                    });
}

TEST(RecordedSingleSideTraverseOnGrid, Cases) {
    const Rows example = {{"A", "", "", "", "0", "0", ""},
                          {"B", "", "", "", "100", "0", "10"},
                          {"P1", "200.004", "50.003", "10.5"},
                          {"C", "300.010", "0.012", "11", "300", "0", "11.02"}};
    // C measured to a known length: C's recorded X minus its known X is the misclosure.
    const auto line = [](const char* recordedX, const char* knownX) {
        // Example: line("1234.5", "1234.49") gives fx = 0.01 m, so K = 1234.5 / 0.01 = 123450. The
        // ES label rounds ΣS to 1234, while 1235.5 rounds to 1236.
        return Rows{{"A", "", "", "", "-100", "0", ""},
                    {"B", "", "", "", "0", "0", "10"},
                    {"C", recordedX, "0", "10", knownX, "0", "10"}};
    };
    // "C recorded as known" writes P1's recorded position back unchanged: (200.004, 50.003).
    CheckAll(
        kZBFH1,
        {
            {"one new point",
             example,
             {"Fx=10mm", "Fy=12mm", "Fs=15.62mm", "K=1/14315", "Fh=-20mm", "导线总长[S]=224m"},
             {{3, {"199.999", "49.997", "10.510"}}}},
            {"C recorded as known: an exact closure computes",
             With(With(example, 4, 1, "300"), 4, 2, "0"),
             {"Fx=0mm", "Fy=0mm", "Fs=0mm", "K=1/∞", "Fh=-20mm", "导线总长[S]=224m"},
             {{3, {"200.004", "50.003", "10.510"}}}},
            {"fx = 0.0123456 m",
             line("1100.0123456", "1100"),
             {"Fx=12.35mm", "Fy=0mm", "Fs=12.35mm", "K=1/89102", "Fh=0mm", "导线总长[S]=1100m"},
             {}},
            {"ΣS = 1234.5 m rounds to even",
             line("1234.5", "1234.49"),
             {"Fx=10mm", "Fy=0mm", "Fs=10mm", "K=1/123450", "Fh=0mm", "导线总长[S]=1234m"},
             {}},
            {"ΣS = 1235.5 m rounds to even",
             line("1235.5", "1235.49"),
             {"Fx=10mm", "Fy=0mm", "Fs=10mm", "K=1/123550", "Fh=0mm", "导线总长[S]=1236m"},
             {}},
            {"ΣS = 1000.4 m, fs = 0.01 m",
             line("1000.4", "1000.39"),
             {"Fx=10mm", "Fy=0mm", "Fs=10mm", "K=1/100040", "Fh=0mm", "导线总长[S]=1000m"},
             {}},
            {"A's height is not read",
             With(example, 1, 6, "x"),
             {"Fx=10mm", "Fy=12mm", "Fs=15.62mm", "K=1/14315", "Fh=-20mm", "导线总长[S]=224m"},
             {{3, {"199.999", "49.997", "10.510"}}}},
            {"A and B identical", With(example, 1, 4, "100"), {}, {}, kInvalid},
            {"a recorded position on B",
             With(With(example, 3, 1, "100"), 3, 2, "0"),
             {},
             {},
             kInvalid},
            {"three rows",
             {{"A", "", "", "", "0", "0"}, {"B", "", "", "", "1", "1"}},
             {},
             {},
             kInvalid},
        });
}

// Here the first row S is known, and E's known cells are rewritten too. The first case expects E's
// Y 2100.12345 to come back as "2100.123". "?" leaves K unchecked in the two computing cases.
TEST(RecordedUnorientedTraverseOnGrid, Cases) {
    // With every recorded height empty, the case expects the new heights spread between 10 and 20
    // by length: 50 of 250 m gives 12, and 150 gives 16. The Fh it expects is -10000mm.
    CheckAll(
        kZBwdx,
        {
            {"a consistent traverse turned by 90° and shifted; E rewritten with 3 decimals",
             {{"S", "500", "300", "5", "1000", "2000", "10"},
              {"P1", "500", "350", "6"},
              {"P2", "400", "350", "6.5"},
              {"E", "399.87655", "400", "7", "1100", "2100.12345", "12"}},
             {"Fx=0mm", "Fy=0mm", "Fs=0mm", "?", "Fh=0mm", "导线总长[S]=200m"},
             {{2, {"1050.000", "2000.000", "11.000"}},
              {3, {"1050.000", "2100.000", "11.500"}},
              {4, {"1100.000", "2100.123", "12.000"}}}},
            {"recorded heights empty: heights interpolated by length",
             {{"S", "0", "0", "", "1000", "2000", "10"},
              {"P1", "30", "40", ""},
              {"P2", "30", "140", ""},
              {"E", "30", "240", "", "1030", "2240", "20"}},
             {"Fx=0mm", "Fy=0mm", "Fs=0mm", "?", "Fh=-10000mm", "导线总长[S]=250m"},
             {{2, {"1030.000", "2040.000", "12.000"}},
              {3, {"1030.000", "2140.000", "16.000"}},
              {4, {"1030.000", "2240.000", "20.000"}}}},
            {"S and E identical: a closed traverse cannot be oriented",
             {{"S", "0", "0", "", "1000", "2000", "10"},
              {"P1", "30", "40", ""},
              {"E", "0", "1", "", "1000", "2000", "10"}},
             {},
             {},
             kInvalid},
            {"recorded S and E identical",
             {{"S", "0", "0", "", "1000", "2000", "10"},
              {"P1", "30", "40", ""},
              {"E", "0", "0", "", "1000", "2100", "10"}},
             {},
             {},
             kInvalid},
            {"a bad known height",
             {{"S", "0", "0", "", "1000", "2000", "10"}, {"E", "0", "1", "", "1000", "2100", "1O"}},
             {},
             {},
             "'1O' is not a valid floating point value"},
            {"two rows", {{"S", "0", "0", "", "1000", "2000", "10"}}, {}, {}, kInvalid},
        });
}

// Columns: 0 name, 1 length, 2 height difference, 3 correction (written), 4 height (known for
// benchmarks, written for new points). The written texts are compared exactly, padding included.
TEST(LevellingLineOnGrid, Cases) {
    const Rows example = {{"BM1", "3", "0.600", "", "100.000"},
                          {"P1", "1", "0.412", "", ""},
                          {"BM2", "", "", "", "101.000"}};
    // In the "two legs" case, Fh = 12mm is shared by length, 3 and 1 of L = 4: -9.00 and -3.00.
    // Row 1's height cell keeps BM1's own text "100.000".
    CheckAll(kGCFH,
             {
                 {"two legs",
                  example,
                  {"Fh=12mm", "线路总长[L]=4"},
                  {{1, {"   -9.00", "100.000"}}, {2, {"   -3.00", "  100.591"}}}},
                 {"the heights of new points and the end row's leg cells are not read",
                  With(With(With(example, 2, 4, "x"), 3, 1, "x"), 3, 2, "x"),
                  {"Fh=12mm", "线路总长[L]=4"},
                  {{1, {"   -9.00", "100.000"}}, {2, {"   -3.00", "  100.591"}}}},
                 {"a single leg takes the whole misclosure",
                  {{"BM1", "2", "0.5", "", "10"}, {"BM2", "", "", "", "10.52"}},
                  {"Fh=-20mm", "线路总长[L]=2"},
                  {{1, {"   20.00", "10"}}}},
                 {"a single data row: start and end benchmark in one row",
                  {{"BM1", "2", "0.5", "", "10"}},
                  {"Fh=0mm", "线路总长[L]=0"},
                  {}},
                 {"a closed line: fh is the sum of the height differences",
                  {{"BM1", "1", "0.5", "", "10"},
                   {"P1", "2", "-0.49", "", ""},
                   {"BM1", "", "", "", "10"}},
                  {"Fh=10mm", "线路总长[L]=3"},
                  {{1, {"   -3.33", "10"}}, {2, {"   -6.67", "   10.497"}}}},
                 {"−0.0125 m and an unrounded length",
                  {{"BM1", "1234.56", "0", "", "100"}, {"BM2", "", "", "", "100.0125"}},
                  {"Fh=-12.5mm", "线路总长[L]=1234.56"},
                  {{1, {"   12.50", "100"}}}},
                 {"a correction wider than its field",
                  {{"BM1", "1", "0", "", "100"}, {"BM2", "", "", "", "200"}},
                  {"Fh=-100000mm", "线路总长[L]=1"},
                  {{1, {"100000.00", "100"}}}},
                 {"all lengths empty", With(With(example, 1, 1, ""), 2, 1, ""), {}, {}, kInvalid},
                 {"a bad height difference",
                  With(example, 2, 2, "0.4l2"),
                  {},
                  {},
                  "'0.4l2' is not a valid floating point value"},
             });
}
