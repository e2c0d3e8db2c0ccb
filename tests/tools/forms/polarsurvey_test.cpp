/*
 * Exercises the polar-survey window TFormJZBCL through its own widgets: the station edits
 * Edit1–Edit8, the three mode combo boxes, the point grid and the toolbar buttons, with file and
 * message dialogs answered ahead of time and recorded by dialogs(). Each test builds a fresh
 * window under an owning QWidget, types values as a user would, clicks a command and then checks
 * grid cells, edits, recorded message texts, written file bytes or the settings file. Mode changes
 * go through Choose, so the window's change handlers run before anything reads the headings or the
 * backsight edits. Destroying the owner destroys the window, which is when it writes its settings
 * section, so the settings tests reset the owner before reading the file.
 */
#include "window_test.h"

#include "app/mainwindow.h"
#include "core/textfile.h"
#include "tools/forms/polarsurvey.h"
#include "ui/stringgrid.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Collects the horizontal header texts, so a test can see how the mode combo boxes relabel the
// distance and vertical columns.
QStringList Headings(const StringGrid* grid) {
    QStringList texts;
    for (int c = 0; c < grid->colCount(); ++c)
        texts << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return texts;
}

// Turns a UTF-8 literal into GBK bytes with EncodeGbk, the encoding the record and Cass files are
// written and compared in.
QByteArray Gbk(const char* utf8) {
    return QByteArray::fromStdString(EncodeGbk(utf8));
}

