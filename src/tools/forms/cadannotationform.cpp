/*
 * Labels points picked in the CAD with geographic coordinates, from a fixed-size window. The
 * constructor builds the two group boxes, wires the two buttons and then runs FormCreate, which
 * fills every control from settings section "CADBZBL"; the destructor writes them back through
 * FormDestroy, so edits persist only when the window is destroyed. Button1Click attaches to the
 * CAD, reads the fields into one GeographicAnnotation, checks it, shows the CAD and runs the
 * annotation loop, which reads the two check boxes live through guarded pointers. Button2Click
 * only resets the controls, and AnnotatePlaneCoordinatesInCad is a separate windowless entry for
 * plane labels.
 */
#include "tools/forms/cadannotationform.h"
#include "tools/forms/zonesystem.h"

#include "cad/forms/attach.h"
#include "core/numbers.h"
#include "grid/typicaltext.h"
#include "tools/cadannotation.h"
#include "tools/zonewidth.h"
#include "ui/controls.h"
#include "ui/ellipsoidselector.h"
#include "ui/errorwrapper.h"
#include "ui/featurewindow.h"
#include "ui/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Settings section shared by FormCreate and FormDestroy; both use the same keys, so a key renamed
// in one must be renamed in the other.
const QString kSection = QStringLiteral("CADBZBL");
// Used by Button2Click; FormCreate's fallback for a is the same number written as "6378245.0".
const QString kDefaultA = QStringLiteral("6378245.0000000000");
const QString kDefaultB = QStringLiteral("6356863.0187730473");

// The grid of captions and fields in a group box.
QGridLayout* BoxGrid(QGroupBox* box) {
    // Four columns, caption, field, caption, field; only the field columns 1 and 3 stretch, so
    // captions keep their natural width.
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}

} // namespace

TFormBZBL::TFormBZBL(QWidget* owner) : QWidget(owner, Qt::Window) {
    Named(this, "TFormBZBL");

    GroupBox1 = NewBox(this, "GroupBox1", "坐标系");
    // Creates ComboBox1, EditA, EditB and ComboBox2, so it must run before the layout lines below
    // that add those four members.
    NewZoneSystemControls(GroupBox1, {ComboBox1, EditA, EditB, ComboBox2});
    EditXX = NewValueEdit(GroupBox1, "EditXX", TypicalText::kZoneEasting);
    EditYY = NewValueEdit(GroupBox1, "EditYY", TypicalText::kZoneEasting);
    QGridLayout* system = BoxGrid(GroupBox1);
    // The ellipsoid names are long: the list takes what the zone width leaves.
    auto* lists = new QHBoxLayout;
    // Stretch 3 against 1: the ellipsoid list gets three quarters of the width the row leaves
    // after the "投影带" caption.
    lists->addWidget(ComboBox1, 3);
    lists->addWidget(Caption(GroupBox1, "投影带"));
    lists->addWidget(ComboBox2, 1);
    system->addWidget(Caption(GroupBox1, "参考椭球"), 0, 0);
    system->addLayout(lists, 0, 1, 1, 3);
    system->addWidget(Caption(GroupBox1, "a="), 1, 0);
    system->addWidget(EditA, 1, 1);
    system->addWidget(Caption(GroupBox1, "b="), 1, 2);
    system->addWidget(EditB, 1, 3);
    // Spans all four columns as a heading for the two offset fields in row 3.
    system->addWidget(NewLabel(GroupBox1, {}, "CAD自定义坐标转为统一坐标的平移量："), 2, 0, 1, 4);
    system->addWidget(Caption(GroupBox1, "X坐标加常数(m)"), 3, 0);
    system->addWidget(EditXX, 3, 1);
    system->addWidget(Caption(GroupBox1, "Y坐标加常数(m)"), 3, 2);
    system->addWidget(EditYY, 3, 3);

    GroupBox2 = NewBox(this, "GroupBox2", "标注样式");
    // These starting texts and states are replaced by FormCreate's stored values or its fallbacks,
    // e.g. EditTxtH ends as "6" on a first run, not "3".
    EditTxtH = NewEdit(GroupBox2, "EditTxtH", QStringLiteral("3"));
    // Seconds may be shown with 0 to 6 decimals; a stored "sDec" outside that range is clamped by
    // the spin box when FormCreate sets it.
    SpinEdit1 = NewSpinEdit(GroupBox2, "SpinEdit1", 0, 6, 0);
    CheckBox1 = NewCheckBox(GroupBox2, "CheckBox1", "标注园点", true);
    CheckBox2 = NewCheckBox(GroupBox2, "CheckBox2", "标注引线", false);
    EditCR = NewEdit(GroupBox2, "EditCR", QStringLiteral("1.2"));
    Button1 = NewButton(GroupBox2, "Button1", "开始标注");
    Button2 = NewButton(GroupBox2, "Button2", "默认设置");
    QGridLayout* style = BoxGrid(GroupBox2);
    style->addWidget(Caption(GroupBox2, "标注字高(CAD图形单位)"), 0, 0);
    style->addWidget(EditTxtH, 0, 1);
    style->addWidget(Caption(GroupBox2, "秒值小数位"), 0, 2);
    style->addWidget(SpinEdit1, 0, 3);
    style->addWidget(CheckBox1, 1, 0, Qt::AlignRight);
    style->addWidget(Caption(GroupBox2, "园点半径"), 1, 2);
    style->addWidget(EditCR, 1, 3);
    style->addWidget(CheckBox2, 2, 0, Qt::AlignRight);
    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    commands->addWidget(Button1);
    commands->addWidget(Button2);
    style->addLayout(commands, 3, 0, 1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);

    GuardedConnect(Button1, &QPushButton::clicked, this, &TFormBZBL::Button1Click);
    GuardedConnect(Button2, &QPushButton::clicked, this, &TFormBZBL::Button2Click);

    SetUpFixedWindow(this, QStringLiteral("CAD标注地理坐标"), {537, 253});
    // FormCreate runs last because it fills controls that only exist once everything above has
    // been built.
    Guarded(this, [this] { FormCreate(); });
}

