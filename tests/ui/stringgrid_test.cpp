/*
 * Exercises StringGrid, a table view built from a StringGridSpec over a Grid that the view reads
 * through a GridModel. With a fixed heading, grid row 0 becomes the horizontal header, so grid row
 * r appears as model row r - 1, and cell and setCell take the column first, then the row. The
 * tests check that this mapping holds both ways. They also check that row commands and batches
 * keep the view's current index in step with the grid, that an open editor writes each key into
 * the grid at once, that painting asks the model only for visible cells, and how columns widen.
 */
#include "window_test.h"

#include "conversion/gauss.h"
#include "grid/rowcommands.h"
#include "ui/stringgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// Three headed columns with widths in pixels; the other spec fields keep their defaults, which the
// first test shows give two grid rows, a visible header and rows 20 pixels high.
StringGridSpec PointSpec() {
    return {.name = "StringGrid1",
            .columns = {{"点号", 40}, {"纬度B(dms)", 100}, {"经度L(dms)", 100}}};
}

// Delivered with sendEvent, so both events are handled before this returns without running an
// event loop; text is empty for keys such as Tab that type nothing.
void Key(QWidget* target, Qt::Key key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// The open cell editor (a closed one is hidden until it is deleted).
QLineEdit* Editor(StringGrid& grid) {
    // findChildren searches the whole tree below the viewport; null means no cell is being edited.
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

} // namespace

class StringGridTest : public WindowTest {};

TEST_F(StringGridTest, FixedHeadingIsTheHeader) {
    StringGrid grid(PointSpec());
    EXPECT_EQ(grid.objectName(), "StringGrid1");
    // The heading row plus one data row, which is why the model reports a single row.
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.colCount(), 3);
    EXPECT_EQ(grid.cell(1, 0), "纬度B(dms)");
    GridModel* model = grid.gridModel();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "经度L(dms)");
    // Column 0, grid row 1 lands in model row 0 because the heading row is not data.
    grid.setCell(0, 1, "P1");
    EXPECT_EQ(model->index(0, 0).data().toString(), "P1");
    EXPECT_EQ(grid.columnWidth(0), 40);
    EXPECT_EQ(grid.columnWidth(2), 100);
    // 20 is the row height when the spec sets none.
    EXPECT_EQ(grid.verticalHeader()->sectionSize(0), 20);
    EXPECT_FALSE(grid.horizontalHeader()->isHidden());
}

TEST_F(StringGridTest, WithoutFixedHeadingRowZeroIsData) {
    StringGrid grid({.name = "StringGrid1",
                     .columns = {{"点号", 80}, {"纵坐标X", 80}, {"横坐标Y", 80}, {"高程H", 80}},
                     .rowCount = 1,
                     .fixedHeading = false,
                     .readOnly = true,
                     .rowHeight = 18,
                     .rowSelect = true});
    // Nothing is lifted into the header here, so the heading texts stay in model row 0 as ordinary
    // read-only data.
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    EXPECT_EQ(grid.gridModel()->rowCount(), 1);
    EXPECT_EQ(grid.gridModel()->index(0, 3).data().toString(), "高程H");
    EXPECT_FALSE(grid.gridModel()->index(0, 0).flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.verticalHeader()->sectionSize(0), 18);
    EXPECT_EQ(grid.row(), 0);
}

