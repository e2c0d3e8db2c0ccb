/*
 * Builds the power-line table window and runs its commands. The grid holds the table, and the
 * toolbar buttons read field data or a table file into it, compute main-line distances in place,
 * or write output. The outputs are the table itself, an Excel workbook built from the template
 * beside the program, or a chart drawn into the model space of the attached CAD. The status bar
 * reports each file and output. It is repainted at once because the outputs run without returning
 * to the event loop. Opening the window resets the program-wide SketchMaxRatio to its default, and
 * the settings dialog changes it live.
 */
#include "tools/forms/powerline.h"

#include "cad/forms/attach.h"
#include "grid/pointfile.h"
#include "tools/forms/tooldialogs.h"
#include "tools/powerline.h"
#include "tools/powerlinechart.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/errorwrapper.h"
#include "ui/featurewindow.h"
#include "ui/filedialogs.h"
#include "ui/gridpanel.h"
#include "ui/stringgrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSize>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The designers' client areas; each is only a floor, widened to what its layout needs.
constexpr QSize kClientSize{730, 387};
constexpr QSize kSettingsClientSize{263, 113};

StringGridSpec TableSpec() {
    StringGridSpec spec{.name = QStringLiteral("StringGrid1"), .rowCount = 3, .rowHeight = 20};
    for (const PowerLineHeading& h : kPowerLineHeadings)
        spec.columns.push_back({QString::fromUtf8(h.text), h.width, h.sample});
    return spec;
}

} // namespace

TFormDLXPDB::TFormDLXPDB(QWidget* owner)
    : QWidget(owner, Qt::Window),
      templateFile(QDir(QCoreApplication::applicationDirPath())
                       .filePath(QString::fromUtf8(kPowerLineTemplate))),
      frameFile(QDir(QCoreApplication::applicationDirPath())
                    .filePath(QString::fromUtf8(kPowerLineFrameFile))) {
    Named(this, "TFormDLXPDB");
    StringGrid1 = new StringGrid(TableSpec(), this);

    ToolBar1 = NewToolBar(this, "ToolBar1");
    // The table file is the grid's import; the field data is read by a button of its own.
    new GridButtons(
        StringGrid1, ToolBar1,
        {.rows = kPowerLineRows,
         .import = [this] { ToolButton2Click(); },
         .buttons = {
             {ToolButton1, "ToolButton1", "导入外业数据", [this] { ToolButton1Click(); }},
             {ToolButton2, "ToolButton2", RowCommand::Import},
             {ToolButton7, "ToolButton7", RowCommand::Append},
             {ToolButton8, "ToolButton8", RowCommand::Insert},
             {ToolButton9, "ToolButton9", RowCommand::Delete},
             {ToolButton10, "ToolButton10", RowCommand::Clear},
             {ToolButton3, "ToolButton3", "按主线点坐标计算", [this] { ToolButton3Click(); }},
             {ToolButton4, "ToolButton4", "数据另存", [this] { ToolButton4Click(); }},
             {ToolButton5, "ToolButton5", "生成Excel表", [this] { ToolButton5Click(); }},
             {ToolButton6, "ToolButton6", "生成CAD图表", [this] { ToolButton6Click(); }},
             {ToolButton11, "ToolButton11", "设置", [this] { ToolButton11Click(); }}}});
    StatusBar1 = NewStatusBar(this, "StatusBar1");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(ToolBar1);
    layout->addWidget(StatusBar1);

    // FormCreate runs before the fixed size below is set, and that size only widens. A layout 800
    // pixels wide gives 800×387, while one of 600 pixels keeps 730×387.
    Guarded(this, [this] { FormCreate(); });
    // The designer's client area, or what the bar's captions need in this font.
    SetUpFixedWindow(this, QStringLiteral("电力线平纵断面编辑表"),
                     kClientSize.expandedTo(QSize(layout->sizeHint().width(), 0)));
}

void TFormDLXPDB::FormCreate() {
    // Each new table window sets the ratio back to its default, discarding what the settings
    // dialog chose earlier.
    SetSketchMaxRatio(kDefaultSketchMaxRatio);
    // The designer's widths suit its smaller font: the headings show whole.
    StringGrid1->widenColumnsToHeadings();
}

QString TFormDLXPDB::statusText() const {
    return StatusBar1->currentMessage();
}

void TFormDLXPDB::setStatusText(const QString& text) {
    StatusBar1->showMessage(text);
    // Paints at once, since the Excel and CAD outputs keep the event loop busy until they end.
    StatusBar1->repaint();
}

