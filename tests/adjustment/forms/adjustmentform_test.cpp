/*
 * Drives the eight adjustment windows as widgets. It checks the layout each AdjustmentKind
 * prescribes, that result labels fit whatever they show, that a saved file imports back unchanged,
 * the row commands, and opening the windows from the main window. Windows() pairs each window
 * factory with the kind the window should report, and open() parents every window to the fixture's
 * owner so Qt deletes them together. File and message dialogs are answered through dialogs(): a
 * test queues names in fileAnswers before a click and reads shown, lastText or fileDialogs
 * afterwards.
 */
#include "temp_dir.h"
#include "window_test.h"

#include "adjustment/forms/adjustmentform.h"
#include "adjustment/traverses.h"
#include "app/commands.h"
#include "app/mainwindow.h"
#include "core/textfile.h"
#include "ui/stringgrid.h"

#include <QAction>
#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using Open = std::function<AdjustmentForm*(QWidget*)>;
template <typename Form> Open Opener() {
    // Hands back a raw pointer. Because owner is the window's Qt parent, destroying owner destroys
    // the window.
    return [](QWidget* owner) { return new Form(owner); };
}

struct Window {
    Open open;
    // A reference to one of the global kinds, against which every shown title, heading, width and
    // label is compared.
    const AdjustmentKind& kind;
};
const std::vector<Window>& Windows() {
    // Built once, on the first call. Several tests index it by position (0 TFormBJFH, 1 TFormDBFH,
    // 2 TFormZDX, 6 TFormZBwdx), so the order must stay.
    static const std::vector<Window> windows = {
        {Opener<TFormBJFH>(), kConnectingTraverse},
        {Opener<TFormDBFH>(), kSingleSideTraverse},
        {Opener<TFormZDX>(), kOpenTraverse},
        {Opener<TFormWDX>(), kNoOrientationTraverse},
        {Opener<TFormZBFH>(), kCoordinateConnectingTraverse},
        {Opener<TFormZBFH1>(), kCoordinateSingleSideTraverse},
        {Opener<TFormZBwdx>(), kCoordinateNoOrientationTraverse},
        {Opener<TFormGCFH>(), kLevelLine},
    };
    return windows;
}

std::vector<std::string> FileLines(const QString& path) {
    // Reads a saved file back one line at a time. The tests look at lines[1], which holds the
    // point count N.
    TextReader in(path.toStdString());
    std::vector<std::string> lines;
    while (!in.atEnd())
        lines.push_back(in.readLine());
    return lines;
}

void Fill(AdjustmentForm* form) {
    StringGrid* g = form->StringGrid1;
    // Overwrites every data row below the headings. Column 0 gets 点r and column c gets r.c, so
    // each cell names its own place: row 4, column 3 holds 4.3.
    for (int r = 1; r < g->rowCount(); ++r)
        for (int c = 0; c < g->colCount(); ++c)
            g->setCell(c, r,
                       c == 0 ? QStringLiteral("点%1").arg(r)
                              : QStringLiteral("%1.%2").arg(r).arg(c));
    // Every project field gets a non-empty text, so import, save and 清空 can be checked against
    // known values.
    form->EditGC->setText(QStringLiteral("测试工程"));
    form->EditDJ->setText(QStringLiteral("四等"));
    form->EditJS->setText(QStringLiteral("张三"));
    form->EditJH->setText(QStringLiteral("李四"));
    form->EditRQ->setText(QStringLiteral("2026-12-15"));
}

} // namespace

class AdjustmentFormTest : public WindowTest {
protected:
    // A fixture member, destroyed at the end of each test together with every window opened on it.
    QWidget owner;
    AdjustmentForm* open(const Window& w) {
        AdjustmentForm* form = w.open(&owner);
        // Shown before being returned, because QWidget::isVisible on Panel2 is only false for its
        // own reasons once the window itself is visible.
        form->show();
        return form;
    }
};

