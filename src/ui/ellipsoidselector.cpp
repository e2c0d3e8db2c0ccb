/*
 * Binds an ellipsoid list to a combo and two edits. Setup fills the combo, applies the default
 * item and wires the user's choices to EllipsoidComboChange. That function runs the shared Apply
 * step through EllipsoidListChange and enables the edits by its result.
 */
#include "ui/ellipsoidselector.h"

#include <QComboBox>
#include <QLineEdit>

#include <string>

namespace {
// EllipsoidListChange may rewrite a and b, which start as the edit texts; its return value says
// whether the edits should be editable.
bool Apply(EllipsoidItems items, int index, QLineEdit* editA, QLineEdit* editB) {
    std::string a = editA->text().toStdString();
    std::string b = editB->text().toStdString();
    const bool enabled = EllipsoidListChange(items, index, a, b);
    // Only real changes reach the edits: their textChanged handlers run on every set.
    if (editA->text().toStdString() != a) editA->setText(QString::fromStdString(a));
    if (editB->text().toStdString() != b) editB->setText(QString::fromStdString(b));
    return enabled;
}
} // namespace

void SetUpEllipsoidList(QComboBox* combo, QLineEdit* editA, QLineEdit* editB, int defaultItem,
                        EllipsoidItems items) {
    combo->setEditable(false);
    combo->clear();
    for (const EllipsoidItem& item : items)
        combo->addItem(QString::fromUtf8(item.text));
    combo->setCurrentIndex(defaultItem);
    Apply(items, defaultItem, editA, editB);
    // The edits start disabled whatever Apply reports for the default item.
    editA->setEnabled(false);
    editB->setEnabled(false);
    QObject::connect(combo, &QComboBox::activated, combo, [combo, editA, editB, items] {
        EllipsoidComboChange(combo, editA, editB, items);
    });
}

void EllipsoidComboChange(QComboBox* combo, QLineEdit* editA, QLineEdit* editB,
                          EllipsoidItems items) {
    const bool enabled = Apply(items, combo->currentIndex(), editA, editB);
    editA->setEnabled(enabled);
    editB->setEnabled(enabled);
}
