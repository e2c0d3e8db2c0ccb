/*
 * Builds a parameter group box: a vertical layout holding a form with one line edit per field and,
 * when a button is named, a toolbar under it. The constructor fills `edits` in field order, and
 * adoptEdits, texts and setTexts all rely on that order. saveParameters writes texts() as one line
 * through SaveTextFile. importParameters sends the chosen file's first line back through setTexts,
 * asking for as many fields as there are edits.
 */
#include "ui/parameterbox.h"

#include "grid/fieldlines.h"
#include "ui/controls.h"
#include "ui/errorwrapper.h"
#include "ui/filedialogs.h"
#include "ui/textwidth.h"

#include <QFormLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

ParameterBox::ParameterBox(const QString& title, const std::vector<ParameterField>& fields,
                           ParameterFileButtons buttons, QWidget* parent, ParameterBoxLook look)
    : QGroupBox(title, parent), buttons_(std::move(buttons)) {
    auto* layout = new QVBoxLayout(this);
    // A toolbar at the foot has padding of its own.
    const int bottomMargin = look.tightRows ? 0 : look.buttonsAtFoot ? 2 : 4;
    // The top margin drops to 0 with tight rows, like the spacing on the next line, so the rows
    // sit directly under the title.
    layout->setContentsMargins(4, look.tightRows ? 0 : 4, 4, bottomMargin);
    if (look.tightRows) layout->setSpacing(0);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(look.tightRows ? 0 : look.rowSpacing);
    for (const ParameterField& field : fields) {
        QLineEdit* edit = NewEdit(this, field.name, field.initial);
        edit->setReadOnly(look.readOnly);
        edit->setFrame(look.framed);
        QPalette palette = edit->palette();
        // The background copies the colour this palette already holds for the look's role (the
        // button face by default), so the edit blends into the box while its text stays blue.
        palette.setColor(QPalette::Base, palette.color(look.background));
        palette.setColor(QPalette::Text, Qt::blue);
        edit->setPalette(palette);
        // Room for the widest value with its 10 decimals.
        FitEditToText(edit, QString::fromUtf8(look.widest));
        // Tight rows replace the edit's own height with the font's line height plus 2 pixels.
        if (look.tightRows) edit->setFixedHeight(edit->fontMetrics().height() + 2);
        form->addRow(QString::fromUtf8(field.label), edit);
        edits.push_back(edit);
    }
    layout->addLayout(form);
    if (look.buttonsAtFoot) layout->addStretch();

    // A toolbar is made only if at least one of the two buttons is named; otherwise toolBar,
    // saveButton and importButton all stay nullptr.
    if (buttons_.save || buttons_.import) {
        toolBar = NewToolBar(this, buttons_.toolBar);
        if (look.tightRows) {
            // Both buttons in the box's width, and the toolbar in the band's height.
            toolBar->setIconSize(QSize(1, 1));
            toolBar->layout()->setContentsMargins(0, 0, 0, 0);
            toolBar->layout()->setSpacing(0);
        }
        if (buttons_.save) {
            saveButton = NewToolButton(toolBar, buttons_.save, QStringLiteral("保存参数"));
            // Guarded, so an error raised in the handler ends in the error box rather than
            // escaping the click.
            GuardedConnect(saveButton, &QToolButton::clicked, this, &ParameterBox::saveParameters);
        }
        if (buttons_.import) {
            importButton = NewToolButton(toolBar, buttons_.import, QStringLiteral("导入参数"));
            GuardedConnect(importButton, &QToolButton::clicked, this,
                           &ParameterBox::importParameters);
        }
        layout->addWidget(toolBar);
    }
    // Without buttonsAtFoot the stretch comes last, keeping form and toolbar at the top; with it
    // the stretch sits between them (added above) and pushes the toolbar to the bottom.
    if (!look.buttonsAtFoot) layout->addStretch();
}

void ParameterBox::adoptEdits(std::initializer_list<QLineEdit**> members) const {
    // Members are filled in order. Members beyond the number of edits get nullptr, and edits
    // beyond the members are not handed out: three members and two edits leave the third nullptr.
    std::size_t i = 0;
    for (QLineEdit** member : members)
        *member = i < edits.size() ? edits[i++] : nullptr;
}

std::vector<std::string> ParameterBox::texts() const {
    std::vector<std::string> result;
    for (const QLineEdit* edit : edits)
        result.push_back(edit->text().toStdString());
    return result;
}

void ParameterBox::setTexts(const std::vector<std::string>& texts) {
    // Only the first min(edits, texts) entries are set: extra texts are ignored, and edits without
    // a text keep what they show.
    for (std::size_t i = 0; i < edits.size() && i < texts.size(); ++i) {
        edits[i]->setText(QString::fromStdString(texts[i]));
        edits[i]->setCursorPosition(0); // a long text shows its beginning
    }
}

void ParameterBox::saveParameters() {
    SaveTextFile(window(), buttons_.saveDialog,
                 [this](TextWriter& out) { WriteParameterLine(out, texts()); });
}

void ParameterBox::importParameters() {
    const QString name = Dialogs::instance().openFile(window(), buttons_.openDialog);
    // An empty name means the dialog was cancelled, and the edits stay as they are.
    if (name.isEmpty()) return;
    setTexts(ImportParameterLine(LocalPath(name), static_cast<int>(edits.size()), buttons_.number));
}