// Picks an item as the user does (the change handler runs).
void Choose(QComboBox* combo, int index) {
    // Qt emits activated only for a user's pick, never for setCurrentIndex, so the signal is
    // raised by hand; the index is set first so the handler already sees the new item.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

class PolarSurveyTest : public WindowTest {
protected:
    // The owner parents the window, so resetting it destroys the window; tests that reload
    // settings reset and recreate both.
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    TFormJZBCL* form = new TFormJZBCL(owner.get());
    // Cached once: after a test replaces form, grid still refers to the first window's grid, so
    // such tests read form->StringGrid1 instead.
    StringGrid* grid = form->StringGrid1;

    // Reads the eight edits in order; the computations below show Edit1, Edit2 and Edit5 as
    // station X, Y and H, Edit3 and Edit4 as the backsight point, Edit6 as the bearing, Edit7 as
    // the instrument height and Edit8 as the backsight circle reading.
    QStringList stationBlock() const {
        QStringList texts;
        for (const QLineEdit* e : {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5,
                                   form->Edit6, form->Edit7, form->Edit8})
            texts << e->text();
        return texts;
    }
    // Fills edits from Edit1 up to texts.size() and leaves the later ones as they were, which
    // several tests rely on; texts must hold at most eight entries.
    void typeStation(const QStringList& texts) {
        QLineEdit* const edits[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4,
                                    form->Edit5, form->Edit6, form->Edit7, form->Edit8};
        for (int i = 0; i < texts.size(); ++i)
            edits[i]->setText(texts[i]);
    }
    // Grows the grid when row lies past its end but never shrinks it; cells past cells.size() keep
    // their old text. setCell takes the column first, then the row.
    void typeRow(int row, const QStringList& cells) {
        if (grid->rowCount() <= row) grid->setRowCount(row + 1);
        for (int c = 0; c < cells.size(); ++c)
            grid->setCell(c, row, cells[c]);
    }
    // Columns 6 to 8 hold the X, Y and H that the calculate button writes.
    QStringList results(int row) const { return GridRow(grid, row).mid(6); }
    // Edit3, Edit4 shown and Edit6 enabled.
    QList<bool> orientationState() const {
        // Bearing mode (ComboBox3 index 0) gives {false, false, true}; backsight-point mode flips
        // all three. isVisibleTo answers the same whether or not the window is shown.
        return {form->Edit3->isVisibleTo(form), form->Edit4->isVisibleTo(form),
                form->Edit6->isEnabled()};
    }
};

TEST_F(PolarSurveyTest, WindowAndItsControls) {
    EXPECT_EQ(form->objectName(), QStringLiteral("TFormJZBCL"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("极坐标测量计算"));
    // The designer's 590 pixels, or what every column needs in this font, and no wider.
    EXPECT_EQ(form->height(), 431);
    EXPECT_GE(form->width(), 590);
    EXPECT_EQ(form->maximumWidth(), form->width());
    const auto items = [](const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    EXPECT_EQ(items(form->ComboBox1),
              (QStringList{"水平距(全站仪)", "斜距(半站仪)", "视距(经纬仪)"}));
    EXPECT_EQ(items(form->ComboBox2),
              (QStringList{"垂直距(全站仪)", "垂直角(全站仪/半站仪)", "天顶角(经纬仪)"}));
    EXPECT_EQ(items(form->ComboBox3), (QStringList{"后视方位角", "后视点坐标"}));
    for (const QComboBox* combo : {form->ComboBox1, form->ComboBox2, form->ComboBox3})
        EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(stationBlock(), (QStringList{"", "", "", "", "", "", "", "0.0000"}));
    EXPECT_EQ(Headings(grid), (QStringList{"点号", "编码", "水平角(dms)", "水平距(m)", "垂直距(m)",
                                           "棱镜高(m)", "纵坐标X", "横坐标Y", "高程H"}));
    // Row 0 holds the headings and data starts at row 1, so two rows mean one empty data row.
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_FALSE(grid->isReadOnly());
    EXPECT_GE(grid->columnWidth(0), 32); // wider where a point name needs it
    EXPECT_EQ(grid->columnWidth(1), 32);
    EXPECT_GE(grid->columnWidth(5), 69);
    form->show();
    QCoreApplication::processEvents();
    EXPECT_GE(grid->width(), grid->sizeHint().width()); // no column behind the scroll bar
    // A change of mode moves no column.
    const int distanceWidth = grid->columnWidth(PolarColumn::Distance);
    const int verticalWidth = grid->columnWidth(PolarColumn::Vertical);
    // Each pass sets both combo boxes to the same index and calls the handlers directly; the order
    // 1, 2, 0 ends back at the defaults.
    for (int mode : {1, 2, 0}) {
        form->ComboBox1->setCurrentIndex(mode);
        form->ComboBox1Change();
        form->ComboBox2->setCurrentIndex(mode);
        form->ComboBox2Change();
        EXPECT_EQ(grid->columnWidth(PolarColumn::Distance), distanceWidth) << mode;
        EXPECT_EQ(grid->columnWidth(PolarColumn::Vertical), verticalWidth) << mode;
    }
    // Only actions backed by a QToolButton are listed, each as object name, a space, then the
    // text, so the padding spaces in texts such as " 追加 " belong to the button text.
    QStringList buttons;
    for (QAction* action : form->ToolBar1->actions())
        if (auto* b = qobject_cast<QToolButton*>(form->ToolBar1->widgetForAction(action)))
            buttons << b->objectName() + " " + b->text();
    EXPECT_EQ(buttons,
              (QStringList{"ToolButton1  追加 ", "ToolButton2  插入 ", "ToolButton3 记录导入",
                           "ToolButton4  删除 ", "ToolButton5  清空 ", "ToolButton6 记录另存",
                           "ToolButton7 计算", "ToolButton8 另存为Cass格式"}));
    for (const char* name :
         {"ComboBox1", "ComboBox2", "ComboBox3", "Edit1", "Edit8", "StringGrid1", "ToolBar1"})
        EXPECT_NE(form->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    // By default the window is in bearing mode: the backsight X/Y edits are hidden and the bearing
    // edit takes input.
    EXPECT_EQ(orientationState(), (QList<bool>{false, false, true}));
}

TEST_F(PolarSurveyTest, ModesRelabelTheColumnsAndSwitchTheBacksightEdits) {
    // Index 1 of ComboBox1 with index 2 of ComboBox2 gives slope-distance and zenith-angle
    // headings.
    Choose(form->ComboBox1, 1);
    Choose(form->ComboBox2, 2);
    EXPECT_EQ(Headings(grid).mid(3, 2), (QStringList{"斜距(m)", "天顶角(dms)"}));
    Choose(form->ComboBox1, 2);
    Choose(form->ComboBox2, 1);
    EXPECT_EQ(Headings(grid).mid(3, 2), (QStringList{"(视距m)", "垂直角(dms)"}));
    // Switching to the backsight point shows its X/Y edits and disables the bearing; switching
    // back restores the default state.
    Choose(form->ComboBox3, 1);
    EXPECT_EQ(orientationState(), (QList<bool>{true, true, false}));
    Choose(form->ComboBox3, 0);
    EXPECT_EQ(orientationState(), (QList<bool>{false, false, true}));
}

TEST_F(PolarSurveyTest, ComputesEveryRow) {
    // Station X 1000, Y 2000, H 50, bearing 30°, instrument height 1.5, backsight reading 0;
    // bearing mode needs no backsight point.
    typeStation({"1000", "2000", "", "", "50", "30.0000", "1.5", "0.0000"});
    // Circle reading 60°, horizontal distance 100, vertical distance 2, prism 1.5.
    typeRow(1, {"P1", "房角", "60.0000", "100", "2", "1.5"});
    typeRow(2, {"P2", "", "60.0000", "100", "", "1.5"});
    form->ToolButton7->click();
    // Azimuth 30 + 60 − 0 = 90°, so X = 1000 + 100·cos 90° = 1000 and Y = 2000 + 100·sin 90° =
    // 2100; H = 50 + 1.5 + 2 − 1.5 = 52.
    EXPECT_EQ(results(1), (QStringList{"1000.000", "2100.000", "52.000"}));
    // An empty vertical cell counts as zero, so P2 stays at the station height 50.
    EXPECT_EQ(results(2), (QStringList{"1000.000", "2100.000", "50.000"}));
    Choose(form->ComboBox2, 1); // vertical angle 0
    typeRow(1, {"P1", "房角", "60.0000", "100", "0.0000", "1.5"});
    form->ToolButton7->click();
    // A vertical angle of 0 gives no height difference, so H falls back to 50.
    EXPECT_EQ(results(1), (QStringList{"1000.000", "2100.000", "50.000"}));
    Choose(form->ComboBox2, 2); // zenith 90
    typeRow(1, {"P1", "房角", "60.0000", "100", "90.0000", "1.5"});
    // Row 2 carries a bare "90" with no minutes; the empty dialog list checked at the end shows it
    // is accepted.
    typeRow(2, {"P2", "", "60.0000", "100", "90", "1.5"});
    form->ToolButton7->click();
    EXPECT_EQ(results(1), (QStringList{"1000.000", "2100.000", "50.000"}));

    // Slope distance, vertical angle 30°.
    typeStation({"0", "0", "", "", "0", "0.0000", "0", "0.0000"});
    Choose(form->ComboBox1, 1);
    Choose(form->ComboBox2, 1);
    // Both rows are the same, and only row 1 is checked.
    typeRow(1, {"P1", "", "0.0000", "100", "30.0000", "0"});
    typeRow(2, {"P2", "", "0.0000", "100", "30.0000", "0"});
    form->ToolButton7->click();
    // 100·cos 30° = 86.603 horizontal and 100·sin 30° = 50 height; azimuth 0 puts the whole
    // horizontal distance on X.
    EXPECT_EQ(results(1), (QStringList{"86.603", "0.000", "50.000"}));

    // The wrap: bearing 10°, backsight reading 350°, circle reading 0: 20°.
    Choose(form->ComboBox1, 0);
    Choose(form->ComboBox2, 0);
    typeStation({"0", "0", "", "", "0", "10.0000", "0", "350.0000"});
    typeRow(1, {"P1", "", "0.0000", "100", "0", "0"});
    form->ToolButton7->click();
    // 10 + 0 − 350 = −340, and adding 360 gives 20°; X = 100·cos 20° = 93.969, Y = 100·sin 20° =
    // 34.202.
    EXPECT_EQ(results(1), (QStringList{"93.969", "34.202", "0.000"}));
    // No message was shown at any step of this test, so the blank and bare cells above were all
    // accepted.
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
}

TEST_F(PolarSurveyTest, TheBacksightPointOverwritesTheDisabledBearing) {
    Choose(form->ComboBox3, 1);
    // Station (100, 100) and backsight (100, 200): the backsight lies along +Y, so the computed
    // bearing is 90°, replacing the typed 12.3456 in the disabled Edit6.
    typeStation({"100", "100", "100", "200", "0", "12.3456", "0", "0.0000"});
    typeRow(1, {"P1", "", "90.0000", "10", "0", "0"});
    form->ToolButton7->click();
    EXPECT_FALSE(form->Edit6->isEnabled());
    EXPECT_EQ(form->Edit6->text(), QStringLiteral("90.000000"));
    // Azimuth 90 + 90 − 0 = 180°, so the point lies 10 back along X, at (90, 100).
    EXPECT_EQ(results(1), (QStringList{"90.000", "100.000", "0.000"}));

    // Coincident with the station: the error box, nothing written.
    typeStation({"100", "100", "100", "100", "0", "12.3456"});
    // A marker in the X result cell shows whether the run wrote anything.
    grid->setCell(6, 1, QStringLiteral("old"));
    form->ToolButton7->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("Invalid floating point operation"));
    // The bearing is overwritten only when it can be computed; coincident points leave 12.3456 in
    // place.
    EXPECT_EQ(form->Edit6->text(), QStringLiteral("12.3456"));
    EXPECT_EQ(grid->cell(6, 1), QStringLiteral("old"));
}

TEST_F(PolarSurveyTest, BadCellsEndTheRunWithTheRowsBeforeWritten) {
    typeStation({"0", "0", "", "", "0", "0", "0", "0"});
    typeRow(1, {"P1", "", "0", "10", "0", "0"});
    // The distance holds a letter O, so parsing fails on row 2.
    typeRow(2, {"P2", "", "0", "1O", "0", "0"});
    typeRow(3, {"P3", "", "0", "10", "0", "0"});
    form->ToolButton7->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("'1O' is not a valid floating point value"));
    // Rows are computed in order and the run stops at the first bad cell: row 1 is written, while
    // rows 2 and 3 stay empty.
    EXPECT_EQ(results(1), (QStringList{"10.000", "0.000", "0.000"}));
    EXPECT_EQ(results(2), (QStringList{"", "", ""}));
    EXPECT_EQ(results(3), (QStringList{"", "", ""}));

    // A vertical sight with a horizontal distance names its row.
    Choose(form->ComboBox2, 2);
    // In zenith mode, row 1's "0" is a zenith angle of 0, a vertical sight, so the message names
    // row 1.
    typeRow(2, {"P2", "", "0", "10", "90", "0"});
    typeRow(3, {"P3", "", "0", "10", "", "0"});
    form->ToolButton7->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("第1行的视线竖直,水平距无法算出高差。"));

    // A bad station edit: nothing is written.
    form->Edit7->setText(QStringLiteral("1,5"));
    // Station edits are parsed before any row, so a bad instrument height leaves the marker in
    // place.
    grid->setCell(6, 1, QStringLiteral("old"));
    form->ToolButton7->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("'1,5' is not a valid floating point value"));
    EXPECT_EQ(grid->cell(6, 1), QStringLiteral("old"));

    // Stadia with a vertical distance is refused before Edit6 or a row is touched.
    form->Edit7->setText(QString());
    // Stadia (ComboBox1 index 2), vertical distance (ComboBox2 index 0) and backsight point
    // (ComboBox3 index 1).
    Choose(form->ComboBox1, 2);
    Choose(form->ComboBox2, 0);
    Choose(form->ComboBox3, 1);
    // Only the first four edits change; Edit6 keeps the "0" typed earlier, which shows that no
    // bearing was computed from the backsight point.
    typeStation({"0", "0", "5", "5"});
    form->ToolButton7->click();
    EXPECT_EQ(dialogs().lastText(),
              QStringLiteral("视距不能用垂直距归算为水平距,请把竖角方式选为垂直角或天顶角。"));
    EXPECT_EQ(form->Edit6->text(), QStringLiteral("0"));
    EXPECT_EQ(grid->cell(6, 1), QStringLiteral("old"));
}

