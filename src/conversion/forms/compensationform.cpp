/*
 * Builds the compensation-surface window: a row of four group boxes of fields above a horizontal
 * splitter that holds an input point grid and an output grid. The boxes and edits come from two
 * constexpr tables whose pointer-to-member entries store each new widget in its TFormGCDC field.
 * The three handlers form a chain: Button2Click writes EditHd, Button1Click reads EditHd to write
 * EditA2 and EditB2, and ToolButton6Click reads both ellipsoids and EditYY1 to fill StringGrid2
 * from StringGrid1. Each handler reads whatever its fields hold at that moment, typed or computed.
 */
#include "conversion/forms/compensationform.h"
#include "ui/featurewindow.h"

#include "conversion/compensation.h"
#include "core/numbers.h"
#include "grid/ellipsoidlist.h"
#include "ui/controls.h"
#include "ui/ellipsoidselector.h"
#include "ui/errorwrapper.h"
#include "ui/gridpanel.h"
#include "ui/textwidth.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <array>

namespace {

// One group box: buildParameterBoxes creates it and writes it through the member pointer, so the
// table alone decides which field holds which box.
struct FieldBox {
    QGroupBox* TFormGCDC::*box;
    const char* name;
    const char* title;
};

// The array index is both the left-to-right order of the boxes in Panel1 and the value that
// Field::box refers to.
constexpr std::array<FieldBox, 4> kBoxes{{
    {&TFormGCDC::GroupBox1, "GroupBox1", "原椭球参数"},
    {&TFormGCDC::GroupBox2, "GroupBox2", "测区条件"},
    {&TFormGCDC::GroupBox3, "GroupBox3", "确定抵偿面"},
    {&TFormGCDC::GroupBox4, "GroupBox4", "新椭球参数"},
}};

// One labelled edit. Its box index selects both the group box that parents it and the grid layout
// that places it.
struct Field {
    QLineEdit* TFormGCDC::*edit;
    int box; // index into kBoxes
    const char* name;
    const char* label;
    const char* text; // a1 and b1 come from the ellipsoid list
    const char* tip;
    const char* widest; // the widest text the edit shows in full
};

// Within each box the edits take rows in table order, below any row already in that grid
// (ComboBox1 in box 0) and above the computing button added afterwards. EditDs starts empty
// because only Button2Click fills it.
constexpr std::array<Field, 11> kFields{{
    {&TFormGCDC::EditA1, 0, "EditA1", "a1=", "", nullptr, "6378245.0000000000"},
    {&TFormGCDC::EditB1, 0, "EditB1", "b1=", "", nullptr, "6378245.0000000000"},
    {&TFormGCDC::EditYY1, 0, "EditYY1", "Y坐标加常数", "500000", "通常是带号及500公里", "38500000"},
    {&TFormGCDC::EditXm, 1, "EditXm", "平均纬度(dms)", "0", nullptr, "33.3000"},
    {&TFormGCDC::EditYm, 1, "EditYm", "距中央子午线(m)", "0", nullptr, "-150000"},
    {&TFormGCDC::EditHm, 1, "EditHm", "平均高程(水准高)", "0", nullptr, "0000.00"},
    {&TFormGCDC::EditDh, 1, "EditDh", "平均高程异常值", "0", nullptr, "-00.00"},
    {&TFormGCDC::EditDs, 2, "EditDs", "每公里投影变形=", "", nullptr, "-000.00mm"},
    {&TFormGCDC::EditHd, 2, "EditHd", "抵偿面大地高", "0", nullptr, "00000"},
    {&TFormGCDC::EditA2, 3, "EditA2", "a2=", "", nullptr, "6378245.0000000000"},
    {&TFormGCDC::EditB2, 3, "EditB2", "b2=", "", nullptr, "6378245.0000000000"},
}};

constexpr EllipsoidDefaults kCompensationSurfaceEllipsoids{0}; // a1, b1: Krassovsky

// Both grids get the same three columns. Only the object name differs.
StringGridSpec PointGridSpec(const char* name) {
    return {.name = QString::fromUtf8(name),
            .columns = {{"点号", 100, TypicalText::kName},
                        {"纵坐标x(m)", 125, TypicalText::kCoordinate},
                        {"横坐标y(m)", 125, TypicalText::kZoneEasting}}};
}

// Turns NumToStr's std::string results into edit texts.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The boxes and grids are built first because the layout below adds Panel1 and Splitter1, which
// must already exist. Only Splitter1 gets stretch, so extra height goes to the grids and Panel1
// keeps its hinted height.
TFormGCDC::TFormGCDC(QWidget* owner) : QWidget(owner, Qt::Window) {
    Named(this, "TFormGCDC");
    setWindowTitle(QStringLiteral("抵偿高程面确定及投影变换"));
    buildParameterBoxes();
    buildGrids();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Splitter1, 1);

