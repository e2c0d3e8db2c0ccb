/*
 * Tests the three Gauss projection windows built on GaussForm. TFormGSZS takes latitude and
 * longitude to plane x,y, TFormGSFS takes plane coordinates back, and TFormZBHD moves plane
 * coordinates from one zone to another. A table-driven test checks each window's captions,
 * defaults, fixed size and unclipped controls. The other tests run conversions through ToolButton6
 * and import and save through ToolButton3 and ToolButton7, with file answers queued in dialogs().
 * They also check errors that stop at a bad field or row, keyboard movement in the input grid, and
 * opening each window from TFormMain.
 */
#include "temp_dir.h"
#include "window_test.h"

#include "app/mainwindow.h"
#include "conversion/forms/gaussforms.h"
#include "core/geodesy.h"
#include "core/numbers.h"
#include "ui/gridpanel.h"
#include "ui/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// The message every check of an empty field produces; several tests compare against it.
const QString kEmpty = QStringLiteral("'' is not a valid floating point value");

} // namespace

class GaussFormTest : public WindowTest {
protected:
    // Parent for the windows a test creates. As a fixture member it outlives the forms made in a
    // test body, which are destroyed first and detach from it.
    QWidget owner;
};

TEST_F(GaussFormTest, LayoutsCaptionsAndDefaults) {
    // One entry per window: its factory, title, height, the titles of GroupBox1 to GroupBox5, the
    // zone field labels, and the input and output headings.
    struct Case {
        std::function<GaussForm*(QWidget*)> open;
        QString title;
        int height;
        QStringList boxes; // GroupBox1 .. GroupBox5 titles, "" where there is none
        QStringList zoneLabels;
        QStringList input;
        QStringList output;
    };
    const QStringList geodetic = {"点号", "纬度B(dms)", "经度L(dms)"};
    const QStringList plane = {"点号", "纵坐标x(m)", "横坐标y(m)"};
    const Case cases[] = {
        {[](QWidget* o) { return new TFormGSZS(o); },
         "高斯投影正算",
         339,
         {"参考椭球及坐标系参数设置", "地理坐标(B,L)", "平面坐标(x,y)", "", ""},
         {"中央子午线(dfm)", "Y坐标加常数(m)"},
         geodetic,
         plane},
        {[](QWidget* o) { return new TFormGSFS(o); },
         "高斯投影反算",
         339,
         {"参考椭球及坐标系参数设置", "平面坐标(x,y)", "地理坐标(B,L)", "", ""},
         {"中央子午线(dfm)", "Y坐标加常数(m)"},
         plane,
         geodetic},
        {[](QWidget* o) { return new TFormZBHD(o); },
         "坐标换带",
         376,
         {"参考椭球及坐标系参数设置", "原投影带坐标(x,y)", "新投影带坐标(x,y)", "原投影带参数",
          "新投影带参数"},
         {"中央子午线(dms)", "Y坐标包含加常数(m)"},
         plane,
         plane},
    };
    for (const Case& c : cases) {
        // The unique_ptr deletes each form at the end of its iteration even though owner is its
        // parent, because Qt removes a deleted child from its parent.
        std::unique_ptr<GaussForm> form(c.open(&owner));
        form->show();
        // Processing events lets the shown window finish layout before any size is measured.
        QApplication::processEvents();
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_TRUE(form->isWindow());
        EXPECT_EQ(form->windowTitle(), c.title);
        // The designer's client, wider where the grids' columns need it.
        EXPECT_GE(form->width(), 585);
        EXPECT_EQ(form->height(), c.height);
        // Equal minimum and maximum sizes fix the window's size. It offers a minimize button but
        // no maximize button.
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

        QGroupBox* const boxes[] = {form->GroupBox1, form->GroupBox2, form->GroupBox3,
                                    form->GroupBox4, form->GroupBox5};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(boxes[i] ? boxes[i]->title() : QString(), c.boxes[i]) << i;
        EXPECT_EQ(form->Label1->text(), "坐标系");
        EXPECT_EQ(form->Label2->text(), "a=");
        EXPECT_EQ(form->Label3->text(), "b=");
        EXPECT_EQ(form->Label4->text(), c.zoneLabels[0]);
        EXPECT_EQ(form->Label5->text(), c.zoneLabels[1]);
        // The zone fields of the forward and inverse windows stand in the top box.
        EXPECT_EQ(form->EditLL->parentWidget(),
                  form->GroupBox4 ? form->GroupBox4 : form->GroupBox1);

        EXPECT_EQ(form->ComboBox1->count(), 5);
        EXPECT_EQ(form->ComboBox1->currentText(), "北京54--克拉索夫斯基椭球");
        EXPECT_EQ(form->EditA->text(), "6378245.0000000000");
        EXPECT_EQ(form->EditB->text(), "6356863.0187730473");
        EXPECT_FALSE(form->EditA->isEnabled());
        EXPECT_FALSE(form->EditB->isEnabled());
        EXPECT_EQ(form->EditLL->text(), "0");
        EXPECT_EQ(form->EditYY->text(), "500000");
        // GroupBox5 is present only in the zone-change window. Only there do EditLL2 and EditYY2
        // exist, with the same defaults as the first zone, and Label6 and Label7 repeat its
        // labels.
        const bool zones = form->GroupBox5 != nullptr;
        EXPECT_EQ(form->EditLL2 ? form->EditLL2->text() : "", zones ? "0" : "");
        EXPECT_EQ(form->EditYY2 ? form->EditYY2->text() : "", zones ? "500000" : "");
        if (zones) {
            EXPECT_EQ(form->Label6->text(), c.zoneLabels[0]);
            EXPECT_EQ(form->Label7->text(), c.zoneLabels[1]);
        }

        // Each grid has its headings in row 0 and starts with a single empty data row.
        for (const auto& [grid, headings] :
             {std::pair{form->StringGrid1, c.input}, std::pair{form->StringGrid2, c.output}}) {
            EXPECT_EQ(GridRow(grid, 0), headings);
            EXPECT_EQ(grid->rowCount(), 2);
            // The designer's widths, or what the font needs for a point name
            // and the widest coordinate.
            EXPECT_GE(grid->columnWidth(0), 40);
            EXPECT_GE(grid->columnWidth(1), 100);
            EXPECT_EQ(grid->columnWidth(2), grid->columnWidth(1));
        }
        EXPECT_FALSE(form->StringGrid1->isReadOnly());
        EXPECT_TRUE(form->StringGrid2->isReadOnly());
        QToolButton* const buttons[] = {form->ToolButton1, form->ToolButton2, form->ToolButton3,
                                        form->ToolButton4, form->ToolButton5, form->ToolButton6,
                                        form->ToolButton7};
        const QStringList captions = {" 追加 ", " 插入 ",   "文件导入", " 删除 ",
                                      " 清空 ", "转换计算", "数据另存"};
        // All three windows carry the same seven buttons, with identical captions and names
        // numbered one to seven.
        for (int i = 0; i < 7; ++i) {
            ASSERT_NE(buttons[i], nullptr);
            EXPECT_EQ(buttons[i]->text(), captions[i]);
            EXPECT_EQ(buttons[i]->objectName(), QStringLiteral("ToolButton%1").arg(i + 1));
        }

        // Nothing clipped: every text control gets at least its wanted width,
        // and all of it lies inside the window.
        const QRect client = form->rect();
        // Only visible labels, line edits, combo boxes and tool buttons are checked. Each must be
        // at least as wide as its minimumSizeHint and lie wholly inside the window once mapped
        // into its coordinates.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QLineEdit*>(w) &&
                !qobject_cast<QComboBox*>(w) && !qobject_cast<QToolButton*>(w))
                continue;
            if (!w->isVisibleTo(form.get())) continue;
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            const QRect r(w->mapTo(form.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(client.contains(r)) << w->objectName().toStdString();
        }
        // Building and showing a window writes no output and shows no message.
        EXPECT_TRUE(GridRow(form->StringGrid2, 1).join("").isEmpty());
        EXPECT_TRUE(dialogs().shown.empty());
    }
}

