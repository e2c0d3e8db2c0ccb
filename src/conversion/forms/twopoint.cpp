/*
 * Builds the TFormPMZH window: a ten-field common-point table, the parameter box, old and new
 * point grids, and a radio group that sets the import's column order. "计算参数" turns the ten texts
 * into parameters with an estimated scale. A double click on EditK recomputes them with unit
 * scale. "转换计算" applies the displayed parameter texts to StringGrid1 and writes StringGrid2. The
 * constructor calls the build steps in order, and each fills member pointers that later steps and
 * handlers read.
 */
#include "conversion/forms/twopoint.h"

#include "grid/typicaltext.h"
#include "ui/controls.h"
#include "ui/errorwrapper.h"
#include "ui/featurewindow.h"
#include "ui/filedialogs.h"
#include "ui/gridpanel.h"
#include "ui/parameterbox.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// StringGrid2 takes the headings of StringGrid1.
StringGridSpec PointSpec(const char* name) {
    // Shared by StringGrid1 and StringGrid2, so both grids show the same headings and widths.
    return {.name = name,
            .columns = {{"点号", 40, TypicalText::kName},
                        {"纵坐标X", 85, TypicalText::kCoordinate},
                        {"横坐标Y", 85, TypicalText::kCoordinate},
                        {"高程H", 60, TypicalText::kHeight}}};
}

// Runs a window's handler, guarded, when the watched widget is double-clicked.
class DoubleClickFilter : public QObject {
public:
    // The filter is made a child of the watched widget, so it is deleted with it and needs no
    // other owner.
    DoubleClickFilter(QWidget* watched, std::function<void()> handler)
        : QObject(watched), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every other event passes on unchanged.
        if (event->type() != QEvent::MouseButtonDblClick) return false;
        // Errors are reported against the watched widget's window. Returning true consumes the
        // double click, so the edit does not also handle it.
        Guarded(static_cast<QWidget*>(watched)->window(), handler_);
        return true;
    }

private:
    std::function<void()> handler_;
};

} // namespace

// The common-point table with its buttons.
QWidget* TFormPMZH::buildCommonPoints() {
    // Created without a parent; SplitIntoBands takes it in the constructor.
    auto* commonPoints = new QWidget;
    auto* table = new QGridLayout;
    table->setVerticalSpacing(2);
    table->setHorizontalSpacing(4);
    // All ten edits must exist before the placement loop below, since commonPointEdit reads these
    // members.
    EditUo = NewValueEdit(commonPoints, "EditUo", TypicalText::kCoordinate);
    EditVo = NewValueEdit(commonPoints, "EditVo", TypicalText::kCoordinate);
    EditXo = NewValueEdit(commonPoints, "EditXo", TypicalText::kCoordinate);
    EditYo = NewValueEdit(commonPoints, "EditYo", TypicalText::kCoordinate);
    EditUt = NewValueEdit(commonPoints, "EditUt", TypicalText::kCoordinate);
    EditVt = NewValueEdit(commonPoints, "EditVt", TypicalText::kCoordinate);
    EditXt = NewValueEdit(commonPoints, "EditXt", TypicalText::kCoordinate);
    EditYt = NewValueEdit(commonPoints, "EditYt", TypicalText::kCoordinate);
    EditZo = NewValueEdit(commonPoints, "EditZo", TypicalText::kHeight);
    EditHo = NewValueEdit(commonPoints, "EditHo", TypicalText::kHeight);
    table->addWidget(Caption(commonPoints, "公共点数据", Qt::AlignCenter), 0, 0);
    table->addWidget(Caption(commonPoints, "老坐标系", Qt::AlignCenter), 0, 1, 1, 2);
    table->addWidget(Caption(commonPoints, "新坐标系", Qt::AlignCenter), 0, 3, 1, 2);
    table->addWidget(Caption(commonPoints, "X'", Qt::AlignCenter), 1, 1);
    table->addWidget(Caption(commonPoints, "Y'", Qt::AlignCenter), 1, 2);
    table->addWidget(Caption(commonPoints, "X", Qt::AlignCenter), 1, 3);
    table->addWidget(Caption(commonPoints, "Y", Qt::AlignCenter), 1, 4);
    table->addWidget(Caption(commonPoints, "基准点", Qt::AlignCenter), 2, 0);
    table->addWidget(Caption(commonPoints, "附合点", Qt::AlignCenter), 3, 0);
    // Fields 0..3 fill row 2 (base point) and 4..7 fill row 3 (tie point), in columns 1..4. For
    // example, field 5, EditVt, goes to row 2+5/4=3, column 1+5%4=2, under "Y'". So the U and V
    // edits are old coordinates and the X and Y edits new ones.
    for (int field = 0; field < 8; ++field)
        table->addWidget(commonPointEdit(field), 2 + field / 4, 1 + field % 4);
    // Fields 8 and 9, the height pair, are placed by hand beside their own captions.
    table->addWidget(Caption(commonPoints, "高程基准点", Qt::AlignCenter), 4, 0);
    table->addWidget(Caption(commonPoints, "老高程H'="), 4, 1);
    table->addWidget(EditZo, 4, 2);
    table->addWidget(Caption(commonPoints, "新高程H="), 4, 3);
    table->addWidget(EditHo, 4, 4);

    Button4 = NewButton(commonPoints, "Button4", "载入公共点...");
    Button5 = NewButton(commonPoints, "Button5", "保存公共点...");
    Button6 = NewButton(commonPoints, "Button6", "计算参数");
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(Button4);
    buttons->addWidget(Button5);
    buttons->addWidget(Button6);
    buttons->addStretch();
    auto* commonLayout = new QHBoxLayout(commonPoints);
    commonLayout->setContentsMargins(4, 2, 4, 2);
    commonLayout->addLayout(buttons);
    // The table takes the spare width and the button column keeps its natural width.
    commonLayout->addLayout(table, 1);
    GuardedConnect(Button4, &QPushButton::clicked, this, &TFormPMZH::Button4Click);
    GuardedConnect(Button5, &QPushButton::clicked, this, &TFormPMZH::Button5Click);
    GuardedConnect(Button6, &QPushButton::clicked, this, &TFormPMZH::Button6Click);
    return commonPoints;
}

