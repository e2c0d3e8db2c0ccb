// "Word报表" in the eight adjustment windows: the save dialog and its
// question, the progress panel, and the report written from the window's grid,
// labels, project fields and last computation, read back through the office layer.
#include "window_test.h"

#include "adjustment/forms/adjustmentform.h"
#include "adjustment/reportmaps.h"
#include "office/docx.h"
#include "ui/filedialogs.h"

#include "word_fixture.h"

#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<const char*>>;

void Type(AdjustmentForm& form, const Rows& rows) {
    // Each inner vector holds one row's cell texts, passed to the shared TypeGridRows helper for
    // StringGrid1.
    TypeGridRows(form.StringGrid1, rows);
}

// Points named P1 .. Pn, nothing else typed.
void TypePoints(AdjustmentForm& form, int points) {
    StringGrid* g = form.StringGrid1;
    // One row per point plus the heading row: 3 points give 4 rows. Every cell is blanked before
    // column 0 gets the point's name.
    g->setRowCount(points + 1);
    for (int p = 1; p <= points; ++p) {
        for (int c = 0; c < g->colCount(); ++c)
            g->setCell(c, p, QString());
        g->setCell(0, p, QStringLiteral("P%1").arg(p));
    }
}

// What the progress bar showed, and whether the panel stood over the grid each time.
struct Progress {
    // Every value the bar reported through valueChanged, in order.
    std::vector<int> values;
    // Starts true and turns false at the first change seen while Panel2 is hidden.
    bool panelShownThroughout = true;
};
std::unique_ptr<Progress> Watch(AdjustmentForm& form) {
    auto progress = std::make_unique<Progress>();
    // The lambda holds a raw pointer into the returned Progress, so the caller must keep it alive
    // while the bar can change. Using form as the context drops the connection when the window is
    // destroyed.
    QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, &form,
                     [&form, p = progress.get()](int value) {
                         p->values.push_back(value);
                         if (form.Panel2->isHidden()) p->panelShownThroughout = false;
                     });
    return progress;
}

// Cell(row, column) of the report's first table, as Word numbers them.
std::string CellAt(pugi::xml_node table, int row, int column) {
    // Word's row and column numbers start at 1. at() throws for a row or cell the table lacks,
    // which fails the test.
    const std::vector<pugi::xml_node> rows = ChildElements(table, "w:tr");
    const std::vector<pugi::xml_node> cells =
        ChildElements(rows.at(static_cast<std::size_t>(row - 1)), "w:tc");
    return CellText(cells.at(static_cast<std::size_t>(column - 1)));
}

template <typename Form> std::function<std::unique_ptr<AdjustmentForm>()> Opener() {
    // Wraps a window class in a factory so that windows of different classes fit one array.
    return [] { return std::make_unique<Form>(); };
}

// Grid rows 1 to 5. A, B, C and D carry coordinates in columns 3 and 4, and P1 has only an angle
// and a side.
const Rows kBJFHExample = {{"A", "", "", "1000", "1000"},
                           {"B", "180.0010", "150.000", "1000", "1200"},
                           {"P1", "270.0000", "120.000"},
                           {"C", "90.0000", "", "880.010", "1350.020"},
                           {"D", "", "", "880.010", "1450.020"}};

} // namespace

class WordReportWindowTest : public WindowTest {};