TEST_F(PolarSurveyTest, RowCommandsFillThePrismHeightAndALevelSight) {
    typeRow(1, {"P1", "", "1", "2", "3", "1.8"});
    // Append adds a row at the end, selects it and carries the prism height 1.8 over.
    form->ToolButton1->click();
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(GridRow(grid, 2), (QStringList{"", "", "", "", "", "1.8", "", "", ""}));
    Choose(form->ComboBox2, 1);
    grid->setRow(1);
    // Insert puts a new row at the current row and pushes P1 down; after the switch to ComboBox2
    // index 1, it also fills column 4 with "90.0000".
    form->ToolButton2->click();
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(GridRow(grid, 1), (QStringList{"", "", "", "", "90.0000", "1.8", "", "", ""}));
    EXPECT_EQ(GridRow(grid, 2).first(), QStringLiteral("P1"));
    // Delete removes the selected new row, so P1 returns to row 1.
    form->ToolButton4->click();
    EXPECT_EQ(GridRow(grid, 1).first(), QStringLiteral("P1"));
    // Clear goes back to the heading row plus one empty data row.
    form->ToolButton5->click();
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(GridRow(grid, 1), QStringList(9, QString()));
}

TEST_F(PolarSurveyTest, RecordImportSwitchesTheModesAndFillsEverything) {
    const QString path = tempPath(QStringLiteral("record.txt"));
    WriteFileBytes(path, Gbk("斜距(半站仪),垂直角(全站仪/半站仪),后视点坐标\r\n"
                             "100,200,45.3000,后视点坐标\r\n"
                             "1,2,3,1.5\r\n"
                             "P1,房角,10.2030,55.5,1.2030,1.8\r\n"
                             "P2,,20,30,0,1.8\r\n"));
    // A stale row 3 with results, which the import must drop.
    typeRow(3, {"old", "", "", "", "", "", "1", "2", "3"});
    dialogs().fileAnswers = {path};
    form->ToolButton3->click();
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    EXPECT_EQ(dialogs().fileDialogs.back().title, QStringLiteral("打开坐标数据文件"));
    EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form->ComboBox2->currentIndex(), 1);
    EXPECT_EQ(form->ComboBox3->currentIndex(), 1);
    EXPECT_EQ(Headings(grid).mid(3, 2), (QStringList{"斜距(m)", "垂直角(dms)"}));
    EXPECT_EQ(orientationState(), (QList<bool>{true, true, false}));
    EXPECT_EQ(stationBlock(),
              (QStringList{"1", "2", "100", "200", "3", "45.3000", "1.5", "0.0000"}));
    // The row count comes from the file: the heading row plus two points, with the old row 3 gone.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(GridRow(grid, 1),
              (QStringList{"P1", "房角", "10.2030", "55.5", "1.2030", "1.8", "", "", ""}));
    EXPECT_EQ(GridRow(grid, 2), (QStringList{"P2", "", "20", "30", "0", "1.8", "", "", ""}));
    EXPECT_EQ(grid->row(), 2);

    // Mode texts that match no item leave their lists as they are.
    WriteFileBytes(path, Gbk("水平距,天顶角(经纬仪),\r\n"));
    // Only "天顶角(经纬仪)" matches an item exactly; "水平距" is only the start of an item, and the empty
    // third text matches none. With no station or point lines, the edits return to their defaults
    // and one empty data row remains.
    dialogs().fileAnswers = {path};
    form->ToolButton3->click();
    EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form->ComboBox2->currentIndex(), 2);
    EXPECT_EQ(form->ComboBox3->currentIndex(), 1);
    EXPECT_EQ(stationBlock(), (QStringList{"", "", "", "", "", "", "", "0.0000"}));
    EXPECT_EQ(grid->rowCount(), 2);
}

