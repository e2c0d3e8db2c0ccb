/*
 * Defines the four window descriptions for coordinate conversion between ellipsoids (plane or
 * geodetic, old side to new side) and the single form class that builds each one. The window has a
 * settings band with the old and new ellipsoid groups, a common-point grid beside a
 * seven-parameter box, and the input and output point grids. The constructor builds these three
 * bands top to bottom, then sizes the window from their contents. buildSide fills settingEdits_,
 * which readSettings later parses. Computing converts StringGrid1 into StringGrid2 with the
 * current settings and parameters. Solving estimates the parameters from StringGrid3, shows them,
 * and writes residuals back into that grid.
 */
#include "conversion/forms/betweenellipsoid.h"
#include "ui/featurewindow.h"

#include "conversion/parameterfiles.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/ellipsoidselector.h"
#include "ui/errorwrapper.h"
#include "ui/filedialogs.h"
#include "ui/gridpanel.h"
#include "ui/parameterbox.h"
#include "ui/stringgrid.h"
#include "ui/textwidth.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------- the four windows

namespace {
// ComboBox1 (old) and ComboBox2 (new) at opening.
constexpr EllipsoidDefaults kPlaneToPlaneEllipsoids{0, 1};
// The numbers are list indices that buildSide hands to SetUpEllipsoidList, the first for the old
// side and the second for the new one.
constexpr EllipsoidDefaults kGeodeticToPlaneEllipsoids{3, 0};
constexpr EllipsoidDefaults kPlaneToGeodeticEllipsoids{0, 3};
constexpr EllipsoidDefaults kGeodeticToGeodeticEllipsoids{3, 0};

// GridSpec pairs each heading with a sample text by position, so the order must stay name, two
// coordinates, height.
constexpr std::array<const char*, 4> kPlaneHeadings{"点号", "纵坐标x(m)", "横坐标y(m)", "高程H(m)"};
constexpr std::array<const char*, 4> kGeodeticHeadings{"点号", "纬度B(dms)", "经度L(dms)",
                                                       "高程H(m)"};
} // namespace

// commonWidths is read at the same index as commonHeadings, so both need one entry per
// common-point column. This is the only window whose point columns get fixed widths in
// buildPointBand.
const BetweenEllipsoidWindow kPlaneToPlaneWindow{
    .kind = &kPlaneToPlane,
    .objectName = "TFormTQZH",
    .caption = "椭球间平面坐标转换",
    .ellipsoids = kPlaneToPlaneEllipsoids,
    .inputTitle = "原椭球高斯平面坐标(x,y,H)",
    .outputTitle = "新椭球高斯平面坐标(x,y,H)",
    .inputHeadings = kPlaneHeadings,
    .outputHeadings = kPlaneHeadings,
    .commonHeadings = {"点号", "老坐标x(m)", "老坐标y(m)", "老坐标H(m)", "新坐标x(m)", "新坐标y(m)",
                       "新坐标H(m)", "残差x(m)", "残差y(m)", "残差H(m)"},
    .commonWidths = {40, 79, 79, 60, 79, 79, 60, 48, 48, 48},
    .pointColumnsResizable = false,
    .writer = &kBetweenEllipsoidPointWriter,
};

const BetweenEllipsoidWindow kGeodeticToPlaneWindow{
    .kind = &kGeodeticToPlane,
    .objectName = "TFormTQdTOp",
    .caption = "大地坐标转换为另一椭球平面坐标",
    .ellipsoids = kGeodeticToPlaneEllipsoids,
    .inputTitle = "原椭球大地坐标(B,L,H)",
    .outputTitle = "新椭球高斯平面坐标(x,y,H)",
    .inputHeadings = kGeodeticHeadings,
    .outputHeadings = {"点号", "坐标x(m)", "坐标y(m)", "高程H(m)"},
    .commonHeadings = {"点号", "老纬度B(dms)", "老经度L(dms)", "老高程H(m)", "新坐标x(m)",
                       "新坐标y(m)", "新高程H(m)", "残差x(m)", "残差y(m)", "残差H(m)"},
    .commonWidths = {41, 85, 90, 60, 70, 70, 60, 48, 48, 48},
    .pointColumnsResizable = true,
    .writer = &kBetweenEllipsoidPointWriter,
};

