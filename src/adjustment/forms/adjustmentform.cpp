/*
 * Builds the adjustment window from its kind's table row and runs its import, save, compute and
 * report commands. The constructor lays out the project edits, the grid, the result strip when the
 * kind has labels, and the toolbar, then runs FormCreate and fixes the window size; the progress
 * panel is centred on the grid only after that. resultLabelPlaces places the strip's labels: it
 * widens each to its text or a long sample, pushes it right past its neighbour and wraps it onto a
 * further row. placeResultLabels applies those places on every strip resize and after each
 * computation, taking any extra strip height from the grid. Compute keeps the misclosures and
 * TraverseResults that the report later reads.
 */
#include "adjustment/forms/adjustmentform.h"

#include "adjustment/adjustmentgrid.h"
#include "adjustment/resultlabels.h"
#include "adjustment/wordreport.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/featurewindow.h"
#include "ui/filedialogs.h"
#include "ui/gridpanel.h"
#include "ui/stringgrid.h"

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSize>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The designer's sizes (pixels).
constexpr QSize kClientSize{648, 411};
constexpr int kGridWidth = 612;
constexpr int kGridHeight = 277;    // with a one-line result strip
constexpr int kStripHeight = 21;    // the grid is this much taller without a strip
constexpr int kTwoLineStrip = 38;   // and this much shorter ...
constexpr int kTwoLineGridCut = 13; // ... with a two-line strip
constexpr QSize kProgressPanel{518, 33};
constexpr QSize kProgressBar{498, 15};
constexpr QSize kButton{57, 21};
constexpr int kToolBarHeight = 27;
// Between a result label and the one it pushes right.
constexpr int kLabelGap = 8;

// The result labels, with a long result of each (what the computations write).
struct LabelSample {
    const char* name;
    const char* text;
};
constexpr LabelSample kLabelSamples[] = {
    {"LabFB", "FB=-123.45″"},  {"LabVB", "VB=-12.35″"},         {"LabFx", "Fx=-123.45mm"},
    {"LabFy", "Fy=-123.45mm"}, {"LabFs", "Fs=123.45mm"},        {"LabK", "K=1/123456"},
    {"LabFh", "Fh=-123.45mm"}, {"LabES", "导线总长[S]=12345m"}, {"LabL", "线路总长[L]=12345.678"},
};

// One grid column per column of the kind, with its heading, width and sample, and the kind's
// initial row count.
StringGridSpec GridSpec(const AdjustmentKind& kind) {
    StringGridSpec spec{.name = QStringLiteral("StringGrid1"), .rowCount = kind.initialRows};
    for (const AdjustmentColumn& column : kind.columns->columns)
        spec.columns.push_back({QString::fromUtf8(column.heading), column.width, column.sample});
    return spec;
}

// No labels gives 277 + 21 = 298, two label lines give 277 - 13 = 264, and one line gives the
// plain 277.
int GridHeight(const AdjustmentKind& kind) {
    if (kind.labelLines == 0) return kGridHeight + kStripHeight;
    return kind.labelLines == 2 ? kGridHeight - kTwoLineGridCut : kGridHeight;
}

} // namespace

