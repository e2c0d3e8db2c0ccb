/*
 * Tests the panels that wrap a StringGrid with row-command buttons: toolbars built from a
 * row-command variant, the GridButtons builder, the row commands themselves, importing and saving
 * through the scripted file dialogs, the ellipsoid selector and the half-width rule for a left
 * box. Every widget is parented to the fixture's window. File and message answers are queued on
 * dialogs() before the click that consumes them, and the results are read back from
 * dialogs().shown, from the grids and from files in the temp folder.
 */
#include "window_test.h"

#include "conversion/compensation.h"
#include "conversion/gauss.h"
#include "conversion/sevenparameters.h"
#include "core/errors.h"
#include "tools/cadpoints.h"
#include "ui/ellipsoidselector.h"
#include "ui/filedialogs.h"
#include "ui/gridpanel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// A heading column and two coordinate columns, each with its width; an output grid in OutputSpec
// has the same shape.
StringGridSpec InputSpec() {
    return {.name = "StringGrid1",
            .columns = {{"点号", 40}, {"纬度B(dms)", 100}, {"经度L(dms)", 100}}};
}

StringGridSpec OutputSpec() {
    return {.name = "StringGrid2",
            .columns = {{"点号", 40}, {"纵坐标x(m)", 100}, {"横坐标y(m)", 100}}};
}

} // namespace

class GridPanelTest : public WindowTest {
protected:
    QWidget window;
};

// Object names belong to the command, not to its position: Import keeps ToolButton3 even when it
// is listed first. firstButton shifts the whole numbering, so with 8 the fifth button, Clear,
// becomes ToolButton12. A rows variant without Append leaves appendButton null, and captions come
// from the variant, padded or not.
TEST_F(GridPanelTest, RowToolbarButtonsFromTheVariant) {
    PointGridPanel gauss("地理坐标(B,L)", InputSpec(),
                         {.rows = kGaussRows, .import = kGaussPointReader}, &window);
    EXPECT_EQ(gauss.title(), "地理坐标(B,L)");
    EXPECT_EQ(ToolbarTexts(gauss.toolBar),
              (QStringList{"ToolButton1= 追加 ", "ToolButton2= 插入 ", "ToolButton3=文件导入",
                           "ToolButton4= 删除 ", "ToolButton5= 清空 "}));
    EXPECT_EQ(gauss.toolBar->toolButtonStyle(), Qt::ToolButtonTextOnly);
    PointGridPanel common("公共点坐标", InputSpec(),
                          {.rows = kBetweenEllipsoidCommonPointRows, .firstButton = 8}, &window);
    EXPECT_EQ(common.clearButton->objectName(), "ToolButton12");
    PointGridPanel surface("原椭球坐标数据", InputSpec(),
                           {.rows = kCompensationSurfaceRows,
                            .import = kCompensationSurfacePointReader,
                            .buttons = {RowCommand::Import, RowCommand::Append, RowCommand::Insert,
                                        RowCommand::Delete, RowCommand::Clear}},
                           &window);
    EXPECT_EQ(ToolbarTexts(surface.toolBar).mid(0, 2),
              (QStringList{"ToolButton3=文件导入", "ToolButton1= 追加记录"}));
    PointGridPanel list("", {.columns = {{"点号", 80}}, .rowCount = 1, .fixedHeading = false},
                        {.rows = kAutoCadPointRows}, &window);
    EXPECT_EQ(list.appendButton, nullptr);
    EXPECT_EQ(ToolbarTexts(list.toolBar), (QStringList{"ToolButton4=删除", "ToolButton5=清空"}));
}

