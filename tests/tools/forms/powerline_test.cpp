/*
 * Exercises the power-line table window TFormDLXPDB and its settings dialog TFormDLXset through
 * the toolbar buttons: importing field points, opening and saving the comma-separated table, row
 * commands, the main-line distance calculation, the Excel export from a template and the
 * sketch-ratio setting. Each test types rows into the 13-column grid, answers file and message
 * dialogs ahead of time through dialogs(), clicks a button and checks cells, the status text,
 * recorded messages and written bytes. Text files are GBK, built with Gbk, and row 0 of the grid
 * holds the headings. The ratio is read through SketchMaxRatio and is shared by every window, so
 * constructing a new TFormDLXPDB resets it for all.
 */
#include "window_test.h"

#include "core/textfile.h"
#include "office/xlsx.h"
#include "tools/forms/powerline.h"
#include "tools/powerline.h"
#include "ui/stringgrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Turns a UTF-8 literal into the GBK bytes the table files are read and written in.
QByteArray Gbk(const char* utf8) {
    return QByteArray::fromStdString(EncodeGbk(utf8));
}

} // namespace

class PowerLineTest : public WindowTest {
protected:
    // The owner parents the window and any second window a test creates, so all of them go when
    // the fixture ends.
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    TFormDLXPDB* form = new TFormDLXPDB(owner.get());
    StringGrid* grid = form->StringGrid1;

    QStringList row(int r) const { return GridRow(grid, r); }
    // A file of the test's folder holding `bytes`, answered to the next file dialog.
    QString answerFile(const QString& name, const QByteArray& bytes) {
        // Queues the path, so each call answers one more file dialog, in order.
        const QString path = tempPath(name);
        WriteFileBytes(path, bytes);
        dialogs().fileAnswers.push_back(path);
        return path;
    }
    void typeTable(const QList<QStringList>& rows) {
        // Drops every data row and keeps only the heading row before writing rows from grid row 1
        // on.
        grid->setRowCount(1);
        for (int r = 0; r < rows.size(); ++r)
            SetGridRow(grid, r + 1, rows[r]);
    }
};

TEST_F(PowerLineTest, WindowGridToolbarAndStatusBar) {
    EXPECT_EQ(form->objectName(), QStringLiteral("TFormDLXPDB"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("电力线平纵断面编辑表"));
    EXPECT_EQ(form->height(), 387);
    EXPECT_GE(form->width(), 730);
    EXPECT_EQ(form->minimumSize(), form->maximumSize()); // fixed size

    EXPECT_EQ(GridHeadings(grid),
              (QStringList{"点名", "X坐标", "Y坐标", "累距", "间距", "高程", "地面情况", "地上情况",
                           "地物转角", "路线转角", "横断左", "横断右", "备注"}));
    // Design widths are minimums; a column may grow to fit its heading in the current font.
    const int designed[] = {30, 70, 70, 60, 60, 50, 54, 50, 50, 50, 50, 50, 50};
    for (int c = 0; c < 13; ++c)
        EXPECT_GE(grid->columnWidth(c), designed[c]) << c;
    // The heading row plus two empty data rows.
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 20);
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_FALSE(grid->isReadOnly());

    EXPECT_EQ(
        ToolbarTexts(form->ToolBar1),
        (QStringList{"ToolButton1=导入外业数据", "ToolButton2=打开数据", "ToolButton7=添加",
                     "ToolButton8=插入", "ToolButton9=删除", "ToolButton10=清空",
                     "ToolButton3=按主线点坐标计算", "ToolButton4=数据另存",
                     "ToolButton5=生成Excel表", "ToolButton6=生成CAD图表", "ToolButton11=设置"}));
    EXPECT_TRUE(form->ToolButton6->isEnabled());
    EXPECT_EQ(form->statusText(), QString());

    // The layout from the top: grid, toolbar, status bar.
    form->show();
    // QRect::bottom() is top() + height() − 1, so this lets the grid end at or above the toolbar's
    // first pixel line.
    EXPECT_LT(grid->geometry().bottom(), form->ToolBar1->geometry().top() + 1);
    EXPECT_LT(form->ToolBar1->geometry().bottom(), form->StatusBar1->geometry().top() + 1);
}