TEST_F(PolarSurveyTest, AnImportThatFailsChangesNothing) {
    typeStation({"1", "2", "3", "4", "5", "6", "7", "8"});
    typeRow(1, {"P1", "", "1", "2", "3", "4", "5", "6", "7"});
    // A directory with a .txt name gives a second kind of read failure next to the missing file.
    QDir(tempPath({})).mkdir(QStringLiteral("folder.txt"));
    for (const QString& name :
         {tempPath(QStringLiteral("missing.txt")), tempPath(QStringLiteral("folder.txt"))}) {
        dialogs().fileAnswers = {name};
        form->ToolButton3->click();
        EXPECT_FALSE(dialogs().lastText().isEmpty());
        EXPECT_EQ(stationBlock(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
        EXPECT_EQ(GridRow(grid, 1), (QStringList{"P1", "", "1", "2", "3", "4", "5", "6", "7"}));
        // ComboBox3 staying at 0 shows that no mode was switched by a failed read.
        EXPECT_EQ(form->ComboBox3->currentIndex(), 0);
    }
    // The first message, from the missing file.
    EXPECT_EQ(dialogs().texts().first(), QStringLiteral("File not found"));
    dialogs().fileAnswers = {}; // cancelled
    form->ToolButton3->click();
    // A cancelled import leaves the grid alone.
    EXPECT_EQ(GridRow(grid, 1).first(), QStringLiteral("P1"));
}

TEST_F(PolarSurveyTest, RecordSavedAndLoadedAgainRestoresAllButResults) {
    Choose(form->ComboBox1, 2);
    Choose(form->ComboBox2, 2);
    Choose(form->ComboBox3, 1);
    // Station X and Y, backsight point (100, 200), station H 45.6, typed bearing 12.3456,
    // instrument height 1.45 and backsight reading 1.0000.
    typeStation({"3512345.678", "39512345.6", "100", "200", "45.6", "12.3456", "1.45", "1.0000"});
    typeRow(1, {"K1", "电杆", "10.0000", "50", "88.3000", "1.8"});
    typeRow(2, {"K2", "", "20.0000", "60", "91.0000", "1.8"});
    // In backsight-point mode, the computation replaces Edit6 with the bearing toward (100, 200);
    // the record below holds that value, not 12.3456.
    form->ToolButton7->click();
    ASSERT_FALSE(grid->cell(6, 2).isEmpty());
    const QString path = tempPath(QStringLiteral("saved.txt"));
    dialogs().fileAnswers = {path};
    form->ToolButton6->click();
    EXPECT_EQ(dialogs().fileDialogs.back().title, QStringLiteral("坐标数据另存为..."));
    // Point lines keep only the six typed columns; results are not saved.
    EXPECT_EQ(FileBytes(path), Gbk("视距(经纬仪),天顶角(经纬仪),后视点坐标\r\n"
                                   "100,200,264.551313,后视点坐标\r\n"
                                   "3512345.678,39512345.6,45.6,1.45\r\n"
                                   "K1,电杆,10.0000,50,88.3000,1.8\r\n"
                                   "K2,,20.0000,60,91.0000,1.8\r\n"));
    // Taken after the save, so it holds the computed bearing.
    const QStringList block = stationBlock();

    // A second window under the same owner reads the record back.
    TFormJZBCL* other = new TFormJZBCL(owner.get());
    dialogs().fileAnswers = {path};
    other->ToolButton3->click();
    EXPECT_EQ(other->ComboBox1->currentIndex(), 2);
    EXPECT_EQ(other->ComboBox2->currentIndex(), 2);
    EXPECT_EQ(other->ComboBox3->currentIndex(), 1);
    QStringList expected = block;
    expected[7] = QStringLiteral("0.0000"); // the backsight reading is not recorded
    QStringList loaded;
    for (const QLineEdit* e : {other->Edit1, other->Edit2, other->Edit3, other->Edit4, other->Edit5,
                               other->Edit6, other->Edit7, other->Edit8})
        loaded << e->text();
    EXPECT_EQ(loaded, expected);
    // Rows come back with the six typed cells and empty result cells.
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(GridRow(other->StringGrid1, r),
                  GridRow(grid, r).mid(0, 6) + QStringList(3, QString()));

    // An existing file: No writes nothing.
    dialogs().fileAnswers = {path};
    // The path now exists, so the save asks to overwrite; No keeps the old bytes even though row 1
    // changed.
    dialogs().answers = {MessageAnswer::No};
    grid->setCell(0, 1, QStringLiteral("changed"));
    form->ToolButton6->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("文件已存在,覆盖吗?"));
    EXPECT_TRUE(FileBytes(path).contains("K1,"));
}

TEST_F(PolarSurveyTest, CassExportWritesNameCodeYXH) {
    typeStation({"1000", "2000", "", "", "50", "30.0000", "1.5", "0.0000"});
    typeRow(1, {"P1", "房角", "60.0000", "100", "2", "1.5"});
    form->ToolButton7->click();
    const QString path = tempPath(QStringLiteral("points.dat"));
    dialogs().fileAnswers = {path};
    form->ToolButton8->click();
    EXPECT_EQ(dialogs().fileDialogs.back().title, QStringLiteral("另存为cass50坐标数据文件..."));
    EXPECT_EQ(dialogs().fileDialogs.back().defaultExtension, QStringLiteral("dat"));
    // Fields are name, code, Y, X, H: Y (2100.000) is written before X (1000.000), each with three
    // decimals.
    EXPECT_EQ(FileBytes(path), Gbk("P1,房角,2100.000,1000.000,52.000\r\n"));
}

TEST_F(PolarSurveyTest, SettingsComeBackInTheNextWindow) {
    Choose(form->ComboBox1, 1);
    Choose(form->ComboBox2, 2);
    Choose(form->ComboBox3, 1);
    typeStation({"1", "2", "3", "4", "5", "6", "7", "8"});
    owner.reset(); // destroys the window: it writes its section
    const QString ini = QString::fromUtf8(FileBytes(settingsPath()));
    // The combo keys hold the three indexes, and the other values equal the typed digits of Edit1
    // to Edit7 minus Edit8, which comes back as 0.0000 below.
    for (const char* line : {"[JZBCL]", "CJFS=1", "SJFS=2", "DXFS=1", "hsX=3", "hsY=4", "hsANG=6",
                             "czX=1", "czY=2", "czH=5", "yqH=7"})
        EXPECT_TRUE(ini.contains(QString::fromUtf8(line))) << line << "\n" << ini.toStdString();

    owner = std::make_unique<QWidget>();
    // The settings are applied by the time the constructor returns, including the relabelled
    // headings and the backsight-point state.
    form = new TFormJZBCL(owner.get());
    EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form->ComboBox2->currentIndex(), 2);
    EXPECT_EQ(form->ComboBox3->currentIndex(), 1);
    EXPECT_EQ(stationBlock(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "0.0000"}));
    EXPECT_EQ(Headings(form->StringGrid1).mid(3, 2), (QStringList{"斜距(m)", "天顶角(dms)"}));
    EXPECT_EQ(orientationState(), (QList<bool>{true, true, false}));
}