// "转换参数"; a double click on EditK sets the scale to 1.
void TFormPMZH::buildParameters() {
    // Here T is entered as d.mmss, not as arc seconds.
    GroupBox2 = Named(new ParameterBox(QStringLiteral("转换参数"), {{"EditDX", "Dx=", "0"},
                                                                    {"EditDY", "Dy=", "0"},
                                                                    {"EditT", "T(dms)=", "0"},
                                                                    {"EditK", "K=", "1"},
                                                                    {"EditDH", "Dh=", "0"}}),
                      "GroupBox2");
    GroupBox2->adoptEdits({&EditDX, &EditDY, &EditT, &EditK, &EditDH});
    EditK->setToolTip(QStringLiteral("双击尺度比置为1"));
    // No pointer is kept; the filter lives as EditK's child.
    new DoubleClickFilter(EditK, [this] { EditKDblClick(); });
}

// "老坐标" and "新坐标".
void TFormPMZH::buildPointGrids() {
    // The import reads the columns in the order RadioGroup1 gives.
    GroupBox3 = new PointGridPanel(
        QStringLiteral("老坐标"), PointSpec("StringGrid1"),
        {.rows = kTwoPointTransformRows, .import = [this] { ToolButton3Click(); }});
    // Sets the grid, toolbar and row buttons, ToolButton3 included, so its import calls
    // ToolButton3Click.
    GroupBox3->adopt("GroupBox3", {StringGrid1, ToolBar1, ToolButton1, ToolButton2, ToolButton3,
                                   ToolButton4, ToolButton5});

    // ToolButton8 is added after the panel's own compute and save buttons, ToolButton6 and
    // ToolButton7.
    GroupBox4 = new OutputGridPanel(QStringLiteral("新坐标"), PointSpec("StringGrid2"),
                                    {.writer = kTwoPointWriter,
                                     .compute = [this] { ToolButton6Click(); },
                                     .buttons = {{ToolButton8, "ToolButton8", "另存为Cass格式",
                                                  [this] { ToolButton8Click(); }}}});
    GroupBox4->adopt("GroupBox4", {StringGrid2, ToolBar2, ToolButton6, ToolButton7});
}

// "源文件数据格式：", the column order of the import.
void TFormPMZH::buildSourceFormat() {
    // Parentless until the window layout adds it at the bottom.
    RadioGroup1 = NewBox(nullptr, "RadioGroup1", "源文件数据格式：");
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    auto* radios = new QHBoxLayout(RadioGroup1);
    radios->setContentsMargins(8, 2, 8, 2);
    const char* items[] = {"点号,X,Y,H", "点号,Y,X,H"};
    // Button ids equal the item indices, which ToolButton3Click tests.
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(items[i]), RadioGroup1);
        RadioGroup1Items->addButton(radio, i);
        radios->addWidget(radio, 1);
    }
    // Starts with item 0 checked, so checkedId is 0 until the user picks the other item.
    RadioGroup1Items->button(0)->setChecked(true);
}