    // Wider than the designer's 770 pixels where the fonts need it.
    resize(QSize(770, 516).expandedTo(minimumSizeHint()));
    // Centred after the resize, so the final size is the one placed on screen.
    CenterOnScreen(this);
    KeepLeftBoxHalfWidth(this, GroupBox5);
}

void TFormGCDC::buildParameterBoxes() {
    Panel1 = Named(new QWidget(this), "Panel1");
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    std::array<QGridLayout*, kBoxes.size()> grids{};
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
        QGroupBox* box = NewBox(Panel1, kBoxes[i].name, kBoxes[i].title);
        this->*kBoxes[i].box = box;
        grids[i] = new QGridLayout(box);
        grids[i]->setContentsMargins(6, 4, 6, 4);
        grids[i]->setHorizontalSpacing(4);
        grids[i]->setVerticalSpacing(4);
        // GroupBox1 is assigned just above, before this comparison, so at i == 0 the test is true.
        // Only that box takes the extra width; the other three keep their hinted width.
        row->addWidget(box, box == GroupBox1 ? 1 : 0);
    }

    ComboBox1 = NewComboBox(GroupBox1, "ComboBox1");
    // Narrower than its longest item when the window is narrow; the list shows them whole.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(10);
    grids[0]->addWidget(NewLabel(GroupBox1, {}, "参考椭球"), 0, 0);
    grids[0]->addWidget(ComboBox1, 0, 1);

    for (const Field& field : kFields) {
        QGroupBox* box = this->*kBoxes[static_cast<std::size_t>(field.box)].box;
        QGridLayout* grid = grids[static_cast<std::size_t>(field.box)];
        QLineEdit* edit = NewEdit(box, field.name, field.text);
        if (field.tip) edit->setToolTip(QString::fromUtf8(field.tip));
        FitEditToText(edit, QString::fromUtf8(field.widest));
        // Each edit goes on the next free row of its box's grid, so box 0's fields start below the
        // ComboBox1 row.
        const int line = grid->rowCount();
        grid->addWidget(NewLabel(box, {}, field.label), line, 0);
        grid->addWidget(edit, line, 1);
        this->*field.edit = edit;
    }
    // Called after the loop because it is given EditA1 and EditB1, which exist only once their
    // table rows have been built.
    SetUpEllipsoidList(ComboBox1, EditA1, EditB1, kCompensationSurfaceEllipsoids.first);

    // The distortion is a result only.
    EditDs->setReadOnly(true);
    // Gives the output field the button background and blue text, which sets it apart from the
    // editable fields.
    QPalette palette = EditDs->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    palette.setColor(QPalette::Text, Qt::blue);
    EditDs->setPalette(palette);

    // The button goes in the edit column, right-aligned, on a new row under the box's last field.
    const auto addButton = [](QGroupBox* box, QGridLayout* grid, const char* name) {
        QPushButton* button = NewButton(box, name, "计算");
        grid->addWidget(button, grid->rowCount(), 1, Qt::AlignRight);
        return button;
    };
    Button2 = addButton(GroupBox3, grids[2], "Button2");
    Button2->setToolTip(QStringLiteral("计算每公里投影变形及抵偿面大地高"));
    Button1 = addButton(GroupBox4, grids[3], "Button1");
    // An extra stretching row below the last one takes any spare height, so the fields of shorter
    // boxes stay at the top.
    for (QGridLayout* grid : grids)
        grid->setRowStretch(grid->rowCount(), 1);

    GuardedConnect(Button2, &QPushButton::clicked, this, &TFormGCDC::Button2Click);
    GuardedConnect(Button1, &QPushButton::clicked, this, &TFormGCDC::Button1Click);
}