TEST_F(AdjustmentFormTest, EveryWindowOpensWithItsKindsLayout) {
    // In the Chinese short form whatever the machine's locale (the tests run in "C").
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (const Window& w : Windows()) {
        SCOPED_TRACE(w.kind.className);
        AdjustmentForm* form = open(w);
        EXPECT_EQ(form->objectName(), QString::fromUtf8(w.kind.className));
        // The Qt class name must match too, so each window is its own QObject class and not only a
        // renamed object.
        EXPECT_STREQ(form->metaObject()->className(), w.kind.className);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(w.kind.caption));
        EXPECT_EQ(form->GroupBox1->title(), QString::fromUtf8(w.kind.groupTitle));
        // Equal minimum and maximum sizes fix the window's size.
        EXPECT_EQ(form->minimumSize(), form->maximumSize()); // not resizable
        EXPECT_GE(form->width(), 648);
        EXPECT_GE(form->height(), 411);

        // The grid: headings, widths that show them and a 3-decimal coordinate whole.
        StringGrid* g = form->StringGrid1;
        EXPECT_EQ(g->objectName(), "StringGrid1");
        EXPECT_EQ(g->rowCount(), w.kind.initialRows);
        // An ASSERT, because the loop below indexes the kind's columns by the grid's column count.
        ASSERT_EQ(g->colCount(), static_cast<int>(w.kind.columns->columns.size()));
        for (int c = 0; c < g->colCount(); ++c) {
            const QString heading = QString::fromUtf8(w.kind.columns->columns[c].heading);
            EXPECT_EQ(g->cell(c, 0), heading);
            EXPECT_GE(g->columnWidth(c), w.kind.columns->columns[c].width);
            // Strictly wider than the heading's text, so no heading is cut off.
            EXPECT_GT(g->columnWidth(c),
                      g->horizontalHeader()->fontMetrics().horizontalAdvance(heading));
        }
        // Every result column except the level line's Correction column must fit a value as long
        // as -1234.567.
        for (int c : w.kind.columns->resultColumns)
            if (c != LevelLineColumn::Correction) {
                EXPECT_GT(g->columnWidth(c), g->fontMetrics().horizontalAdvance("-1234.567"));
            }

        // Project fields, EditRQ today's date.
        for (const ProjectField& f : kProjectFields) {
            auto* edit = form->findChild<QLineEdit*>(QString::fromUtf8(f.name));
            ASSERT_NE(edit, nullptr) << f.name;
            // Only EditRQ starts filled, with today's date; the others start empty.
            EXPECT_EQ(edit->text(), std::string_view(f.name) == "EditRQ" ? today : QString());
            EXPECT_EQ(edit->width(), f.width);
        }

        // The result strip and its creation captions.
        EXPECT_EQ(form->Panel1 != nullptr, !w.kind.labels.empty());
        for (const AdjustmentLabel& l : w.kind.labels) {
            QLabel* label = form->label(l.name);
            ASSERT_NE(label, nullptr) << l.name;
            EXPECT_EQ(label->text(), QString::fromUtf8(l.caption));
            EXPECT_GE(label->width(), label->sizeHint().width()) << l.name; // not clipped
        }
        // Long results fit too.
        const std::pair<const char*, const char*> results[] = {
            {"LabFB", "FB=-123.45″"},         {"LabVB", "VB=-12.35″"},
            {"LabFx", "Fx=-123.45mm"},        {"LabFy", "Fy=-123.45mm"},
            {"LabFs", "Fs=123.45mm"},         {"LabK", "K=1/123456"},
            {"LabFh", "Fh=-123.45mm"},        {"LabES", "导线总长[S]=12345m"},
            {"LabL", "线路总长[L]=12345.678"}};
        for (const auto& [name, text] : results)
            if (QLabel* label = form->label(name)) {
                label->setText(QString::fromUtf8(text));
                EXPECT_GE(label->width(), label->sizeHint().width()) << name;
                // Besides fitting its text, the label must not reach past Panel1's right edge.
                EXPECT_LE(label->geometry().right(), form->Panel1->width()) << name;
            }
        const std::pair<QLabel*, const char*> members[] = {
            {form->LabFB, "LabFB"}, {form->LabVB, "LabVB"}, {form->LabFx, "LabFx"},
            {form->LabFy, "LabFy"}, {form->LabFs, "LabFs"}, {form->LabK, "LabK"},
            {form->LabFh, "LabFh"}, {form->LabES, "LabES"}, {form->LabL, "LabL"}};
        for (const auto& [member, name] : members)
            EXPECT_EQ(member, form->label(name)) << name;

        // The hidden progress panel.
        EXPECT_FALSE(form->Panel2->isVisible());
        EXPECT_EQ(form->ProgressBar1->minimum(), 0);
        EXPECT_EQ(form->ProgressBar1->maximum(), 100);
        // The bar starts at 1, not 0; the report tests expect it to stay there when nothing is
        // written.
        EXPECT_EQ(form->ProgressBar1->value(), 1);

        // The toolbar, in its order; 计算 and Word报表 enabled.
        QStringList captions, names;
        // Only direct children of ToolBar1 whose names start with ToolButton are collected, in the
        // order found.
        for (QToolButton* b :
             form->ToolBar1->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (b->objectName().startsWith("ToolButton")) {
                names << b->objectName();
                captions << b->text();
            }
        }
        // ToolButton7 sits between ToolButton3 and ToolButton4, so the order is not numeric.
        EXPECT_EQ(names, QStringList({"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton7",
                                      "ToolButton4", "ToolButton5", "ToolButton6", "ToolButton8"}));
        EXPECT_EQ(captions, QStringList({" 追加 ", " 插入 ", "文件导入", "数据另存", " 删除 ",
                                         " 清空 ", "计算", "Word报表"}));
        EXPECT_TRUE(form->ToolButton6->isEnabled());
        EXPECT_TRUE(form->ToolButton8->isEnabled());
        for (QToolButton* b : form->ToolBar1->findChildren<QToolButton*>())
            if (b->objectName().startsWith("ToolButton")) {
                // This search also reaches nested buttons, and each must be at least as wide as
                // its size hint.
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
            }
    }
}