TFormBZBL::~TFormBZBL() {
    // Still safe to read the controls here: Qt deletes child widgets in the QWidget base
    // destructor, after this body has run.
    FormDestroy();
}

void TFormBZBL::FormCreate() {
    const SettingsSection ini(kSection);
    ComboBox1->setCurrentIndex(ini.readItemIndex(QStringLiteral("ZBX"), ComboBox1->count()));
    EditA->setText(ini.readString(QStringLiteral("a"), QStringLiteral("6378245.0")));
    EditB->setText(ini.readString(QStringLiteral("b"), kDefaultB));
    EditXX->setText(ini.readString(QStringLiteral("Xo"), QStringLiteral("0")));
    EditYY->setText(ini.readString(QStringLiteral("Yo"), QStringLiteral("0")));
    ComboBox2->setCurrentIndex(ini.readItemIndex(QStringLiteral("TYD"), ComboBox2->count()));
    EditTxtH->setText(ini.readString(QStringLiteral("FontHeight"), QStringLiteral("6")));
    EditCR->setText(ini.readString(QStringLiteral("CircleR"), QStringLiteral("2.4")));
    SpinEdit1->setValue(ini.readInteger(QStringLiteral("sDec"), 0));
    CheckBox1->setChecked(ini.readBool(QStringLiteral("bzCircle"), true));
    CheckBox2->setChecked(ini.readBool(QStringLiteral("bzLine"), false));
}

void TFormBZBL::FormDestroy() {
    SettingsSection ini(kSection);
    // Lists are stored by index, not by text, so reordering the ellipsoid or zone lists changes
    // what a stored index selects.
    ini.writeInteger(QStringLiteral("ZBX"), ComboBox1->currentIndex());
    ini.writeString(QStringLiteral("a"), EditA->text());
    ini.writeString(QStringLiteral("b"), EditB->text());
    ini.writeString(QStringLiteral("Xo"), EditXX->text());
    ini.writeString(QStringLiteral("Yo"), EditYY->text());
    ini.writeInteger(QStringLiteral("TYD"), ComboBox2->currentIndex());
    ini.writeString(QStringLiteral("FontHeight"), EditTxtH->text());
    ini.writeString(QStringLiteral("CircleR"), EditCR->text());
    ini.writeInteger(QStringLiteral("sDec"), SpinEdit1->value());
    ini.writeBool(QStringLiteral("bzCircle"), CheckBox1->isChecked());
    ini.writeBool(QStringLiteral("bzLine"), CheckBox2->isChecked());
}

void TFormBZBL::Button1Click() {
    const int decimals = SpinEdit1->value();
    // Without a CAD the command ends here, before any field is read, so bad fields are not
    // reported in that case.
    CadApplication* app = AttachAutoCad(this);
    if (!app) return;
    // Read in this order, so the first bad field is the one reported.
    const long double a = Number(EditA);
    const long double b = Number(EditB);
    const long double dY = Number(EditYY);
    const long double dX = Number(EditXX);
    // The zone width comes from the list position, not from a typed number, so it cannot fail like
    // the surrounding reads.
    const int zoneWidth = ZoneWidthOfItem(ComboBox2->currentIndex());
    const long double height = Number(EditTxtH);
    const long double radius = Number(EditCR);
    const GeographicAnnotation settings{.a = a,
                                        .b = b,
                                        .dX = dX,
                                        .dY = dY,
                                        .zoneWidth = zoneWidth,
                                        .textHeight = height,
                                        .dotRadius = radius,
                                        .decimals = decimals};
    // Receives the dot box's state at this moment; the loop below may see a different state later.
    CheckGeographicAnnotation(settings, CheckBox1->isChecked());
    // The CAD is brought forward only after all fields have been read and checked, so a bad field
    // leaves it untouched.
    app->setVisible(true);
    // The check boxes are looked at in every pass (the window stays usable
    // while the CAD waits for a point).
    const QPointer<QCheckBox> dot = CheckBox1;
    const QPointer<QCheckBox> leader = CheckBox2;
    AnnotateGeographicCoordinates(
        app->ActiveDocument(), settings, [dot] { return dot && dot->isChecked(); },
        [leader] { return leader && leader->isChecked(); });
}

// Restores the defaults on screen only; they reach the settings file when the window is destroyed.
void TFormBZBL::Button2Click() {
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    EditXX->setText(QStringLiteral("0"));
    EditYY->setText(QStringLiteral("0"));
    EditTxtH->setText(QStringLiteral("6"));
    EditCR->setText(QStringLiteral("2.4"));
    EditA->setText(kDefaultA);
    EditB->setText(kDefaultB);
    SpinEdit1->setValue(0);
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(false);
}

// Needs no window state: attaches to the CAD through caller and, when that succeeds, runs the
// plane annotation on the active document.
void AnnotatePlaneCoordinatesInCad(QWidget* caller) {
    CadApplication* app = AttachAutoCad(caller);
    if (app) AnnotatePlaneCoordinates(app->ActiveDocument());
}
