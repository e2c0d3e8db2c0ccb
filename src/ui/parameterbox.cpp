#include "ui/parameterbox.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>

ParameterBox::ParameterBox(const QString& title, const std::vector<ParameterField>& fields,
                           QWidget* parent, ParameterBoxLook look)
    : QGroupBox(title, parent), bottom(new QVBoxLayout) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, look.tightRows ? 0 : 4, 4, look.tightRows ? 0 : 4);
    if (look.tightRows) layout->setSpacing(0);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setVerticalSpacing(look.tightRows ? 0 : 2);
    for (const ParameterField& field : fields) {
        auto* edit = new QLineEdit(QString::fromUtf8(field.initial), this);
        edit->setObjectName(QString::fromUtf8(field.name));
        edit->setReadOnly(true);
        edit->setFrame(false);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(look.background));
        palette.setColor(QPalette::Text, Qt::blue);
        edit->setPalette(palette);
        // Room for the widest value with its 10 decimals.
        edit->setMinimumWidth(
            edit->fontMetrics().horizontalAdvance(QString::fromUtf8(look.widest)) + 8);
        if (look.tightRows) edit->setFixedHeight(edit->fontMetrics().height() + 2);
        form->addRow(new QLabel(QString::fromUtf8(field.label), this), edit);
        edits.push_back(edit);
    }
    layout->addLayout(form);
    layout->addLayout(bottom);
    layout->addStretch();
}

std::vector<std::string> ParameterBox::texts() const {
    std::vector<std::string> result;
    for (const QLineEdit* edit : edits)
        result.push_back(edit->text().toStdString());
    return result;
}

void ParameterBox::setTexts(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < edits.size() && i < texts.size(); ++i) {
        edits[i]->setText(QString::fromStdString(texts[i]));
        edits[i]->setCursorPosition(0); // a long text shows its beginning
    }
}