void TFormDLXPDB::openRows(const PointFileReader& reader) {
    const QString name = Dialogs::instance().openFile(this, kOpenDataFile);
    // A cancelled dialog clears the status and leaves the rows as they are.
    if (name.isEmpty()) {
        setStatusText({});
        return;
    }
    // The whole file is read before the rows are replaced.
    ReadPointFile(LocalPath(name), StringGrid1->grid(), reader);
    // Reached only when the read succeeds, so a failed read keeps the earlier status.
    setStatusText(name);
}

void TFormDLXPDB::ToolButton1Click() {
    openRows(kPowerLinePointReader);
}

void TFormDLXPDB::ToolButton2Click() {
    openRows(kPowerLineTableReader);
}

void TFormDLXPDB::ToolButton3Click() {
    ComputeMainLineDistances(StringGrid1->grid());
}

void TFormDLXPDB::ToolButton4Click() {
    SavePointFile(this, StringGrid1->grid(), kPowerLineTableWriter, kSaveDataFile);
}

void TFormDLXPDB::ToolButton5Click() {
    const QString name = ChooseSaveFile(this, kSaveExcelTable);
    // Cancelled: no status is shown and nothing is written.
    if (name.isEmpty()) return;
    setStatusText(QStringLiteral("正在生成Excel表..."));
    // Built whole before the file is written: a missing or misshapen template
    // ends here in its error box with nothing saved.
    ExcelWorkbook book = BuildPowerLineWorkbook(LocalPath(templateFile), StringGrid1->grid());
    book.save(LocalPath(name));
    setStatusText(QStringLiteral("Excel表生成完毕！"));
}

void TFormDLXPDB::ToolButton6Click() {
    // A null application means no CAD could be attached, and nothing is drawn.
    CadApplication* app = AttachAutoCad(this);
    if (!app) return;
    setStatusText(QStringLiteral("正在绘制CAD图表..."));
    app->setVisible(true);
    CadModelSpace& modelSpace = app->ActiveDocument().ModelSpace();
    // The grid and the ratio as they are now; the pages drawn stay when one fails.
    int drawn = 0;
    try {
        DrawPowerLineChart(modelSpace, StringGrid1->grid(), SketchMaxRatio(), LocalPath(frameFile),
                           drawn);
    } catch (const PowerLineChartError& e) {
        setStatusText(QString::fromStdString(PowerLineChartStopped(e.row(), drawn)));
        // Rethrown after the status is set, so the error still reaches the caller. Errors of other
        // types pass through without a status.
        throw;
    }
    setStatusText(QStringLiteral("CAD图表绘制完毕！"));
}

void TFormDLXPDB::ToolButton11Click() {
    // Modal. The slider writes the ratio as it moves, so there is nothing to apply after exec.
    TFormDLXset dialog(this);
    dialog.exec();
}

// ---------------------------------------------------------------- TFormDLXset

TFormDLXset::TFormDLXset(QWidget* owner) : QDialog(owner) {
    Named(this, "TFormDLXset");
    Label1 = NewLabel(this, "Label1", QStringLiteral("草图最大横纵比"));
    Edit1 = NewEdit(this, "Edit1");
    // Display only: its value always comes from the slider.
    Edit1->setEnabled(false);
    TrackBar1 = NewTrackBar(this, "TrackBar1", kMinSketchMaxRatio, kMaxSketchMaxRatio);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->addWidget(TrackBar1, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    // Filled before the connect, so setting the slider from the stored ratio does not call
    // TrackBar1Change and write the ratio back.
    FormCreate();
    connect(TrackBar1, &QSlider::valueChanged, this, &TFormDLXset::TrackBar1Change);
    // Only a title and a close box; the close box is the dialog's one way to close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("电力线平纵断面设置"));
    setFixedSize(kSettingsClientSize.expandedTo(layout->sizeHint()));
    CenterOnScreen(this);
}

void TFormDLXset::FormCreate() {
    TrackBar1->setValue(SketchMaxRatio());
    // Shows the slider's value rather than SketchMaxRatio. setValue clamps a ratio outside
    // kMinSketchMaxRatio..kMaxSketchMaxRatio to the nearer end.
    Edit1->setText(QString::number(TrackBar1->value()));
}

void TFormDLXset::TrackBar1Change() {
    // Every step of the slider sets the program-wide ratio at once, and the next chart drawn reads
    // it.
    SetSketchMaxRatio(TrackBar1->value());
    Edit1->setText(QString::number(TrackBar1->value()));
}
