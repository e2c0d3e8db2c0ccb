// "计算" in the eight adjustment windows: typed grids, the labels and cells
// they show afterwards, the results each window keeps for its report, and
// failures that leave the window as it was.
#include "window_test.h"

#include "adjustment/forms/adjustmentform.h"
#include "core/geodesy.h"
#include "ui/stringgrid.h"

#include <QLabel>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<const char*>>;

// Each inner vector holds the cell texts of one grid row, and all rows go to the shared
// TypeGridRows helper for StringGrid1; rows shorter than the grid leave their later cells untyped.
void Type(AdjustmentForm& form, const Rows& rows) {
    TypeGridRows(form.StringGrid1, rows);
}

// Column comes before row, as in StringGrid::cell. Row 0 holds the headings, so the first data row
// is 1.
std::string Cell(const AdjustmentForm& form, int col, int row) {
    return form.StringGrid1->cell(col, row).toStdString();
}

// Every label of the strip, by name.
std::map<std::string, std::string> Labels(const AdjustmentForm& form) {
    // Only the labels that the window's kind lists are read, so the keys differ from window to
    // window, and a kind with no labels gives an empty map.
    std::map<std::string, std::string> texts;
    for (const AdjustmentLabel& spec : form.kind().labels)
        texts[spec.name] = form.label(spec.name)->text().toStdString();
    return texts;
}

// Every cell of the grid, row by row.
std::vector<std::string> Cells(const AdjustmentForm& form) {
    std::vector<std::string> cells;
    // Row 0 is included, so a snapshot taken before a failed click also catches any change to the
    // headings.
    for (int r = 0; r < form.StringGrid1->rowCount(); ++r)
        for (int c = 0; c < form.StringGrid1->grid().colCount(); ++c)
            cells.push_back(Cell(form, c, r));
    return cells;
}

// Turns the radians stored in the results into arc seconds. For example, pi/2 gives 90 * 3600 =
// 324000, which lets the azimuth checks compare against whole seconds.
long double Seconds(long double radians) {
    return radians * 180 / kPi * 3600;
}

// Grid rows 1 to 5. A, B, C and D carry coordinates in columns 3 and 4. P1, in row 3, has only an
// angle and a side and gets its coordinates from the computation. Three tests share these rows, so
// editing them moves their expected values.
const Rows kBJFHExample = {{"A", "", "", "1000", "1000"},
                           {"B", "180.0010", "150.000", "1000", "1200"},
                           {"P1", "270.0000", "120.000"},
                           {"C", "90.0000", "", "880.010", "1350.020"},
                           {"D", "", "", "880.010", "1450.020"}};

// One window's case: open builds a fresh window, rows is typed into it, and after 计算 each listed
// label and cell must show the given text. Labels and cells that are not listed go unchecked.
struct Example {
    std::function<std::unique_ptr<AdjustmentForm>()> open;
    Rows rows;
    std::map<std::string, std::string> labels;
    // (column, row) -> text
    std::map<std::pair<int, int>, std::string> cells;
};

// Wraps a window class in a factory so that windows of different classes fit one vector and each
// case constructs its own window.
template <typename Form> std::function<std::unique_ptr<AdjustmentForm>()> Opener() {
    return [] { return std::make_unique<Form>(); };
}

} // namespace

class AdjustmentComputeTest : public WindowTest {};

