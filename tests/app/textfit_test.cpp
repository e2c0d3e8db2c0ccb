// In every window the main window opens, the grid columns and edits that hold
// a point name or a coordinate show a typical one whole in the window's own
// font, and a window that grows gives its grids the room.
#include "window_test.h"

#include "app/commands.h"
#include "app/mainwindow.h"

#include <QLineEdit>
#include <QStyle>

#include <map>
#include <string>
#include <vector>

namespace {

// Typical values, measured by Qt's own item delegate and line edit.
const QString kName = QStringLiteral("测量控制点北山八"); // 8 characters
const QString kCoordinate = QStringLiteral("3697379.6463");
const QString kLatitude = QStringLiteral("116.1530000007"); // d.mmss as the windows write it

struct GridCoordinates {
    const char* grid;
    std::vector<int> plane;    // columns of x, y in metres
    std::vector<int> geodetic; // columns of B, L in d.mmss
};

struct WindowFit {
    std::vector<GridCoordinates> grids;
    std::vector<const char*> coordinateEdits;
};

const std::vector<int> kXY = {1, 2};

// The coordinate columns and edits of each window, by its class; every
// "点号"/"点名" column holds a name.
const std::map<std::string, WindowFit>& Windows() {
    static const std::map<std::string, WindowFit> windows = {
        {"TFormGSZS", {{{"StringGrid1", {}, kXY}, {"StringGrid2", kXY, {}}}, {}}},
        {"TFormGSFS", {{{"StringGrid1", kXY, {}}, {"StringGrid2", {}, kXY}}, {}}},
        {"TFormZBHD", {{{"StringGrid1", kXY, {}}, {"StringGrid2", kXY, {}}}, {}}},
        {"TFormTQZH",
         {{{"StringGrid1", kXY, {}}, {"StringGrid2", kXY, {}}, {"StringGrid3", {1, 2, 4, 5}, {}}},
          {}}},
        {"TFormTQdTOp",
         {{{"StringGrid1", {}, kXY}, {"StringGrid2", kXY, {}}, {"StringGrid3", {4, 5}, {1, 2}}},
          {}}},
        {"TFormTQpTOd",
         {{{"StringGrid1", kXY, {}}, {"StringGrid2", {}, kXY}, {"StringGrid3", {1, 2}, {4, 5}}},
          {}}},
        {"TFormTQdTOd",
         {{{"StringGrid1", {}, kXY}, {"StringGrid2", {}, kXY}, {"StringGrid3", {}, {1, 2, 4, 5}}},
          {}}},
        {"TFormGCDC", {{{"StringGrid1", kXY, {}}, {"StringGrid2", kXY, {}}}, {}}},
        {"TFormPMZH",
         {{{"StringGrid1", kXY, {}}, {"StringGrid2", kXY, {}}},
          {"EditUo", "EditVo", "EditXo", "EditYo", "EditUt", "EditVt", "EditXt", "EditYt"}}},
        {"TFormPMZH2",
         {{{"StringGrid1", {1, 2, 4, 5}, {}}, {"StringGrid2", kXY, {}}, {"StringGrid3", kXY, {}}},
          {}}},
        {"TFormBJFH", {{{"StringGrid1", {3, 4}, {}}}, {}}},
        {"TFormDBFH", {{{"StringGrid1", {3, 4}, {}}}, {}}},
        {"TFormZDX", {{{"StringGrid1", {3, 4}, {}}}, {}}},
        {"TFormWDX", {{{"StringGrid1", {3, 4}, {}}}, {}}},
        {"TFormZBFH", {{{"StringGrid1", {1, 2, 4, 5}, {}}}, {}}},
        {"TFormZBFH1", {{{"StringGrid1", {1, 2, 4, 5}, {}}}, {}}},
        {"TFormZBwdx", {{{"StringGrid1", {1, 2, 4, 5}, {}}}, {}}},
        {"TFormGCFH", {{{"StringGrid1", {}, {}}}, {}}},
        {"TFormZBZFS", {{}, {"Edit1", "Edit2", "Edit3", "Edit4"}}},
        {"TFormJZBCL", {{{"StringGrid1", {6, 7}, {}}}, {"Edit1", "Edit2", "Edit3", "Edit4"}}},
        {"TFormDLXPDB", {{{"StringGrid1", kXY, {}}}, {}}},
        {"TFormCADpoint", {{{"StringGrid1", kXY, {}}}, {}}},
        {"TFormBZBL", {{}, {"EditXX", "EditYY"}}},
        {"TFormTFH", {{}, {"EditX", "EditY", "EditXX", "EditYY"}}},
    };
    return windows;
}

// True when column `col` of `grid` shows `text` unclipped: the column is at
// least as wide as the delegate asks for the text.
bool ColumnShows(StringGrid* grid, int col, const QString& text) {
    const int rows = grid->rowCount(); // a list may start with its heading row alone
    if (rows < 2) grid->setRowCount(2);
    const QString before = grid->cell(col, 1);
    grid->setCell(col, 1, text);
    const QAbstractItemView* view = grid; // where sizeHintForColumn is public
    const bool fits = grid->columnWidth(col) >= view->sizeHintForColumn(col);
    grid->setCell(col, 1, before);
    grid->setRowCount(rows);
    return fits;
}

// True when `edit` shows `text` from its first character to its last.
bool EditShows(QLineEdit* edit, const QString& text) {
    const QString before = edit->text();
    edit->setText(text);
    edit->setCursorPosition(0);
    edit->grab(); // lays the text out at the edit's present width
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QPoint lastPixel(edit->width() - frame - 3, edit->height() / 2);
    const bool fits = edit->cursorPositionAt(lastPixel) == text.size();
    edit->setText(before);
    return fits;
}

int ColumnsWidth(const StringGrid* grid) {
    int width = 0;
    for (int c = 0; c < grid->colCount(); ++c)
        width += grid->columnWidth(c);
    return width;
}

// True when the grid has the width it asks for: its columns at their typical
// widths and room for the vertical scroll bar, so that the last column's last
// digits are not under the bar once the grid holds more rows than it shows.
bool HasItsWidth(const StringGrid* grid) {
    return grid->width() >= grid->sizeHint().width();
}

} // namespace