TEST_F(WordReportWindowTest, EveryWindowWritesItsReport) {
    const std::function<std::unique_ptr<AdjustmentForm>()> windows[] = {
        Opener<TFormBJFH>(), Opener<TFormDBFH>(),  Opener<TFormZDX>(),   Opener<TFormWDX>(),
        Opener<TFormZBFH>(), Opener<TFormZBFH1>(), Opener<TFormZBwdx>(), Opener<TFormGCFH>(),
    };
    for (const auto& open : windows) {
        const std::unique_ptr<AdjustmentForm> form = open();
        const AdjustmentKind& kind = form->kind();
        SCOPED_TRACE(kind.className);
        form->show();
        EXPECT_TRUE(form->ToolButton8->isEnabled());
        // At least three points, or more when the kind's report needs more.
        const int points = std::max(kind.report.minimumPoints, 3);
        TypePoints(*form, points);
        form->EditGC->setText(QStringLiteral("测试工程"));
        // EditJH is emptied, so the 校核者 field prints blank before the date.
        form->EditJH->setText(QString());
        const QString file = tempPath(QString::fromUtf8(kind.className) + ".docx");
        // The dialog's answer has no extension. The window must add .docx, which is why the
        // document is later opened at file and not at this name.
        dialogs().fileAnswers = {tempPath(QString::fromUtf8(kind.className))}; // no extension
        dialogs().fileDialogs.clear();
        dialogs().shown.clear();
        // Watching starts only after setup, so only the report's own progress is recorded.
        const std::unique_ptr<Progress> progress = Watch(*form);

        form->ToolButton8->click();

        EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
        ASSERT_EQ(dialogs().fileDialogs.size(), 1u);
        EXPECT_EQ(dialogs().fileDialogs[0].filter, "Word files (*.docx)|*.docx");
        EXPECT_EQ(dialogs().fileDialogs[0].title, "生成的Word文件...");
        EXPECT_EQ(dialogs().fileDialogs[0].defaultExtension, "docx");
        EXPECT_TRUE(dialogs().fileDialogWasSave[0]);
        EXPECT_TRUE(form->Panel2->isHidden());
        EXPECT_TRUE(progress->panelShownThroughout);
        ASSERT_FALSE(progress->values.empty());
        // The first position is the one the kind's report map gives for the start.
        EXPECT_EQ(progress->values.front(), ReportMapFor(kind.id).progress.started);
        EXPECT_EQ(progress->values.back(), 100);
        EXPECT_EQ(form->ProgressBar1->value(), 100);

        const WordDocument doc = WordDocument::open(LocalPath(file));
        const pugi::xml_node table = doc.firstTable();
        const int r0 = kind.report.firstDataRow;
        // Each point takes two table rows. For the connecting traverse below, firstDataRow 3 and
        // five points give 3 + 10 = 13 rows: data in rows 3 to 12, the summary in 13.
        ASSERT_EQ(ChildElements(table, "w:tr").size(), static_cast<std::size_t>(r0 + 2 * points));
        for (int p = 1; p <= points; ++p)
            EXPECT_EQ(CellAt(table, r0 + 2 * (p - 1), 1), "P" + std::to_string(p));
        if (!kind.report.summaryLabels.empty()) {
            // The labels as the window shows them (here their creation captions).
            std::string summary;
            for (const char* name : kind.report.summaryLabels)
                summary += (summary.empty() ? "" : kind.report.summarySeparator) +
                           form->label(name)->text().toStdString();
            // The summary joins the listed labels with the kind's separator, in column 2 of the
            // row after the data.
            EXPECT_EQ(CellAt(table, r0 + 2 * points, 2), summary);
        }
        std::string paragraphs;
        for (pugi::xml_node p : doc.body().children("w:p"))
            paragraphs += ParagraphText(p) + "\n";
        EXPECT_NE(paragraphs.find("工程名称：测试工程"), std::string::npos) << paragraphs;
        EXPECT_NE(paragraphs.find("校核者：  日期：" + form->EditRQ->text().toStdString()),
                  std::string::npos)
            << paragraphs;
        // Today's date as the window wrote it, in the Chinese short form.
        EXPECT_NE(
            paragraphs.find("日期：" + QDate::currentDate().toString("yyyy-MM-dd").toStdString()),
            std::string::npos)
            << paragraphs;
    }
}