TEST_F(PowerLineTest, ImportFillsNameCoordinatesAndHeightAndShowsTheFileName) {
    // A stale row with a ground entry, which the import must clear.
    SetGridRow(grid, 1, {"old", "1", "2", "3", "4", "5", "ground"});
    // Fields per line are name, X, Y and an optional height; anything after the fourth is ignored.
    const QString path = answerFile("field.txt", Gbk("A,1,2\r\n线1,3.5,4.25,12.3,extra\r\n"));
    form->ToolButton1->click();
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    EXPECT_EQ(dialogs().fileDialogs.back().title, QStringLiteral("打开坐标数据文件"));
    EXPECT_EQ(dialogs().fileDialogs.back().filter, QStringLiteral("Text files (*.txt)|*.txt"));
    ASSERT_EQ(grid->rowCount(), 3);
    // A missing height is written as "0", while the other columns stay empty.
    EXPECT_EQ(row(1), (QStringList{"A", "1", "2", "", "", "0", "", "", "", "", "", "", ""}));
    EXPECT_EQ(row(2),
              (QStringList{"线1", "3.5", "4.25", "", "", "12.3", "", "", "", "", "", "", ""}));
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(form->statusText(), path);

    // A cancelled dialog only empties the status text.
    form->ToolButton1->click();
    // With no answer queued, the dialog counts as cancelled: the status text is cleared, but the
    // grid keeps "A".
    EXPECT_EQ(form->statusText(), QString());
    EXPECT_EQ(grid->cell(0, 1), QStringLiteral("A"));

    // An empty file leaves one empty data row.
    answerFile("empty.txt", {});
    form->ToolButton1->click();
    // The heading row plus one empty data row.
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(row(1).join(""), QString());
}

TEST_F(PowerLineTest, AFileThatCannotBeReadLeavesTheTableAsItWas) {
    SetGridRow(grid, 1, {"keep", "1", "2"});
    // Import and open must both report a missing file and an unreadable path without touching the
    // grid.
    for (QToolButton* command : {form->ToolButton1, form->ToolButton2}) {
        dialogs().fileAnswers.push_back(tempPath("missing.txt"));
        command->click();
        EXPECT_EQ(dialogs().lastText(), QStringLiteral("File not found"));
        EXPECT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->cell(0, 1), QStringLiteral("keep"));
        // tempPath("") names the test's folder itself; reading a directory gives "I/O error 21".
        dialogs().fileAnswers.push_back(tempPath(""));
        command->click();
        EXPECT_EQ(dialogs().lastText(), QStringLiteral("I/O error 21"));
        EXPECT_EQ(grid->cell(0, 1), QStringLiteral("keep"));
    }
}

TEST_F(PowerLineTest, SavedTableOpensAgainCellForCell) {
    // Leading and trailing spaces, non-ASCII text and an all-empty row must survive a save and an
    // open unchanged.
    const QList<QStringList> rows = {
        {"J1", "3512345.678", "39512345.678", "0", "0", " 12.5", "水田 ", "10kV线", "45.3000",
         "左12°30′", "", "沟", "ZJ1"},
        {"Z2", "", "", "", "", "", "", "", "", "", "", "", ""},
    };
    typeTable(rows);
    const QString path = tempPath("table.txt");
    dialogs().fileAnswers.push_back(path);
    // Save writes each data row as its 13 cells joined by commas, with CRLF after each, and
    // nothing quoted or trimmed.
    form->ToolButton4->click();
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    EXPECT_EQ(dialogs().fileDialogs.back().title, QStringLiteral("坐标数据另存为..."));
    EXPECT_EQ(dialogs().fileDialogs.back().defaultExtension, QStringLiteral("txt"));
    EXPECT_EQ(FileBytes(path), Gbk("J1,3512345.678,39512345.678,0,0, 12.5,水田 ,10kV线,45.3000,"
                                   "左12°30′,,沟,ZJ1\r\nZ2,,,,,,,,,,,,\r\n"));

    auto* other = new TFormDLXPDB(owner.get());
    dialogs().fileAnswers.push_back(path);
    other->ToolButton2->click();
    ASSERT_EQ(other->StringGrid1->rowCount(), 3);
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(GridRow(other->StringGrid1, r + 1), rows[r]);
    EXPECT_EQ(other->statusText(), path);

    // A short line reads "0" for the fields it lacks.
    answerFile("short.txt", Gbk("A,1,2\r\n"));
    // Open fills each missing field with "0", unlike import, which fills only the height.
    other->ToolButton2->click();
    EXPECT_EQ(GridRow(other->StringGrid1, 1),
              (QStringList{"A", "1", "2", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
}

TEST_F(PowerLineTest, ACommaInACellRefusesTheSave) {
    // The comma in the ground cell would split it into two fields when read back.
    typeTable({{"J1", "1", "2", "", "", "", "水田,旱地"}});
    const QString path = answerFile("table.txt", "old");
    // Yes answers the overwrite question for the existing file; the file still holds "old", so it
    // is the comma check that stops the save.
    dialogs().answers.push_back(MessageAnswer::Yes);
    form->ToolButton4->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("第1行第7列含有逗号,无法保存。"));
    EXPECT_EQ(FileBytes(path), QByteArray("old"));
    // The cursor moves to the offending cell, column 6 (the seventh).
    EXPECT_EQ(grid->currentIndex().column(), 6);
}

TEST_F(PowerLineTest, RowCommands) {
    // "删除" on the only data row empties it and keeps it.
    grid->setRowCount(2);
    // With a single data row, delete empties the row instead of removing it, so the grid keeps one
    // data row.
    SetGridRow(grid, 1, {"A", "1"});
    grid->setRow(1);
    form->ToolButton9->click();
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(row(1).join(""), QString());

    typeTable({{"A"}, {"B"}, {"C"}});
    grid->setRow(2);
    form->ToolButton8->click(); // "插入" above B
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(QStringList({grid->cell(0, 1), grid->cell(0, 2), grid->cell(0, 3)}),
              (QStringList{"A", "", "B"}));
    form->ToolButton9->click(); // and "删除" it again
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->cell(0, 2), QStringLiteral("B"));
    form->ToolButton7->click(); // "添加": a new last row, selected
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->row(), 4);
    form->ToolButton10->click(); // "清空"
    // Clear returns to the heading row plus two empty rows, the window's starting layout.
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(row(1).join("") + row(2).join(""), QString());
}