TEST_F(GaussFormTest, ForwardComputesSavesAndTheInverseReadsItBack) {
    TFormGSZS forward(&owner);
    forward.EditLL->setText("117");
    SetGridRow(forward.StringGrid1, 1, {"P1", "33.3026", "116.1530"});
    // ToolButton1 appends a row and makes it the current one, so row() reads 2.
    forward.ToolButton1->click();
    ASSERT_EQ(forward.StringGrid1->row(), 2);
    SetGridRow(forward.StringGrid1, 2, {"点2", "33.3026", "117"}); // on the central meridian
    forward.ToolButton6->click();
    ASSERT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    ASSERT_EQ(forward.StringGrid2->rowCount(), 3);
    // Plane results carry three decimals. A point on the central meridian gets y equal to the Y
    // constant, 500000.
    EXPECT_EQ(GridRow(forward.StringGrid2, 1), (QStringList{"P1", "3709315.591", "431086.256"}));
    EXPECT_EQ(GridRow(forward.StringGrid2, 2), (QStringList{"点2", "3709069.357", "500000.000"}));

    const QString file = tempPath("plane.txt");
    dialogs().fileAnswers.push_back(file);
    forward.ToolButton7->click();
    EXPECT_EQ(dialogs().fileDialogs.back().title, "坐标数据另存为...");
    // Saving writes one line per data row with CRLF endings and no heading line. The names are
    // written in the bytes shown.
    EXPECT_EQ(FileBytes(file), QByteArray("P1,3709315.591,431086.256\r\n"
                                          "\xB5\xE3"
                                          "2,3709069.357,500000.000\r\n"));

    TFormGSFS inverse(&owner);
    inverse.EditLL->setText("117");
    dialogs().fileAnswers.push_back(file);
    inverse.ToolButton3->click();
    ASSERT_EQ(inverse.StringGrid1->rowCount(), 3);
    // Column 2 of row 1 now carries a leading zone number. Row 1 still comes back to P1's latitude
    // and longitude within 1e-9, so the prefix does not shift the result.
    inverse.StringGrid1->setCell(2, 1, "39431086.256"); // with its zone number
    inverse.ToolButton6->click();
    ASSERT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    EXPECT_EQ(GridRow(inverse.StringGrid2, 1),
              (QStringList{"P1", "33.3025999988", "116.1530000007"}));
    // Each coordinate column is wider than its row-1 text with a '-' prepended, so a negative
    // value with the same digits also fits.
    for (const StringGrid* grid : {inverse.StringGrid1, inverse.StringGrid2})
        for (int c = 1; c <= 2; ++c) // every digit shows
            EXPECT_GT(grid->columnWidth(c),
                      grid->fontMetrics().horizontalAdvance(grid->cell(c, 1).prepend('-')));
    EXPECT_EQ(inverse.StringGrid2->cell(0, 2), "点2");
    EXPECT_NEAR(
        static_cast<double>(DmsToDeg(StrToNum(inverse.StringGrid2->cell(1, 2).toStdString()))),
        static_cast<double>(DmsToDeg(33.3026L)), 2e-8); // x was rounded to 1 mm
    // Back on the central meridian, the longitude comes out exactly 117, shown with ten decimals.
    EXPECT_EQ(inverse.StringGrid2->cell(2, 2), "117.0000000000");
}