// This is the only window with a geodetic new side written by kPlaneToGeodeticPointWriter. Its B
// and L residual headings in arc seconds match the kResidualSeconds sample that CommonPointSamples
// picks for a geodetic new side.
const BetweenEllipsoidWindow kPlaneToGeodeticWindow{
    .kind = &kPlaneToGeodetic,
    .objectName = "TFormTQpTOd",
    .caption = "平面坐标转换为另一椭球大地坐标",
    .ellipsoids = kPlaneToGeodeticEllipsoids,
    .inputTitle = "原椭球高斯平面坐标(x,y,H)",
    .outputTitle = "新椭球大地坐标(B,L,H)",
    .inputHeadings = kPlaneHeadings,
    .outputHeadings = kGeodeticHeadings,
    .commonHeadings = {"点号", "老坐标x(m)", "老坐标y(m)", "老高程H(m)", "新纬度B(dms)",
                       "新经度L(dms)", "新高程H(m)", "残差B(\")", "残差L(\")", "残差H(m)"},
    .commonWidths = {41, 70, 70, 60, 85, 90, 60, 48, 48, 48},
    .pointColumnsResizable = true,
    .writer = &kPlaneToGeodeticPointWriter,
};

const BetweenEllipsoidWindow kGeodeticToGeodeticWindow{
    .kind = &kGeodeticToGeodetic,
    .objectName = "TFormTQdTOd",
    .caption = "椭球间大地坐标转换",
    .ellipsoids = kGeodeticToGeodeticEllipsoids,
    .inputTitle = "原椭球大地坐标(B,L,H)",
    .outputTitle = "新椭球大地坐标(B,L,H)",
    .inputHeadings = kGeodeticHeadings,
    .outputHeadings = kGeodeticHeadings,
    .commonHeadings = {"点号", "老纬度B(dms)", "老经度L(dms)", "老高程H(m)", "新纬度B(dms)",
                       "新经度L(dms)", "新高程H(m)", "残差B(\")", "残差L(\")", "残差H(m)"},
    .commonWidths = {41, 80, 80, 58, 80, 80, 58, 48, 48, 48},
    .pointColumnsResizable = true,
    .writer = &kBetweenEllipsoidPointWriter,
};

// ---------------------------------------------------------------- layout