AdjustmentForm::AdjustmentForm(const AdjustmentKind& kind, QWidget* owner)
    : QWidget(owner, Qt::Window), kind_(kind) {
    Named(this, kind.className);

    GroupBox1 = NewBox(this, "GroupBox1", kind.groupTitle);
    auto* box = new QVBoxLayout(GroupBox1);
    box->setSpacing(4);
    box->addWidget(buildProjectRow(true));
    // The grid must exist before the strip is built, because placing the result labels may already
    // set the grid's height.
    StringGrid1 = new StringGrid(GridSpec(kind), GroupBox1);
    StringGrid1->setFixedHeight(GridHeight(kind));
    StringGrid1->setMinimumWidth(kGridWidth);
    box->addWidget(StringGrid1);
    // A kind with no label lines gets no strip, so Panel1 stays null, which label and
    // placeResultLabels check.
    if (kind.labelLines > 0) box->addWidget(buildResultStrip());
    box->addWidget(buildProjectRow(false));
    // The toolbar's buttons act on StringGrid1, so it is built after the grid.
    buildToolBar();
    box->addWidget(ToolBar1);

    // The progress panel of the Word report, hidden over the middle of the grid.
    Panel2 = Named(new QFrame(StringGrid1), "Panel2");
    Panel2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel2->setAutoFillBackground(true);
    Panel2->setFixedSize(kProgressPanel);
    ProgressBar1 = Named(new QProgressBar(Panel2), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(1);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedSize(kProgressBar);
    // Centres the bar in the panel: ((518 - 498) / 2, (33 - 15) / 2) = (10, 9).
    ProgressBar1->move((kProgressPanel.width() - kProgressBar.width()) / 2,
                       (kProgressPanel.height() - kProgressBar.height()) / 2);
    Panel2->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 6, 7, 6);
    layout->addWidget(GroupBox1);

    FormCreate();
    // The window takes the larger of the designer's client size and the layout's hint in each
    // direction, so extra label rows or a wider font still fit.
    SetUpFixedWindow(this, QString::fromUtf8(kind.caption),
                     kClientSize.expandedTo(layout->sizeHint()));
    // Centred only now, from the grid's size after the window has been set up; a grid of 612 by
    // 277 puts the panel at (47, 122).
    Panel2->move((StringGrid1->width() - kProgressPanel.width()) / 2,
                 (StringGrid1->height() - kProgressPanel.height()) / 2);
}