TEST_F(AdjustmentFormTest, ResultLabelsShowTheirWholeTextWhateverTheResult) {
    Misclosures nearlyExact; // 1 mm in 30 000 km ... and a closure of 1e-14 m
    // The fields are set directly rather than computed, so they need not agree with each other;
    // only layout and formatting are checked.
    nearlyExact.fs = 1e-11L;
    nearlyExact.total = 30023.9975158033L;
    nearlyExact.relative = 3.00239975158033e16L;
    Misclosures gross; // a known point typed 98 km off
    gross.f = -3.1415L;
    gross.v = 0.0123L;
    gross.fx = -98793.59869L;
    gross.fy = 45678.12345L;
    gross.fs = 108843.47L;
    gross.fh = -12345.678L;
    gross.total = 1234567.891L;
    gross.relative = 11.34L;
    Misclosures widest; // every number at its longest
    // Fifteen significant digits with three-digit exponents make every text as long as a value can
    // get.
    widest.f = widest.v = -8.88888888888888e-300L;
    widest.fx = widest.fy = widest.fs = widest.fh = -8.88888888888888e300L;
    widest.total = -8.88888888888888e300L;
    widest.relative = -8.88888888888888e300L;
    for (const Window& w : Windows()) {
        // Windows without a result strip are skipped.
        if (w.kind.labels.empty()) continue;
        SCOPED_TRACE(w.kind.className);
        AdjustmentForm* form = open(w);
        // Lets pending layout events run, so the size is read after the window has settled.
        QCoreApplication::processEvents();
        const QSize size = form->size();
        // nearlyExact comes both first and last, so the final pass shows short texts again and the
        // grid's height can be compared with its minimum.
        for (const Misclosures* m : {&nearlyExact, &gross, &widest, &nearlyExact}) {
            form->showMisclosures(*m);
            QCoreApplication::processEvents();
            QStringList texts;
            for (const AdjustmentLabel& l : w.kind.labels) {
                QLabel* label = form->label(l.name);
                texts << label->text();
                EXPECT_GE(label->width(), label->sizeHint().width()) << l.name;
                // Each label must lie inside Panel1's contents and overlap no other label, even
                // when the texts grow.
                EXPECT_TRUE(form->Panel1->contentsRect().contains(label->geometry()))
                    << l.name << " " << label->text().toStdString();
                for (const AdjustmentLabel& other : w.kind.labels)
                    if (other.name != l.name) {
                        EXPECT_FALSE(
                            label->geometry().intersects(form->label(other.name)->geometry()))
                            << l.name << " " << other.name;
                    }
            }
            EXPECT_EQ(form->size(), size); // the window keeps its size
            // Even with the widest texts, the grid keeps at least 150 pixels of height.
            EXPECT_GE(form->StringGrid1->height(), 150);
            if (m == &nearlyExact && form->LabK) {
                // The huge relative value appears in E notation with an uppercase E and all
                // fifteen significant digits.
                EXPECT_EQ(form->LabK->text(), QStringLiteral("K=1/3.00239975158033E16"));
            }
            if (m == &gross && form->LabFx) {
                // Fx is stored in metres and shown in millimetres: -98793.59869 m times 1000 gives
                // -98793598.69 mm at two decimals.
                EXPECT_EQ(form->LabFx->text(), QStringLiteral("Fx=-98793598.69mm"));
            }
        }
        // Short results again: the strip and the grid are as they were at first.
        EXPECT_EQ(form->StringGrid1->height(), form->StringGrid1->minimumHeight());
    }
}