namespace {

// Base sizes for the window; the constructor enlarges the width and the common-point band when the
// contents need more.
constexpr int kWindowWidth = 809;
constexpr int kWindowHeight = 576;
constexpr int kSettingsBandHeight = 115;
constexpr int kSideBoxHeight = 88; // the one-meridian windows: the meridian strip takes the rest
constexpr int kCommonPointBandHeight = 160;
constexpr int kParameterBoxWidth = 139; // or what its values need
constexpr int kSplitterWidth = 3;
constexpr int kPointColumnWidth = 92;

// The height that shows the grid's heading and every row it holds, with its
// horizontal scroll bar under them.
int RowsHeight(const StringGrid* grid) {
    // The parts are two frame widths, the heading, the summed row heights and the scroll bar. For
    // example, frame 1, heading 22, four rows of 20 and a bar of 16 give 2 + 22 + 80 + 16 = 120.
    return 2 * grid->frameWidth() + grid->horizontalHeader()->sizeHint().height() +
           grid->verticalHeader()->length() +
           grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
}

// The widest typical coordinate of a side (a plane side's easting carries its zone).
const char* CoordinateSample(CoordinateSide side) {
    return side == CoordinateSide::Plane ? TypicalText::kZoneEasting : TypicalText::kDms;
}

StringGridSpec GridSpec(const char* name, const std::array<const char*, 4>& headings,
                        CoordinateSide side) {
    // Samples go by position (name, two coordinates of the side, height), matching the four
    // headings.
    const char* samples[] = {TypicalText::kName, CoordinateSample(side), CoordinateSample(side),
                             TypicalText::kHeight};
    StringGridSpec spec{.name = QString::fromUtf8(name)};
    for (std::size_t c = 0; c < headings.size(); ++c)
        spec.columns.push_back({QString::fromUtf8(headings[c]), kPointColumnWidth, samples[c]});
    return spec;
}

// The common-point grid: name, old point, new point, residuals (arc seconds on
// a geodetic new side, metres otherwise; the height's in metres).
std::array<const char*, 10> CommonPointSamples(const BetweenEllipsoidKind& kind) {
    // The sides can differ. In geodetic to plane, for example, the old columns are sized for
    // d.mmss text and the new ones for zone eastings.
    const char* oldC = CoordinateSample(kind.oldSide);
    const char* newC = CoordinateSample(kind.newSide);
    const char* residual = kind.newSide == CoordinateSide::Plane ? TypicalText::kResidual
                                                                 : TypicalText::kResidualSeconds;
    return {TypicalText::kName,   oldC,     oldC,     TypicalText::kHeight,  newC, newC,
            TypicalText::kHeight, residual, residual, TypicalText::kResidual};
}

// A setting of a side group: its field, designer name, label and initial text.
struct SettingRow {
    SettingField field;
    const char* name;
    const char* label;
    const char* text;
};

struct SideSpec {
    const char* title;
    const char* combo;
    SettingRow a, b, meridian, constant, anomaly;
};

// Entry 0 is the old side (GroupBox1) and entry 1 the new side (GroupBox4). Each row's field
// chooses its slot in settingEdits_.
const SideSpec kSides[2] = {
    {"原椭球及坐标系参数设置",
     "ComboBox1",
     {SettingField::A1, "EditA1", "a=", ""},
     {SettingField::B1, "EditB1", "b=", ""},
     {SettingField::LL1, "EditLL1", "中央子午线(dms)", "0"},
     {SettingField::YY1, "EditYY1", "Y常数(m)", "500000"},
     {SettingField::Dh1, "EditDh1", "测区高程异常", "0"}},
    {"新椭球及坐标系参数设置",
     "ComboBox2",
     {SettingField::A2, "EditA2", "a=", ""},
     {SettingField::B2, "EditB2", "b=", ""},
     {SettingField::LL2, "EditLL2", "中央子午线(dms)", "0"},
     {SettingField::YY2, "EditYY2", "Y常数(m)", "500000"},
     {SettingField::Dh2, "EditDh2", "测区高程异常", "0"}},
};

// The order DX, DY, DZ, WX, WY, WZ, K matters: parameterTexts reads parameterEdits_ by this index,
// and adoptEdits binds the edits in the same order. K starts at 1 and the others at 0.
const std::vector<ParameterField> kParameterEdits = {
    {"EditDX", "DX=", "0"},     {"EditDY", "DY=", "0"},     {"EditDZ", "DZ=", "0"},
    {"EditWX", "WX(\")=", "0"}, {"EditWY", "WY(\")=", "0"}, {"EditWZ", "WZ(\")=", "0"},
    {"EditK", "K=", "1"},
};

} // namespace

BetweenEllipsoidForm::BetweenEllipsoidForm(const BetweenEllipsoidWindow& spec, QWidget* owner)
    : QWidget(owner, Qt::Window), spec_(spec) {
    Named(this, spec.objectName);
    setWindowTitle(QString::fromUtf8(spec.caption));

    // The bands are added as settings, common points, point grids; the stretch factors and
    // setSizes below refer to them by these indices 0 to 2.
    Splitter1 = NewSplitter(this, "Splitter1", Qt::Vertical, kSplitterWidth);
    Splitter1->addWidget(buildSettingsBand());
    Splitter1->addWidget(buildCommonPointBand());
    Splitter1->addWidget(buildPointBand());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    // Designer widths were made for a narrower font: no heading is clipped.
    for (StringGrid* grid : {StringGrid1, StringGrid2, StringGrid3})
        grid->widenColumnsToHeadings();
    // The designer's size suits its smaller font. At first the window is wide
    // enough for both point grids whole (the left box gets (width - 13) / 2,
    // the right one the rest) and for the common points' every column beside
    // the parameters, and the common-point band is high enough for its rows
    // above its scroll bar.
    const int pointBoxes = std::max(GroupBox2->sizeHint().width(), GroupBox3->sizeHint().width());
    // The parameter box gets at least 139 pixels, or more if its edits need it.
    const int parameterBox = std::max(kParameterBoxWidth, GroupBox6->minimumSizeHint().width());
    // If each point box wants 420 pixels, for example, then 2 * 420 + 14 = 854 replaces the base
    // width of 809.
    const int width = std::max({kWindowWidth, 2 * pointBoxes + 14,
                                GroupBox5->sizeHint().width() + kSplitterWidth + parameterBox});
    // The third candidate is the common box's hint with the grid's own hint swapped for
    // RowsHeight. This way all four rows, the heading and the scroll bar show.
    const int commonBand =
        std::max({kCommonPointBandHeight, GroupBox6->sizeHint().height(),
                  GroupBox5->sizeHint().height() - StringGrid3->sizeHint().height() +
                      RowsHeight(StringGrid3)});
    // Only the extra common-band height is added, so the point band keeps its base share. A common
    // band of 180 gives 576 + 20 = 596.
    const int height = kWindowHeight + commonBand - kCommonPointBandHeight;
    // The two upper bands keep their heights; the point band takes the rest.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setStretchFactor(2, 1);
    // The point band gets the rest after two bands and two handles; with the base values this is
    // 576 - 115 - 160 - 6 = 295.
    Splitter1->setSizes({kSettingsBandHeight, commonBand,
                         height - kSettingsBandHeight - commonBand - 2 * kSplitterWidth});
    // The common-point grid takes the width that the parameter box and one handle leave.
    Splitter3->setSizes({width - parameterBox - kSplitterWidth, parameterBox});
    resize(width, height);
    CenterOnScreen(this);
    KeepLeftBoxHalfWidth(this, GroupBox1);
    KeepLeftBoxHalfWidth(this, GroupBox2);
}

