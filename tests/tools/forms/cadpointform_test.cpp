/*
 * Exercises the window that collects points picked in the CAD into a read-only grid and saves them
 * in three file layouts. pickThree feeds the scripted CAD a whole Button8 session: first the
 * answer on marking points in the drawing, then a name and a point per point, ending in a cancel.
 * The dialog stub answers file and message dialogs from queues, so each save consumes one queued
 * path and an emptied queue acts as a cancelled dialog.
 */
#include "window_test.h"

#include "app/mainwindow.h"
#include "cad_entities.h"
#include "core/textfile.h"
#include "scripted_cad.h"
#include "tools/forms/cadpointform.h"

#include <QPushButton>

#include <memory>

namespace {

using S = ScriptedCad;

// Converts UTF-8 text to the GBK bytes that a saved file is expected to hold for a non-ASCII name.
QByteArray Gbk(const char* utf8) {
    return QByteArray::fromStdString(EncodeGbk(utf8));
}

} // namespace

class CadPointTest : public WindowTest {
protected:
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    TFormCADpoint* form = new TFormCADpoint(owner.get());
    // Declared after form, whose grid it caches.
    StringGrid* grid = form->StringGrid1;
    InstalledCad cad;

    // Picks three points, none marked in the drawing, each under its default
    // name: one at a zone easting with decimals, two small ones.
    void pickThree() {
        // An empty name takes the default J1, J2, J3, and the first answer "n" leaves the drawing
        // untouched.
        cad->answers = {
            S::text("n"),         S::text(""),          S::point(500123.4567, 3401234.5, 12),
            S::text(""),          S::point(10, 20, 30), S::text(""),
            S::point(-1, -2, -3), S::cancel()};
        form->Button8->click();
    }
};

TEST_F(CadPointTest, WindowAndItsControls) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("由CAD获取的点坐标数据"));
    EXPECT_GE(form->maximumWidth(), 356);
    EXPECT_EQ(form->maximumWidth(), form->width());
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->colCount(), 4);
    EXPECT_EQ(GridRow(grid, 0), (QStringList{"点号", "纵坐标X", "横坐标Y", "高程H"}));
    EXPECT_TRUE(grid->isReadOnly());
    EXPECT_FALSE(grid->grid().hasFixedHeading());
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QStringList captions;
    for (QPushButton* b :
         {form->Button8, form->Button5, form->Button6, form->Button4, form->Button1, form->Button2})
        captions << b->objectName() + "=" + b->text();
    EXPECT_EQ(captions,
              (QStringList{"Button8=CAD取点", "Button5=删除", "Button6=清空", "Button4=数据另存",
                           "Button1=另存为南方RTK放样文件", "Button2=另存为TOPCON放样文件"}));
}

TEST_F(CadPointTest, PickedPointsAreListedAndSavedInTheThreeFiles) {
    pickThree();
    ASSERT_EQ(grid->rowCount(), 4);
    // Cells put the CAD axes in survey order, X from the picked y and Y from the picked x,
    // right-aligned to widths 11, 12 and 8: "3401234.500" fills 11, while "500123.457" gets two
    // spaces to reach 12.
    EXPECT_EQ(GridRow(grid, 1), (QStringList{"J1", "3401234.500", "  500123.457", "  12.000"}));
    EXPECT_EQ(GridRow(grid, 3), (QStringList{"J3", "     -2.000", "      -1.000", "  -3.000"}));
    EXPECT_TRUE(cad->drawing.entities.empty());

    const QString txt = tempPath(QStringLiteral("points.txt"));
    const QString ptb = tempPath(QStringLiteral("points.ptb"));
    const QString topcon = tempPath(QStringLiteral("topcon.txt"));
    dialogs().fileAnswers = {txt, ptb, topcon};
    form->Button4->click();
    form->Button1->click();
    form->Button2->click();
    // The saved lines drop that padding: the plain file is name,X,Y,H, the .ptb file wraps it as
    // 0,name,...,0, and the third file puts Y before X.
    EXPECT_EQ(FileBytes(txt), QByteArray("J1,3401234.500,500123.457,12.000\r\n"
                                         "J2,20.000,10.000,30.000\r\n"
                                         "J3,-2.000,-1.000,-3.000\r\n"));
    EXPECT_EQ(FileBytes(ptb), QByteArray("0,J1,3401234.500,500123.457,12.000,0,\r\n"
                                         "0,J2,20.000,10.000,30.000,0,\r\n"
                                         "0,J3,-2.000,-1.000,-3.000,0,\r\n"));
    EXPECT_EQ(FileBytes(topcon), QByteArray("J1,500123.457,3401234.500,12.000\r\n"
                                            "J2,10.000,20.000,30.000\r\n"
                                            "J3,-1.000,-2.000,-3.000\r\n"));
    ASSERT_EQ(dialogs().fileDialogs.size(), 3u);
    EXPECT_EQ(dialogs().fileDialogs[0].filter, QStringLiteral("Text files (*.txt)|*.txt"));
    EXPECT_EQ(dialogs().fileDialogs[1].filter, QStringLiteral("Text files (*.ptb]|*.ptb"));
    EXPECT_EQ(FileDialogNameFilters(dialogs().fileDialogs[1].filter).join(";"),
              QStringLiteral("Text files (*.ptb)"));
    EXPECT_EQ(dialogs().fileDialogs[1].defaultExtension, QStringLiteral("ptb"));
    EXPECT_EQ(dialogs().fileDialogs[2].title, QStringLiteral("坐标数据另存为..."));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(CadPointTest, ExistingFilesAreOverwrittenOnlyOnYes) {
    pickThree();
    const QString ptb = tempPath(QStringLiteral("old.ptb"));
    WriteFileBytes(ptb, "old\r\n");
    dialogs().fileAnswers = {ptb};
    // No at the overwrite question must leave the old bytes.
    dialogs().answers = {MessageAnswer::No};
    form->Button1->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("文件已存在,覆盖吗?"));
    EXPECT_EQ(FileBytes(ptb), QByteArray("old\r\n"));
    dialogs().fileAnswers = {ptb};
    dialogs().answers = {MessageAnswer::Yes};
    form->Button1->click();
    EXPECT_TRUE(FileBytes(ptb).startsWith("0,J1,"));
    // A cancelled dialog writes nothing.
    form->Button2->click();
    // Only the two overwrite questions were shown.
    EXPECT_EQ(dialogs().shown.size(), 2u);
}