TEST_F(AdjustmentFormTest, SaveThenImportIntoAFreshWindowRestoresTheInput) {
    for (const Window& w : Windows()) {
        SCOPED_TRACE(w.kind.className);
        dialogs().shown.clear();
        AdjustmentForm* saved = open(w);
        Fill(saved);
        // One file per class, so the windows' saves don't overwrite each other.
        const QString file = tempPath(QString::fromUtf8(w.kind.className) + ".txt");
        dialogs().fileAnswers = {file};
        saved->ToolButton7->click();
        // The saved bytes must equal this class's reference file in the test data folder.
        EXPECT_EQ(FileBytes(file).toStdString(),
                  ReadBytes(std::string(KARBONEL_TEST_DATA) + "/adjustment/" + w.kind.className +
                            ".txt"));

        AdjustmentForm* fresh = open(w);
        // Thirty rows first, so the check below shows that import sets the row count rather than
        // keeping it.
        fresh->StringGrid1->setRowCount(30);
        dialogs().fileAnswers = {file};
        fresh->ToolButton3->click();
        EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
        EXPECT_EQ(fresh->projectTexts(), saved->projectTexts());
        ASSERT_EQ(fresh->StringGrid1->rowCount(), saved->StringGrid1->rowCount());
        // Every cell the file carries comes back; the results of the new points do not.
        const int n = w.kind.initialRows - w.kind.rowOffset;
        const AdjustmentRowRole& points = w.kind.role("P");
        // Those rows' result columns come back empty. Copying in the saved window's result cells
        // makes the two grids equal again, so a second save can be compared byte for byte.
        for (int r = points.rows.first.at(n); r <= points.rows.last.at(n); ++r)
            for (int c : w.kind.columns->resultColumns) {
                EXPECT_EQ(fresh->StringGrid1->cell(c, r), QString()) << r << "," << c;
                fresh->StringGrid1->setCell(c, r, saved->StringGrid1->cell(c, r));
            }
        const QString again = tempPath(QString::fromUtf8(w.kind.className) + "-again.txt");
        dialogs().fileAnswers = {again};
        fresh->ToolButton7->click();
        EXPECT_EQ(FileBytes(again), FileBytes(file));
    }
}