TEST_F(StringGridTest, CurrentRowFollowsBothWays) {
    StringGrid grid(PointSpec());
    grid.setRowCount(5);
    grid.setRow(3);
    // Grid row 3 shows as model row 2 because of the heading.
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.setCurrentIndex(grid.gridModel()->index(0, 1));
    EXPECT_EQ(grid.row(), 1);
    // The row commands keep the view on the grid's current row.
    grid.setRow(2);
    // Column 1 was made current above; after inserting at grid row 2 the view is on model row 1
    // (grid row 2) and keeps column 1.
    GridRowCommands::Insert(grid.grid(), kGaussRows);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(grid.currentIndex().column(), 1);
    grid.setRow(5);
    // Five rows plus the insert make six grid rows; deleting the last one, row 5, moves the
    // current row up to 4, model row 3.
    GridRowCommands::Delete(grid.grid(), kGaussRows);
    EXPECT_EQ(grid.row(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    GridRowCommands::Clear(grid.grid(), kGaussRows);
    EXPECT_EQ(grid.gridModel()->rowCount(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(StringGridTest, EditorIsOpenOnTheCurrentCellAndTypingGoesIntoTheCell) {
    StringGrid grid(PointSpec());
    grid.setRowCount(3);
    grid.resize(300, 200);
    grid.show();
    grid.setCurrentIndex(grid.gridModel()->index(1, 1));
    QLineEdit* editor = Editor(grid);
    ASSERT_NE(editor, nullptr);
    // Each key reaches grid column 1, row 2 at once, with no Enter or focus change needed.
    Key(editor, Qt::Key_3, "3");
    Key(editor, Qt::Key_3, "3");
    EXPECT_EQ(grid.cell(1, 2), "33"); // without leaving the cell
    // With the cursor between the two 3s, the period goes between them and the cursor moves past
    // it to 2.
    editor->setCursorPosition(1);
    Key(editor, Qt::Key_Period, ".");
    EXPECT_EQ(grid.cell(1, 2), "3.3");
    EXPECT_EQ(editor->cursorPosition(), 2);
    // Tab moves to the next column in the same row and opens a new editor there, while the old
    // cell keeps 3.3.
    Key(editor, Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex().column(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    ASSERT_NE(Editor(grid), nullptr);
    Key(Editor(grid), Qt::Key_7, "7");
    EXPECT_EQ(grid.cell(2, 2), "7");
    EXPECT_EQ(grid.cell(1, 2), "3.3");
}

TEST_F(StringGridTest, BatchIsOneReset) {
    StringGrid grid(PointSpec());
    int resets = 0;
    int inserts = 0;
    int changes = 0;
    QObject::connect(grid.gridModel(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(grid.gridModel(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    QObject::connect(grid.gridModel(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    {
        // Whatever changes inside this scope, the model reports one reset when batch is destroyed
        // at the closing brace, with no per-row inserts or data changes.
        Grid::Batch batch(grid.grid());
        for (int r = 1; r <= 10000; ++r) {
            grid.grid().setRowCount(r + 1);
            grid.grid().setCell(0, r, "P" + std::to_string(r));
        }
        grid.grid().setRow(10000);
    }
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(changes, 0);
    // 10001 grid rows, less the heading.
    EXPECT_EQ(grid.gridModel()->rowCount(), 10000);
    // The current row set inside the batch reaches the view after the reset: grid row 10000 is
    // model row 9999.
    EXPECT_EQ(grid.currentIndex().row(), 9999);
}

TEST_F(StringGridTest, ScrollingAsksOnlyForVisibleCells) {
    StringGrid grid(PointSpec());
    {
        Grid::Batch batch(grid.grid());
        // One million data rows under the heading; only every thousandth row gets text.
        grid.grid().setRowCount(1000001);
        for (int r = 1; r <= 1000000; r += 1000)
            grid.grid().setCell(0, r, "P");
    }
    grid.resize(300, 400);
    grid.show();
    // 400 / 20 = 20 full rows, plus 2 for rows cut off at the top and bottom, times 3 columns
    // gives at most 66 cells.
    const int visibleCells = (400 / 20 + 2) * 3;
    GridModel* model = grid.gridModel();
    for (const int value : {0, 500000, 999990}) {
        grid.verticalScrollBar()->setValue(value);
        // Counting restarts before each grab, which paints the viewport once at this scroll value,
        // so the limit is checked at the top, the middle and the end.
        model->resetDisplayCalls();
        grid.viewport()->grab();
        EXPECT_GT(model->displayCalls(), 0u);
        EXPECT_LE(model->displayCalls(), static_cast<std::uint64_t>(visibleCells)) << value;
    }
}

TEST_F(StringGridTest, ColumnsWidenToTheirHeadingsAndToASampleText) {
    StringGrid grid({.columns = {{"点号", 200}, {"残差H(m) with a long heading", 20}}});
    // The width the header needs for column 1's long heading, more than its 20 pixels.
    const int needed = grid.horizontalHeader()->sectionSizeHint(1);
    ASSERT_GT(needed, 20);
    // Only columns narrower than their heading grow; column 0 already has 200 and keeps it.
    grid.widenColumnsToHeadings();
    EXPECT_EQ(grid.columnWidth(0), 200);
    EXPECT_EQ(grid.columnWidth(1), needed);
    const QString sample = "38512345.6789";
    // The column ends wider than the text's pixel advance, leaving room beside the text.
    grid.fitColumnToText(1, sample);
    EXPECT_GT(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance(sample));
    grid.fitColumnToText(0, sample); // wide enough already
    EXPECT_EQ(grid.columnWidth(0), 200);
}

TEST_F(StringGridTest, ClickOnTheCurrentCellThenTypingKeepsEveryKey) {
    StringGrid grid(PointSpec());
    grid.resize(300, 200);
    grid.show();
    const QModelIndex first = grid.gridModel()->index(0, 0);
    grid.setCurrentIndex(first);
    const QPoint centre = grid.visualRect(first).center();
    // Press and release at the centre of the current cell, sent straight to the viewport like a
    // real click.
    QMouseEvent press(QEvent::MouseButtonPress, centre, grid.viewport()->mapToGlobal(centre),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, grid.viewport()->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &release);
    // The click opens the editor of the current cell at once, also when it was closed.
    EXPECT_NE(Editor(grid), nullptr);
    // The key goes where the user's focus is: the open editor, or the view.
    auto focus = [&grid]() -> QWidget* {
        QWidget* editor = Editor(grid);
        return editor ? editor : static_cast<QWidget*>(&grid);
    };
    Key(focus(), Qt::Key_P, "P");
    // A delayed edit of the clicked cell would reopen the editor with "P" selected.
    QElapsedTimer waited;
    waited.start();
    // Runs the event loop for a double-click interval plus 100 ms, so any timer started by the
    // click fires before the next key.
    while (waited.elapsed() < QApplication::doubleClickInterval() + 100)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    Key(focus(), Qt::Key_1, "1");
    // Both keys reach the same cell with nothing selected, so the 1 is appended and does not
    // replace the P.
    EXPECT_EQ(grid.cell(0, 1), "P1");
}