TEST_F(AdjustmentComputeTest, EachWindowComputesItsExample) {
    // The connecting-traverse numbers hang together: sqrt(14.85² + 21.94²) ≈ 26.49, and the 270 m
    // of sides (150 + 120) over 26.49 mm gives about 10192. TFormZDX lists no labels, so only its
    // cells are compared. TFormGCFH's expected texts keep the leading spaces the window writes.
    const std::vector<Example> examples = {
        {Opener<TFormBJFH>(),
         kBJFHExample,
         {{"LabFB", "FB=10″"},
          {"LabVB", "VB=-3.33″"},
          {"LabFx", "Fx=-14.85mm"},
          {"LabFy", "Fy=-21.94mm"},
          {"LabFs", "Fs=26.49mm"},
          {"LabK", "K=1/10192"}},
         {{{3, 3}, "1000.003"}, {{4, 3}, "1350.012"}, {{3, 4}, "880.010"}}},
        {Opener<TFormDBFH>(),
         {{"A", "", "", "1000", "1000"},
          {"B", "180.0010", "150.000", "1000", "1200"},
          {"P1", "270.0000", "120.000"},
          {"C", "", "", "880.010", "1350.020"}},
         {{"LabFx", "Fx=-17.27mm"},
          {"LabFy", "Fy=-25.82mm"},
          {"LabFs", "Fs=31.06mm"},
          {"LabK", "K=1/8692"}},
         {{{3, 3}, "1000.002"}, {{4, 3}, "1350.014"}}},
        {Opener<TFormZDX>(),
         {{"A", "", "", "0", "0"}, {"B", "270", "50", "100", "0"}, {"P1", "90", "30"}, {"P2"}},
         {},
         {{{3, 3}, "100.000"}, {{4, 3}, "50.000"}, {{3, 4}, "130.000"}, {{4, 4}, "50.000"}}},
        {Opener<TFormWDX>(),
         {{"A", "123.4512", "150.000", "1000", "1000"},
          {"P1", "180.0030", "150.050"},
          {"E", "", "", "1000", "1300"}},
         {{"LabFx", "Fx=0mm"}, {"LabFy", "Fy=50mm"}, {"LabFs", "Fs=50mm"}, {"LabK", "K=1/6001"}},
         {{{3, 2}, "1000.011"}, {{4, 2}, "1149.975"}}},
        {Opener<TFormZBFH>(),
         {{"A", "", "", "", "0", "0", ""},
          {"B", "", "", "", "100", "0", "10"},
          {"P1", "200.001", "0.002", "10.1"},
          {"C", "300", "0", "10.2", "300", "0", "10.25"},
          {"D", "100300", "-4.848", "", "100300", "4.848", ""}},
         {{"LabFB", "FB=-20″"},
          {"LabVB", "VB=6.67″"},
          {"LabFx", "Fx=0mm"},
          {"LabFy", "Fy=9.7mm"},
          {"LabFs", "Fs=9.7mm"},
          {"LabK", "K=1/20627"},
          {"LabFh", "Fh=-50mm"},
          {"LabES", "导线总长[S]=200m"}},
         {{{4, 3}, "200.001"}, {{5, 3}, "0.000"}, {{6, 3}, "10.125"}}},
        {Opener<TFormZBFH1>(),
         {{"A", "", "", "", "0", "0", ""},
          {"B", "", "", "", "100", "0", "10"},
          {"P1", "200.004", "50.003", "10.5"},
          {"C", "300.010", "0.012", "11", "300", "0", "11.02"}},
         {{"LabFx", "Fx=10mm"},
          {"LabFy", "Fy=12mm"},
          {"LabFs", "Fs=15.62mm"},
          {"LabK", "K=1/14315"},
          {"LabFh", "Fh=-20mm"},
          {"LabES", "导线总长[S]=224m"}},
         {{{4, 3}, "199.999"}, {{5, 3}, "49.997"}, {{6, 3}, "10.510"}}},
        {Opener<TFormZBwdx>(),
         {{"S", "500", "300", "5", "1000", "2000", "10"},
          {"P1", "500", "350", "6"},
          {"P2", "400", "350", "6.5"},
          {"E", "399.87655", "400", "7", "1100", "2100.12345", "12"}},
         {{"LabFx", "Fx=0mm"},
          {"LabFy", "Fy=0mm"},
          {"LabFh", "Fh=0mm"},
          {"LabES", "导线总长[S]=200m"}},
         {{{4, 2}, "1050.000"}, {{6, 3}, "11.500"}, {{4, 4}, "1100.000"}, {{5, 4}, "2100.123"}}},
        {Opener<TFormGCFH>(),
         {{"BM1", "3", "0.600", "", "100.000"},
          {"P1", "1", "0.412", "", ""},
          {"BM2", "", "", "", "101.000"}},
         {{"LabFh", "Fh=12mm"}, {"LabL", "线路总长[L]=4"}},
         {{{3, 1}, "   -9.00"}, {{3, 2}, "   -3.00"}, {{4, 2}, "  100.591"}, {{4, 3}, "101.000"}}},
    };
    for (const Example& e : examples) {
        // Every case opens its own window, so no results carry from one kind to the next.
        const std::unique_ptr<AdjustmentForm> form = e.open();
        SCOPED_TRACE(form->kind().className);
        EXPECT_TRUE(form->ToolButton6->isEnabled());
        Type(*form, e.rows);
        // Clearing the recorder right before the click means any message found afterwards came
        // from 计算, not from opening or typing.
        dialogs().shown.clear();
        form->ToolButton6->click();
        // If a message box did appear, its text is streamed to show why.
        EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
        const std::map<std::string, std::string> labels = Labels(*form);
        for (const auto& [name, text] : e.labels)
            EXPECT_EQ(labels.at(name), text) << name;
        for (const auto& [at, text] : e.cells)
            EXPECT_EQ(Cell(*form, at.first, at.second), text) << at.first << "," << at.second;
    }
}