TFormPMZH::TFormPMZH(QWidget* owner) : QWidget(owner, Qt::Window) {
    Named(this, "TFormPMZH");
    // Must run before the other build steps and before SplitIntoBands, which takes the returned
    // widget as its first band.
    QWidget* const commonPoints = buildCommonPoints();
    buildParameters();
    buildPointGrids();
    buildSourceFormat();

    for (StringGrid* grid : {StringGrid1, StringGrid2})
        grid->widenColumnsToHeadings();
    // 639 by 498 matches the window size given to SetUpFeatureWindow.
    const BandSplitters bands = SplitIntoBands(commonPoints, GroupBox2, GroupBox3, GroupBox4, 639,
                                               498, 137, GroupBox2->sizeHint().width());
    Splitter1 = bands.outer;
    Splitter2 = bands.top;
    Splitter3 = bands.bottom;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The splitters take every change of height; the radio group keeps its natural height below
    // them.
    layout->setSpacing(2);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(RadioGroup1);

    SetUpFeatureWindow(this, QStringLiteral("二公共点平面简易转换"), 639, 498);
    KeepLeftBoxHalfWidth(this, GroupBox3);
}

QLineEdit* TFormPMZH::commonPointEdit(int field) const {
    // The order is the order of TwoPointField. The field index must be 0..9, since nothing checks
    // the range.
    QLineEdit* const edits[] = {EditUo, EditVo, EditXo, EditYo, EditUt,
                                EditVt, EditXt, EditYt, EditZo, EditHo};
    return edits[field];
}

TwoCommonPointTexts TFormPMZH::commonPointTexts() const {
    TwoCommonPointTexts texts;
    // Copies every field's text unparsed; checking the numbers is left to the readers of
    // TwoCommonPointTexts.
    for (int field = 0; field < TwoPointField::Count; ++field)
        texts[field] = commonPointEdit(field)->text().toStdString();
    return texts;
}

void TFormPMZH::Button4Click() {
    const QString name = Dialogs::instance().openFile(this, kOpenDataFile);
    // An empty name means the dialog was cancelled, and all ten fields stay as they were.
    if (name.isEmpty()) return;
    const TwoCommonPointTexts texts = ReadTwoCommonPointFile(LocalPath(name));
    // Replaces all ten fields, so a file with fewer values still overwrites every field with what
    // the reader returned.
    for (int field = 0; field < TwoPointField::Count; ++field)
        commonPointEdit(field)->setText(QString::fromStdString(texts[field]));
}

void TFormPMZH::Button5Click() {
    // The texts are taken when SaveTextFile calls the writer, not when the button is clicked.
    SaveTextFile(this, kSaveDataFile,
                 [this](TextWriter& out) { WriteTwoCommonPointFile(out, commonPointTexts()); });
}

void TFormPMZH::Button6Click() {
    // Overwrites all five parameter edits, EditK included, with the estimated scale.
    GroupBox2->setTexts(TwoPointParameters(commonPointTexts(), TwoPointScale::Estimated));
}

void TFormPMZH::EditKDblClick() {
    // Same as Button6Click except the scale is fixed at 1, so the other four parameters are
    // recomputed to match.
    GroupBox2->setTexts(TwoPointParameters(commonPointTexts(), TwoPointScale::Unit));
}

void TFormPMZH::ToolButton3Click() {
    // Id 1 selects the swapped Y, X reader; any other id uses the X, Y order.
    ImportPointFile(this, StringGrid1->grid(),
                    RadioGroup1Items->checkedId() == 1 ? kTwoPointReaderSwapped : kTwoPointReader);
}

void TFormPMZH::ToolButton6Click() {
    // Uses the displayed texts, read as kTwoPointDisplay describes, not the unrounded values
    // behind an earlier "计算参数".
    TransformPoints(ParseFourParameters(GroupBox2->texts(), kTwoPointDisplay), StringGrid1->grid(),
                    StringGrid2->grid());
}

void TFormPMZH::ToolButton8Click() {
    // Saves the new coordinates in the CASS coordinate format, through the CASS save dialog.
    SavePointFile(this, StringGrid2->grid(), kCassCoordinateWriter, kSaveCassFile);
}