TEST_F(PowerLineTest, DistancesFromTheMainLineAndTheirErrors) {
    // A(0, 0), B(3, 0), C(3, 4): A–C is 5 long, and A–B–C is 3 + 4 = 7.
    typeTable({{"A", "0", "0"}, {"B", "3", "0"}, {"C", "3", "4"}});
    form->ToolButton3->click();
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    // Column 4 is the spacing from the previous point and column 3 the running total; without a ZJ
    // remark, C's total is the straight 5 from A.
    EXPECT_EQ(QStringList({grid->cell(4, 1), grid->cell(4, 2), grid->cell(4, 3)}),
              (QStringList{"0", "2.143", "2.857"}));
    EXPECT_EQ(QStringList({grid->cell(3, 1), grid->cell(3, 2), grid->cell(3, 3)}),
              (QStringList{"0", "2.143", "5"}));
    // With "ZJ" in B's remark column, the distances follow A–B–C: spacings of 3 and 4 and a total
    // of 7.
    grid->setCell(12, 2, QStringLiteral("ZJ"));
    form->ToolButton3->click();
    EXPECT_EQ(QStringList({grid->cell(4, 2), grid->cell(4, 3), grid->cell(3, 3)}),
              (QStringList{"3", "4", "7"}));

    // A bad Y on the third point stops the run with the standard conversion message and selects
    // that cell.
    grid->setCell(2, 3, QStringLiteral("4m"));
    form->ToolButton3->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("'4m' is not a valid floating point value"));
    EXPECT_EQ(grid->currentIndex().row(), 2); // grid row 3
    EXPECT_EQ(grid->currentIndex().column(), 2);

    // Coincident A and B stop the run with "Invalid floating point operation", and no spacing is
    // written.
    typeTable({{"A", "1", "1"}, {"B", "1", "1"}});
    form->ToolButton3->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("Invalid floating point operation"));
    EXPECT_EQ(grid->cell(4, 2), QString());
}

