#include "ui/ellipsoidselector.h"

#include "grid/ellipsoidlist.h"

#include <QComboBox>
#include <QLineEdit>

#include <string>

namespace {
bool Apply(int index, QLineEdit* editA, QLineEdit* editB) {
    std::string a = editA->text().toStdString();
    std::string b = editB->text().toStdString();
    const bool enabled = EllipsoidListChange(index, a, b);
    // Only real changes reach the edits: their textChanged handlers run on every set.
    if (editA->text().toStdString() != a) editA->setText(QString::fromStdString(a));
    if (editB->text().toStdString() != b) editB->setText(QString::fromStdString(b));
    return enabled;
}
} // namespace

void SetUpEllipsoidList(QComboBox* combo, QLineEdit* editA, QLineEdit* editB, int defaultItem) {
    combo->setEditable(false);
    combo->clear();
    for (const EllipsoidItem& item : kEllipsoidItems)
        combo->addItem(QString::fromUtf8(item.text));
    combo->setCurrentIndex(defaultItem);
    Apply(defaultItem, editA, editB);
    editA->setEnabled(false);
    editB->setEnabled(false);
    QObject::connect(combo, &QComboBox::activated, combo,
                     [combo, editA, editB] { EllipsoidComboChange(combo, editA, editB); });
}

void EllipsoidComboChange(QComboBox* combo, QLineEdit* editA, QLineEdit* editB) {
    const bool enabled = Apply(combo->currentIndex(), editA, editB);
    editA->setEnabled(enabled);
    editB->setEnabled(enabled);
}
