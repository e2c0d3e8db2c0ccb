/*
 * Builds three Gauss-projection windows with one widget class, each configured by a constant
 * GaussFormKind: forward, inverse and zone change. The constructor lays out an ellipsoid box, then
 * the zone fields, then the input and output grid panels side by side, and fixes the window size.
 * The zone fields sit in the ellipsoid box, or in boxes of their own when the kind names a
 * sourceZoneBox. ToolButton6Click reads all six field texts and hands them, with the kind's
 * conversion, to ReadGaussSettings and then to GaussConvert. TFormZBHD also checks each of its
 * fields whenever its text changes.
 */
#include "conversion/forms/gaussforms.h"

#include "grid/ellipsoidlist.h"
#include "ui/controls.h"
#include "ui/ellipsoidselector.h"
#include "ui/errorwrapper.h"
#include "ui/featurewindow.h"
#include "ui/gridpanel.h"
#include "ui/textwidth.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSize>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

// This is only a lower bound: the constructor widens the window to the layout's hint when that is
// larger.
constexpr int kClientWidth = 585;
// Only .first is used, as ComboBox1's initial selection.
constexpr EllipsoidDefaults kGaussEllipsoids{0}; // Krassovsky in all three windows

// Each caption set holds a panel title, three column headings and the typical text that sizes the
// two value columns.
constexpr GaussGridCaptions kGeodeticGrid{
    "地理坐标(B,L)", {"点号", "纬度B(dms)", "经度L(dms)"}, TypicalText::kDms};
constexpr GaussGridCaptions kPlaneGrid{
    "平面坐标(x,y)", {"点号", "纵坐标x(m)", "横坐标y(m)"}, TypicalText::kZoneEasting};
// The zone-change grids reuse the plane headings and sizing; they differ only in their titles.
constexpr GaussGridCaptions kSourceZoneGrid{"原投影带坐标(x,y)", kPlaneGrid.headings,
                                            kPlaneGrid.widest};
constexpr GaussGridCaptions kTargetZoneGrid{"新投影带坐标(x,y)", kPlaneGrid.headings,
                                            kPlaneGrid.widest};