QGroupBox* BetweenEllipsoidForm::buildSide(int side) {
    const SideSpec& s = kSides[side];
    // side must be 0 or 1, since kSides has two entries.
    QGroupBox* box = NewBox(nullptr, side == 0 ? "GroupBox1" : "GroupBox4", s.title);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(2);
    // Each edit made is stored in settingEdits_ under its field. Settings this kind lacks get no
    // edit, and readSettings skips their null slots.
    const auto edit = [&](const SettingRow& row) {
        QLineEdit* e = NewEdit(box, row.name, row.text);
        settingEdits_[static_cast<int>(row.field)] = e;
        return e;
    };

    QComboBox* combo = NewComboBox(box, s.combo);
    QLineEdit* a = edit(s.a);
    QLineEdit* b = edit(s.b);
    grid->addWidget(NewLabel(box, {}, "坐标系"), 0, 0);
    grid->addWidget(combo, 0, 1);
    grid->addWidget(NewLabel(box, {}, s.a.label), 1, 0);
    grid->addWidget(a, 1, 1);
    grid->addWidget(NewLabel(box, {}, s.b.label), 2, 0);
    grid->addWidget(b, 2, 1);
    // Right column: the side's own meridian (only where each side has one), its
    // Y constant (plane sides) and its height anomaly.
    const BetweenEllipsoidKind& kind = *spec_.kind;
    int row = 0;
    for (const SettingRow* r : {&s.meridian, &s.constant, &s.anomaly}) {
        // The meridian row is used only when the kind has LL2, meaning each side has its own
        // meridian. Otherwise buildSettingsBand makes one shared edit. row counts only the rows
        // shown, so they pack from the top of the right column.
        const bool own = r != &s.meridian || HasSetting(kind, SettingField::LL2);
        if (!own || !HasSetting(kind, r->field)) continue;
        grid->addWidget(NewLabel(box, {}, r->label), row, 2);
        grid->addWidget(edit(*r), row, 3);
        ++row;
    }
    // The ellipsoid column grows against the right settings column in a 3 : 2 ratio.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);

    if (side == 0) {
        // The members are assigned before SetUpEllipsoidList receives them, together with this
        // side's default index.
        ComboBox1 = combo;
        EditA1 = a;
        EditB1 = b;
        SetUpEllipsoidList(ComboBox1, EditA1, EditB1, spec_.ellipsoids.first);
    } else {
        ComboBox2 = combo;
        EditA2 = a;
        EditB2 = b;
        SetUpEllipsoidList(ComboBox2, EditA2, EditB2, spec_.ellipsoids.second);
    }
    return box;
}