class TextFitTest : public WindowTest {};

TEST_F(TextFitTest, NamesAndCoordinatesShowWholeInEveryWindow) {
    TFormMain main;
    for (const MainCommand& row : MainCommands()) {
        if (row.kind != RowKind::Feature || !row.factory) continue;
        SCOPED_TRACE(row.name);
        QWidget* window = main.openCommand(row.name);
        ASSERT_NE(window, nullptr);
        const std::string className = window->metaObject()->className();
        const auto fit = Windows().find(className);
        ASSERT_NE(fit, Windows().end()) << className << " lists no coordinate columns or edits";
        window->show();
        QCoreApplication::processEvents();

        for (StringGrid* grid : window->findChildren<StringGrid*>())
            for (int c = 0; c < grid->colCount(); ++c) {
                if (grid->cell(c, 0) != "点号" && grid->cell(c, 0) != "点名") continue;
                EXPECT_TRUE(ColumnShows(grid, c, kName))
                    << className << " " << grid->objectName().toStdString() << " " << c;
            }
        // A window that cannot be enlarged opens wide enough for every grid.
        if (window->minimumSize() == window->maximumSize())
            for (StringGrid* grid : window->findChildren<StringGrid*>()) {
                EXPECT_TRUE(HasItsWidth(grid))
                    << className << " " << grid->objectName().toStdString() << " " << grid->width()
                    << " < " << grid->sizeHint().width();
            }
        for (const GridCoordinates& g : fit->second.grids) {
            auto* grid = window->findChild<StringGrid*>(g.grid);
            ASSERT_NE(grid, nullptr) << className << " " << g.grid;
            for (const auto& [columns, text] :
                 {std::pair{g.plane, kCoordinate}, std::pair{g.geodetic, kLatitude}})
                for (const int c : columns)
                    EXPECT_TRUE(ColumnShows(grid, c, text))
                        << className << " " << g.grid << " " << c << " " << text.toStdString();
        }
        for (const char* name : fit->second.coordinateEdits) {
            auto* edit = window->findChild<QLineEdit*>(name);
            ASSERT_NE(edit, nullptr) << className << " " << name;
            EXPECT_TRUE(EditShows(edit, kCoordinate)) << className << " " << name;
        }
        window->close();
    }
}

