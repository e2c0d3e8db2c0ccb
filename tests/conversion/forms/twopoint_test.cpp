/*
 * Exercises the two-common-point plane conversion window: estimating five parameters from two
 * typed point pairs, transforming a point grid, and the file commands for common points and
 * points. A local helper sends a synthetic double click. The fixture reads the parameter edits,
 * reads and types the ten common-point fields, and types a worked example. File and message
 * answers are queued on dialogs() before the click that opens the dialog.
 */
#include "window_test.h"

#include "app/mainwindow.h"
#include "conversion/forms/twopoint.h"
#include "ui/gridpanel.h"
#include "ui/parameterbox.h"
#include "ui/stringgrid.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds a left-button double click at the widget's centre, with the screen position taken from
// mapToGlobal, and delivers it synchronously so the handler has already run when this returns.
void DoubleClick(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TwoPointWindowTest : public WindowTest {
protected:
    // The Qt parent that deletes the window at the end; it must come before form because the
    // initializer takes its address.
    QWidget owner;
    TFormPMZH* form = new TFormPMZH(&owner);

    QStringList parameters() const {
        return {form->EditDX->text(), form->EditDY->text(), form->EditT->text(),
                form->EditK->text(), form->EditDH->text()};
    }
    QStringList fields() const {
        QStringList texts;
        for (const std::string& t : form->commonPointTexts())
            texts << QString::fromStdString(t);
        return texts;
    }
    // Fills the edits in field order and stops after texts.size(), so a shorter list leaves the
    // later edits as they were.
    void typeFields(const QStringList& texts) {
        QLineEdit* const edits[] = {form->EditUo, form->EditVo, form->EditXo, form->EditYo,
                                    form->EditUt, form->EditVt, form->EditXt, form->EditYt,
                                    form->EditZo, form->EditHo};
        for (int i = 0; i < texts.size(); ++i)
            edits[i]->setText(texts[i]);
    }
    void typeWorkedExample() {
        // Pair one maps (0,0) to (1000,2000) and pair two maps (100,0) to (1200,2000); the two
        // heights are 10 and 12.
        typeFields({"0", "0", "1000", "2000", "100", "0", "1200", "2000", "10", "12"});
    }
};

TEST_F(TwoPointWindowTest, OpensAsDesigned) {
    EXPECT_EQ(form->windowTitle(), "二公共点平面简易转换");
    EXPECT_EQ(form->size(), QSize(639, 498));
    EXPECT_EQ(parameters(), (QStringList{"0", "0", "0", "1", "0"}));
    EXPECT_EQ(fields(), QStringList(10, ""));
    EXPECT_EQ(form->EditK->toolTip(), "双击尺度比置为1");
    EXPECT_TRUE(form->EditT->isReadOnly());
    EXPECT_EQ(form->Button4->text(), "载入公共点...");
    EXPECT_EQ(form->Button5->text(), "保存公共点...");
    EXPECT_EQ(form->Button6->text(), "计算参数");
    EXPECT_EQ(GridRow(form->StringGrid2, 0), (QStringList{"点号", "纵坐标X", "横坐标Y", "高程H"}));
    EXPECT_GE(form->StringGrid1->columnWidth(1), 85);
    EXPECT_EQ(form->ToolButton8->text(), "另存为Cass格式");
    EXPECT_EQ(form->RadioGroup1->title(), "源文件数据格式：");
    EXPECT_EQ(form->RadioGroup1Items->checkedId(), 0);
    EXPECT_EQ(form->RadioGroup1Items->button(1)->text(), "点号,Y,X,H");

    form->show();
    form->resize(700, 520);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->GroupBox3->width(), LeftBoxWidth(form->frameGeometry().width()));
}

