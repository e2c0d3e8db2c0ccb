/*
 * Solves the plane forward and inverse coordinate problems in a fixed window. The constructor lays
 * out six edits as a table, starts in inverse mode and connects the radio buttons and "计算". Each
 * radio click passes its computed pair to setComputed, which makes those two edits read-only with
 * the info-tip background and the others typable. Button1Click reads four edit texts, calls
 * CoordinateInverse or CoordinateForward and writes the two result texts back; nothing is stored
 * between runs.
 */
#include "tools/forms/coordinateproblem.h"

#include "grid/typicaltext.h"
#include "tools/planesurvey.h"
#include "ui/controls.h"
#include "ui/errorwrapper.h"
#include "ui/featurewindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Bottom-aligned so one-line and two-line heads all sit directly on the edits below.
QLabel* Heading(QWidget* parent, const char* text) {
    return Caption(parent, text, Qt::AlignHCenter | Qt::AlignBottom);
}

// An edit that can be typed into (window background) or not (info-tip background).
void SetTypable(QLineEdit* edit, bool typable) {
    edit->setReadOnly(!typable);
    // Starts from the application palette each time, so making an edit typable again restores the
    // normal base rather than keeping the info-tip colour.
    QPalette palette = QApplication::palette(edit);
    palette.setColor(QPalette::Base,
                     palette.color(typable ? QPalette::Base : QPalette::ToolTipBase));
    edit->setPalette(palette);
}

} // namespace

TFormZBZFS::TFormZBZFS(QWidget* owner) : QWidget(owner, Qt::Window) {
    Named(this, "TFormZBZFS");
    Edit1 = NewValueEdit(this, "Edit1", TypicalText::kCoordinate);
    Edit2 = NewValueEdit(this, "Edit2", TypicalText::kZoneEasting);
    Edit3 = NewValueEdit(this, "Edit3", TypicalText::kCoordinate);
    Edit4 = NewValueEdit(this, "Edit4", TypicalText::kZoneEasting);
    Edit5 = NewValueEdit(this, "Edit5", TypicalText::kHeight);
    Edit6 = NewValueEdit(this, "Edit6", TypicalText::kAngle);
    RadioButton1 = NewRadioButton(this, "RadioButton1", "反算距离和方位角");
    RadioButton2 = NewRadioButton(this, "RadioButton2", "反算坐标");
    Button1 = NewButton(this, "Button1", "计算");

    // The table: heads over the columns, a row per point; the distance and the
    // bearing lie between the two points.
    auto* table = new QGridLayout;
    table->setHorizontalSpacing(6);
    table->setVerticalSpacing(4);
    table->addWidget(Heading(this, "X"), 0, 1);
    table->addWidget(Heading(this, "Y"), 0, 2);
    table->addWidget(Heading(this, "距离\n(米)"), 0, 3);
    table->addWidget(Heading(this, "方位角\n(度.分秒)"), 0, 4);
    table->addWidget(NewLabel(this, {}, "点1 "), 1, 0);
    table->addWidget(NewLabel(this, {}, "点2"), 2, 0);
    table->addWidget(Edit1, 1, 1);
    table->addWidget(Edit2, 1, 2);
    table->addWidget(Edit3, 2, 1);
    table->addWidget(Edit4, 2, 2);
    // Distance and bearing span both point rows and are centred between them, since they belong to
    // the pair, not to one point.
    table->addWidget(Edit5, 1, 3, 2, 1, Qt::AlignVCenter);
    table->addWidget(Edit6, 1, 4, 2, 1, Qt::AlignVCenter);
    for (int column = 1; column <= 4; ++column)
        table->setColumnStretch(column, 1);

    auto* commands = new QHBoxLayout;
    commands->addWidget(RadioButton1);
    commands->addWidget(RadioButton2);
    commands->addStretch(1);
    commands->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addLayout(table);
    layout->addStretch(1);
    layout->addLayout(commands);

    // setChecked does not emit clicked, so the handler is called directly to make Edit5 and Edit6
    // read-only before the first click.
    RadioButton1->setChecked(true);
    RadioButton1Click();
    GuardedConnect(RadioButton1, &QRadioButton::clicked, this, &TFormZBZFS::RadioButton1Click);
    GuardedConnect(RadioButton2, &QRadioButton::clicked, this, &TFormZBZFS::RadioButton2Click);
    GuardedConnect(Button1, &QPushButton::clicked, this, &TFormZBZFS::Button1Click);

    // Wider than the designer's client where the edits need it.
    SetUpFixedWindow(this, QStringLiteral("坐标正反算"),
                     {std::max(507, layout->sizeHint().width()), 192});
}

void TFormZBZFS::setComputed(QLineEdit* first, QLineEdit* second) {
    // Edit1 and Edit2 are never in this list and so always stay typable; each other edit is
    // typable unless it is one of the pair.
    for (QLineEdit* edit : {Edit3, Edit4, Edit5, Edit6})
        SetTypable(edit, edit != first && edit != second);
}

void TFormZBZFS::RadioButton1Click() {
    // The check makes the call apply only when this button actually ended up checked.
    if (RadioButton1->isChecked()) setComputed(Edit5, Edit6);
}

void TFormZBZFS::RadioButton2Click() {
    if (RadioButton2->isChecked()) setComputed(Edit3, Edit4);
}

void TFormZBZFS::Button1Click() {
    // The mode is read at click time; the result strings come already formatted from
    // tools/planesurvey.h and are written unchanged.
    if (RadioButton1->isChecked()) {
        const CoordinateInverseTexts r =
            CoordinateInverse(Text(Edit1), Text(Edit2), Text(Edit3), Text(Edit4));
        Edit5->setText(QString::fromStdString(r.distance));
        Edit6->setText(QString::fromStdString(r.bearing));
    } else {
        const PlanePointTexts p =
            CoordinateForward(Text(Edit1), Text(Edit2), Text(Edit5), Text(Edit6));
        Edit3->setText(QString::fromStdString(p.x));
        Edit4->setText(QString::fromStdString(p.y));
    }
}
