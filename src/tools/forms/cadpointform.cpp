/*
 * Lists points picked in the CAD and saves them in three file layouts. The constructor builds the
 * read-only grid, a button panel whose delete and clear follow kAutoCadPointRows, and a width
 * limited by the columns, then FormCreate writes the headings into row 0. Button8Click attaches to
 * the CAD and runs the picking loop, which appends rows to the same grid. The three save buttons
 * pass that grid to SavePointFile, differing only in writer and file dialog kind.
 */
#include "tools/forms/cadpointform.h"

#include "cad/forms/attach.h"
#include "grid/typicaltext.h"
#include "tools/cadpoints.h"
#include "tools/forms/tooldialogs.h"
#include "ui/controls.h"
#include "ui/errorwrapper.h"
#include "ui/featurewindow.h"
#include "ui/filedialogs.h"
#include "ui/gridpanel.h"
#include "ui/stringgrid.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kWidth = 356;
constexpr int kHeight = 376;
} // namespace

TFormCADpoint::TFormCADpoint(QWidget* owner) : QWidget(owner, Qt::Window) {
    Named(this, "TFormCADpoint");
    // One row and no fixed heading: row 0 is an ordinary cell row that FormCreate fills with
    // headings, and clear keeps exactly that one row (clearRowCount 1).
    StringGridSpec spec{.name = QStringLiteral("StringGrid1"),
                        .rowCount = 1,
                        .fixedHeading = false,
                        .readOnly = true,
                        .rowHeight = 18,
                        .rowSelect = true};
    // The headings are written by FormCreate; names and coordinates show whole.
    spec.columns = {{QString(), 80, TypicalText::kName},
                    {QString(), 80, TypicalText::kCoordinate},
                    {QString(), 80, TypicalText::kZoneEasting},
                    {QString(), 80, TypicalText::kHeight}};
    StringGrid1 = new StringGrid(spec, this);

    auto* panel = new QWidget(this);
    // GridButtons creates the six buttons into the named members, so the layout below may only run
    // after this call.
    new GridButtons(
        StringGrid1, panel,
        {.rows = kAutoCadPointRows,
         .buttons = {{Button8, "Button8", "CAD取点", [this] { Button8Click(); }},
                     {Button5, "Button5", RowCommand::Delete},
                     {Button6, "Button6", RowCommand::Clear},
                     {Button4, "Button4", "数据另存", [this] { Button4Click(); }},
                     {Button1, "Button1", "另存为南方RTK放样文件", [this] { Button1Click(); }},
                     {Button2, "Button2", "另存为TOPCON放样文件", [this] { Button2Click(); }}}});
    auto* buttons = new QGridLayout(panel);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->setSpacing(4);
    buttons->addWidget(Button8, 0, 0);
    buttons->addWidget(Button5, 0, 1);
    buttons->addWidget(Button6, 0, 2);
    buttons->addWidget(Button4, 0, 3);
    buttons->addWidget(Button1, 1, 0, 1, 2);
    buttons->addWidget(Button2, 1, 2, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(panel);

    // Never wider than the designer's width, or than the columns need in this font.
    int columns =
        2 * StringGrid1->frameWidth() +
        StringGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StringGrid1);
    for (int c = 0; c < StringGrid1->colCount(); ++c)
        columns += StringGrid1->columnWidth(c);
    const int width = std::max(kWidth, columns);
    SetUpFeatureWindow(this, QStringLiteral("由CAD获取的点坐标数据"), width, kHeight);
    // The window may grow in height only; wider would only add empty grid space.
    setMaximumWidth(width);
    Guarded(this, [this] { FormCreate(); });
}

void TFormCADpoint::FormCreate() {
    // setCell takes column then row, so each heading goes into row 0 of column c.
    for (std::size_t c = 0; c < kAutoCadPointHeadings.size(); ++c)
        StringGrid1->setCell(static_cast<int>(c), 0, QString::fromUtf8(kAutoCadPointHeadings[c]));
}

void TFormCADpoint::Button8Click() {
    CadApplication* app = AttachAutoCad(this);
    if (!app) return;
    PickAutoCadPoints(app->ActiveDocument(), StringGrid1->grid());
}

void TFormCADpoint::Button4Click() {
    // Name, X, Y, H in grid order with trimmed cells, through the data file dialog.
    SavePointFile(this, StringGrid1->grid(), kAutoCadPointWriter, kSaveDataFile);
}

void TFormCADpoint::Button1Click() {
    // Same columns with "0," before and ",0," after each line, through the stake-out dialog.
    SavePointFile(this, StringGrid1->grid(), kSouthStakeoutWriter, kSaveStakeoutFile);
}

void TFormCADpoint::Button2Click() {
    // X and Y swapped in the output (columns 0, 2, 1, 3).
    SavePointFile(this, StringGrid1->grid(), kTopconStakeoutWriter, kSaveDataFile);
}