TEST_F(AdjustmentComputeTest, KeepsTheLegValuesForTheReport) {
    TFormBJFH form;
    // This reference is read again after each click, and the test expects it to reflect the latest
    // computation.
    const TraverseResults& results = form.traverseResults();
    EXPECT_EQ(Entry(results.Azimuths, 3), 0); // zero before the first computation
    Type(form, kBJFHExample);
    form.ToolButton6->click();
    // The 0.005″ tolerance absorbs the rounding of the long double radians after conversion to
    // seconds.
    EXPECT_NEAR(Seconds(Entry(results.Azimuths, 0)), 90 * 3600, 0.005);
    EXPECT_NEAR(Seconds(Entry(results.Azimuths, 1)), 90 * 3600 + 6.67, 0.005);
    EXPECT_NEAR(Seconds(Entry(results.Azimuths, 2)), 180 * 3600 + 3.33, 0.005);
    EXPECT_NEAR(Seconds(Entry(results.Azimuths, 3)), 90 * 3600 + 10, 0.005);
    // AngleCorrection is -FB/3: FB=10″ is spread over the three angles typed in rows B, P1 and C,
    // giving the VB=-3.33″ label at full precision.
    EXPECT_NEAR(Seconds(results.AngleCorrection), -3.333333, 1e-5);
    // With azimuth 1 at 90° plus a few seconds, almost all of B's 150 m side falls on y.
    EXPECT_NEAR(Entry(results.IncY, 1), 150, 1e-6);
    // The two x corrections together undo Fx=-14.85mm, in metres 0.01485.
    EXPECT_NEAR(Entry(results.CorrX, 1) + Entry(results.CorrX, 2), 0.01485, 1e-5);

    // A shorter grid afterwards keeps the higher entries of the longer one.
    const long double third = Entry(results.Azimuths, 3);
    // Only B and C carry angles, both 180°, and only B has a side. So C's y comes out as 1200 +
    // 150 = 1350 against the typed 1350.01.
    Type(form, {{"A", "", "", "1000", "1000"},
                {"B", "180", "150", "1000", "1200"},
                {"C", "180", "", "1000", "1350.01"},
                {"D", "", "", "1000", "1400"}});
    form.ToolButton6->click();
    // The computed minus the known y is 1350 - 1350.01 = -0.01 m, shown as -10mm.
    EXPECT_EQ(form.LabFy->text().toStdString(), "Fy=-10mm");
    EXPECT_NEAR(Seconds(Entry(results.Azimuths, 2)), 90 * 3600, 0.005);
    // The shorter grid fills fewer azimuth entries, so entry 3 must still hold the value from the
    // first computation, compared exactly.
    EXPECT_EQ(Entry(results.Azimuths, 3), third);
}