QWidget* AdjustmentForm::buildProjectRow(bool upper) {
    auto* row = new QWidget(GroupBox1);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Upper: 工程名称 left, 等级 right; lower: 计算者, 校核者, 日期.
    const std::array<QLabel**, 5> labels{&Label1, &Label2, &Label3, &Label4, &Label5};
    const std::array<QLineEdit**, 5> edits{&EditGC, &EditDJ, &EditJS, &EditJH, &EditRQ};
    // The upper row takes fields 0 and 1 of kProjectFields and the lower row takes fields 2 to 4;
    // both arrays above are indexed the same way, so their order must follow kProjectFields.
    const int first = upper ? 0 : 2;
    const int last = upper ? 1 : 4;
    for (int i = first; i <= last; ++i) {
        const ProjectField& field = kProjectFields[i];
        const std::string labelName = "Label" + std::to_string(i + 1);
        // A stretch goes only between pairs, so the first label sits at the row's left edge and
        // the rest spread across it.
        if (i > first) layout->addStretch(1);
        *labels[i] = NewLabel(row, QString::fromStdString(labelName), field.caption);
        (*labels[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *edits[i] = NewEdit(row, field.name);
        (*edits[i])->setFixedWidth(field.width);
        (*labels[i])->setBuddy(*edits[i]);
        layout->addWidget(*labels[i]);
        layout->addWidget(*edits[i]);
    }
    return row;
}

QFrame* AdjustmentForm::buildResultStrip() {
    Panel1 = Named(new QFrame(GroupBox1), "Panel1");
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setAutoFillBackground(true);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(palette);
    // The strip is at least the designer's height and at least the label lines plus 6: with a font
    // 13 high a line is 15, so one line gives max(21, 21) = 21 and two give max(38, 36) = 38.
    const int designed = kind_.labelLines == 2 ? kTwoLineStrip : kStripHeight;
    stripHeight_ = std::max(designed, kind_.labelLines * labelLineHeight() + 6);
    Panel1->setFixedHeight(stripHeight_);

    // Kept in the order of kLabelSamples, because the index of the matching sample picks the
    // member to set; a label with no sample is made but stored in no member.
    QLabel** members[] = {&LabFB, &LabVB, &LabFx, &LabFy, &LabFs, &LabK, &LabFh, &LabES, &LabL};
    for (const AdjustmentLabel& spec : kind_.labels) {
        QLabel* label = NewLabel(Panel1, spec.name, spec.caption);
        for (std::size_t m = 0; m < std::size(kLabelSamples); ++m)
            if (std::string_view(kLabelSamples[m].name) == spec.name) *members[m] = label;
    }
    // Wide enough for the creation captions and a long result of each on the
    // designer's lines.
    int right = kGridWidth;
    // With an unlimited width no label wraps, so each stays on its designer's line; the minimum
    // width is the farthest right edge plus 5, never less than the grid's 612.
    for (const QRect& place : resultLabelPlaces(std::numeric_limits<int>::max()))
        right = std::max(right, place.right() + 5);
    Panel1->setMinimumWidth(right);
    // Each resize of the strip re-places its labels through eventFilter.
    Panel1->installEventFilter(this);
    placeResultLabels();
    return Panel1;
}

int AdjustmentForm::labelLineHeight() const {
    return Panel1->fontMetrics().height() + 2;
}

std::vector<QRect> AdjustmentForm::resultLabelPlaces(int stripWidth) const {
    const QFontMetrics metrics = Panel1->fontMetrics();
    const std::vector<AdjustmentLabel>& labels = kind_.labels;
    std::vector<QRect> places;
    int row = -1;
    int line = -1;
    int end = 0; // the right edge of the row's last label
    // Labels of one designer line must follow each other in the table; a line number seen again
    // after another one starts a new row.
    for (const AdjustmentLabel& spec : labels) {
        // What the label needs in this font: its text, and a long result so
        // that typical results keep the labels in their places.
        int width = metrics.horizontalAdvance(label(spec.name)->text());
        for (const LabelSample& sample : kLabelSamples)
            if (std::string_view(sample.name) == spec.name)
                width = std::max(width, metrics.horizontalAdvance(QString::fromUtf8(sample.text)));
        // Four pixels of margin are added, and the designer's width stays as a floor.
        width = std::max(width + 4, spec.width);
        // The designer's place, pushed right where the label before it on its
        // row needs more room, and onto a row of its own where the strip ends.
        bool first = spec.line != line;
        if (first) {
            line = spec.line;
            ++row;
        }
        // A following label starts at its designer place or 8 pixels past the previous one,
        // whichever is further right: with the previous label ending at 150 and a designer left of
        // 140, it goes to 158.
        int left = first ? spec.left : std::max(spec.left, end + kLabelGap);
        // Only a following label wraps; it starts a fresh row at the first label's designer left,
        // and later labels of its line continue there. The first label of a line never wraps, even
        // when too wide.
        if (!first && left + width > stripWidth) {
            ++row;
            left = labels.front().left;
        }
        places.emplace_back(left, 3 + row * labelLineHeight(), width, labelLineHeight());
        end = left + width;
    }
    return places;
}

void AdjustmentForm::placeResultLabels() {
    if (!Panel1) return;
    const int frame = Panel1->frameWidth();
    // The labels may use the strip's width less its frame, or its minimum width while it has not
    // yet been laid out wider.
    const std::vector<QRect> places =
        resultLabelPlaces(std::max(Panel1->width(), Panel1->minimumWidth()) - frame);
    int bottom = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        label(kind_.labels[i].name)->setGeometry(places[i]);
        // QRect::bottom is the last pixel, so adding 1 gives the first pixel below the label.
        bottom = std::max(bottom, places[i].bottom() + 1);
    }
    // Rows beyond the designer's take their height from the grid, so the
    // window keeps its size.
    const int strip = std::max(stripHeight_, bottom + 3 + frame);
    // Returning when nothing changes ends the chain in which setFixedHeight raises a Resize that
    // calls this method again.
    if (strip == Panel1->height() && Panel1->minimumHeight() == strip) return;
    Panel1->setFixedHeight(strip);
    StringGrid1->setFixedHeight(GridHeight(kind_) - (strip - stripHeight_));
}

bool AdjustmentForm::eventFilter(QObject* watched, QEvent* event) {
    // Other objects and events go on to QWidget unchanged.
    if (watched == Panel1 && event->type() == QEvent::Resize) placeResultLabels();
    return QWidget::eventFilter(watched, event);
}

void AdjustmentForm::showMisclosures(const Misclosures& misclosures) {
    misclosures_ = misclosures;
    // The texts are set before placing, because the places depend on the new texts' widths.
    for (const AdjustmentLabel& spec : kind_.labels)
        label(spec.name)->setText(QString::fromStdString(resultLabelText(spec.name)));
    placeResultLabels();
}

void AdjustmentForm::buildToolBar() {
    ToolBar1 = NewToolBar(GroupBox1, "ToolBar1");
    ToolBar1->setFloatable(false);
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar#ToolBar1 { border: 1px solid palette(mid); }"));
    ToolBar1->setMinimumHeight(kToolBarHeight);
    // The row commands with the kind's variant; the data file is the import.
    new GridButtons(
        StringGrid1, ToolBar1,
        {.rows = *kind_.rowCommands,
         .import = [this] { ToolButton3Click(); },
         .buttons = {{ToolButton1, "ToolButton1", RowCommand::Append},
                     {ToolButton2, "ToolButton2", RowCommand::Insert},
                     {ToolButton3, "ToolButton3", RowCommand::Import},
                     {ToolButton7, "ToolButton7", "数据另存", [this] { ToolButton7Click(); }},
                     {ToolButton4, "ToolButton4", RowCommand::Delete},
                     {ToolButton5, "ToolButton5", RowCommand::Clear},
                     {ToolButton6, "ToolButton6", "计算", [this] { ToolButton6Click(); }},
                     {ToolButton8, "ToolButton8", "Word报表", [this] { ToolButton8Click(); }}}});
    // GridButtons is handed these members in its list, and this loop reads them afterwards, so the
    // loop must stay after that call.
    for (QToolButton* button : {ToolButton1, ToolButton2, ToolButton3, ToolButton7, ToolButton4,
                                ToolButton5, ToolButton6, ToolButton8})
        button->setMinimumSize(kButton);
}

void AdjustmentForm::FormCreate() {
    const std::vector<AdjustmentColumn>& columns = kind_.columns->columns;
    // Row 0 holds the headings; data rows start at 1.
    for (std::size_t c = 0; c < columns.size(); ++c)
        StringGrid1->setCell(static_cast<int>(c), 0, QString::fromUtf8(columns[c].heading));
    // The designer's widths suit its smaller font (the grid fits the samples).
    StringGrid1->widenColumnsToHeadings();
    // The Chinese short date whatever the desktop's locale (which would give "16 Dec 2026").
    EditRQ->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

ProjectTexts AdjustmentForm::projectTexts() const {
    // In the order the data file functions use for the five project texts.
    return {EditGC->text().toStdString(), EditDJ->text().toStdString(),
            EditJS->text().toStdString(), EditJH->text().toStdString(),
            EditRQ->text().toStdString()};
}

void AdjustmentForm::setProjectTexts(const ProjectTexts& texts) {
    QLineEdit* edits[] = {EditGC, EditDJ, EditJS, EditJH, EditRQ};
    for (std::size_t i = 0; i < texts.size(); ++i)
        edits[i]->setText(QString::fromStdString(texts[i]));
}

QLabel* AdjustmentForm::label(const char* name) const {
    // Looked up by object name among Panel1's children, so a label the kind lacks, or a window
    // without a strip, gives nullptr.
    return Panel1 ? Panel1->findChild<QLabel*>(QString::fromUtf8(name)) : nullptr;
}

void AdjustmentForm::ToolButton3Click() {
    const QString name = Dialogs::instance().openFile(this, kOpenDataFile);
    if (name.isEmpty()) return;
    // The read works on a copy and throws before changing anything when it refuses the file, so
    // the edits change only after a read that returned.
    ProjectTexts project = projectTexts();
    ReadAdjustmentDataFile(LocalPath(name), kind_, project, StringGrid1->grid());
    setProjectTexts(project);
}

std::string AdjustmentForm::resultLabelText(std::string_view name) const {
    const auto spec = std::find_if(kind_.labels.begin(), kind_.labels.end(),
                                   [name](const AdjustmentLabel& l) { return l.name == name; });
    if (spec == kind_.labels.end()) return {};
    const std::optional<ResultLabel> which = ResultLabelNamed(name);
    // The designer caption is shown before any computation, or for a name with no ResultLabel.
    return misclosures_ && which ? ResultLabelText(*which, *misclosures_) : spec->caption;
}

void AdjustmentForm::ToolButton6Click() {
    // Computed whole before anything is shown, so a failure changes nothing.
    GridAdjustment result = ComputationOf(kind_.id)(StringGrid1->grid());
    // The misclosures are read here, before result is moved into ApplyAdjustment below.
    showMisclosures(result.misclosures);
    ApplyAdjustment(std::move(result), StringGrid1->grid(), results_);
}

void AdjustmentForm::ToolButton7Click() {
    SaveTextFile(this, kSaveDataFile, [this](TextWriter& out) {
        // The texts and the grid are taken when SaveTextFile calls the writer, not when the button
        // is pressed.
        WriteAdjustmentDataFile(out, kind_, projectTexts(), StringGrid1->grid());
    });
}

void AdjustmentForm::ToolButton8Click() {
    const ReportMap& map = ReportMapFor(kind_.id);
    // Refused before anything is asked when the table would lack cells of the map.
    CheckReportPoints(map, StringGrid1->rowCount() - 1);
    const QString name = ChooseSaveFile(this, kSaveWordReport);
    if (name.isEmpty()) return;

    Panel2->show();
    Panel2->raise();
    repaint(); // the window under the closed dialog, with the panel, before the work starts
    const auto hide = qScopeGuard([this] { Panel2->hide(); }); // also when the report fails
    // The template is looked up in the program's own directory.
    const QString templatePath = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                 QString::fromUtf8(kind_.report.templateName);
    // The report reads the labels through resultLabelText, so it gets the same texts the strip
    // shows.
    const ReportSource source{StringGrid1->grid(), results_,
                              [this](std::string_view name) { return resultLabelText(name); }};
    BuildWordReport(map, LocalPath(templatePath), source, projectTexts(), LocalPath(name),
                    [this](int position) {
                        // A position set again leaves the bar as it stands: no
                        // painting for each of thousands of rows.
                        if (position == ProgressBar1->value()) return;
                        ProgressBar1->setValue(position);
                        ProgressBar1->repaint();
                    });
}

// Each of the eight windows only passes its kind's table row.
TFormBJFH::TFormBJFH(QWidget* owner) : AdjustmentForm(kConnectingTraverse, owner) {}
TFormDBFH::TFormDBFH(QWidget* owner) : AdjustmentForm(kSingleSideTraverse, owner) {}
TFormZDX::TFormZDX(QWidget* owner) : AdjustmentForm(kOpenTraverse, owner) {}
TFormWDX::TFormWDX(QWidget* owner) : AdjustmentForm(kNoOrientationTraverse, owner) {}
TFormZBFH::TFormZBFH(QWidget* owner) : AdjustmentForm(kCoordinateConnectingTraverse, owner) {}
TFormZBFH1::TFormZBFH1(QWidget* owner) : AdjustmentForm(kCoordinateSingleSideTraverse, owner) {}
TFormZBwdx::TFormZBwdx(QWidget* owner) : AdjustmentForm(kCoordinateNoOrientationTraverse, owner) {}
TFormGCFH::TFormGCFH(QWidget* owner) : AdjustmentForm(kLevelLine, owner) {}