TEST_F(GridPanelTest, TheWindowsButtonsStandAmongTheRowCommands) {
    // A toolbar of the window's own: row commands named by the window between
    // its own buttons, a failing handler ending in the error box.
    StringGrid grid({.columns = {{"点号", 80}}}, &window);
    QToolBar bar(&window);
    QToolButton* save = nullptr;
    QToolButton* append = nullptr;
    QToolButton* fails = nullptr;
    int saves = 0;
    // GridButtons fills the pointer in each entry with the button it creates. An empty caption
    // drops that command's button, and a bare RowCommand keeps its default name and caption, as
    // Clear does with ToolButton5.
    new GridButtons(
        &grid, &bar,
        {.rows = {.captions = {.append = "添加", .import = ""}},
         .buttons = {{save, "ToolButton7", "数据另存", [&] { ++saves; }},
                     {append, "ToolButton9", RowCommand::Append},
                     RowCommand::Import, // no caption: no button
                     RowCommand::Clear,
                     {fails, "ToolButton2", "计算", [] { throw AppError("计算失败"); }}}});
    EXPECT_EQ(ToolbarTexts(&bar), (QStringList{"ToolButton7=数据另存", "ToolButton9=添加",
                                               "ToolButton5= 清空 ", "ToolButton2=计算"}));
    save->click();
    EXPECT_EQ(saves, 1);
    append->click();
    // Append takes the grid from its starting two rows to three.
    EXPECT_EQ(grid.rowCount(), 3);
    fails->click();
    // The handler's AppError is caught by the button's error wrapper, and its text ends up in the
    // error box instead of escaping the click.
    EXPECT_EQ(dialogs().lastText(), "计算失败");

    // Push buttons where the grid's buttons are not on a toolbar.
    QWidget panel(&window);
    QPushButton* remove = nullptr;
    // A parent that is not a toolbar gets push buttons, so the entry's pointer is a QPushButton*.
    new GridButtons(
        &grid, &panel,
        {.rows = kAutoCadPointRows, .buttons = {{remove, "Button5", RowCommand::Delete}}});
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "删除");
    // Delete removes the current row, taking three rows back to two.
    grid.setRow(1);
    remove->click();
    EXPECT_EQ(grid.rowCount(), 2);

    // An output grid's own buttons follow "数据另存".
    QToolButton* cass = nullptr;
    int computed = 0;
    // The output panel puts its compute and save buttons (ToolButton6 and ToolButton7) before the
    // entries the window supplies.
    OutputGridPanel output("", OutputSpec(),
                           {.writer = kGaussPointWriter,
                            .compute = [&] { ++computed; },
                            .buttons = {{cass, "ToolButton8", "另存为Cass格式", [] {}}}},
                           &window);
    EXPECT_EQ(ToolbarTexts(output.toolBar),
              (QStringList{"ToolButton6=转换计算", "ToolButton7=数据另存",
                           "ToolButton8=另存为Cass格式"}));
    output.computeButton->click();
    EXPECT_EQ(computed, 1);
}

TEST_F(GridPanelTest, RowButtonsRunTheCommands) {
    PointGridPanel input("", InputSpec(), {.rows = kBetweenEllipsoidPointRows}, &window);
    OutputGridPanel output("", OutputSpec(), {.writer = kGaussPointWriter}, &window);
    // Linking the grids makes Clear on the input also reset the output, which goes from four rows
    // back to two while staying read-only.
    input.setOtherGrid(output.grid);
    // setCell takes the column first: "A" goes into the name column of row 1. Insert at row 1
    // pushes it to row 2, and the following Delete brings it back to row 1.
    input.grid->setCell(0, 1, "A");
    input.appendButton->click();
    EXPECT_EQ(input.grid->rowCount(), 3);
    EXPECT_EQ(input.grid->row(), 2);
    input.grid->setRow(1);
    input.insertButton->click();
    EXPECT_EQ(input.grid->cell(0, 2), "A");
    input.deleteButton->click();
    EXPECT_EQ(input.grid->cell(0, 1), "A");
    output.grid->setRowCount(4);
    output.grid->setCell(1, 3, "9");
    input.clearButton->click();
    EXPECT_EQ(input.grid->rowCount(), 2);
    EXPECT_EQ(input.grid->cell(0, 1), "");
    EXPECT_EQ(output.grid->rowCount(), 2);
    EXPECT_TRUE(output.grid->isReadOnly());
    EXPECT_FALSE(input.grid->isReadOnly());
}

TEST_F(GridPanelTest, ImportThroughTheOpenDialog) {
    PointGridPanel input("", InputSpec(), {.rows = kGaussRows, .import = kGaussPointReader},
                         &window);
    input.grid->setCell(0, 1, "keep");
    // No file answer is queued, so the scripted open dialog returns as cancelled.
    input.importButton->click(); // cancelled: nothing changes
    EXPECT_EQ(input.grid->cell(0, 1), "keep");
    ASSERT_EQ(dialogs().fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs().fileDialogs[0].title, "打开坐标数据文件");
    EXPECT_FALSE(dialogs().fileDialogWasSave[0]);

    dialogs().fileAnswers.push_back(tempPath("missing.txt"));
    input.importButton->click();
    EXPECT_EQ(dialogs().lastText(), "File not found");
    EXPECT_EQ(input.grid->cell(0, 1), "keep"); // the grid is only emptied once the file is open

    // A FIFO chosen in the dialog would block the window in its open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tempPath("fifo")).constData(), 0600), 0);
    dialogs().fileAnswers.push_back(tempPath("fifo"));
    input.importButton->click();
    EXPECT_EQ(dialogs().lastText(), "I/O error 6");
    EXPECT_EQ(input.grid->cell(0, 1), "keep");

    // Two data lines give three rows. The second line has no third field, so its longitude cell
    // reads "0", and its name bytes are read in the same legacy encoding that the save writes. The
    // selection ends on the last imported row.
    WriteFileBytes(tempPath("p.txt"), "P1,33.3026,116.1530\r\n\xB5\xE3,33.31\r\n");
    dialogs().fileAnswers.push_back(tempPath("p.txt"));
    input.importButton->click();
    EXPECT_EQ(input.grid->rowCount(), 3);
    EXPECT_EQ(input.grid->cell(0, 2), "点");
    EXPECT_EQ(input.grid->cell(2, 2), "0");
    EXPECT_EQ(input.grid->row(), 2);
    EXPECT_EQ(input.grid->currentIndex().row(), 1);

    // A window's own import in place of the point file.
    int own = 0;
    // A callable given as import replaces the open dialog and the point reader altogether.
    PointGridPanel dataFile("", InputSpec(), {.rows = kGaussRows, .import = [&] { ++own; }},
                            &window);
    dataFile.importButton->click();
    EXPECT_EQ(own, 1);
}