TEST_F(AdjustmentComputeTest, ResultsBelongToTheWindowThatComputed) {
    // Two windows of the same class: computing in one must leave the other's results empty and its
    // labels at their creation captions.
    TFormBJFH first;
    TFormBJFH second;
    Type(first, kBJFHExample);
    first.ToolButton6->click();
    EXPECT_NE(Entry(first.traverseResults().Azimuths, 1), 0);
    EXPECT_EQ(Entry(second.traverseResults().Azimuths, 1), 0);
    EXPECT_TRUE(second.traverseResults().IncX.empty());
    // "FB=" is LabFB's caption before any result.
    EXPECT_EQ(second.LabFB->text().toStdString(), "FB=");
}

TEST_F(AdjustmentComputeTest, AFailedComputationChangesNothing) {
    struct Failure {
        const char* why;
        int col;
        int row;
        const char* text;
        const char* message;
    };
    // Each case changes one cell after a good computation. A comma is put in a side, C's y is
    // copied onto D in row 5 so the closing leg has zero length, and an angle gets a letter O.
    const Failure failures[] = {
        {"a side that is not a number", 2, 3, "120,000",
         "'120,000' is not a valid floating point value"},
        {"C on D", 4, 5, "1350.020", "Invalid floating point operation"},
        {"a bad angle at C", 1, 4, "9O", "'9O' is not a valid floating point value"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.why);
        TFormBJFH form;
        Type(form, kBJFHExample);
        form.ToolButton6->click();
        // Another grid, computed once: its labels, cells and results are what must stay.
        form.StringGrid1->setCell(2, 2, "150.010");
        // The second computation, with B's side changed, is the state that every later check
        // compares against.
        form.ToolButton6->click();
        const std::map<std::string, std::string> labels = Labels(form);
        // Taken by value, so later clicks cannot change this copy.
        const TraverseResults results = form.traverseResults();
        // The bad text goes in before the cell snapshot, so it is part of the grid that must stay
        // unchanged.
        form.StringGrid1->setCell(f.col, f.row, QString::fromUtf8(f.text));
        const std::vector<std::string> cells = Cells(form);
        dialogs().shown.clear();
        form.ToolButton6->click();
        // lastText is the message the failed click showed. These texts are the window's error box
        // contents.
        EXPECT_EQ(dialogs().lastText().toStdString(), f.message);
        EXPECT_EQ(Labels(form), labels);
        EXPECT_EQ(Cells(form), cells);
        EXPECT_EQ(form.traverseResults().Azimuths, results.Azimuths);
        EXPECT_EQ(form.traverseResults().CorrX, results.CorrX);
        EXPECT_EQ(form.traverseResults().AngleCorrection, results.AngleCorrection);
    }
}

TEST_F(AdjustmentComputeTest, TooFewRowsEndInTheErrorBox) {
    TFormZBFH form;
    // Only three rows, A, B and C, give TFormZBFH too little to work with, and 计算 ends in the
    // floating-point error box.
    Type(form,
         {{"A", "", "", "", "0", "0"}, {"B", "", "", "", "1", "1"}, {"C", "2", "2", "", "2", "2"}});
    const std::vector<std::string> cells = Cells(form);
    form.ToolButton6->click();
    EXPECT_EQ(dialogs().lastText().toStdString(), "Invalid floating point operation");
    EXPECT_EQ(Cells(form), cells);
    // "K=" is LabK's creation caption, so no result reached the strip.
    EXPECT_EQ(form.LabK->text().toStdString(), "K=");
}