TEST_F(WordReportWindowTest, NothingIsWrittenUnlessTheUserGoesOn) {
    struct Case {
        const char* what;
        bool exists;
        std::deque<QString> files;
        std::deque<MessageAnswer> answers;
        QStringList messages;
    };
    const QString file = tempPath("report.docx");
    // Cancelling the dialog shows no message. Answering No for an existing file shows only the
    // overwrite question.
    const Case cases[] = {
        {"the dialog cancelled", false, {}, {}, {}},
        {"No for an existing file", true, {file}, {MessageAnswer::No}, {"文件已存在,覆盖吗?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFormBJFH form;
        form.show();
        Type(form, kBJFHExample);
        // An existing file that must come through byte for byte when the user declines.
        if (c.exists) WriteFileBytes(file, "the earlier report");
        dialogs().fileAnswers = c.files;
        dialogs().answers = c.answers;
        dialogs().shown.clear();
        const std::unique_ptr<Progress> progress = Watch(form);
        form.ToolButton8->click();
        EXPECT_EQ(dialogs().texts(), c.messages);
        EXPECT_TRUE(progress->values.empty());
        EXPECT_TRUE(form.Panel2->isHidden());
        // The bar still holds 1, its value at creation, because no report was started.
        EXPECT_EQ(form.ProgressBar1->value(), 1);
        EXPECT_EQ(FileBytes(file), c.exists ? QByteArray("the earlier report") : QByteArray());
        EXPECT_EQ(QFileInfo::exists(file), c.exists);
    }
}

TEST_F(WordReportWindowTest, YesReplacesAnExistingFile) {
    TFormBJFH form;
    Type(form, kBJFHExample);
    const QString file = tempPath("report.docx");
    WriteFileBytes(file, "the earlier report");
    dialogs().fileAnswers = {file};
    dialogs().answers = {MessageAnswer::Yes};
    form.ToolButton8->click();
    EXPECT_EQ(dialogs().texts(), QStringList{"文件已存在,覆盖吗?"});
    const WordDocument doc = WordDocument::open(LocalPath(file));
    // Row 3 is A's upper row and row 5 is B's, two rows per point.
    EXPECT_EQ(CellAt(doc.firstTable(), 5, 1), "B");
}

TEST_F(WordReportWindowTest, TooFewPointsAreRefusedBeforeTheDialog) {
    struct Case {
        std::function<std::unique_ptr<AdjustmentForm>()> open;
        int points;
        const char* message;
    };
    // Each case types one point fewer than its window's report needs: 4 for TFormBJFH, 3 for
    // TFormZBFH1 and 2 for TFormZDX.
    const Case cases[] = {
        {Opener<TFormBJFH>(), 3, "生成报表至少需要4个点（表格的数据行），现在只有3个。"},
        {Opener<TFormZBFH1>(), 2, "生成报表至少需要3个点（表格的数据行），现在只有2个。"},
        {Opener<TFormZDX>(), 1, "生成报表至少需要2个点（表格的数据行），现在只有1个。"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<AdjustmentForm> form = c.open();
        SCOPED_TRACE(form->kind().className);
        TypePoints(*form, c.points);
        dialogs().fileAnswers = {tempPath("r.docx")};
        dialogs().fileDialogs.clear();
        dialogs().shown.clear();
        form->ToolButton8->click();
        EXPECT_EQ(dialogs().texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(dialogs().shown.at(0).kind, MessageKind::Error);
        // The refusal comes before the save dialog would open.
        EXPECT_TRUE(dialogs().fileDialogs.empty());
        EXPECT_TRUE(form->Panel2->isHidden());
        EXPECT_FALSE(QFileInfo::exists(tempPath("r.docx")));
    }
}

TEST_F(WordReportWindowTest, AFailedSaveEndsInTheErrorBoxWithThePanelHidden) {
    TFormBJFH form;
    form.show();
    Type(form, kBJFHExample);
    // A path whose folders don't exist, so the report is built but cannot be written.
    const QString file = tempPath("no/such/folder/report.docx");
    dialogs().fileAnswers = {file};
    const std::unique_ptr<Progress> progress = Watch(form);
    form.ToolButton8->click();
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().shown[0].kind, MessageKind::Error);
    EXPECT_FALSE(dialogs().lastText().isEmpty());
    EXPECT_TRUE(progress->panelShownThroughout);
    EXPECT_EQ(progress->values.back(), 100); // everything was built; the save failed
    EXPECT_TRUE(form.Panel2->isHidden());
    EXPECT_FALSE(QFileInfo::exists(file));
    // The missing folder is not created either.
    EXPECT_FALSE(QFileInfo::exists(tempPath("no")));
}

TEST_F(WordReportWindowTest, ProgressBarPositionsInOrder) {
    // The single-side traverse of three points: a single leg B->C with values.
    TFormDBFH form;
    form.show();
    // Three rows: A, B and C, with one leg of 100 m from B.
    Type(form, {{"A", "", "", "1000", "1000"},
                {"B", "180", "100", "1000", "1100"},
                {"C", "", "", "1000", "1200"}});
    const std::unique_ptr<Progress> progress = Watch(form);
    dialogs().fileAnswers = {tempPath("a.docx")};
    form.ToolButton8->click();
    // The exact positions the bar passes through during one report, ending at 100.
    EXPECT_EQ(progress->values, (std::vector<int>{2, 4, 27, 53, 78, 94, 98, 100}));
    // A second report starts again from the first position.
    progress->values.clear();
    dialogs().fileAnswers = {tempPath("b.docx")};
    form.ToolButton8->click();
    // A second report starts again from the first position rather than from 100.
    EXPECT_EQ(progress->values.front(), 2);
    EXPECT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
}

TEST_F(WordReportWindowTest, ComputedConnectingTraverseIsReported) {
    TFormBJFH form;
    Type(form, kBJFHExample);
    form.EditGC->setText(QStringLiteral("京沪高速"));
    form.EditDJ->setText(QStringLiteral("二等"));
    // Computed first, so the report carries this computation's results.
    form.ToolButton6->click();
    ASSERT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();
    // The grid edited afterwards: the report prints the new text with the old results.
    form.StringGrid1->setCell(2, 5, QStringLiteral("  5.5\t"));
    const QString file = tempPath("bjfh.docx");
    dialogs().fileAnswers = {file};
    form.ToolButton8->click();
    ASSERT_TRUE(dialogs().shown.empty()) << dialogs().lastText().toStdString();

    const WordDocument doc = WordDocument::open(LocalPath(file));
    const pugi::xml_node table = doc.firstTable();
    // U(p) = 3 + 2(p - 1), L(p) = U(p) + 1; data rows 3 to 12, the summary in row 13.
    const struct {
        int row, column;
        const char* text;
    } cells[] = {
        {3, 1, "A"},         {3, 10, "1000"},    {3, 11, "1000"},      {5, 1, "B"},
        {5, 2, "180.0010"},  {6, 5, "150.000"},  {7, 1, "P1"},         {7, 10, "1000.003"},
        {7, 11, "1350.012"}, {8, 5, "120.000"},  {9, 1, "C"},          {9, 2, "90.0000"},
        {11, 1, "D"},        {12, 5, "5.5"},     {11, 11, "1450.020"}, {5, 3, "-3.33"},
        {7, 3, "-3.33"},     {9, 3, "-3.33"},    {4, 4, "90.0000"},    {6, 4, "90.0007"},
        {8, 4, "180.0003"},  {10, 4, "90.0010"}, {6, 6, "-0.005"},     {6, 7, "8.25"},
        {6, 8, "150.000"},   {6, 9, "12.19"},    {8, 6, "-120.000"},   {8, 7, "6.60"},
        {8, 8, "-0.002"},    {8, 9, "9.75"},     {4, 6, ""},           {10, 6, ""},
        {3, 3, ""},          {11, 3, ""},
    };
    // Upper rows hold the name, angle, correction and coordinates; lower rows hold the azimuth in
    // column 4, the side in column 5 and the leg values. B, P1 and C get -3.33, while A and D get
    // no correction.
    for (const auto& c : cells)
        EXPECT_EQ(CellAt(table, c.row, c.column), c.text) << c.row << "," << c.column;
    // The six labels, joined by four spaces.
    EXPECT_EQ(CellAt(table, 13, 2),
              "FB=10″    VB=-3.33″    Fx=-14.85mm    Fy=-21.94mm    Fs=26.49mm    K=1/10192");
    EXPECT_EQ(ChildElements(table, "w:tr").size(), 13u);
    std::vector<std::string> paragraphs;
    for (pugi::xml_node p : doc.body().children("w:p"))
        paragraphs.push_back(ParagraphText(p));
    ASSERT_GE(paragraphs.size(), 2u);
    const std::string& heading = paragraphs[1]; // below the title
    EXPECT_NE(heading.find("工程名称：京沪高速"), std::string::npos) << heading;
    EXPECT_NE(heading.find("等级：二等"), std::string::npos) << heading;
}