TEST_F(GridPanelTest, SaveAsksBeforeOverwriting) {
    OutputGridPanel output("", OutputSpec(), {.writer = kGaussPointWriter}, &window);
    EXPECT_EQ(output.computeButton->objectName(), "ToolButton6");
    EXPECT_EQ(output.computeButton->text(), "转换计算");
    EXPECT_EQ(output.saveButton->objectName(), "ToolButton7");
    output.grid->setRowCount(3);
    output.grid->setCell(0, 1, "点1");
    output.grid->setCell(1, 1, "1.000");
    // The path is queued without an extension, so the save appends ".txt"; no file exists yet, so
    // no overwrite question is asked.
    const QString file = tempPath("out"); // the default extension is added
    dialogs().fileAnswers.push_back(file);
    output.saveButton->click();
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(dialogs().fileDialogs.back().title, "坐标数据另存为...");
    // The literal is split so that the hex escapes stop before "1"; otherwise "1" would be read as
    // part of the last escape. Each data row is written as its three columns joined by commas and
    // ended by CRLF, and empty cells stay empty.
    EXPECT_EQ(FileBytes(file + ".txt"), QByteArray("\xB5\xE3"
                                                   "1,1.000,\r\n,,\r\n"));

    output.grid->setCell(2, 2, "5");
    dialogs().fileAnswers.push_back(file + ".txt");
    // The overwrite question is an Information box with Yes and No. Answering No leaves the
    // earlier bytes in place, and the Yes that follows rewrites them with the new "5".
    dialogs().answers.push_back(MessageAnswer::No);
    output.saveButton->click();
    EXPECT_EQ(dialogs().lastText(), "文件已存在,覆盖吗?");
    EXPECT_EQ(dialogs().shown.back().kind, MessageKind::Information);
    EXPECT_EQ(dialogs().shown.back().buttons, MessageButtons::YesNo);
    EXPECT_EQ(FileBytes(file + ".txt"), QByteArray("\xB5\xE3"
                                                   "1,1.000,\r\n,,\r\n"));

    dialogs().fileAnswers.push_back(file + ".txt");
    dialogs().answers.push_back(MessageAnswer::Yes);
    output.saveButton->click();
    EXPECT_EQ(FileBytes(file + ".txt"), QByteArray("\xB5\xE3"
                                                   "1,1.000,\r\n,,5\r\n"));
}