TEST_F(TextFitTest, TheMeasuresSeeAClippedText) {
    // The checks above fail where a value is cut off.
    StringGrid grid({.columns = {{"点号", 40}, {"纵坐标x(m)", 85}}});
    EXPECT_FALSE(ColumnShows(&grid, 0, kName));
    EXPECT_FALSE(ColumnShows(&grid, 1, kCoordinate));
    EXPECT_TRUE(ColumnShows(&grid, 0, "P1"));
    QLineEdit edit;
    edit.setFixedWidth(60);
    edit.show();
    EXPECT_FALSE(EditShows(&edit, kCoordinate));
    EXPECT_TRUE(EditShows(&edit, "3697"));
}

TEST_F(TextFitTest, AGrowingWindowGivesItsGridsTheRoom) {
    TFormMain main;
    // "二公共点简易转换", "多公共点相似变换", the four between-ellipsoid windows,
    // "抵偿高程面坐标转换".
    for (const char* command : {"PMZH1", "PMZH2", "tqPtoP", "tqDtoP", "tqPtoD", "N8", "N9"}) {
        SCOPED_TRACE(command);
        QWidget* window = main.openCommand(command);
        ASSERT_NE(window, nullptr);
        window->show();
        window->resize(1500, 900);
        QCoreApplication::processEvents();
        for (StringGrid* grid : window->findChildren<StringGrid*>()) {
            // No empty room beside the columns.
            EXPECT_GE(ColumnsWidth(grid), grid->viewport()->width())
                << grid->objectName().toStdString();
            EXPECT_TRUE(ColumnShows(grid, 0, kName)) << grid->objectName().toStdString();
            EXPECT_TRUE(HasItsWidth(grid)) << grid->objectName().toStdString();
        }
        window->close();
    }
}

// True when every data row the grid holds lies whole above its horizontal
// scroll bar (and under its heading).
bool RowsShowWhole(const StringGrid* grid) {
    const QAbstractItemModel* model = grid->model();
    if (model->rowCount() == 0) return true;
    const QRect last = grid->visualRect(model->index(model->rowCount() - 1, 0));
    return last.isValid() && last.bottom() < grid->viewport()->height();
}

TEST_F(TextFitTest, ResizableWindowsShowTheirColumnsAndRowsAtTheirFirstSize) {
    TFormMain main;
    // The four between-ellipsoid windows: both point grids and the common
    // points whole, the three common-point rows above the scroll bar; the polar
    // survey's every column.
    const std::vector<const char*> all = {"StringGrid1", "StringGrid2", "StringGrid3"};
    const std::vector<std::pair<const char*, std::vector<const char*>>> windows = {
        {"tqPtoP", all},
        {"tqDtoP", all},
        {"tqPtoD", all},
        {"N8", all},
        {"jzbCLJS", {"StringGrid1"}}};
    for (const auto& [command, whole] : windows) {
        SCOPED_TRACE(command);
        QWidget* window = main.openCommand(command);
        ASSERT_NE(window, nullptr);
        window->show();
        QCoreApplication::processEvents();
        for (const char* name : whole) {
            auto* grid = window->findChild<StringGrid*>(name);
            ASSERT_NE(grid, nullptr) << name;
            EXPECT_TRUE(HasItsWidth(grid))
                << name << " " << grid->width() << " < " << grid->sizeHint().width();
        }
        if (auto* common = window->findChild<StringGrid*>("StringGrid3")) {
            EXPECT_TRUE(RowsShowWhole(common));
        }
        window->close();
    }
}

TEST_F(TextFitTest, ThePowerLineTableShowsAnglesAndElevationsWhole) {
    TFormMain main;
    QWidget* window = main.openCommand("N6");
    ASSERT_NE(window, nullptr);
    window->show();
    auto* grid = window->findChild<StringGrid*>("StringGrid1");
    ASSERT_NE(grid, nullptr);
    // 地物转角, 路线转角 (d.mmss); 高程, 横断左, 横断右 (elevations).
    for (int c : {8, 9})
        EXPECT_TRUE(ColumnShows(grid, c, QStringLiteral("-135.3015"))) << c;
    for (int c : {5, 10, 11})
        EXPECT_TRUE(ColumnShows(grid, c, QStringLiteral("1234.567"))) << c;
    EXPECT_TRUE(HasItsWidth(grid));
    window->close();
}