void TFormGCDC::buildGrids() {
    // Horizontal: GroupBox5 (input) on the left, GroupBox6 (output) on the right.
    Splitter1 = NewSplitter(this, "Splitter1", Qt::Horizontal);

    GroupBox5 =
        new PointGridPanel(QStringLiteral("原椭球坐标数据"), PointGridSpec("StringGrid1"),
                           {.rows = kCompensationSurfaceRows,
                            .import = kCompensationSurfacePointReader,
                            .buttons = {RowCommand::Import, RowCommand::Append, RowCommand::Insert,
                                        RowCommand::Delete, RowCommand::Clear}},
                           Splitter1);
    GroupBox5->adopt("GroupBox5", {StringGrid1, ToolBar1, ToolButton1, ToolButton2, ToolButton3,
                                   ToolButton4, ToolButton5});

    GroupBox6 = new OutputGridPanel(
        QStringLiteral("新椭球坐标数据"), PointGridSpec("StringGrid2"),
        {.writer = kCompensationSurfacePointWriter, .compute = [this] { ToolButton6Click(); }},
        Splitter1);
    GroupBox6->adopt("GroupBox6", {StringGrid2, ToolBar2, ToolButton6, ToolButton7});
    GroupBox5->setOtherGrid(StringGrid2);

    Splitter1->addWidget(GroupBox5);
    Splitter1->addWidget(GroupBox6);
    // Index 1 is GroupBox6, so extra width on resize goes to the output grid.
    Splitter1->setStretchFactor(1, 1);
}

// EditDs gets two decimals plus an "mm" suffix, so it is never read back as a number. EditHd gets
// no decimals and is the value Button1Click reads.
void TFormGCDC::Button2Click() {
    CompensationArea area;
    area.a1 = Number(EditA1);
    area.b1 = Number(EditB1);
    area.latitudeDms = ReadMeanLatitude(EditXm->text().toStdString());
    area.distance = Number(EditYm);
    area.heightAnomaly = Number(EditDh);
    area.levelledHeight = Number(EditHm);
    const CompensationSurface surface = ComputeCompensationSurface(area);
    EditDs->setText(Text(NumToStr(2, surface.distortionMm)) + QStringLiteral("mm"));
    EditHd->setText(Text(NumToStr(0, surface.height)));
}

void TFormGCDC::Button1Click() {
    const long double a1 = Number(EditA1);
    const long double b1 = Number(EditB1);
    const long double latitude = ReadMeanLatitude(EditXm->text().toStdString());
    Number(EditYm); // must be a number, though the ellipsoid does not depend on it
    const long double surfaceHeight = Number(EditHd);
    // The enlarged ellipsoid depends on the original semi-axes, the mean latitude and the surface
    // height in EditHd. Each semi-axis is written with ten decimals; seven integer digits plus the
    // point plus ten decimals give the eighteen characters of "6378245.0000000000" that the edits
    // are sized for.
    const Semiaxes enlarged = EnlargedEllipsoid(a1, b1, latitude, surfaceHeight);
    EditA2->setText(Text(NumToStr(10, enlarged.a)));
    EditB2->setText(Text(NumToStr(10, enlarged.b)));
}

// EditA2 and EditB2 must hold numbers before this runs, either typed in or filled by Button1Click.
// StringGrid2 receives the points of StringGrid1 converted onto them.
void TFormGCDC::ToolButton6Click() {
    CompensationConversion conversion;
    conversion.a1 = Number(EditA1);
    conversion.b1 = Number(EditB1);
    conversion.yConstant = Number(EditYY1);
    conversion.a2 = Number(EditA2);
    conversion.b2 = Number(EditB2);
    ConvertToEnlargedEllipsoid(StringGrid1->grid(), StringGrid2->grid(), conversion);
}