TEST_F(TwoPointWindowTest, WorkedExampleThenUnitScale) {
    typeWorkedExample();
    // The baseline of 100 becomes 200 with no turn, so K is 2, the shift is pair one's new point
    // and DH is 12 - 10 = 2.
    form->Button6->click();
    EXPECT_EQ(parameters(), (QStringList{"1000.000000", "2000.000000", "0.0000000000",
                                         "2.000000000000", "2.0000"}));
    form->StringGrid1->setCell(0, 1, "A1");
    form->StringGrid1->setCell(1, 1, "50");
    form->StringGrid1->setCell(2, 1, "10");
    form->StringGrid1->setCell(3, 1, "5");
    // A1 (50,10,5) becomes 1000 + 2×50 = 1100, 2000 + 2×10 = 2020 and 5 + 2 = 7.
    form->ToolButton6->click();
    EXPECT_EQ(GridRow(form->StringGrid2, 1),
              (QStringList{"A1", "1100.0000", "2020.0000", "7.0000"}));

    // The Cass file puts an empty field after the name and writes Y before X; the plain save at
    // ToolButton7 keeps the X, Y order.
    dialogs().fileAnswers.push_back(tempPath("a.dat"));
    form->ToolButton8->click();
    EXPECT_EQ(dialogs().fileDialogs.back().title, "另存为cass50坐标数据文件...");
    EXPECT_EQ(dialogs().fileDialogs.back().defaultExtension, "dat");
    EXPECT_EQ(FileBytes(tempPath("a.dat")), "A1,,2020.0000,1100.0000,7.0000\r\n");
    dialogs().fileAnswers.push_back(tempPath("a.txt"));
    form->ToolButton7->click();
    EXPECT_EQ(FileBytes(tempPath("a.txt")), "A1,1100.0000,2020.0000,7.0000\r\n");

    // A double click on the scale sets K to 1 and rewrites the shift, now with four decimals; T
    // and DH stay, and no message is shown.
    DoubleClick(form->EditK);
    EXPECT_EQ(parameters(), (QStringList{"1000.0000", "2000.0000", "0.0000000000", "1", "2.0000"}));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(TwoPointWindowTest, CoincidentPointsKeepEveryEdit) {
    typeWorkedExample();
    form->Button6->click();
    const QStringList before = parameters();
    // The first case gives the old baseline zero length and the second gives the new baseline zero
    // length.
    const QStringList cases[] = {
        {"0", "0", "1000", "2000", "0", "0", "1200", "2000", "10", "12"},   // same old position
        {"0", "0", "1000", "2000", "100", "0", "1000", "2000", "10", "12"}, // same new position
    };
    for (const QStringList& c : cases) {
        typeFields(c);
        form->Button6->click();
        // Both the estimate and the unit-scale double click report an error and keep every
        // parameter; shown is cleared between them so the second check sees a fresh message.
        EXPECT_FALSE(dialogs().lastText().isEmpty());
        EXPECT_EQ(parameters(), before);
        dialogs().shown.clear();
        DoubleClick(form->EditK);
        EXPECT_FALSE(dialogs().lastText().isEmpty());
        EXPECT_EQ(parameters(), before);
    }
    typeWorkedExample();
    // A comma used as the decimal separator is rejected by the number parser.
    form->EditYt->setText("2000,5");
    form->Button6->click();
    EXPECT_EQ(dialogs().lastText(), "'2000,5' is not a valid floating point value");
    EXPECT_EQ(parameters(), before);
}

TEST_F(TwoPointWindowTest, CommonPointFileSaveAndLoad) {
    typeWorkedExample();
    const QString path = tempPath("two.txt");
    dialogs().fileAnswers.push_back(path);
    // Two lines of four fields, one per point pair in edit order, then a line with Zo and Ho.
    form->Button5->click();
    EXPECT_EQ(FileBytes(path), "0,0,1000,2000\r\n100,0,1200,2000\r\n10,12\r\n");

    WriteFileBytes(path, "1,2,3,4\r\n5,6,7,8\r\n");
    dialogs().fileAnswers.push_back(path);
    // A two-line file fills the eight coordinates and clears Zo and Ho.
    form->Button4->click();
    EXPECT_EQ(dialogs().fileDialogs.back().title, "打开坐标数据文件");
    EXPECT_EQ(fields(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "", ""}));

    // A file that does not exist is reported and the edits stay unchanged.
    dialogs().fileAnswers.push_back(tempPath("missing.txt"));
    form->Button4->click();
    EXPECT_EQ(dialogs().lastText(), "File not found");
    EXPECT_EQ(form->EditUo->text(), "1");
}

TEST_F(TwoPointWindowTest, ImportFollowsTheColumnOrder) {
    WriteFileBytes(tempPath("p.txt"), "P1,500,300,7\r\nP2,10\r\n");
    dialogs().fileAnswers.push_back(tempPath("p.txt"));
    // In the first format columns go in as read; a short row leaves its absent cells empty, and
    // the current row ends on the last row read.
    form->ToolButton3->click();
    EXPECT_EQ(GridRow(form->StringGrid1, 1), (QStringList{"P1", "500", "300", "7"}));
    EXPECT_EQ(GridRow(form->StringGrid1, 2), (QStringList{"P2", "10", "", ""}));
    EXPECT_EQ(form->StringGrid1->row(), 2);

    // The second format swaps the two coordinate columns on import.
    form->RadioGroup1Items->button(1)->click();
    dialogs().fileAnswers.push_back(tempPath("p.txt"));
    form->ToolButton3->click();
    EXPECT_EQ(GridRow(form->StringGrid1, 1), (QStringList{"P1", "300", "500", "7"}));
    EXPECT_EQ(GridRow(form->StringGrid1, 2), (QStringList{"P2", "", "10", ""}));

    // Empty third and fourth columns read as 0.
    form->ToolButton6->click();
    EXPECT_EQ(GridRow(form->StringGrid2, 2), (QStringList{"P2", "0.0000", "10.0000", "0.0000"}));
}

TEST_F(TwoPointWindowTest, MainWindowCommandOpensTheWindow) {
    TFormMain main;
    QWidget* window = main.openCommand("PMZH1");
    ASSERT_NE(dynamic_cast<TFormPMZH*>(window), nullptr);
    EXPECT_TRUE(main.findChild<QToolButton*>("ToolButton16")->isEnabled());
}
