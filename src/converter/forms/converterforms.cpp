/*
 * Builds both old-parameter converter windows from one spec each, where a spec holds captions,
 * edit lists and the conversion function. TConverterForm lays out a notice, an editable old
 * ParameterBox, a convert button and a read-only new ParameterBox in a grid. Clicking the button
 * passes the old texts and the new box's current texts to spec.convert, then shows what it wrote.
 * The form keeps its spec by reference, so the spec must outlive the window; the namespace-level
 * kForm1 and kForm2 do.
 */
#include "converter/forms/converterforms.h"
#include "ui/featurewindow.h"

#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/errorwrapper.h"
#include "ui/filedialogs.h"
#include "ui/parameterbox.h"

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

// The edit order must match the conversion's field order: KcosT third and KsinT fourth, T third
// and K fourth. The defaults KcosT = 1 and KsinT = 0 give no rotation and a scale of 1.
const ConverterFormSpec kForm1{
    .name = "TForm1",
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

// The old and new rows share one order; only the three rotation labels gain the arc-second mark.
const ConverterFormSpec kForm2{
    .name = "TForm2",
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

// Both boxes: framed edits with blue text, the button at the foot of the box.
constexpr ParameterBoxLook kOldLook{.background = QPalette::Base,
                                    .readOnly = false,
                                    .framed = true,
                                    .rowSpacing = 4,
                                    .buttonsAtFoot = true};
// The new edits are read-only, so only the conversion fills them.
constexpr ParameterBoxLook kNewLook{.background = QPalette::Base,
                                    .readOnly = true,
                                    .framed = true,
                                    .rowSpacing = 4,
                                    .buttonsAtFoot = true};
} // namespace

TConverterForm::TConverterForm(const ConverterFormSpec& spec, QWidget* owner)
    : QWidget(owner, Qt::Dialog), spec_(spec) {
    Named(this, spec.name);
    setWindowTitle(QString::fromUtf8(spec.caption));
    noticeLabel = NewLabel(this, {}, kNotice);
    noticeLabel->setWordWrap(true);
    // The old box gets the import button and reads numbers with StrToNumNoBlank, so blanks inside
    // an old coefficient are ignored.
    oldGroup = new ParameterBox(QString::fromUtf8(spec.oldTitle), spec.oldEdits,
                                {.toolBar = "ToolBar1",
                                 .import = "ToolButton2",
                                 .saveDialog = kPellicorFile,
                                 .openDialog = kPellicorFile,
                                 .number = &StrToNumNoBlank},
                                this, kOldLook);
    // Taken from the box after it is built, so TForm1 and TForm2 can name the import button
    // directly.
    ToolButton2 = oldGroup->importButton;
    Button1 = NewButton(this, "Button1", "转换->");
    // The new box has a save button only, named per spec, so the two forms expose it under
    // different names.
    newGroup = new ParameterBox(QString::fromUtf8(spec.newTitle), spec.newEdits,
                                {.toolBar = "ToolBar2",
                                 .save = spec.saveButton,
                                 .saveDialog = kPellicorFile,
                                 .openDialog = kPellicorFile},
                                this, kNewLook);
    saveButton = newGroup->saveButton;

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
    // Takes the larger of the designer size and the layout's minimum; for example, a needed width
    // of 420 beats 397.
    setFixedSize(qMax(spec.clientWidth, need.width()), qMax(spec.clientHeight, need.height()));
    CenterOnScreen(this);

    GuardedConnect(Button1, &QPushButton::clicked, this, &TConverterForm::Button1Click);
}

void TConverterForm::Button1Click() {
    // Starts from the texts already shown, so fields the conversion never reaches keep them.
    std::vector<std::string> result = newGroup->texts();
    // What the conversion wrote is shown also when it ends with an error.
    const auto show = qScopeGuard([&] { newGroup->setTexts(result); });
    // If convert throws, the scope guard still writes back the partial result while the error
    // leaves through the connection's wrapper.
    spec_.convert(oldGroup->texts(), result);
}

TForm1::TForm1(QWidget* owner) : TConverterForm(kForm1, owner) {}

TForm2::TForm2(QWidget* owner) : TConverterForm(kForm2, owner) {}
