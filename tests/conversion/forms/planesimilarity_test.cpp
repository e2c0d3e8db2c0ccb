/*
 * Drives the multi-point plane similarity window through its toolbar buttons and checks what lands
 * in its parameter edits, grids, files and message dialogs. The fixture builds one window under a
 * plain parent widget. Its helpers read the five parameter edits in a fixed order and type a
 * two-point common set whose answer is easy to trace by hand. File-dialog and message answers are
 * queued on dialogs() before the click that opens the dialog. Estimation (ToolButton6) runs first
 * in the tests that save parameters or transform, since those read the edits it fills.
 */
#include "window_test.h"

#include "app/mainwindow.h"
#include "conversion/forms/planesimilarity.h"
#include "ui/gridpanel.h"
#include "ui/parameterbox.h"
#include "ui/stringgrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

class PlaneSimilarityWindowTest : public WindowTest {
protected:
    // Declared before form so it already exists when form's initializer takes its address; as the
    // Qt parent it also deletes the window when the fixture ends, which is why form can stay a
    // bare pointer.
    QWidget owner;
    TFormPMZH2* form = new TFormPMZH2(&owner);

    // Order A, B, C, D, DH, the same order as the five fields of a saved parameter line.
    QStringList edits() const {
        return {form->EditA->text(), form->EditB->text(), form->EditC->text(), form->EditD->text(),
                form->EditDH->text()};
    }
    // Old A (0,0) and B (100,0) become (1000,2000) and (1000,2100): the baseline keeps its length
    // of 100 and turns to run along y, so both points fit exactly, D comes out 1 and every
    // residual is zero.
    void typeWorkedExample() {
        SetGridRow(form->StringGrid1, 1, {"A", "0", "0", "0", "1000", "2000", "0"});
        SetGridRow(form->StringGrid1, 2, {"B", "100", "0", "0", "1000", "2100", "0"});
    }
};

TEST_F(PlaneSimilarityWindowTest, OpensAsDesigned) {
    EXPECT_EQ(form->windowTitle(), "多公共点平面相似变换");
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->size(), QSize(809, 576));
    // Before any estimation the parameters are the identity: no shift and a scale D of 1.
    EXPECT_EQ(edits(), (QStringList{"0", "0", "0", "1", "0"}));
    for (QLineEdit* edit : form->GroupBox2->edits) {
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_FALSE(edit->hasFrame());
    }
    EXPECT_EQ(form->StringGrid1->rowCount(), 3);
    EXPECT_EQ(GridRow(form->StringGrid1, 0, 0, 9),
              (QStringList{"点号", "老坐标x(m)", "老坐标y(m)", "老坐标H(m)", "新坐标x(m)",
                           "新坐标y(m)", "新坐标H(m)", "残差x(m)", "残差y(m)", "残差H(m)"}));
    // The designer's widths, widened where a heading (or a typical value) would be cut.
    const QHeaderView* heading = form->StringGrid1->horizontalHeader();
    // Each width is at least the designer width and at least what the header text needs, so either
    // one may decide.
    EXPECT_GE(form->StringGrid1->columnWidth(0), std::max(40, heading->sectionSizeHint(0)));
    EXPECT_GE(form->StringGrid1->columnWidth(7), std::max(48, heading->sectionSizeHint(7)));
    EXPECT_EQ(GridRow(form->StringGrid3, 0, 0, 3),
              (QStringList{"点号", "纵坐标x(m)", "横坐标y(m)", "高程H(m)"}));
    EXPECT_EQ(form->StringGrid2->rowCount(), 2);
    EXPECT_TRUE(form->StringGrid3->isReadOnly());
    EXPECT_EQ(ToolbarTexts(form->ToolBar1),
              (QStringList{"ToolButton1= 追加 ", "ToolButton2= 插入 ", "ToolButton3=文件导入",
                           "ToolButton4= 删除 ", "ToolButton5= 清空 ", "ToolButton14=保存公共点",
                           "ToolButton6=解算四参数"}));
    EXPECT_EQ(ToolbarTexts(form->ToolBar4),
              (QStringList{"ToolButton15=保存参数", "ToolButton16=导入参数"}));
    EXPECT_EQ(ToolbarTexts(form->ToolBar3),
              (QStringList{"ToolButton9= 追加 ", "ToolButton10= 插入 ", "ToolButton11=文件导入",
                           "ToolButton12= 删除 ", "ToolButton13= 清空 "}));
    EXPECT_EQ(ToolbarTexts(form->ToolBar2),
              (QStringList{"ToolButton7=转换计算", "ToolButton8=数据另存"}));

    // The left box is measured only after showing, resizing and running the event loop, so the
    // layout has applied the new frame width.
    form->show();
    form->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->GroupBox3->width(), LeftBoxWidth(form->frameGeometry().width()));
}