QWidget* BetweenEllipsoidForm::buildSettingsBand() {
    Splitter2 = NewSplitter(nullptr, "Splitter2", Qt::Horizontal, kSplitterWidth);
    // Both sides are built before the lookups below, which read the slots that buildSide filled.
    GroupBox1 = buildSide(0);
    GroupBox4 = buildSide(1);
    Splitter2->addWidget(GroupBox1);
    Splitter2->addWidget(GroupBox4);
    // When the band is resized, only the new side's group grows.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    const auto setting = [this](SettingField f) { return settingEdits_[static_cast<int>(f)]; };
    // These members take whatever buildSide left in the slot, including for a setting this kind
    // does not have.
    EditYY1 = setting(SettingField::YY1);
    EditYY2 = setting(SettingField::YY2);
    EditDh1 = setting(SettingField::Dh1);
    EditDh2 = setting(SettingField::Dh2);
    if (HasSetting(*spec_.kind, SettingField::LL2)) {
        EditLL1 = setting(SettingField::LL1);
        EditLL2 = setting(SettingField::LL2);
    } else {
        // One central meridian for both sides and the frame: a strip across the band.
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(6, 0, 6, 0);
        const SettingRow& meridian = kSides[0].meridian;
        EditLL1 = NewEdit(strip, meridian.name, meridian.text);
        // The shared edit is registered only under LL1, so readSettings reads one meridian for
        // both sides.
        settingEdits_[static_cast<int>(SettingField::LL1)] = EditLL1;
        row->addWidget(NewLabel(strip, {}, meridian.label));
        row->addWidget(EditLL1);
        row->addStretch(1);
        // The side groups are fixed at 88 pixels, so the strip fits below them within the band's
        // minimum height of 115.
        GroupBox1->setFixedHeight(kSideBoxHeight);
        GroupBox4->setFixedHeight(kSideBoxHeight);
        auto* band = new QWidget;
        auto* column = new QVBoxLayout(band);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(Splitter2);
        column->addWidget(strip);
        band->setMinimumHeight(kSettingsBandHeight);
        return band;
    }
    // With a meridian on each side, the splitter itself is the band.
    return Splitter2;
}

QWidget* BetweenEllipsoidForm::buildCommonPointBand() {
    Splitter3 = NewSplitter(nullptr, "Splitter3", Qt::Horizontal, kSplitterWidth);

    // The common-point grid opens with four rows.
    StringGridSpec common{.name = QStringLiteral("StringGrid3"), .rowCount = 4};
    const std::array<const char*, 10> samples = CommonPointSamples(*spec_.kind);
    // Each column index c reads commonHeadings, commonWidths and the 10 samples together.
    for (std::size_t c = 0; c < spec_.commonHeadings.size(); ++c)
        common.columns.push_back(
            {QString::fromUtf8(spec_.commonHeadings[c]), spec_.commonWidths[c], samples[c]});
    // The panel gets the common-point row commands and reader, its buttons numbered from 8, and
    // two extra buttons: one saves the common points and one solves the seven parameters.
    GroupBox5 = new PointGridPanel(
        QStringLiteral("公共点坐标"), common,
        {.rows = kBetweenEllipsoidCommonPointRows,
         .import = kCommonPointReader,
         .firstButton = 8,
         .toolBar = "ToolBar3",
         .buttons = RowCommandsThen(
             {{ToolButton16, "ToolButton16", "保存公共点", [this] { ToolButton16Click(); }},
              {ToolButton13, "ToolButton13", "解算七参数", [this] { ToolButton13Click(); }}})});
    GroupBox5->adopt("GroupBox5", {StringGrid3, ToolBar3, ToolButton8, ToolButton9, ToolButton10,
                                   ToolButton11, ToolButton12});

    // Shifts of a few hundred metres, rotations of seconds and the scale, each
    // with 10 decimals, show whole.
    GroupBox6 = Named(
        new ParameterBox(
            QStringLiteral("空间坐标转换参数"), kParameterEdits,
            {.toolBar = "ToolBar4", .save = "ToolButton14", .import = "ToolButton15"}, nullptr,
            {.background = QPalette::Window, .tightRows = true, .widest = "-0000.0000000000"}),
        "GroupBox6");
    // parameterEdits_ copies the box's edits in kParameterEdits order, which parameterTexts and
    // setParameterTexts depend on.
    std::copy(GroupBox6->edits.begin(), GroupBox6->edits.end(), parameterEdits_.begin());
    GroupBox6->adoptEdits({&EditDX, &EditDY, &EditDZ, &EditWX, &EditWY, &EditWZ, &EditK});
    // The form's named tool bar and buttons are taken from the box that created them.
    ToolBar4 = GroupBox6->toolBar;
    ToolButton14 = GroupBox6->saveButton;
    ToolButton15 = GroupBox6->importButton;

    Splitter3->addWidget(GroupBox5);
    Splitter3->addWidget(GroupBox6);
    // Extra width goes to the common-point grid; the parameter box keeps its width.
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);
    return Splitter3;
}

