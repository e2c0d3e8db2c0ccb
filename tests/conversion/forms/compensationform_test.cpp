/*
 * Drives TFormGCDC, the compensation-surface window, through its captions and defaults, its two
 * "计算" commands, point conversion from StringGrid1 into StringGrid2, file import, save and
 * clearing, resizing, and opening from TFormMain. Results are checked through widget text, grid
 * cells and the dialogs() record of shown messages and answered file prompts. The calculation
 * tests follow the order the form needs. Button2 fills EditDs and EditHd from the survey area.
 * Button1 turns EditHd into a2 and b2. ToolButton6 then converts the points with those axes.
 */
#include "window_test.h"

#include "app/mainwindow.h"
#include "conversion/forms/compensationform.h"
#include "ui/gridpanel.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <vector>

namespace {

// Gathers the text of every QLabel below the box at any depth, in the order findChildren returns
// them, so each expected list is compared in that order.
QStringList Labels(const QGroupBox* box) {
    QStringList texts;
    for (const QLabel* label : box->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// "heading/width" of each column, with the designer's width where the
// column is at least that wide (a point name widens the first).
QStringList Headings(const StringGrid* grid, const std::vector<int>& designed) {
    QStringList texts;
    // Walks every grid column, so designed must hold at least colCount() widths or the indexing
    // runs past its end.
    for (int c = 0; c < grid->colCount(); ++c) {
        const int width = grid->columnWidth(c);
        // A column drawn wider than designed is clamped to the designed figure. A first column 130
        // wide against a designed 100 prints "点号/100" and passes. One drawn 90 wide prints "点号/90"
        // and fails.
        texts << grid->cell(c, 0) + "/" +
                     QString::number(width >= designed[static_cast<std::size_t>(c)]
                                         ? designed[static_cast<std::size_t>(c)]
                                         : width);
    }
    return texts;
}

} // namespace

class CompensationFormTest : public WindowTest {
protected:
    // The fixture builds one form for each test, so typed fields, grid rows and messages never
    // carry over from one test to the next.
    TFormGCDC form;

    // The survey area of the worked example on the default Krassovsky ellipsoid.
    void typeArea() {
        // 33.30 is 33°30′ in the dms notation the latitude label asks for.
        form.EditXm->setText("33.30");
        form.EditYm->setText("50000");
        form.EditHm->setText("500");
        form.EditDh->setText("-15");
    }
};

TEST_F(CompensationFormTest, DesignAndDefaults) {
    EXPECT_EQ(form.windowTitle(), "抵偿高程面确定及投影变换");
    EXPECT_TRUE(form.isWindow());
    // The height is fixed; the width is only a lower bound, since the grid columns may widen the
    // window.
    EXPECT_EQ(form.height(), 516);
    EXPECT_GE(form.width(), 770);

    EXPECT_EQ(form.GroupBox1->title(), "原椭球参数");
    EXPECT_EQ(Labels(form.GroupBox1), (QStringList{"参考椭球", "a1=", "b1=", "Y坐标加常数"}));
    EXPECT_EQ(form.ComboBox1->currentText(), "北京54--克拉索夫斯基椭球");
    EXPECT_EQ(form.EditA1->text(), "6378245.0000000000");
    EXPECT_EQ(form.EditB1->text(), "6356863.0187730473");
    // With a preset ellipsoid the semi-axes are shown to ten decimals and cannot be edited.
    EXPECT_FALSE(form.EditA1->isEnabled());
    EXPECT_FALSE(form.EditB1->isEnabled());
    EXPECT_EQ(form.EditYY1->text(), "500000");
    EXPECT_EQ(form.EditYY1->toolTip(), "通常是带号及500公里");

    EXPECT_EQ(form.GroupBox2->title(), "测区条件");
    EXPECT_EQ(Labels(form.GroupBox2), (QStringList{"平均纬度(dms)", "距中央子午线(m)",
                                                   "平均高程(水准高)", "平均高程异常值"}));
    // The streamed objectName tells which of the four area fields failed.
    for (const QLineEdit* edit : {form.EditXm, form.EditYm, form.EditHm, form.EditDh})
        EXPECT_EQ(edit->text(), "0") << edit->objectName().toStdString();

    EXPECT_EQ(form.GroupBox3->title(), "确定抵偿面");
    EXPECT_EQ(Labels(form.GroupBox3), (QStringList{"每公里投影变形=", "抵偿面大地高"}));
    EXPECT_EQ(form.EditDs->text(), "");
    // EditDs is output only: it stays empty until Button2 fills it, with blue text on the button
    // colour.
    EXPECT_TRUE(form.EditDs->isReadOnly());
    EXPECT_EQ(form.EditDs->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(form.EditDs->palette().color(QPalette::Base),
              form.EditDs->palette().color(QPalette::Button));
    EXPECT_EQ(form.EditHd->text(), "0");
    // EditHd starts at "0" and accepts typing, so a surface height can be entered without running
    // Button2, as the zero-height test does.
    EXPECT_FALSE(form.EditHd->isReadOnly());
    EXPECT_EQ(form.Button2->text(), "计算");
    EXPECT_EQ(form.Button2->toolTip(), "计算每公里投影变形及抵偿面大地高");

    EXPECT_EQ(form.GroupBox4->title(), "新椭球参数");
    EXPECT_EQ(Labels(form.GroupBox4), (QStringList{"a2=", "b2="}));
    EXPECT_EQ(form.EditA2->text(), "");
    EXPECT_EQ(form.EditB2->text(), "");
    EXPECT_EQ(form.Button1->text(), "计算");

    EXPECT_EQ(form.GroupBox5->title(), "原椭球坐标数据");
    EXPECT_EQ(form.GroupBox6->title(), "新椭球坐标数据");
    EXPECT_EQ(form.GroupBox5->parentWidget(), form.Splitter1);
    const QStringList headings{"点号/100", "纵坐标x(m)/125", "横坐标y(m)/125"};
    EXPECT_EQ(Headings(form.StringGrid1, {100, 125, 125}), headings);
    EXPECT_EQ(Headings(form.StringGrid2, {100, 125, 125}), headings);
    EXPECT_FALSE(form.StringGrid1->isReadOnly());
    EXPECT_TRUE(form.StringGrid2->isReadOnly());
    QStringList buttons;
    // Only direct toolbar children named ToolButton* are taken, which leaves out any other tool
    // button the toolbar owns. The captions keep their padding spaces.
    for (const QToolButton* b :
         form.GroupBox5->toolBar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->objectName().startsWith("ToolButton")) buttons << b->objectName() + "=" + b->text();
    EXPECT_EQ(buttons,
              (QStringList{"ToolButton3=文件导入", "ToolButton1= 追加记录", "ToolButton2= 插入 ",
                           "ToolButton4= 删除 ", "ToolButton5= 清空 "}));
    EXPECT_EQ(form.ToolButton6->text(), "转换计算");
    EXPECT_EQ(form.ToolButton7->text(), "数据另存");
}

TEST_F(CompensationFormTest, SurfaceEllipsoidAndConversionOfTheWorkedExample) {
    typeArea();
    // From the typed area, Button2 gives the distortion per kilometre with a "mm" suffix and the
    // surface height, which here has no decimals.
    form.Button2->click();
    EXPECT_EQ(form.EditDs->text(), "-45.34mm");
    EXPECT_EQ(form.EditHd->text(), "289");

    form.Button1->click();
    // The tolerance is half a unit in the fourth decimal, while the text itself carries ten
    // decimals.
    EXPECT_NEAR(form.EditA2->text().toDouble(), 6378534.3808, 5e-5);
    EXPECT_NEAR(form.EditB2->text().toDouble(), 6357151.4295, 5e-5);
    EXPECT_EQ(form.EditA2->text().section('.', 1).size(), 10);
    EXPECT_EQ(form.EditB2->text().section('.', 1).size(), 10);

    // setCell takes the column first and the row second. Row 0 holds the headings, so (0, 1) is
    // the name of the first data row.
    form.StringGrid1->setCell(0, 1, "P1");
    form.StringGrid1->setCell(1, 1, "3709315.591");
    form.StringGrid1->setCell(2, 1, "431086.256");
    form.ToolButton6->click();
    // An empty record means no box appeared; if one did, its text is streamed into the failure
    // output.
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    ASSERT_EQ(form.StringGrid2->rowCount(), 2);
    EXPECT_EQ(GridRow(form.StringGrid2, 1).join(","), "P1,3709484.7751,431083.1358");
}

TEST_F(CompensationFormTest, ZeroSurfaceHeightKeepsTheEllipsoidAndThePoints) {
    // QComboBox::setCurrentIndex does not emit activated, which Qt sends only for a user's choice,
    // so the test emits it to run the form's handler.
    form.ComboBox1->setCurrentIndex(1);
    emit form.ComboBox1->activated(1);
    form.EditXm->setText("41.2015");
    // With a zero surface height, a2 and b2 equal a1 and b1 to the last digit, and each point
    // comes back unchanged.
    form.EditHd->setText("0");
    form.Button1->click();
    EXPECT_EQ(form.EditA2->text(), form.EditA1->text());
    EXPECT_EQ(form.EditB2->text(), form.EditB1->text());

    form.StringGrid1->setCell(0, 1, "K7");
    form.StringGrid1->setCell(1, 1, "4563210.1234");
    form.StringGrid1->setCell(2, 1, "587654.3210");
    form.ToolButton6->click();
    EXPECT_EQ(GridRow(form.StringGrid2, 1).join(","), "K7,4563210.1234,587654.3210");
}

TEST_F(CompensationFormTest, YConstantLeavesTheMeanLatitudeAlone) {
    form.EditXm->setText("33.30");
    // Setting EditYY1 must leave EditXm as typed, and the reverse.
    form.EditYY1->setText("38500000");
    EXPECT_EQ(form.EditXm->text(), "33.30");
    EXPECT_EQ(form.EditYY1->text(), "38500000");
}

TEST_F(CompensationFormTest, ErrorsEndTheCommandInTheErrorBox) {
    // Before "计算" of the new ellipsoid a2 and b2 are empty and read 0.
    form.StringGrid1->setCell(0, 1, "P1");
    form.StringGrid1->setCell(1, 1, "3709315.591");
    form.StringGrid1->setCell(2, 1, "431086.256");
    // Empty a2 and b2 make the conversion fail with an Error-kind box. StringGrid2 still takes
    // StringGrid1's two rows, but its data row stays empty.
    form.ToolButton6->click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].kind, MessageKind::Error);
    EXPECT_EQ(dialogs().lastText(), "Invalid floating point operation");
    EXPECT_EQ(form.StringGrid2->rowCount(), 2);
    EXPECT_EQ(GridRow(form.StringGrid2, 1).join(","), ",,");

    // Zero reference semi-axes in the two "计算" commands.
    form.ComboBox1->setCurrentIndex(4);
    emit form.ComboBox1->activated(4);
    // A zero a1 makes both commands stop with division by zero and leave their outputs empty.
    form.EditA1->setText("0");
    typeArea();
    form.Button2->click();
    EXPECT_EQ(dialogs().lastText(), "Floating point division by zero");
    EXPECT_EQ(form.EditDs->text(), "");
    form.Button1->click();
    EXPECT_EQ(dialogs().lastText(), "Floating point division by zero");
    EXPECT_EQ(form.EditA2->text(), "");

    // A field that is not a number, also the distance the ellipsoid does not use.
    form.EditA1->setText("6378245");
    // The space makes Ym unparseable. Each command quotes the text exactly as typed and leaves its
    // output empty.
    form.EditYm->setText("50 000");
    form.Button1->click();
    EXPECT_EQ(dialogs().lastText(), "'50 000' is not a valid floating point value");
    EXPECT_EQ(form.EditA2->text(), "");
    form.Button2->click();
    EXPECT_EQ(dialogs().lastText(), "'50 000' is not a valid floating point value");
    EXPECT_EQ(form.EditDs->text(), "");

    // A bad cell ends the conversion at its row.
    form.EditA2->setText("6378245");
    form.EditB2->setText("6356863.0187730473");
    form.StringGrid1->setRowCount(4);
    form.StringGrid1->setCell(0, 2, "P2");
    form.StringGrid1->setCell(1, 2, "3709315,591");
    form.StringGrid1->setCell(0, 3, "P3");
    form.ToolButton6->click();
    EXPECT_EQ(dialogs().lastText(), "'3709315,591' is not a valid floating point value");
    EXPECT_EQ(form.StringGrid2->rowCount(), 4);
    EXPECT_EQ(GridRow(form.StringGrid2, 1).join(","), "P1,3709315.5910,431086.2560");
    EXPECT_EQ(GridRow(form.StringGrid2, 2).join(","), ",,");
    EXPECT_EQ(GridRow(form.StringGrid2, 3).join(","), ",,");
}

// The mean latitude of both "计算" commands is a latitude: a northing typed
// there is refused before anything is shown; ±90° computes.
TEST_F(CompensationFormTest, AMeanLatitudeBeyondNinetyDegreesIsRefused) {
    typeArea();
    // A northing, a value just past 90 and one below -90 are each refused by both commands. The
    // message quotes the text, and EditDs, EditHd and EditA2 keep their earlier values.
    for (const char* latitude : {"5030848.237", "90.0001", "-91"}) {
        form.EditXm->setText(latitude);
        form.Button2->click();
        EXPECT_EQ(dialogs().lastText(),
                  QStringLiteral("平均纬度“%1”超出范围(-90°至90°)。").arg(latitude));
        EXPECT_EQ(form.EditDs->text(), "");
        EXPECT_EQ(form.EditHd->text(), "0");
        form.Button1->click();
        EXPECT_EQ(dialogs().lastText(),
                  QStringLiteral("平均纬度“%1”超出范围(-90°至90°)。").arg(latitude));
        EXPECT_EQ(form.EditA2->text(), "");
    }
    // The bounds are inclusive: 90 and -90 add no message and fill both outputs.
    const std::size_t refusals = dialogs().shown.size();
    for (const char* latitude : {"90", "-90"}) {
        form.EditXm->setText(latitude);
        form.Button2->click();
        form.Button1->click();
        EXPECT_EQ(dialogs().shown.size(), refusals) << latitude;
        EXPECT_TRUE(form.EditDs->text().endsWith("mm")) << latitude;
        EXPECT_FALSE(form.EditA2->text().isEmpty()) << latitude;
    }
}

TEST_F(CompensationFormTest, ImportConvertSaveAndClearBothGrids) {
    const QString in = tempPath("in.txt");
    {
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file holds two CRLF records. The second has a non-ASCII name and only a name and x.
        f.write("P1,3709315.591,31086.256\r\n\xB5\xE3"
                "2,3709000\r\n");
    }
    // The same ellipsoid and points on the meridian: the points come back.
    form.EditA2->setText(form.EditA1->text());
    form.EditB2->setText(form.EditB1->text());
    form.EditYY1->setText("0");
    // Each queued answer is taken by the next file prompt the form opens.
    dialogs().fileAnswers.push_back(in);
    form.ToolButton3->click();
    ASSERT_EQ(form.StringGrid1->rowCount(), 3);
    // The short record imports with "0" in its missing y cell.
    EXPECT_EQ(GridRow(form.StringGrid1, 2).join(","), "点2,3709000,0");
    form.ToolButton6->click();
    EXPECT_EQ(GridRow(form.StringGrid2, 2).join(","), "点2,3709000.0000,0.0000");

    const QString out = tempPath("out.txt");
    dialogs().fileAnswers.push_back(out);
    form.ToolButton7->click();
    // The saved file keeps the imported name bytes and CRLF endings, with every coordinate written
    // to four decimals.
    EXPECT_EQ(FileBytes(out), QByteArray("P1,3709315.5910,31086.2560\r\n\xB5\xE3"
                                         "2,3709000.0000,0.0000\r\n"));

    // ToolButton5 resets both grids to the heading row plus one empty data row, and ToolButton1
    // then appends another row.
    form.ToolButton5->click();
    for (const StringGrid* grid : {form.StringGrid1, form.StringGrid2}) {
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(GridRow(grid, 1).join(","), ",,");
    }
    form.ToolButton1->click();
    EXPECT_EQ(form.StringGrid1->rowCount(), 3);
}

TEST_F(CompensationFormTest, LeftGridBoxKeepsHalfTheWindow) {
    // The window is shown so its layout actually runs on each resize.
    form.show();
    for (const int width : {770, 901, 1200}) {
        form.resize(width, 516);
        // At each of three widths, GroupBox5's width must match what LeftBoxWidth gives for the
        // frame width, and GroupBox6 must keep some width.
        EXPECT_EQ(form.GroupBox5->width(), LeftBoxWidth(form.frameGeometry().width())) << width;
        EXPECT_GT(form.GroupBox6->width(), 0);
    }
}

TEST_F(CompensationFormTest, MainWindowCommandOpensNewWindows) {
    TFormMain main;
    // The N9 menu action and ToolButton24 each open a TFormGCDC under the main window. The test
    // expects two distinct windows, the second visible and not modal.
    QAction* item = main.findChild<QAction*>("N9");
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    main.findChild<QToolButton*>("ToolButton24")->click();
    const QList<TFormGCDC*> windows = main.findChildren<TFormGCDC*>();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_NE(windows[0], windows[1]);
    EXPECT_TRUE(windows[1]->isVisible());
    EXPECT_FALSE(windows[1]->isModal());
}
