/*
 * Computes a sheet and its eight neighbours from longitude and latitude, from plane coordinates,
 * or from a sheet number. The constructor builds the 3×3 table, the scheme pair and three tab
 * pages, connects four buttons and runs FormCreate, which loads section "TFHJS"; the destructor
 * saves through FormDestroy. Each compute button turns its input into a SheetPoint and hands B and
 * L to ShowTFH, which fills the nine edits from SheetTable in the scheme chosen by RadioButton1.
 * Button1Click computes nothing: it only copies a point picked in the CAD into EditX and EditY.
 */
#include "tools/forms/mapsheetform.h"
#include "tools/forms/zonesystem.h"

#include "cad/forms/attach.h"
#include "core/numbers.h"
#include "grid/typicaltext.h"
#include "tools/mapsheet.h"
#include "tools/zonewidth.h"
#include "ui/controls.h"
#include "ui/ellipsoidselector.h"
#include "ui/errorwrapper.h"
#include "ui/featurewindow.h"
#include "ui/settings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

// Section read by FormCreate and written by FormDestroy with the same keys.
const QString kSection = QStringLiteral("TFHJS");

// Only the text colour changes; used for the centre sheet and the number input.
void ShowInBlue(QLineEdit* edit) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    edit->setPalette(palette);
}

// Radio buttons choose within their own pair only: Qt's automatic grouping
// takes every radio button below the same parent, so the scheme pair above
// the pages and the input pair on the third page would be one group.
void OneChoice(QWidget* owner, std::initializer_list<QRadioButton*> buttons) {
    // QButtonGroup is exclusive by default, and owner parents the group so it lives as long as the
    // window.
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* button : buttons)
        group->addButton(button);
}

QLabel* Note(QWidget* parent, const char* text) {
    // Wrapped so the long notes follow the page width instead of widening the window.
    QLabel* label = NewLabel(parent, {}, text);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The table of the sheet and its neighbours.
void TFormTFH::buildSheetTable() {
    GroupBox1 = NewBox(this, "GroupBox1", "图幅结合表");
    auto* table = new QGridLayout(GroupBox1);
    QFont tableFont(QStringLiteral("宋体"));
    tableFont.setPixelSize(13);
    QLineEdit** const edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5,
                                 &Edit6, &Edit7, &Edit8, &Edit9};
    for (int i = 0; i < 9; ++i) {
        QLineEdit* edit = NewEdit(GroupBox1, QStringLiteral("Edit%1").arg(i + 1));
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFont(tableFont);
        *edits[i] = edit;
        // Index i goes to row i / 3, column i % 3: i = 4 lands at (1, 1), the centre, and i = 7 at
        // (2, 1), below it.
        table->addWidget(edit, i / 3, i % 3);
    }
    // Edit5 is the centre cell, the sheet itself; its neighbours stay in the normal colour.
    ShowInBlue(Edit5);
}

// The choice of scheme of the sheets shown.
QHBoxLayout* TFormTFH::buildSchemes() {
    RadioButton1 = NewRadioButton(this, "RadioButton1", "按新图幅标准编号");
    RadioButton2 = NewRadioButton(this, "RadioButton2", "按旧图幅标准编号");
    // Initial choice only; FormCreate sets both buttons of the pair from settings.
    RadioButton1->setChecked(true);
    OneChoice(this, {RadioButton1, RadioButton2});
    auto* schemes = new QHBoxLayout;
    schemes->addWidget(RadioButton1);
    schemes->addWidget(RadioButton2);
    schemes->addStretch(1);
    return schemes;
}

// Page 1: longitude and latitude.
void TFormTFH::buildGeographicPage() {
    // Created without a parent; addTab in the constructor reparents the page into PageControl1.
    TabSheet1 = Named(new QWidget, QStringLiteral("TabSheet1"));
    EditE = NewEdit(TabSheet1, "EditE", QStringLiteral("0"));
    EditN = NewEdit(TabSheet1, "EditN", QStringLiteral("0"));
    Button4 = NewButton(TabSheet1, "Button4", "计算");
    auto* page1 = new QGridLayout(TabSheet1);
    page1->addWidget(Caption(TabSheet1, "经度E="), 0, 0);
    page1->addWidget(EditE, 0, 1);
    page1->addWidget(Caption(TabSheet1, "纬度N="), 1, 0);
    page1->addWidget(EditN, 1, 1);
    page1->addWidget(Button4, 1, 2);
    page1->addWidget(Note(TabSheet1, "说明：角度单位为“度.分分秒秒”。如33.3026就是33度30分26秒。"),
                     2, 0, 1, 3);
    page1->setRowStretch(3, 1);
    page1->setColumnStretch(1, 1);
}