TEST_F(CadPointTest, AnEmptyListSavesAnEmptyFileAndNamesAreWrittenInGbk) {
    const QString empty = tempPath(QStringLiteral("empty.txt"));
    dialogs().fileAnswers = {empty};
    // With only the heading row, a save still creates the file, empty.
    form->Button4->click();
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_EQ(FileBytes(empty), QByteArray());

    // The name is typed in the CAD and must be written as GBK, not UTF-8.
    cad->answers = {S::text("N"), S::text("界桩1"), S::point(1, 2, 3), S::cancel()};
    form->Button8->click();
    const QString named = tempPath(QStringLiteral("named.txt"));
    dialogs().fileAnswers = {named};
    form->Button4->click();
    EXPECT_EQ(FileBytes(named), Gbk("界桩1,2.000,1.000,3.000\r\n"));
}

TEST_F(CadPointTest, PlottingDrawsMarkAndLabelInTheDrawing) {
    // The expected mark and label sizes are those at ltscale 0.5: circle radius 0.25, label 0.5
    // off the point and 1.5 high.
    cad->drawing.ltscale = 0.5;
    cad->answers = {S::text("y"), S::text("P1"), S::point(100, 200, 5), S::cancel()};
    form->Button8->click();
    EXPECT_EQ(cad_test::EntityTexts(cad->drawing),
              (std::vector<std::string>{"POINT 100,200,5", "CIRCLE 100,200,5 r=0.25",
                                        "TEXT \"P1\" 100.5,200.5,5 h=1.5"}));
    // cell takes the column first, so this is the name in the first data row.
    EXPECT_EQ(grid->cell(0, 1), QStringLiteral("P1"));
}

TEST_F(CadPointTest, CancellingTheFirstQuestionShowsTheErrorAndListsNothing) {
    // A cancel at the first question is reported as an error box and adds no row.
    cad->answers = {S::cancel()};
    form->Button8->click();
    EXPECT_EQ(dialogs().lastText(), QString::fromUtf8(kCadCancelText));
    EXPECT_EQ(dialogs().shown.back().kind, MessageKind::Error);
    EXPECT_EQ(grid->rowCount(), 1);
    cad->running = false;
    form->Button8->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("AutoCAD尚未打开！"));
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_F(CadPointTest, DeleteAndClearKeepTheHeadingRow) {
    pickThree();
    // Deleting row 2 removes J2 and moves J3 up.
    grid->setRow(2);
    form->Button5->click();
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cell(0, 2), QStringLiteral("J3"));
    grid->setRow(0);
    form->Button5->click(); // the heading row is never deleted
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cell(0, 0), QStringLiteral("点号"));
    form->Button6->click();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->cell(0, 0), QStringLiteral("点号"));
    // One new point, so that a delete can bring the grid down to the heading alone.
    cad->answers = {S::text("N"), S::text(""), S::point(1, 2, 3), S::cancel()};
    form->Button8->click();
    grid->setRow(1);
    form->Button5->click(); // down to the heading row alone
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_F(CadPointTest, TheMainWindowOpensANewWindowPerCommand) {
    TFormMain main;
    // Each call is expected to build its own window rather than return the earlier one.
    QWidget* first = main.openCommand("getXYH");
    QWidget* second = main.openCommand("getXYH");
    ASSERT_NE(dynamic_cast<TFormCADpoint*>(first), nullptr);
    EXPECT_NE(first, second);
}