QWidget* BetweenEllipsoidForm::buildPointBand() {
    Splitter4 = NewSplitter(nullptr, "Splitter4", Qt::Horizontal, kSplitterWidth);
    GroupBox2 = new PointGridPanel(
        QString::fromUtf8(spec_.inputTitle),
        GridSpec("StringGrid1", spec_.inputHeadings, spec_.kind->oldSide),
        {.rows = kBetweenEllipsoidPointRows, .import = kBetweenEllipsoidPointReader});
    GroupBox2->adopt("GroupBox2", {StringGrid1, ToolBar1, ToolButton1, ToolButton2, ToolButton3,
                                   ToolButton4, ToolButton5});

    GroupBox3 =
        new OutputGridPanel(QString::fromUtf8(spec_.outputTitle),
                            GridSpec("StringGrid2", spec_.outputHeadings, spec_.kind->newSide),
                            {.writer = *spec_.writer, .compute = [this] { ToolButton6Click(); }});
    GroupBox3->adopt("GroupBox3", {StringGrid2, ToolBar2, ToolButton6, ToolButton7});
    GroupBox2->setOtherGrid(StringGrid2);

    // Only the plane-to-plane window stops users from resizing the point columns.
    if (!spec_.pointColumnsResizable) {
        StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        StringGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }
    Splitter4->addWidget(GroupBox2);
    Splitter4->addWidget(GroupBox3);
    // When the band widens, only the output box grows.
    Splitter4->setStretchFactor(0, 0);
    Splitter4->setStretchFactor(1, 1);
    return Splitter4;
}

// ---------------------------------------------------------------- texts

SevenParameterTexts BetweenEllipsoidForm::parameterTexts() const {
    SevenParameterTexts texts;
    // Texts are read in the order DX to K, the same index order as kParameterEdits.
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = parameterEdits_[i]->text().toStdString();
    return texts;
}

void BetweenEllipsoidForm::setParameterTexts(const SevenParameterTexts& texts) {
    GroupBox6->setTexts({texts.begin(), texts.end()});
}

BetweenEllipsoidSettings BetweenEllipsoidForm::readSettings() const {
    SettingTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (settingEdits_[i]) texts[i] = settingEdits_[i]->text().toStdString();
    return ReadBetweenEllipsoidSettings(*spec_.kind, texts);
}

// ---------------------------------------------------------------- handlers

void BetweenEllipsoidForm::ToolButton6Click() {
    // Settings and parameters are read before any grid is touched, so StringGrid2 is changed only
    // inside ConvertBetweenEllipsoids.
    const BetweenEllipsoidSettings settings = readSettings();
    const SevenParameterSet parameters = SevenParametersFromTexts(parameterTexts());
    ConvertBetweenEllipsoids(*spec_.kind, settings, parameters, StringGrid1->grid(),
                             StringGrid2->grid());
}

void BetweenEllipsoidForm::ToolButton13Click() {
    const BetweenEllipsoidSettings settings = readSettings();
    // The solution comes from the common points in StringGrid3 under the current settings.
    const SevenParameterSet solution =
        EstimateSevenParameters(*spec_.kind, settings, StringGrid3->grid());
    setParameterTexts(SevenParameterTextsOf(solution));
    // The residuals use the unrounded solution, not the texts just shown.
    WriteSevenParameterResiduals(*spec_.kind, settings, solution, StringGrid3->grid());
}

void BetweenEllipsoidForm::ToolButton16Click() {
    // The common-point grid is saved with kCommonPointWriter's layout.
    SavePointFile(this, StringGrid3->grid(), kCommonPointWriter);
}

// ---------------------------------------------------------------- the classes

TFormTQZH::TFormTQZH(QWidget* owner) : BetweenEllipsoidForm(kPlaneToPlaneWindow, owner) {
    // Only the plane-to-plane window mirrors its meridian: every change to EditLL1 is copied into
    // EditLL2, so the new side follows the old side's meridian.
    GuardedConnect(EditLL1, &QLineEdit::textChanged, this, &TFormTQZH::EditLL1Change);
}

void TFormTQZH::EditLL1Change() {
    EditLL2->setText(EditLL1->text());
}

// The other three windows add nothing to the shared form.
TFormTQdTOp::TFormTQdTOp(QWidget* owner) : BetweenEllipsoidForm(kGeodeticToPlaneWindow, owner) {}
TFormTQpTOd::TFormTQpTOd(QWidget* owner) : BetweenEllipsoidForm(kPlaneToGeodeticWindow, owner) {}
TFormTQdTOd::TFormTQdTOd(QWidget* owner) : BetweenEllipsoidForm(kGeodeticToGeodeticWindow, owner) {}
