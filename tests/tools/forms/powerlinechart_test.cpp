/*
 * Checks the form's chart command, which draws a table of rows as pages into a CAD service. The
 * fixture installs a ScriptedCad as the CadService and puts the earlier service back when it is
 * destroyed, so each test can read the drawing, call list and attach count that were recorded.
 * TypeTable fills the form's grid, and a click on ToolButton6 runs the command. The tests then
 * check the dialogs, the status text and the entities drawn. The last two tests install a
 * DrawingWindowService instead and look at the real drawing window, including a DXF save and
 * reload.
 */
#include "window_test.h"

#include "cad/dxf.h"
#include "cad/forms/attach.h"
#include "cad/forms/drawingview.h"
#include "cad/forms/drawingwindow.h"
#include "cad/scriptedcad.h"
#include "tools/forms/powerline.h"
#include "tools/powerline.h"
#include "tools/powerlinechart.h"
#include "ui/stringgrid.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// A table of n rows 10 m apart, elevations rising by 1 m, every fifth row
// crossing a feature at 45°.
void TypeTable(StringGrid* grid, int n) {
    // Leaves only row 0, the header, so the table holds just the rows written below.
    grid->setRowCount(1);
    for (int r = 1; r <= n; ++r) {
        const QString name = QStringLiteral("J%1").arg(r);
        // Column 3 is the running distance 10(r−1), column 4 the span (0 on row 1, else 10), and
        // column 5 the elevation 100+r; for example, row 5 gets 40, 10, 105 and the 45 in its
        // crossing column.
        SetGridRow(grid, r,
                   {name, QString(), QString(), QString::number(10 * (r - 1)),
                    QString::number(r == 1 ? 0 : 10), QString::number(100 + r), "旱地", "",
                    r % 5 == 0 ? "45" : "", "", "1.5", "2.0", ""});
    }
}

// Counts block references in the model space; each page gets one frame insert, so this is the
// number of pages drawn.
int Inserts(const Drawing& d) {
    int n = 0;
    for (const Entity& e : d.entities)
        if (e.kind == EntityKind::Insert) ++n;
    return n;
}

} // namespace

class PowerLineChartTest : public WindowTest {
protected:
    // Member initializers run before this body, so the form already exists when the ScriptedCad is
    // installed; only the clicks that come later reach it.
    PowerLineChartTest() {
        auto scripted = std::make_unique<ScriptedCad>();
        cad = scripted.get();
        previous = CadService::install(std::move(scripted));
    }
    // The destructor body runs before the members are destroyed, so the earlier service is back
    // while the form is still alive.
    ~PowerLineChartTest() override { CadService::install(std::move(previous)); }

    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    // Qt parent ownership: the form is deleted with owner, which is why a raw pointer is enough
    // here.
    TFormDLXPDB* form = new TFormDLXPDB(owner.get());
    StringGrid* grid = form->StringGrid1;
    ScriptedCad* cad = nullptr;
    std::unique_ptr<CadService> previous;
};

// Sixteen rows fill two pages: rows 1–15 go on page 1, and J16 is alone on page 2.
TEST_F(PowerLineChartTest, DrawsEveryPageIntoTheModelSpace) {
    EXPECT_TRUE(form->ToolButton6->isEnabled());
    // The frame drawing beside the program.
    EXPECT_EQ(QFileInfo(form->frameFile).fileName(), QStringLiteral("DLXpdm.dwg"));
    // By default the frame file sits in the application's own directory.
    EXPECT_EQ(QFileInfo(form->frameFile).absolutePath(), QCoreApplication::applicationDirPath());
    TypeTable(grid, 16);
    form->ToolButton6->click();
    // If a dialog did appear, the failure message shows its text.
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    EXPECT_EQ(form->statusText(), QStringLiteral("CAD图表绘制完毕！"));
    EXPECT_TRUE(cad->visible);
    // The whole command attaches once, not once per page.
    EXPECT_EQ(cad->attachCount, 1);
    // Two pages: a frame each, from the drawing file beside the program.
    EXPECT_EQ(Inserts(cad->drawing), 2);
    // The frame block is defined once even though it is inserted twice.
    ASSERT_NE(cad->drawing.findBlock("DLXpdm"), nullptr);
    EXPECT_FALSE(cad->drawing.findBlock("DLXpdm")->entities.empty());
    // The first recorded call is the frame insert, made before any row is drawn.
    EXPECT_EQ(cad->calls.front(), "InsertBlock");
    // Page 2's lone row at (226, 205), its name beside it.
    const auto it = std::find_if(
        cad->drawing.entities.begin(), cad->drawing.entities.end(), [](const Entity& e) {
            // Height 2 tells the row label apart from any other text with the same string.
            return e.kind == EntityKind::Text && e.text == "J16" && e.height == 2;
        });
    ASSERT_NE(it, cad->drawing.entities.end());
    EXPECT_EQ(it->points[0], (CadPoint{226.5, 205, 0}));
}