// Page 2: plane coordinates.
void TFormTFH::buildPlanePage() {
    TabSheet2 = Named(new QWidget, QStringLiteral("TabSheet2"));
    EditX = NewValueEdit(TabSheet2, "EditX", TypicalText::kCoordinate);
    EditY = NewValueEdit(TabSheet2, "EditY", TypicalText::kZoneEasting);
    EditX->setText(QStringLiteral("0"));
    EditY->setText(QStringLiteral("0"));
    Button2 = NewButton(TabSheet2, "Button2", "计算");
    Button1 = NewButton(TabSheet2, "Button1", "CAD图上获取点位坐标...");
    GroupBox2 = NewBox(TabSheet2, "GroupBox2", "坐标系设置");
    // Creates ComboBox1, EditA, EditB and ComboBox2, which must exist before the layout lines
    // below add them.
    NewZoneSystemControls(GroupBox2, {ComboBox1, EditA, EditB, ComboBox2});
    EditXX = NewValueEdit(GroupBox2, "EditXX", TypicalText::kCoordinate);
    EditYY = NewValueEdit(GroupBox2, "EditYY", TypicalText::kZoneEasting);
    auto* system = new QGridLayout(GroupBox2);
    system->addWidget(Caption(GroupBox2, "参考椭球"), 0, 0);
    system->addWidget(ComboBox1, 0, 1, 1, 3);
    system->addWidget(Caption(GroupBox2, "a="), 1, 0);
    system->addWidget(EditA, 1, 1);
    system->addWidget(Caption(GroupBox2, "b="), 1, 2);
    system->addWidget(EditB, 1, 3);
    system->addWidget(Caption(GroupBox2, "投影带"), 2, 0);
    system->addWidget(ComboBox2, 2, 1);
    system->addWidget(Caption(GroupBox2, "X加常数(m)"), 3, 0);
    system->addWidget(EditXX, 3, 1);
    system->addWidget(Caption(GroupBox2, "Y加常数(m)"), 3, 2);
    system->addWidget(EditYY, 3, 3);
    system->setColumnStretch(1, 1);
    system->setColumnStretch(3, 1);
    auto* page2 = new QGridLayout(TabSheet2);
    page2->addWidget(Caption(TabSheet2, "X="), 0, 0);
    page2->addWidget(EditX, 0, 1);
    page2->addWidget(Button1, 0, 2);
    page2->addWidget(Caption(TabSheet2, "Y="), 1, 0);
    page2->addWidget(EditY, 1, 1);
    page2->addWidget(Button2, 1, 2);
    page2->addWidget(GroupBox2, 2, 0, 1, 3);
    page2->setColumnStretch(1, 1);
}

// Page 3: a sheet number.
void TFormTFH::buildSheetNumberPage() {
    TabSheet3 = Named(new QWidget, QStringLiteral("TabSheet3"));
    RadioButton3 = NewRadioButton(TabSheet3, "RadioButton3", "输入旧图幅标准编号");
    RadioButton4 = NewRadioButton(TabSheet3, "RadioButton4", "输入新图幅标准编号");
    RadioButton3->setChecked(true);
    // A group of its own, so this pair does not take the scheme pair above the pages into its
    // choice.
    OneChoice(this, {RadioButton3, RadioButton4});
    EditT = NewEdit(TabSheet3, "EditT");
    ShowInBlue(EditT);
    Button3 = NewButton(TabSheet3, "Button3", "计算");
    auto* page3 = new QGridLayout(TabSheet3);
    page3->addWidget(RadioButton3, 0, 0);
    page3->addWidget(RadioButton4, 0, 1);
    page3->addWidget(EditT, 1, 0, 1, 2);
    page3->addWidget(Button3, 1, 2);
    page3->addWidget(
        Note(TabSheet3, "小技巧：将图幅结合表中的某图幅号复制到该文本框可以查询相邻图幅。"), 2, 0,
        1, 3);
    page3->setRowStretch(3, 1);
    page3->setColumnStretch(1, 1);
}

TFormTFH::TFormTFH(QWidget* owner) : QWidget(owner, Qt::Window) {
    Named(this, "TFormTFH");
    buildSheetTable();
    QHBoxLayout* const schemes = buildSchemes();
    PageControl1 = Named(new QTabWidget(this), QStringLiteral("PageControl1"));
    buildGeographicPage();
    buildPlanePage();
    buildSheetNumberPage();

    PageControl1->addTab(TabSheet1, QStringLiteral("根据经纬度计算"));
    PageControl1->addTab(TabSheet2, QStringLiteral("根据平面坐标计算"));
    PageControl1->addTab(TabSheet3, QStringLiteral("根据图幅号计算"));
    // Opens on the plane coordinate page (index 1), the second tab.
    PageControl1->setCurrentIndex(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(schemes);
    layout->addWidget(PageControl1, 1);

    GuardedConnect(Button1, &QPushButton::clicked, this, &TFormTFH::Button1Click);
    GuardedConnect(Button2, &QPushButton::clicked, this, &TFormTFH::Button2Click);
    GuardedConnect(Button3, &QPushButton::clicked, this, &TFormTFH::Button3Click);
    GuardedConnect(Button4, &QPushButton::clicked, this, &TFormTFH::Button4Click);

    // The designer's client, or wider and taller where the fields need it in this font.
    const QSize needed = layout->sizeHint();
    // Fixed size: 443 × 402, or larger in either direction when the layout needs it.
    SetUpFixedWindow(this, QStringLiteral("1:1万图幅号计算"),
                     {std::max(443, needed.width()), std::max(402, needed.height())});
    Guarded(this, [this] { FormCreate(); });
}

TFormTFH::~TFormTFH() {
    // Child controls are still alive here, as the QWidget base destructor deletes them only after
    // this body.
    FormDestroy();
}

// Row-major like the table: index 0 top left, 4 the centre, 8 bottom right; only 0 to 8 are valid.
QLineEdit* TFormTFH::tableEdit(int index) const {
    QLineEdit* const edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9};
    return edits[index];
}