TEST_F(PowerLineTest, ExcelTableWrittenFromTheTemplate) {
    // J1 fills every column; Z2 fills only the first six.
    typeTable({{"J1", "1", "2", "0", "0", "12.5", "水田", "", "", "", "塘", "路", "ZJ1"},
               {"Z2", "1", "5", "3", "3", "13"}});
    const QString path = tempPath("table.xlsx");
    dialogs().fileAnswers.push_back(path);
    form->ToolButton5->click();
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    const FileDialogKind& kind = dialogs().fileDialogs.back();
    EXPECT_EQ(kind.filter, QStringLiteral("Text files (*.xlsx)|*.xlsx"));
    EXPECT_EQ(kind.title, QStringLiteral("坐标数据另存为..."));
    EXPECT_EQ(kind.defaultExtension, QStringLiteral("xlsx"));
    EXPECT_EQ(form->statusText(), QStringLiteral("Excel表生成完毕！"));

    // Sheet cells are addressed (row, column) with data from row 4: name in column 1, height in 4,
    // ground in 5 and the two cross sections in 9 and 10; Z2 lands on row 5.
    const ExcelWorkbook book = ExcelWorkbook::open(path.toStdString());
    const Worksheet& sheet = book.activeSheet();
    EXPECT_EQ(sheet.text(4, 1), "J1");
    EXPECT_EQ(sheet.text(4, 4), "12.5");
    EXPECT_EQ(sheet.text(4, 5), "水田");
    EXPECT_EQ(sheet.text(4, 9), "塘");
    EXPECT_EQ(sheet.text(4, 10), "路");
    EXPECT_EQ(sheet.text(5, 2), "3");
    EXPECT_EQ(sheet.text(5, 4), "13");
    // The last merged range covers column M over both data rows.
    EXPECT_EQ(sheet.mergedRanges().back().reference(), "M4:M5");

    // An existing file is replaced only after Yes.
    dialogs().fileAnswers.push_back(path);
    // The path now exists; No leaves its bytes untouched even though the table changed.
    dialogs().answers.push_back(MessageAnswer::No);
    const QByteArray before = FileBytes(path);
    grid->setCell(0, 1, QStringLiteral("changed"));
    form->ToolButton5->click();
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("文件已存在,覆盖吗?"));
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(PowerLineTest, AMissingTemplateIsNamedAndNothingIsSaved) {
    typeTable({{"J1", "1", "2"}});
    // templateFile is a public member, pointed here at a file that does not exist in the test
    // folder.
    form->templateFile = tempPath("PDMbook.xltx");
    const QString path = tempPath("table.xlsx");
    dialogs().fileAnswers.push_back(path);
    form->ToolButton5->click();
    // Exactly one message, an error naming the template path; no output file is created, and the
    // success text is not shown.
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(dialogs().lastText().contains(form->templateFile))
        << dialogs().lastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_NE(form->statusText(), QStringLiteral("Excel表生成完毕！"));

    // A file that is not a workbook is named the same way.
    WriteFileBytes(form->templateFile, "PK not really");
    // A file that starts with "PK" but is not a workbook is reported the same way.
    dialogs().fileAnswers.push_back(path);
    form->ToolButton5->click();
    EXPECT_TRUE(dialogs().lastText().contains(form->templateFile))
        << dialogs().lastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(PowerLineTest, SettingsDialogSetsTheRatioForEveryWindowAtOnce) {
    // The ratio starts at 10 because constructing the fixture window set it.
    EXPECT_EQ(SketchMaxRatio(), 10);
    QStringList seen;
    // click() does not return while the modal dialog is open, so the checks run from a zero timer
    // that fires inside the dialog's loop and then closes it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFormDLXset*>(QApplication::activeModalWidget());
        if (!dialog) {
            seen << "no modal dialog";
            return;
        }
        // Title, label text, the ratio shown, whether Edit1 takes typing, and the slider range.
        seen << dialog->windowTitle() << dialog->Label1->text() << dialog->Edit1->text();
        seen << (dialog->Edit1->isEnabled() ? "enabled" : "disabled");
        seen << QString::number(dialog->TrackBar1->minimum()) + ".." +
                    QString::number(dialog->TrackBar1->maximum());
        dialog->TrackBar1->setValue(37); // every move takes effect at once
        seen << dialog->Edit1->text() << QString::number(SketchMaxRatio());
        dialog->close();
    });
    form->ToolButton11->click();
    EXPECT_EQ(seen, (QStringList{"电力线平纵断面设置", "草图最大横纵比", "10", "disabled", "1..50",
                                 "37", "37"}));
    // The dialog is deleted on close, so none remains among the window's children.
    EXPECT_TRUE(form->findChildren<TFormDLXset*>().isEmpty()); // freed when closed
    EXPECT_EQ(SketchMaxRatio(), 37);

    // The next dialog starts where the last one left the ratio; a new
    // power-line window sets it back to 10 for all.
    TFormDLXset again(form);
    // A dialog built directly reads the current ratio into both its slider and its edit.
    EXPECT_GE(again.width(), 263);
    EXPECT_GE(again.height(), 113);
    EXPECT_EQ(again.TrackBar1->value(), 37);
    EXPECT_EQ(again.Edit1->text(), QStringLiteral("37"));
    // Constructing a window resets the shared ratio to 10.
    new TFormDLXPDB(owner.get());
    EXPECT_EQ(SketchMaxRatio(), 10);
}