TEST_F(AdjustmentFormTest, RowCommandsUseTheKindsCounts) {
    struct Case {
        const Window& window;
        int afterClear;
    };
    const auto& ws = Windows();
    // afterClear includes the heading row: 6 means the heading plus five data rows.
    const Case cases[] = {{ws[0], 6}, {ws[1], 5}, {ws[2], 6}, {ws[3], 4},
                          {ws[4], 6}, {ws[5], 6}, {ws[6], 6}, {ws[7], 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.kind.className);
        AdjustmentForm* form = open(c.window);
        Fill(form);
        form->ToolButton5->click(); // " 清空 "
        EXPECT_EQ(form->StringGrid1->rowCount(), c.afterClear);
        for (int r = 1; r < c.afterClear; ++r)
            EXPECT_EQ(form->StringGrid1->cell(0, r), QString());
        // The heading row survives 清空.
        EXPECT_EQ(form->StringGrid1->cell(0, 0), QStringLiteral("点名"));
        EXPECT_EQ(form->EditGC->text(), QStringLiteral("测试工程")); // project fields stay

        // " 删除 " down to the only data row, which it empties; that grid is not saved.
        form->StringGrid1->setCell(0, 1, QStringLiteral("A"));
        // Eight deletes from row 1 are enough for any kind. With five data rows, four deletes
        // reach the single data row and the fifth empties it; the rest leave it as it is.
        for (int i = 0; i < 8; ++i) {
            // Each delete acts on the current row, so row 1 is selected before every click.
            form->StringGrid1->setRow(1);
            form->ToolButton4->click();
        }
        EXPECT_EQ(form->StringGrid1->rowCount(), 2);
        EXPECT_EQ(form->StringGrid1->cell(0, 1), QString());
        const QString file = tempPath("small.txt");
        dialogs().fileAnswers = {file};
        form->ToolButton7->click();
        // Saving refuses a grid with fewer data rows than the kind has known points.
        EXPECT_EQ(
            dialogs().lastText(),
            QStringLiteral("表格只有1行数据,本窗口至少需要%1行数据(每个已知点一行),无法保存。")
                .arg(c.window.kind.knownPointCount()));
        // The refused save writes nothing.
        EXPECT_FALSE(QFile::exists(file));
        dialogs().shown.clear();
    }
}

TEST_F(AdjustmentFormTest, FreshAndClearedGridsSaveTheirPointCount) {
    const auto& ws = Windows();
    // A fresh TFormZBwdx: N = 2 and six lines after it (S, E, then S, P1, P2, E).
    AdjustmentForm* zbwdx = open(ws[6]);
    dialogs().fileAnswers = {tempPath("zbwdx.txt")};
    zbwdx->ToolButton7->click();
    const auto lines = FileLines(tempPath("zbwdx.txt"));
    // Eight lines: the first line, N on the second, and the six rows named above.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "2");
    // A fresh TFormZDX: N = 1; after " 清空 " N = 3.
    AdjustmentForm* zdx = open(ws[2]);
    dialogs().fileAnswers = {tempPath("zdx.txt")};
    zdx->ToolButton7->click();
    EXPECT_EQ(FileLines(tempPath("zdx.txt"))[1], "1");
    zdx->ToolButton5->click();
    dialogs().fileAnswers = {tempPath("zdx.txt")};
    zdx->ToolButton7->click(); // the file exists: Yes to overwrite
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("文件已存在,覆盖吗?"));
    // 清空 gives TFormZDX six rows, five of them data rows, and its saved N becomes 3.
    EXPECT_EQ(FileLines(tempPath("zdx.txt"))[1], "3");
}

