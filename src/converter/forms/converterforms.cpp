#include "converter/forms/converterforms.h"
#include "ui/featurewindow.h"

#include "conversion/parameterfiles.h"
#include "ui/dialogs.h"
#include "ui/errorwrapper.h"
#include "ui/filedialogs.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char* const kNotice = "V4.0(不含V4.0)版本之前的参数和V4.0(含V4.0)版本之后的含义不一样，"
                            "如果在新版本中使用老版本的参数，就必须要进行转换。";

const ConverterFormSpec kForm1{
    .name = "Form1",
    .caption = "老版本四参数转换为新版本",
    .clientWidth = 397,
    .clientHeight = 266,
    .oldTitle = "老版本四参数",
    .oldEdits = {{"EditAo", "Dx=", "0"},
                 {"EditBo", "Dy=", "0"},
                 {"EditCo", "KcosT=", "1"},
                 {"EditDo", "KsinT=", "0"},
                 {"EditDHo", "dH=", "0"}},
    .newTitle = "新版本四参数",
    .newEdits = {{"EditA", "Dx=", "0"},
                 {"EditB", "Dy=", "0"},
                 {"EditC", "T(\")=", "0"},
                 {"EditD", "K=", "1"},
                 {"EditDH", "Dh=", "0"}},
    .saveButton = "ToolButton15",
    .convert = ConvertOldFourParameters,
};

const ConverterFormSpec kForm2{
    .name = "Form2",
    .caption = "老版本七参数转换为新版本",
    .clientWidth = 397,
    .clientHeight = 297,
    .oldTitle = "老版本七参数",
    .oldEdits = {{"EditDXO", "DX=", "0"},
                 {"EditDYO", "DY=", "0"},
                 {"EditDZO", "DZ=", "0"},
                 {"EditWXO", "WX=", "0"},
                 {"EditWYO", "WY=", "0"},
                 {"EditWZO", "WZ=", "0"},
                 {"EditKO", "K=", "1"}},
    .newTitle = "新版本七参数",
    .newEdits = {{"EditDX", "DX=", "0"},
                 {"EditDY", "DY=", "0"},
                 {"EditDZ", "DZ=", "0"},
                 {"EditWX", "WX(\")=", "0"},
                 {"EditWY", "WY(\")=", "0"},
                 {"EditWZ", "WZ(\")=", "0"},
                 {"EditK", "K=", "1"}},
    .saveButton = "ToolButton14",
    .convert = ConvertOldSevenParameters,
};

QToolButton* newToolButton(const char* name, const QString& caption) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromUtf8(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

// A group box of labelled blue edits over a toolbar holding `button`.
QGroupBox* newParameterGroup(const char* title, const std::vector<ParameterEditSpec>& edits,
                             bool readOnly, QToolButton* button, std::vector<QLineEdit*>& made) {
    auto* group = new QGroupBox(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 4, 4, 2);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(4);
    for (const ParameterEditSpec& spec : edits) {
        auto* edit = new QLineEdit(QString::fromUtf8(spec.text));
        edit->setObjectName(QString::fromUtf8(spec.name));
        edit->setReadOnly(readOnly);
        // Wide enough for a converted rotation with its ten decimals.
        edit->setMinimumWidth(
            edit->fontMetrics().horizontalAdvance(QStringLiteral("-648000.0000000000")) + 8);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, Qt::blue);
        edit->setPalette(palette);
        form->addRow(QString::fromUtf8(spec.label), edit);
        made.push_back(edit);
    }
    layout->addLayout(form);
    layout->addStretch();
    auto* bar = new QToolBar;
    bar->setMovable(false);
    bar->addWidget(button);
    layout->addWidget(bar);
    return group;
}

std::vector<std::string> texts(const std::vector<QLineEdit*>& edits) {
    std::vector<std::string> result;
    result.reserve(edits.size());
    for (const QLineEdit* edit : edits)
        result.push_back(edit->text().toStdString());
    return result;
}

void setTexts(const std::vector<QLineEdit*>& edits, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < edits.size() && i < values.size(); ++i)
        edits[i]->setText(QString::fromStdString(values[i]));
}
} // namespace

TConverterForm::TConverterForm(const ConverterFormSpec& spec, QWidget* owner)
    : QWidget(owner, Qt::Dialog), spec_(spec) {
    setObjectName(QString::fromUtf8(spec.name));
    setWindowTitle(QString::fromUtf8(spec.caption));
    noticeLabel = new QLabel(QString::fromUtf8(kNotice));
    noticeLabel->setWordWrap(true);
    ToolButton2 = newToolButton("ToolButton2", QStringLiteral("导入参数"));
    oldGroup = newParameterGroup(spec.oldTitle, spec.oldEdits, false, ToolButton2, oldEdits_);
    Button1 = new QPushButton(QStringLiteral("转换->"));
    Button1->setObjectName(QStringLiteral("Button1"));
    saveButton = newToolButton(spec.saveButton, QStringLiteral("保存参数"));
    newGroup = newParameterGroup(spec.newTitle, spec.newEdits, true, saveButton, newEdits_);

    auto* layout = new QGridLayout(this);
    layout->addWidget(noticeLabel, 0, 0, 1, 3);
    layout->addWidget(oldGroup, 1, 0);
    layout->addWidget(Button1, 1, 1, Qt::AlignCenter);
    layout->addWidget(newGroup, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(1, 1);

    // Dialog border: the designer's size, or what the font needs.
    const QSize need = layout->totalMinimumSize();
    setFixedSize(qMax(spec.clientWidth, need.width()), qMax(spec.clientHeight, need.height()));
    CenterOnScreen(this);

    GuardedConnect(ToolButton2, &QToolButton::clicked, this, &TConverterForm::ToolButton2Click);
    GuardedConnect(Button1, &QPushButton::clicked, this, &TConverterForm::Button1Click);
}

void TConverterForm::ToolButton2Click() {
    const QString name = Dialogs::instance().openFile(this, kPellicorFile);
    if (name.isEmpty()) return;
    setTexts(oldEdits_, ReadParameterLine(LocalPath(name), static_cast<int>(oldEdits_.size())));
}

void TConverterForm::Button1Click() {
    std::vector<std::string> result = texts(newEdits_);
    // What the conversion wrote is shown also when it ends with an error.
    const auto show = qScopeGuard([&] { setTexts(newEdits_, result); });
    spec_.convert(texts(oldEdits_), result);
}

void TConverterForm::saveParameters() {
    const QString name = ChooseSaveFile(this, kPellicorFile);
    if (name.isEmpty()) return;
    WriteParameterLine(LocalPath(name), texts(newEdits_));
}

TForm1::TForm1(QWidget* owner) : TConverterForm(kForm1, owner) {
    GuardedConnect(ToolButton15, &QToolButton::clicked, this, &TForm1::ToolButton15Click);
}

void TForm1::ToolButton15Click() {
    saveParameters();
}

TForm2::TForm2(QWidget* owner) : TConverterForm(kForm2, owner) {
    GuardedConnect(ToolButton14, &QToolButton::clicked, this, &TForm2::ToolButton14Click);
}

void TForm2::ToolButton14Click() {
    saveParameters();
}