TEST_F(PowerLineChartTest, ReadsTheSketchRatioAsItIsWhenItStarts) {
    // The distance runs from 0 to 120 and the elevation from 101 to 113, a 12 m rise.
    TypeTable(grid, 13); // relief 12 m over 120 m: k = 2 unless capped
    // The cap is set before the click, and the command reads it when it starts.
    SetSketchMaxRatio(1);
    form->ToolButton6->click();
    double lo = 1e9, hi = -1e9;
    for (const Entity& e : cad->drawing.entities)
        if (e.kind == EntityKind::Circle && e.points[0].x != 256) {
            lo = std::min(lo, e.points[0].x);
            hi = std::max(hi, e.points[0].x);
        }
    EXPECT_DOUBLE_EQ(lo, 220);
    // At ratio 1 the 12 m rise spans 232 − 220 = 12 units; at the uncapped k = 2 it would span 24.
    EXPECT_DOUBLE_EQ(hi, 232);
}

TEST_F(PowerLineChartTest, WithoutACadNothingIsDrawn) {
    // The service reports that no CAD is running, so the command ends with one dialog and leaves
    // the status untouched.
    cad->running = false;
    TypeTable(grid, 3);
    form->ToolButton6->click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("AutoCAD尚未打开！"));
    EXPECT_EQ(form->statusText(), QString());
    EXPECT_TRUE(cad->drawing.entities.empty());
}

TEST_F(PowerLineChartTest, WithoutADrawingTheErrorEndsTheCommandBeforeThePages) {
    // A running CAD with no document passes the first check, so the in-progress status is set
    // before the error ends the command.
    cad->noDocument = true;
    TypeTable(grid, 3);
    form->ToolButton6->click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(form->statusText(), QStringLiteral("正在绘制CAD图表..."));
    EXPECT_TRUE(cad->drawing.entities.empty());
}

TEST_F(PowerLineChartTest, ARowItCannotDrawStopsTheChartThereAndSaysSo) {
    TypeTable(grid, 31);
    // Clears column 5, the elevation, of grid row 20, which is in page 2 (rows 16–30).
    grid->setCell(5, 20, QString());
    form->ToolButton6->click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("第20行（J20）“高程”为空"));
    EXPECT_EQ(dialogs().shown[0].kind, MessageKind::Error);
    EXPECT_EQ(form->statusText(), QStringLiteral("CAD图表在第20行中止，已绘制1页"));
    // The cell is the current one; the first page stays drawn.
    EXPECT_EQ(grid->currentIndex().row(), 19);
    EXPECT_EQ(grid->currentIndex().column(), 5);
    // Page 1 (rows 1–15) was finished before row 20 failed, so one frame remains.
    EXPECT_EQ(Inserts(cad->drawing), 1);

    // The two empty data rows of a new window: the first distance is missing.
    dialogs().shown.clear();
    // ToolButton10 starts a new, empty table; the first missing cell is then row 1's distance, and
    // the message has no name in brackets because the name is blank.
    form->ToolButton10->click();
    form->ToolButton6->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("第1行“累距”为空"));
    EXPECT_EQ(form->statusText(), QStringLiteral("CAD图表在第1行中止，已绘制0页"));
}