TEST_F(GaussFormTest, ForwardWithDefaultsAndAnEmptyMeridian) {
    TFormGSZS form(&owner);
    form.ToolButton6->click(); // the empty row with the default fields
    // Empty cells in the forward window compute as zero: x is 0.000, y equals the Y constant, and
    // the empty name stays empty.
    EXPECT_EQ(GridRow(form.StringGrid2, 1), (QStringList{"", "0.000", "500000.000"}));
    form.EditLL->setText("");
    SetGridRow(form.StringGrid1, 1, {"P", "0", "0"});
    form.ToolButton6->click(); // an empty meridian reads 0
    EXPECT_EQ(GridRow(form.StringGrid2, 1), (QStringList{"P", "0.000", "500000.000"}));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(GaussFormTest, FailuresEndInTheirMessageWithTheRowsBeforeWritten) {
    TFormGSZS form(&owner);
    form.EditLL->setText("117");
    for (int r = 1; r <= 3; ++r)
        SetGridRow(form.StringGrid1, r, {QStringLiteral("P%1").arg(r), "33.3026", "116.1530"});
    form.ToolButton6->click();
    // This baseline fills all three output rows so the later failures can show what gets cleared.
    ASSERT_EQ(form.StringGrid2->cell(0, 3), "P3");

    form.StringGrid1->setCell(0, 1, "Q1");
    form.StringGrid1->setCell(0, 2, "Q2");
    form.StringGrid1->setCell(1, 2, "33.30 26");
    form.ToolButton6->click();
    // texts() must hold exactly the one message for the space inside the latitude. Rows before the
    // bad one are recomputed, so row 1 carries the new name Q1.
    EXPECT_EQ(dialogs().texts(), QStringList{"'33.30 26' is not a valid floating point value"});
    EXPECT_EQ(GridRow(form.StringGrid2, 1), (QStringList{"Q1", "3709315.591", "431086.256"}));
    // The failing row and those after it hold nothing of the previous input,
    // so a save cannot mix the two.
    EXPECT_EQ(GridRow(form.StringGrid2, 2), (QStringList{"", "", ""}));
    EXPECT_EQ(GridRow(form.StringGrid2, 3), (QStringList{"", "", ""}));
    const QString file = tempPath("mixed.txt");
    dialogs().fileAnswers.push_back(file);
    form.ToolButton7->click();
    // Emptied rows are still saved as ",," lines, one per grid row.
    EXPECT_EQ(FileBytes(file), QByteArray("Q1,3709315.591,431086.256\r\n,,\r\n,,\r\n"));

    form.StringGrid1->setCell(1, 2, "33.3026");
    form.ToolButton6->click();
    ASSERT_EQ(form.StringGrid2->cell(0, 3), "P3");
    form.EditYY->setText("500 000");
    form.ToolButton6->click();
    EXPECT_EQ(dialogs().lastText(), "'500 000' is not a valid floating point value");
    // A bad Y constant fails before any row is converted, so the grid keeps the previous run.
    EXPECT_EQ(form.StringGrid2->cell(0, 2), "Q2"); // nothing converted, nothing emptied
    EXPECT_EQ(form.StringGrid2->cell(0, 3), "P3");

    // Empty semi-axes (a custom ellipsoid) fault at the first row.
    form.EditYY->setText("500000");
    form.ComboBox1->setCurrentIndex(4);
    emit form.ComboBox1->activated(4);
    EXPECT_TRUE(form.EditA->isEnabled());
    form.EditA->setText("");
    // Index 4 enables EditA. An empty a fails with division by zero at the first row, which
    // empties all three rows. The count of 3 covers every message shown in this test.
    form.ToolButton6->click();
    EXPECT_EQ(dialogs().shown.size(), 3u);
    EXPECT_EQ(dialogs().lastText(), "Floating point division by zero");
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(GridRow(form.StringGrid2, r), (QStringList{"", "", ""})) << r;
}

// A northing typed as a latitude is refused at its row, as a bad cell is: the
// box names the row and the text, the cell becomes the current one, and the
// rows from it on hold nothing.
TEST_F(GaussFormTest, ForwardRefusesALatitudeBeyondNinetyDegrees) {
    TFormGSZS form(&owner);
    form.show();
    form.EditLL->setText("117");
    // Row 2's latitude is a northing, and row 3 sits at 90°.
    TypeGridRows(form.StringGrid1, {{"P1", "33.3026", "116.1530"},
                                    {"霸州G1", "5030848.237", "500012.306"},
                                    {"P3", "90", "117"}});
    form.ToolButton6->click();
    // The box names grid row 2 and quotes the text. That row's latitude cell becomes current.
    EXPECT_EQ(dialogs().texts(), QStringList{"第2行的纬度“5030848.237”超出范围(-90°至90°)。"});
    EXPECT_EQ(form.StringGrid1->row(), 2);
    EXPECT_EQ(form.StringGrid1->currentIndex().column(), 1);
    EXPECT_EQ(GridRow(form.StringGrid2, 1), (QStringList{"P1", "3709315.591", "431086.256"}));
    EXPECT_EQ(GridRow(form.StringGrid2, 2), (QStringList{"", "", ""}));
    EXPECT_EQ(GridRow(form.StringGrid2, 3), (QStringList{"", "", ""}));
    // The pole itself computes.
    form.StringGrid1->setCell(1, 2, "-90");
    form.ToolButton6->click();
    // With row 2 set to -90 no new message appears. Row 3 at 90 gives the x shown, with y on the
    // constant.
    EXPECT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(GridRow(form.StringGrid2, 3), (QStringList{"P3", "10002137.498", "500000.000"}));
}

TEST_F(GaussFormTest, ABadValueBecomesTheCurrentCellScrolledIntoView) {
    TFormGSZS form(&owner);
    form.show();
    // 5000 rows put the bad row far below the visible area.
    const int rows = 5000, bad = 4321;
    {
        // The batch ends at the closing brace, before the bad cell is typed.
        Grid::Batch batch(form.StringGrid1->grid());
        for (int r = 1; r <= rows; ++r)
            SetGridRow(form.StringGrid1, r, {QStringLiteral("P%1").arg(r), "33.3026", "116.1530"});
    }
    // The letter O stands in for a zero, so row 4321's latitude does not parse.
    form.StringGrid1->setCell(1, bad, "33.3O26");
    // Moving the current row back to 1 first shows that the conversion itself moves it.
    form.StringGrid1->setRow(1);
    form.ToolButton6->click();
    // The message is the one the users know; the cell is where they look.
    EXPECT_EQ(dialogs().texts(), QStringList{"'33.3O26' is not a valid floating point value"});
    const QModelIndex current = form.StringGrid1->currentIndex();
    // The model has no heading row, so grid row 4321 is model row 4320. Column numbers are the
    // same in both.
    EXPECT_EQ(current.row(), bad - 1);
    EXPECT_EQ(current.column(), 1);
    EXPECT_EQ(form.StringGrid1->row(), bad);
    EXPECT_TRUE(
        form.StringGrid1->viewport()->rect().contains(form.StringGrid1->visualRect(current)));

    // The same for the second column.
    form.StringGrid1->setCell(1, bad, "33.3026");
    // A bad longitude in grid row 7 becomes model index (6, 2), again in view.
    form.StringGrid1->setCell(2, 7, "116.15x");
    form.ToolButton6->click();
    EXPECT_EQ(form.StringGrid1->currentIndex().row(), 6);
    EXPECT_EQ(form.StringGrid1->currentIndex().column(), 2);
    EXPECT_TRUE(form.StringGrid1->viewport()->rect().contains(
        form.StringGrid1->visualRect(form.StringGrid1->currentIndex())));
}

TEST_F(GaussFormTest, TabFromTheLastCellNeverWrapsToTheFirstRow) {
    TFormGSZS form(&owner);
    form.show();
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    form.StringGrid1->setFocus();
    // Model index (0, 0) is the name cell of grid row 1.
    form.StringGrid1->setCurrentIndex(form.StringGrid1->gridModel()->index(0, 0));
    // Each key goes where the focus is, as the user's would.
    const auto type = [](const QString& keys) {
        for (const QString& key : keys.split(' ')) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << key.toStdString();
            if (key == "Tab") {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(focus, &press);
                continue;
            }
            for (const QChar c : key) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(QApplication::focusWidget(), &press);
            }
        }
    };
    // The third Tab leaves the last cell of the only row. The grid appends no row, so "P2 Tab
    // 33.31" goes to the widgets that follow it, not into the grid.
    type("P1 Tab 33.3026 Tab 116.1530 Tab P2 Tab 33.31");
    ASSERT_EQ(form.StringGrid1->rowCount(), 2);
    EXPECT_EQ(GridRow(form.StringGrid1, 1), (QStringList{"P1", "33.3026", "116.1530"}));
    // The focus left the grid; the current cell stayed the last one.
    EXPECT_FALSE(form.StringGrid1->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(form.StringGrid1->currentIndex(), form.StringGrid1->gridModel()->index(0, 2));

    // Within the grid Tab goes on to the next row's first cell, and Backtab
    // from the first cell does not go round to the last.
    form.ToolButton1->click();
    form.StringGrid1->setFocus();
    form.StringGrid1->setCurrentIndex(form.StringGrid1->gridModel()->index(0, 2));
    type("Tab P2 Tab 33.31");
    EXPECT_EQ(GridRow(form.StringGrid1, 2), (QStringList{"P2", "33.31", ""}));
    EXPECT_EQ(GridRow(form.StringGrid1, 1), (QStringList{"P1", "33.3026", "116.1530"}));
    form.StringGrid1->setFocus();
    form.StringGrid1->setCurrentIndex(form.StringGrid1->gridModel()->index(0, 0));
    // Backtab from the first cell keeps the current cell there and leaves row 2 untouched.
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &backtab);
    EXPECT_EQ(form.StringGrid1->currentIndex(), form.StringGrid1->gridModel()->index(0, 0));
    EXPECT_EQ(GridRow(form.StringGrid1, 2), (QStringList{"P2", "33.31", ""}));
}