// Widgets side by side, left-aligned.
QHBoxLayout* FieldRow(std::initializer_list<QWidget*> widgets) {
    // The trailing stretch keeps the widgets packed at the left. The layout has no parent until
    // the caller adds it.
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (QWidget* w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

// The name column is 40 pixels and both value columns are 100, each sized for the caption set's
// widest text.
StringGridSpec GridSpec(const char* name, const GaussGridCaptions& captions) {
    return {.name = QString::fromUtf8(name),
            .columns = {{QString::fromUtf8(captions.headings[0]), 40, TypicalText::kName},
                        {QString::fromUtf8(captions.headings[1]), 100, captions.widest},
                        {QString::fromUtf8(captions.headings[2]), 100, captions.widest}}};
}

// The zone fields of one zone: its meridian and its Y constant, one above the other.
struct ZoneFields {
    // These are references to the form's own pointer members, so AddZoneFields fills the form's
    // fields even through a const ZoneFields.
    QLabel*& meridianLabel;
    QLineEdit*& meridian;
    QLabel*& constantLabel;
    QLineEdit*& constant;
    // In order: meridian label, meridian edit, constant label, constant edit.
    const char* names[4];
};

void AddZoneFields(QWidget* parent, QVBoxLayout* into, const GaussFormKind& kind,
                   const ZoneFields& zone) {
    zone.meridianLabel = NewLabel(parent, zone.names[0], kind.meridianLabel);
    zone.meridian = NewEdit(parent, zone.names[1], "0", 70);
    zone.constantLabel = NewLabel(parent, zone.names[2], kind.constantLabel);
    zone.constant = NewEdit(parent, zone.names[3], "500000", 90);
    // A kind with sourceZoneBox set puts two rows in the zone's own box. Otherwise all four
    // widgets share one row inside GroupBox1.
    if (kind.sourceZoneBox) { // a box of its own: one field per line
        into->addLayout(FieldRow({zone.meridianLabel, zone.meridian}));
        into->addLayout(FieldRow({zone.constantLabel, zone.constant}));
    } else {
        into->addLayout(
            FieldRow({zone.meridianLabel, zone.meridian, zone.constantLabel, zone.constant}));
    }
}

} // namespace

// Geodetic input and plane output, with no zone boxes, so the one meridian and constant sit in
// GroupBox1.
const GaussFormKind kGaussForwardForm{.name = "TFormGSZS",
                                      .caption = "高斯投影正算",
                                      .conversion = GaussConversion::Forward,
                                      .clientHeight = 339,
                                      .meridianLabel = "中央子午线(dfm)",
                                      .constantLabel = "Y坐标加常数(m)",
                                      .sourceZoneBox = nullptr,
                                      .targetZoneBox = nullptr,
                                      .input = kGeodeticGrid,
                                      .output = kPlaneGrid};
const GaussFormKind kGaussInverseForm{.name = "TFormGSFS",
                                      .caption = "高斯投影反算",
                                      .conversion = GaussConversion::Inverse,
                                      .clientHeight = 339,
                                      .meridianLabel = "中央子午线(dfm)",
                                      .constantLabel = "Y坐标加常数(m)",
                                      .sourceZoneBox = nullptr,
                                      .targetZoneBox = nullptr,
                                      .input = kPlaneGrid,
                                      .output = kGeodeticGrid};
// The only kind with zone boxes, and the only one whose EditLL2 and EditYY2 are created; its
// client height is the larger one.
const GaussFormKind kZoneChangeForm{.name = "TFormZBHD",
                                    .caption = "坐标换带",
                                    .conversion = GaussConversion::ZoneChange,
                                    .clientHeight = 376,
                                    .meridianLabel = "中央子午线(dms)",
                                    .constantLabel = "Y坐标包含加常数(m)",
                                    .sourceZoneBox = "原投影带参数",
                                    .targetZoneBox = "新投影带参数",
                                    .input = kSourceZoneGrid,
                                    .output = kTargetZoneGrid};

GaussForm::GaussForm(const GaussFormKind& kind, QWidget* owner) : QWidget(owner), kind_(kind) {
    Named(this, kind.name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    GroupBox1 = NewBox(this, "GroupBox1", "参考椭球及坐标系参数设置");
    auto* top = new QVBoxLayout(GroupBox1);
    top->setContentsMargins(6, 4, 6, 4);
    Label1 = NewLabel(GroupBox1, "Label1", "坐标系");
    ComboBox1 = NewComboBox(GroupBox1, "ComboBox1");
    Label2 = NewLabel(GroupBox1, "Label2", "a=");
    EditA = NewEdit(GroupBox1, "EditA", "", 100);
    Label3 = NewLabel(GroupBox1, "Label3", "b=");
    EditB = NewEdit(GroupBox1, "EditB", "", 100);
    // a and b share what the selector leaves, so their 18 digits show whole.
    auto* ellipsoid = FieldRow({Label1, ComboBox1, Label2, EditA, Label3, EditB});
    ellipsoid->setStretchFactor(EditA, 1);
    ellipsoid->setStretchFactor(EditB, 1);
    // The last item is FieldRow's trailing stretch. Setting it to 0 lets EditA and EditB take the
    // free width instead.
    ellipsoid->setStretch(ellipsoid->count() - 1, 0);
    top->addLayout(ellipsoid);
    // Called once EditA and EditB exist, because the selector fills them.
    SetUpEllipsoidList(ComboBox1, EditA, EditB, kGaussEllipsoids.first);
    layout->addWidget(GroupBox1);

    const ZoneFields source{
        Label4, EditLL, Label5, EditYY, {"Label4", "EditLL", "Label5", "EditYY"}};
    // GroupBox5 is built only when targetZoneBox is also set; a kind with only a source box gets a
    // single zone box.
    if (kind.sourceZoneBox) {
        GroupBox4 = NewBox(this, "GroupBox4", kind.sourceZoneBox);
        AddZoneFields(GroupBox4, new QVBoxLayout(GroupBox4), kind, source);
        auto* zones = new QHBoxLayout;
        zones->addWidget(GroupBox4, 1);
        if (kind.targetZoneBox) {
            GroupBox5 = NewBox(this, "GroupBox5", kind.targetZoneBox);
            AddZoneFields(
                GroupBox5, new QVBoxLayout(GroupBox5), kind,
                {Label6, EditLL2, Label7, EditYY2, {"Label6", "EditLL2", "Label7", "EditYY2"}});
            zones->addWidget(GroupBox5, 1);
        }
        layout->addLayout(zones);
    } else {
        // The zone row is appended under the ellipsoid row in GroupBox1's own layout.
        AddZoneFields(GroupBox1, top, kind, source);
    }

    // The input panel gets the row set and the point reader for imports; the output panel gets the
    // writer and a compute command that runs ToolButton6Click.
    GroupBox2 =
        new PointGridPanel(QString::fromUtf8(kind.input.title), GridSpec("StringGrid1", kind.input),
                           {.rows = kGaussRows, .import = kGaussPointReader}, this);
    GroupBox2->adopt("GroupBox2", {StringGrid1, ToolBar1, ToolButton1, ToolButton2, ToolButton3,
                                   ToolButton4, ToolButton5});
    GroupBox3 = new OutputGridPanel(
        QString::fromUtf8(kind.output.title), GridSpec("StringGrid2", kind.output),
        {.writer = kGaussPointWriter, .compute = [this] { ToolButton6Click(); }}, this);
    GroupBox3->adopt("GroupBox3", {StringGrid2, ToolBar2, ToolButton6, ToolButton7});
    // No stretch factors: with them each box is only sure of its minimum width,
    // and the window (which cannot be enlarged) would split the room in halves,
    // leaving the wider grid's last column under its scroll bar.
    auto* grids = new QHBoxLayout;
    grids->addWidget(GroupBox2);
    grids->addWidget(GroupBox3);
    layout->addLayout(grids, 1);
    // Wider than the designer's client where the grids' columns need it.
    SetUpFixedWindow(this, QString::fromUtf8(kind.caption),
                     {std::max(kClientWidth, layout->sizeHint().width()), kind.clientHeight});
}

// All six texts are read for every kind. Which of them matter is left to ReadGaussSettings, which
// gets kind_.conversion.
void GaussForm::ToolButton6Click() {
    const std::string a = Text(EditA), b = Text(EditB), ll = Text(EditLL), yy = Text(EditYY),
                      ll2 = Text(EditLL2), yy2 = Text(EditYY2);
    const GaussSettings settings = ReadGaussSettings(
        kind_.conversion,
        {.a = a, .b = b, .meridian = ll, .yConstant = yy, .meridian2 = ll2, .yConstant2 = yy2});
    GaussConvert(kind_.conversion, settings, StringGrid1->grid(), StringGrid2->grid());
}

TFormGSZS::TFormGSZS(QWidget* owner) : GaussForm(kGaussForwardForm, owner) {}

TFormGSFS::TFormGSFS(QWidget* owner) : GaussForm(kGaussInverseForm, owner) {}

TFormZBHD::TFormZBHD(QWidget* owner) : GaussForm(kZoneChangeForm, owner) {
    // EditLL2 and EditYY2 exist here because kZoneChangeForm names both zone boxes.
    GuardedConnect(EditLL, &QLineEdit::textChanged, this, &TFormZBHD::EditLLChange);
    GuardedConnect(EditYY, &QLineEdit::textChanged, this, &TFormZBHD::EditYYChange);
    GuardedConnect(EditA, &QLineEdit::textChanged, this, &TFormZBHD::EditAChange);
    GuardedConnect(EditB, &QLineEdit::textChanged, this, &TFormZBHD::EditBChange);
    GuardedConnect(EditLL2, &QLineEdit::textChanged, this, &TFormZBHD::EditLL2Change);
    GuardedConnect(EditYY2, &QLineEdit::textChanged, this, &TFormZBHD::EditYY2Change);
    // Connected after the selector's own handler, so it sees the new texts.
    GuardedConnect(ComboBox1, &QComboBox::activated, this, &TFormZBHD::ComboBox1Change);
}

// The meridian fields pass true; the constants and semi-axes pass false.
void TFormZBHD::EditLLChange() {
    CheckGaussField(Text(EditLL), true);
}
void TFormZBHD::EditYYChange() {
    CheckGaussField(Text(EditYY), false);
}
void TFormZBHD::EditAChange() {
    CheckGaussField(Text(EditA), false);
}
void TFormZBHD::EditBChange() {
    CheckGaussField(Text(EditB), false);
}
void TFormZBHD::EditLL2Change() {
    CheckGaussField(Text(EditLL2), true);
}
void TFormZBHD::EditYY2Change() {
    CheckGaussField(Text(EditYY2), false);
}

// One list choice rechecks both semi-axes through the edit handlers.
void TFormZBHD::ComboBox1Change() {
    EditAChange();
    EditBChange();
}