TEST_F(AdjustmentFormTest, AppendingShiftsTheEndRolesDown) {
    // TFormBJFH: the appended row becomes D, the former D becomes C.
    AdjustmentForm* form = open(Windows()[0]);
    Fill(form);
    // Appending adds row 6 and makes it the current row.
    form->ToolButton1->click();
    ASSERT_EQ(form->StringGrid1->rowCount(), 7);
    EXPECT_EQ(form->StringGrid1->row(), 6);
    dialogs().fileAnswers = {tempPath("bjfh.txt")};
    form->ToolButton7->click();
    const auto lines = FileLines(tempPath("bjfh.txt"));
    ASSERT_EQ(lines.size(), 10u);
    // N stays 2 after the row is appended.
    EXPECT_EQ(lines[1], "2");
    EXPECT_EQ(lines[4], "点5,5.3,5.4"); // C: the former D
    EXPECT_EQ(lines[5], ",,");          // D: the new, empty row
}

TEST_F(AdjustmentFormTest, AFailedImportLeavesTheWindowAsItWas) {
    const QString file = tempPath("bad.txt");
    // The second line must be an integer, so "abc" fails the import at that line.
    WriteFileBytes(file, "工程\r\nabc\r\nA,1,2\r\n");
    struct Case {
        QString file;
        QString message;
    };
    const Case cases[] = {
        {file, QStringLiteral("'abc' is not a valid integer value")},
        {tempPath("missing.txt"), QStringLiteral("File not found")},
    };
    // Each case starts from a freshly opened and filled window.
    for (const Case& c : cases) {
        AdjustmentForm* form = open(Windows()[1]);
        Fill(form);
        const ProjectTexts project = form->projectTexts();
        dialogs().fileAnswers = {c.file};
        form->ToolButton3->click();
        EXPECT_EQ(dialogs().lastText(), c.message);
        EXPECT_EQ(form->projectTexts(), project);
        // TFormDBFH's fresh grid has five rows, and Fill put 4.3 at column 3, row 4; both must
        // survive the failed import.
        EXPECT_EQ(form->StringGrid1->rowCount(), 5);
        EXPECT_EQ(form->StringGrid1->cell(3, 4), QStringLiteral("4.3"));
    }
    // A cancelled dialog does nothing.
    dialogs().shown.clear();
    AdjustmentForm* form = open(Windows()[1]);
    // No fileAnswers are queued here, so both the import dialog and the save dialog come back
    // cancelled.
    form->ToolButton3->click();
    form->ToolButton7->click();
    EXPECT_TRUE(dialogs().shown.empty());
    // Four file dialogs in all: one for each failed import above plus the two cancelled here,
    // since fileDialogs is not cleared in between.
    EXPECT_EQ(dialogs().fileDialogs.size(), 4u);
}

TEST_F(AdjustmentFormTest, MainWindowOpensEveryKindStackedInTheCentre) {
    TFormMain main;
    main.show();
    const std::pair<const char*, const char*> commands[] = {
        {"BJFH", "TFormBJFH"}, {"DBFH", "TFormDBFH"}, {"WDX", "TFormWDX"},  {"ZDX", "TFormZDX"},
        {"ZBFH", "TFormZBFH"}, {"N3", "TFormZBFH1"},  {"N4", "TFormZBwdx"}, {"N10", "TFormGCFH"}};
    for (const auto& [command, cls] : commands) {
        auto* item = main.findChild<QAction*>(QString::fromUtf8(command));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled()) << command;
        // Opening a command twice gives two separate windows, both children of main and placed at
        // the same position.
        QWidget* first = main.openCommand(command);
        QWidget* second = main.openCommand(command);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->objectName(), QString::fromUtf8(cls));
        EXPECT_NE(first, second);
        EXPECT_EQ(first->parentWidget(), &main);
        EXPECT_EQ(first->pos(), second->pos());
    }
}