TEST_F(GaussFormTest, ZoneChangeComputes) {
    TFormZBHD form(&owner);
    form.EditLL->setText("117");
    form.EditLL2->setText("120");
    // P2 ends with LF alone and carries the zone number 39 in y. Both rows convert from meridian
    // 117 to 120 with the same result.
    WriteFileBytes(tempPath("zone.txt"),
                   "P1,3709315.591,431086.256\r\nP2,3709315.591,39431086.256\n");
    dialogs().fileAnswers.push_back(tempPath("zone.txt"));
    form.ToolButton3->click();
    form.ToolButton6->click();
    EXPECT_EQ(GridRow(form.StringGrid2, 1), (QStringList{"P1", "3715343.236", "152240.624"}));
    EXPECT_EQ(GridRow(form.StringGrid2, 2), (QStringList{"P2", "3715343.236", "152240.624"}));
    form.EditYY2->setText("40500000"); // the target constant as typed, zone number included
    form.ToolButton6->click();
    // The target constant's leading 40 reappears in the converted y.
    EXPECT_EQ(GridRow(form.StringGrid2, 2), (QStringList{"P2", "3715343.236", "40152240.624"}));
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
}

TEST_F(GaussFormTest, ZoneChangeChecksEachFieldWhileTyping) {
    TFormZBHD form(&owner);
    QLineEdit* const fields[] = {form.EditLL, form.EditYY, form.EditLL2, form.EditYY2};
    // Each zone field is checked on every change of text. Empty text gives kEmpty. Bad text is
    // reported but kept. " 12.5 " with surrounding spaces passes, so each field adds exactly two
    // messages.
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        dialogs().shown.clear();
        field->setText("");
        EXPECT_EQ(dialogs().texts(), QStringList{kEmpty});
        EXPECT_EQ(field->text(), "");
        field->setText("1x");
        EXPECT_EQ(dialogs().lastText(), "'1x' is not a valid floating point value");
        EXPECT_EQ(field->text(), "1x");
        field->setText(" 12.5 ");
        EXPECT_EQ(dialogs().shown.size(), 2u);
    }
    // Each field checks its own text: with EditYY bad, typing into EditYY2 is fine.
    dialogs().shown.clear();
    form.EditYY->setText("bad");
    form.EditYY2->setText("500000");
    form.EditLL2->setText("120");
    EXPECT_EQ(dialogs().texts(), QStringList{"'bad' is not a valid floating point value"});

    // The custom ellipsoid: its edits are checked while typing and after a choice.
    dialogs().shown.clear();
    // Choosing the custom entry while both semi-axes hold valid values shows nothing.
    form.ComboBox1->setCurrentIndex(4);
    emit form.ComboBox1->activated(4);
    EXPECT_TRUE(dialogs().shown.empty());
    form.EditB->setText("63568x");
    form.EditA->setText("");
    EXPECT_EQ(dialogs().texts(),
              (QStringList{"'63568x' is not a valid floating point value", kEmpty}));
    // Re-choosing the entry checks a before b and stops at the first bad one, adding a single
    // message.
    emit form.ComboBox1->activated(4);
    EXPECT_EQ(dialogs().lastText(), kEmpty); // a first, then b is not reached
    EXPECT_EQ(dialogs().shown.size(), 3u);
    form.EditA->setText("6378245");
    emit form.ComboBox1->activated(4);
    EXPECT_EQ(dialogs().lastText(), "'63568x' is not a valid floating point value");
    // A preset entry overwrites b, disables it and shows no message, so the count stays 4.
    form.ComboBox1->setCurrentIndex(1);
    emit form.ComboBox1->activated(1);
    EXPECT_EQ(form.EditB->text(), "6356755.2881575287");
    EXPECT_FALSE(form.EditB->isEnabled());
    EXPECT_EQ(dialogs().shown.size(), 4u);
}