void TFormTFH::FormCreate() {
    const SettingsSection ini(kSection);
    // Both buttons are set: an exclusive group ignores unchecking its checked button, so when
    // newScheme is false it is RadioButton2's check that unchecks RadioButton1.
    const bool newScheme = ini.readBool(QStringLiteral("BYNEWTFH"), true);
    RadioButton1->setChecked(newScheme);
    RadioButton2->setChecked(!newScheme);
    const bool oldInput = ini.readBool(QStringLiteral("INPOLDTFH"), true);
    RadioButton3->setChecked(oldInput);
    RadioButton4->setChecked(!oldInput);
    EditA->setText(ini.readString(QStringLiteral("a"), QStringLiteral("6378245.0")));
    EditB->setText(ini.readString(QStringLiteral("b"), QStringLiteral("6356863.0187730473")));
    EditXX->setText(ini.readString(QStringLiteral("Xo"), QStringLiteral("0")));
    EditYY->setText(ini.readString(QStringLiteral("Yo"), QStringLiteral("0")));
    // Keys "TQT" and "TYD" hold list indexes, so they depend on the order of the two lists.
    ComboBox1->setCurrentIndex(ini.readItemIndex(QStringLiteral("TQT"), ComboBox1->count()));
    ComboBox2->setCurrentIndex(ini.readItemIndex(QStringLiteral("TYD"), ComboBox2->count()));
}

void TFormTFH::FormDestroy() {
    SettingsSection ini(kSection);
    ini.writeBool(QStringLiteral("BYNEWTFH"), RadioButton1->isChecked());
    ini.writeBool(QStringLiteral("INPOLDTFH"), RadioButton3->isChecked());
    ini.writeString(QStringLiteral("a"), EditA->text());
    ini.writeString(QStringLiteral("b"), EditB->text());
    ini.writeString(QStringLiteral("Xo"), EditXX->text());
    ini.writeString(QStringLiteral("Yo"), EditYY->text());
    ini.writeInteger(QStringLiteral("TQT"), ComboBox1->currentIndex());
    ini.writeInteger(QStringLiteral("TYD"), ComboBox2->currentIndex());
}

void TFormTFH::ShowTFH(bool newScheme, long double B, long double L) {
    // The nine names come in the same row-major order as tableEdit, centre at index 4.
    const std::array<std::string, 9> sheets = SheetTable(newScheme, {B, L});
    for (int i = 0; i < 9; ++i)
        tableEdit(i)->setText(QString::fromStdString(sheets[static_cast<std::size_t>(i)]));
}

void TFormTFH::Button1Click() {
    CadApplication* app = AttachAutoCad(this);
    if (!app) return;
    // The point comes as east, north, height: north p[1] goes to X and east p[0] to Y.
    const CadPoint3 p = app->ActiveDocument().Utility().GetPoint("请从屏幕取点");
    EditX->setText(QString::fromStdString(FormatGeneral(p[1])));
    EditY->setText(QString::fromStdString(FormatGeneral(p[0])));
}

void TFormTFH::Button2Click() {
    const long double a = Number(EditA);
    const long double b = Number(EditB);
    // The constants take drawing coordinates to zone coordinates: EditX 3500 with EditXX 3000000
    // gives x = 3003500.
    const long double x = StrToNumStrict(Text(EditX)) + StrToNumStrict(Text(EditXX));
    const long double y = StrToNumStrict(Text(EditY)) + StrToNumStrict(Text(EditYY));
    const SheetPoint p = SheetPointOfPlane(a, b, x, y, ZoneWidthOfItem(ComboBox2->currentIndex()));
    ShowTFH(RadioButton1->isChecked(), p.B, p.L);
}

void TFormTFH::Button3Click() {
    const std::string number = Text(EditT);
    // The input scheme, from RadioButton3, is independent of the output scheme, from RadioButton1,
    // so an old number can be shown as a table of new ones.
    const SheetPoint p = RadioButton3->isChecked() ? ParseOldTFH(number) : ParseNewTFH(number);
    ShowTFH(RadioButton1->isChecked(), p.B, p.L);
}

void TFormTFH::Button4Click() {
    // Longitude first, then latitude, both as d.mmss texts, as the page's note describes.
    const SheetPoint p = SheetPointOfDms(Text(EditE), Text(EditN));
    ShowTFH(RadioButton1->isChecked(), p.B, p.L);
}