TEST_F(PolarSurveyTest, UnreadableSettingsGiveTheDefaults) {
    owner.reset();
    // "true", index 3 (past the last item) and −1 all fall back to index 0, while a station value
    // that parses is still used; Edit3 has no key here, so it stays empty.
    WriteFileBytes(settingsPath(), "[JZBCL]\r\nCJFS=true\r\nSJFS=3\r\nDXFS=-1\r\nczX=12.5\r\n");
    owner = std::make_unique<QWidget>();
    form = new TFormJZBCL(owner.get());
    for (const QComboBox* combo : {form->ComboBox1, form->ComboBox2, form->ComboBox3})
        EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("12.5"));
    EXPECT_EQ(form->Edit3->text(), QString());
}

TEST_F(PolarSurveyTest, WithTwoWindowsTheFirstOpenedKeepsItsSettings) {
    // Destroying the fixture window first gets its own settings write done before the two windows
    // under test.
    owner.reset();
    {
        TFormMain main;
        // The same command opened twice yields two polar-survey windows.
        auto* first = dynamic_cast<TFormJZBCL*>(main.openCommand("jzbCLJS"));
        auto* second = dynamic_cast<TFormJZBCL*>(main.openCommand("jzbCLJS"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first->Edit1->setText(QStringLiteral("first"));
        Choose(first->ComboBox1, 2);
        second->Edit1->setText(QStringLiteral("second"));
        Choose(second->ComboBox1, 1);
    }
    owner = std::make_unique<QWidget>();
    form = new TFormJZBCL(owner.get());
    // Both windows changed Edit1 and ComboBox1; the values read back are those of the window
    // opened first.
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("first"));
    EXPECT_EQ(form->ComboBox1->currentIndex(), 2);
}