TEST_F(GaussFormTest, ZoneChangeWithAnEmptyZoneFieldConvertsNothing) {
    TFormZBHD form(&owner);
    SetGridRow(form.StringGrid1, 1, {"P1", "3709315.591", "431086.256"});
    // The "old" marker shows whether the conversion wrote into StringGrid2 at all.
    form.StringGrid2->setCell(0, 1, "old");
    QLineEdit* const fields[] = {form.EditLL, form.EditYY, form.EditLL2, form.EditYY2};
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        const QString kept = field->text();
        dialogs().shown.clear();
        field->setText("");
        form.ToolButton6->click();
        // Emptying any one field gives two messages, one from the typing check and one from the
        // conversion, which then writes nothing.
        EXPECT_EQ(dialogs().texts(), (QStringList{kEmpty, kEmpty}));
        EXPECT_EQ(GridRow(form.StringGrid2, 1), (QStringList{"old", "", ""}));
        field->setText(kept);
    }
    // With every field restored, the conversion replaces the marker with P1.
    form.ToolButton6->click();
    EXPECT_EQ(form.StringGrid2->cell(0, 1), "P1");
}

TEST_F(GaussFormTest, MainWindowOpensEachAsANewWindow) {
    TFormMain main;
    main.show();
    // Each action's object name paired with the class name of the window it opens.
    const std::pair<const char*, const char*> commands[] = {
        {"gsZS", "TFormGSZS"}, {"gsFS", "TFormGSFS"}, {"zbHD", "TFormZBHD"}};
    for (const auto& [item, name] : commands) {
        auto* action = main.findChild<QAction*>(item);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        // Every call to openCommand opens a new window, parented to the main window, shown and not
        // modal.
        QWidget* first = main.openCommand(item);
        QWidget* second = main.openCommand(item);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->objectName(), name);
        EXPECT_EQ(first->parentWidget(), &main);
        EXPECT_TRUE(first->isVisible());
        EXPECT_FALSE(first->isModal());
        first->close(); // closing hides it
        EXPECT_TRUE(first->isHidden());
        EXPECT_TRUE(second->isVisible());
    }
    // The three toolbar buttons for these windows are enabled.
    for (const char* button : {"ToolButton12", "ToolButton13", "ToolButton14"})
        EXPECT_TRUE(main.findChild<QToolButton*>(button)->isEnabled()) << button;
}