TEST_F(GridPanelTest, RefusedAndFailingSavesKeepTheOldFile) {
    OutputGridPanel output("", OutputSpec(), {.writer = kGaussPointWriter}, &window);
    output.grid->setCell(1, 1, "1,5");
    const QString file = tempPath("out.txt");
    WriteFileBytes(file, "old\r\n");
    dialogs().fileAnswers.push_back(file);
    output.saveButton->click();
    // A comma inside a cell would break the comma-separated line, so the save is refused with the
    // cell's place, and the old file is kept.
    EXPECT_EQ(dialogs().lastText(), "第1行第2列含有逗号,无法保存。");
    EXPECT_EQ(dialogs().shown.back().kind, MessageKind::Error);
    EXPECT_EQ(FileBytes(file), "old\r\n");

    output.grid->setCell(1, 1, "1.5");
    // A folder named like the target and a path that runs through a file both fail with I/O
    // errors. The final count, hidden files included, shows that no stray file was left beside
    // out.txt.
    QDir(tempPath("")).mkdir("folder.txt");
    dialogs().fileAnswers.push_back(tempPath("folder.txt"));
    output.saveButton->click();
    EXPECT_EQ(dialogs().lastText(), "I/O error 21");
    dialogs().fileAnswers.push_back(file + "/inside.txt"); // a file as the folder
    output.saveButton->click();
    EXPECT_EQ(dialogs().lastText(), "I/O error 20");
    EXPECT_EQ(FileBytes(file), "old\r\n");
    EXPECT_EQ(QDir(tempPath("")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The cell check runs before the overwrite question, so a refused save asks nothing. A cell set at
// column 2, row 2 is reported as "第2行第3列", and the current index moves to row 1, column 2.
TEST_F(GridPanelTest, ARefusedCellIsToldBeforeTheOverwriteQuestion) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"3698379,6463", "第2行第3列含有逗号,无法保存。"},
        {"\xF0\x9F\x99\x82", "第2行第3列含有GBK编码以外的字符,无法保存。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        OutputGridPanel output("", OutputSpec(), {.writer = kGaussPointWriter}, &window);
        output.grid->setRowCount(4);
        output.grid->setCell(2, 2, QString::fromUtf8(c.text));
        const QString file = tempPath("out.txt");
        WriteFileBytes(file, "old\r\n");
        dialogs().shown.clear();
        dialogs().fileAnswers.push_back(file);
        output.saveButton->click();
        // No question about a file that will not be written.
        EXPECT_EQ(dialogs().texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(FileBytes(file), "old\r\n");
        // The refused cell is the current one.
        EXPECT_EQ(output.grid->currentIndex().row(), 1);
        EXPECT_EQ(output.grid->currentIndex().column(), 2);
    }
}

TEST_F(GridPanelTest, EllipsoidSelector) {
    QComboBox combo;
    QLineEdit a;
    QLineEdit b;
    // The list holds five items, and index 3 selects one of them; both fields take that item's
    // axes and are disabled.
    SetUpEllipsoidList(&combo, &a, &b, 3);
    EXPECT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.currentText(), "世界坐标系--WGS84椭球");
    EXPECT_EQ(b.text(), "6356752.3142451795");
    EXPECT_FALSE(a.isEnabled());

    // Only activated runs the handler: after this programmatic change the field still holds the
    // axis of the item chosen at setup.
    combo.setCurrentIndex(1); // set by the program: the handler does not run
    EXPECT_EQ(a.text(), "6378137.0000000000");

    // The editable item enables both fields and keeps their last values. Choosing a fixed item
    // afterwards overwrites the edit and disables them again.
    combo.setCurrentIndex(4);
    emit combo.activated(4);
    EXPECT_EQ(a.text(), "6378137.0000000000");
    EXPECT_EQ(b.text(), "6356752.3142451795");
    EXPECT_TRUE(a.isEnabled());
    EXPECT_TRUE(b.isEnabled());
    a.setText("6378000");

    combo.setCurrentIndex(1);
    emit combo.activated(1);
    EXPECT_EQ(a.text(), "6378140.0000000000");
    EXPECT_EQ(b.text(), "6356755.2881575287");
    EXPECT_FALSE(a.isEnabled());
    EXPECT_FALSE(b.isEnabled());
}

// The cases include narrow widths, where the result is 0 and never negative.
TEST_F(GridPanelTest, LeftBoxTakesHalfTheWidth) {
    struct Case {
        int window;
        int left;
    };
    for (const Case c :
         {Case{213, 100}, Case{214, 100}, Case{216, 102}, Case{639, 313}, Case{13, 0}, Case{0, 0}})
        EXPECT_EQ(LeftBoxWidth(c.window), c.left) << c.window;

    QWidget laidOut;
    auto* left = new QWidget;
    auto* layout = new QHBoxLayout(&laidOut);
    layout->addWidget(left);
    layout->addWidget(new QWidget);
    KeepLeftBoxHalfWidth(&laidOut, left);
    laidOut.resize(616, 300);
    laidOut.show();
    // The outer width counts the window frame, which the platform may add.
    EXPECT_EQ(left->width(), LeftBoxWidth(laidOut.frameGeometry().width()));
    laidOut.resize(716, 300);
    EXPECT_EQ(left->width(), LeftBoxWidth(laidOut.frameGeometry().width()));

    // The rule also holds when the left box sits in a splitter instead of directly in the layout.
    QWidget split;
    auto* splitter = new QSplitter(&split);
    auto* box = new QWidget;
    splitter->addWidget(box);
    splitter->addWidget(new QWidget);
    auto* splitLayout = new QHBoxLayout(&split);
    splitLayout->setContentsMargins(0, 0, 0, 0);
    splitLayout->addWidget(splitter);
    KeepLeftBoxHalfWidth(&split, box);
    split.resize(513, 300);
    split.show();
    EXPECT_EQ(box->width(), LeftBoxWidth(split.frameGeometry().width()));
    split.resize(613, 300);
    EXPECT_EQ(box->width(), LeftBoxWidth(split.frameGeometry().width()));
}
