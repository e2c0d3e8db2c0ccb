/*
 * Adds parameter rows to an existing form layout. Each spec becomes a label and a read-only,
 * frameless line edit with blue text on the chosen background role; both are parented to the
 * layout's widget. The edits are returned in spec order, so the window can keep them by index.
 */
#include "ui/parameteredits.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

std::vector<QLineEdit*> AddParameterEdits(QFormLayout* layout,
                                          const std::vector<ParameterEditSpec>& edits,
                                          QPalette::ColorRole background) {
    std::vector<QLineEdit*> made;
    QWidget* owner = layout->parentWidget();
    for (const ParameterEditSpec& spec : edits) {
        auto* edit = new QLineEdit(QString::fromUtf8(spec.text), owner);
        edit->setObjectName(QString::fromUtf8(spec.name));
        edit->setReadOnly(true);
        edit->setFrame(false);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, Qt::blue);
        palette.setColor(QPalette::Base, palette.color(background));
        edit->setPalette(palette);
        layout->addRow(new QLabel(QString::fromUtf8(spec.label), owner), edit);
        made.push_back(edit);
    }
    return made;
}