TEST_F(PlaneSimilarityWindowTest, WorkedExampleEstimatesAndTransforms) {
    typeWorkedExample();
    form->ToolButton6->click();
    EXPECT_EQ(edits(), (QStringList{"1000.000000", "2000.000000", "324000.0000000000",
                                    "1.0000000000", "0.0000"}));
    EXPECT_EQ(GridRow(form->StringGrid1, 1, 7, 9), (QStringList{"0.0000", "0.0000", "0.0000"}));
    EXPECT_EQ(GridRow(form->StringGrid1, 2, 7, 9), (QStringList{"0.0000", "0.0000", "0.0000"}));

    // P (50,0) is the midpoint of the old baseline, so it lands on the midpoint of the new one,
    // (1000,2050); the untyped H comes out as 0.0000.
    SetGridRow(form->StringGrid2, 1, {"P", "50", "0"});
    form->ToolButton7->click();
    EXPECT_EQ(GridRow(form->StringGrid3, 1, 0, 3),
              (QStringList{"P", "1000.0000", "2050.0000", "0.0000"}));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(PlaneSimilarityWindowTest, FailedEstimationKeepsEditsAndResiduals) {
    typeWorkedExample();
    form->ToolButton6->click();
    // The good parameters are kept to show that each failed estimation leaves them untouched.
    const QStringList before = edits();
    // The cases replace row B: both old points at (0,0) leave no baseline, both new points at
    // (1000,2000) give a new baseline of zero length, and the letter O inside 100 fails parsing.
    const struct {
        const char* what;
        QStringList row2;
        QString message;
    } cases[] = {
        {"one distinct old point",
         {"B", "0", "0", "0", "5", "5", "0"},
         "Invalid floating point operation"},
        {"coincident new points",
         {"B", "100", "0", "0", "1000", "2000", "0"},
         "Invalid floating point operation"},
        {"not a number",
         {"B", "1OO", "0", "0", "1000", "2100", "0"},
         "'1OO' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        SetGridRow(form->StringGrid1, 2, c.row2);
        // A marker in B's residual cell, next to A's residual left by the good run, shows that a
        // failed estimation writes no residual at all.
        form->StringGrid1->setCell(7, 2, "r");
        form->ToolButton6->click();
        EXPECT_EQ(dialogs().lastText(), c.message) << c.what;
        EXPECT_EQ(edits(), before) << c.what;
        EXPECT_EQ(form->StringGrid1->cell(7, 2), "r") << c.what;
        EXPECT_EQ(form->StringGrid1->cell(7, 1), "0.0000") << c.what;
    }
}

TEST_F(PlaneSimilarityWindowTest, ParameterFileRoundTripsBetweenWindows) {
    typeWorkedExample();
    form->ToolButton6->click();
    const QString path = tempPath("four.txt");
    dialogs().fileAnswers.push_back(path);
    // The save takes the next queued file answer and writes the edits as displayed, comma
    // separated and ended by CRLF.
    form->ToolButton15->click();
    const QByteArray saved = "1000.000000,2000.000000,324000.0000000000,1.0000000000,0.0000\r\n";
    EXPECT_EQ(FileBytes(path), saved);
    EXPECT_EQ(dialogs().fileDialogs.back().title, "坐标数据另存为...");

    // A second window under the same parent, destroyed at the end of the test, loads the file the
    // first window wrote.
    TFormPMZH2 other(&owner);
    dialogs().fileAnswers.push_back(path);
    other.ToolButton16->click();
    EXPECT_EQ(dialogs().fileDialogs.back().title, "打开坐标数据文件");
    EXPECT_EQ(other.EditC->text(), "324000.0000000000");
    EXPECT_EQ(other.EditDH->text(), "0.0000");
    // Saved again from the other window, over the file (Yes): the same bytes.
    dialogs().fileAnswers.push_back(path);
    // The file now exists, so the save asks before overwriting; the queued Yes lets it rewrite
    // identical bytes.
    dialogs().answers.push_back(MessageAnswer::Yes);
    other.ToolButton15->click();
    EXPECT_EQ(dialogs().lastText(), "文件已存在,覆盖吗?");
    EXPECT_EQ(FileBytes(path), saved);

    // No: nothing is written.
    other.EditA->setText("9");
    dialogs().fileAnswers.push_back(path);
    dialogs().answers.push_back(MessageAnswer::No);
    other.ToolButton15->click();
    EXPECT_EQ(FileBytes(path), saved);
}

TEST_F(PlaneSimilarityWindowTest, ShortParameterLineAndBadTextsSurfaceOnTransform) {
    // A line with only two fields fills A and B and leaves C, D and DH at 0.
    WriteFileBytes(tempPath("short.txt"), "1,2\r\n");
    dialogs().fileAnswers.push_back(tempPath("short.txt"));
    form->ToolButton16->click();
    EXPECT_EQ(edits(), (QStringList{"1", "2", "0", "0", "0"}));
    // With D at 0 every point collapses onto the shift (1,2); heights pass through with DH 0, and
    // Q's empty H becomes 0.0000.
    SetGridRow(form->StringGrid2, 1, {"P", "123.4", "-56.7", "8"});
    // Appends row 2 to the second grid so Q can be typed there.
    form->ToolButton9->click();
    SetGridRow(form->StringGrid2, 2, {"Q", "9", "9", ""});
    form->ToolButton7->click();
    EXPECT_EQ(GridRow(form->StringGrid3, 1, 0, 3),
              (QStringList{"P", "1.0000", "2.0000", "8.0000"}));
    EXPECT_EQ(GridRow(form->StringGrid3, 2, 0, 3),
              (QStringList{"Q", "1.0000", "2.0000", "0.0000"}));

    // A file whose fields are not numbers is refused and the edits stay.
    WriteFileBytes(tempPath("bad.txt"), "a,b,c,d,e\r\n");
    dialogs().fileAnswers.push_back(tempPath("bad.txt"));
    form->ToolButton16->click();
    EXPECT_EQ(dialogs().lastText(), "第1个参数“a”不是数值,无法导入。");
    EXPECT_EQ(edits(), (QStringList{"1", "2", "0", "0", "0"}));
    // A bad parameter text surfaces on the transform.
    form->EditA->setText("a");
    form->ToolButton7->click();
    EXPECT_EQ(dialogs().lastText(), "'a' is not a valid floating point value");
    EXPECT_EQ(form->StringGrid3->cell(1, 1), "1.0000");

    // A file that does not exist leaves the edits as they were, the bad 'a' included.
    dialogs().fileAnswers.push_back(tempPath("missing.txt"));
    form->ToolButton16->click();
    EXPECT_EQ(dialogs().lastText(), "File not found");
    EXPECT_EQ(form->EditA->text(), "a");
}

TEST_F(PlaneSimilarityWindowTest, CommonPointFileWritesTenFieldsReadsSeven) {
    typeWorkedExample();
    form->ToolButton6->click();
    const QString path = tempPath("common.txt");
    dialogs().fileAnswers.push_back(path);
    // Saving writes all ten columns, the residuals included as the estimation formatted them.
    form->ToolButton14->click();
    EXPECT_EQ(FileBytes(path), "A,0,0,0,1000,2000,0,0.0000,0.0000,0.0000\r\n"
                               "B,100,0,0,1000,2100,0,0.0000,0.0000,0.0000\r\n");
    // A short row C is added to check how import pads absent fields.
    WriteFileBytes(path, FileBytes(path) + "C,5\r\n");
    dialogs().fileAnswers.push_back(path);
    // Import takes only the first seven fields, so the residual columns come back empty and C's
    // absent coordinates become 0; the current row ends on the last row read.
    form->ToolButton3->click();
    ASSERT_EQ(form->StringGrid1->rowCount(), 4);
    EXPECT_EQ(GridRow(form->StringGrid1, 1, 0, 9),
              (QStringList{"A", "0", "0", "0", "1000", "2000", "0", "", "", ""}));
    EXPECT_EQ(GridRow(form->StringGrid1, 3, 0, 6),
              (QStringList{"C", "5", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(form->StringGrid1->row(), 3);
}

TEST_F(PlaneSimilarityWindowTest, PointRowCommandsActOnTheirGridOnly) {
    // Two appends take the first grid from three rows to five.
    form->ToolButton1->click();
    form->ToolButton1->click();
    ASSERT_EQ(form->StringGrid1->rowCount(), 5);
    form->ToolButton9->click();
    EXPECT_EQ(form->StringGrid2->rowCount(), 3);
    EXPECT_EQ(form->StringGrid2->row(), 2);
    EXPECT_EQ(form->StringGrid1->rowCount(), 5);
    // Two deletes bring the second grid back to a header plus one row; the second delete acts on
    // the only data row.
    form->ToolButton12->click();
    form->ToolButton12->click();
    EXPECT_EQ(form->StringGrid2->rowCount(), 2);
    EXPECT_EQ(form->StringGrid1->rowCount(), 5);
    // " 删除 " on the only data row empties it.
    form->StringGrid2->setCell(0, 1, "X");
    form->ToolButton12->click();
    EXPECT_EQ(form->StringGrid2->rowCount(), 2);
    EXPECT_EQ(form->StringGrid2->cell(0, 1), "");

    // P2 has only a name and x, so its y and H import as 0.
    WriteFileBytes(tempPath("points.txt"), "P1,10,20,30\r\nP2,40\r\n");
    dialogs().fileAnswers.push_back(tempPath("points.txt"));
    form->ToolButton11->click();
    EXPECT_EQ(GridRow(form->StringGrid2, 2, 0, 3), (QStringList{"P2", "40", "0", "0"}));
    // With the default identity parameters the transform copies the coordinates, and ToolButton8
    // saves them with four decimals.
    form->ToolButton7->click();
    dialogs().fileAnswers.push_back(tempPath("out.txt"));
    form->ToolButton8->click();
    EXPECT_EQ(FileBytes(tempPath("out.txt")),
              "P1,10.0000,20.0000,30.0000\r\nP2,40.0000,0.0000,0.0000\r\n");
}

TEST_F(PlaneSimilarityWindowTest, MainWindowCommandOpensTheWindow) {
    TFormMain main;
    // The command string selects the window, which is created with the main window as its parent.
    QWidget* window = main.openCommand("PMZH2");
    ASSERT_NE(dynamic_cast<TFormPMZH2*>(window), nullptr);
    EXPECT_EQ(window->parentWidget(), &main);
    EXPECT_TRUE(main.findChild<QToolButton*>("ToolButton17")->isEnabled());
}