TEST_F(PowerLineChartTest, AMissingFrameDrawingIsReported) {
    // The path points to a DWG name that does not exist; the error names the DXF beside it, which
    // is the file that is actually looked for.
    form->frameFile = tempPath(QStringLiteral("DLXpdm.dwg"));
    TypeTable(grid, 3);
    form->ToolButton6->click();
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("第1页: 找不到图形文件: ") + tempPath(QStringLiteral("DLXpdm.dxf")));
    // The failure comes on page 1, so row 1 is reported with 0 pages drawn.
    EXPECT_EQ(form->statusText(), QStringLiteral("CAD图表在第1行中止，已绘制0页"));
    EXPECT_TRUE(cad->drawing.entities.empty());
}

namespace {

// The chart of `rows` rows drawn in the real drawing window, which `check` then sees.
void ChartInTheDrawingWindow(int rows, const std::function<void(DrawingWindow&)>& check) {
    // The real drawing-window service replaces whatever the fixture installed and is swapped back
    // out at the end.
    auto previous = CadService::install(std::make_unique<DrawingWindowService>());
    auto* service = static_cast<DrawingWindowService*>(CadService::instance());
    {
        auto owner = std::make_unique<QWidget>();
        auto* form = new TFormDLXPDB(owner.get());
        TypeTable(form->StringGrid1, rows);
        form->ToolButton6->click();
        EXPECT_EQ(form->statusText(), QStringLiteral("CAD图表绘制完毕！"));
        DrawingWindow* window = service->window();
        EXPECT_NE(window, nullptr);
        // check runs only when a window was opened, so a missing window fails once instead of
        // dereferencing null.
        if (window) check(*window);
    }
    CadService::install(std::move(previous));
}

} // namespace

// The chart in the real drawing window, saved as DXF and opened again there.
TEST_F(WindowTest, TheChartOfFortyRowsIsSavedAndOpenedAgainInTheDrawingWindow) {
    // Forty rows make three pages: 15, 15 and 10 rows.
    ChartInTheDrawingWindow(40, [this](DrawingWindow& window) {
        EXPECT_TRUE(window.isVisible());
        const std::size_t drawn = window.drawing().entities.size();
        EXPECT_EQ(Inserts(window.drawing()), 3);
        const QString file = tempPath(QStringLiteral("chart.dxf"));
        // Queues the path that the save dialog will return.
        dialogs().fileAnswers = {file};
        window.FileSaveAsClick();
        // After saving, the window no longer counts as modified.
        EXPECT_FALSE(window.modified());
        EXPECT_TRUE(window.openFile(file));
        // Reopening the saved DXF gives the same entity count and still has the frame block.
        EXPECT_EQ(window.drawing().entities.size(), drawn);
        ASSERT_NE(window.drawing().findBlock("DLXpdm"), nullptr);
        EXPECT_TRUE(window.drawing().notKept.empty());
        window.close();
    });
}

// A new drawing window opens at (0, 0) and scale 1; the pages end up in view.
TEST_F(WindowTest, TheChartsPagesAreInViewWhenItIsDrawn) {
    ChartInTheDrawingWindow(40, [this](DrawingWindow& window) {
        // Lets the end-of-command work run before the view is checked.
        QCoreApplication::processEvents(); // the command has ended
        const Extents pages = window.drawing().extents();
        // The pages are stacked along Y, so three of them span at least three page heights, less
        // 50.
        EXPECT_GE(pages.maxY - pages.minY, 3 * kChartPageHeight - 50);
        // A share of 1 means every page's extent is inside the view.
        EXPECT_EQ(window.View->shownShare(pages), 1);
        // The chart was never saved, so No is queued as the answer to the question close asks.
        dialogs().answers = {MessageAnswer::No};
        window.close();
    });
}
