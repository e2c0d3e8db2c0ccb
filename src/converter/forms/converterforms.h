#pragma once
// Pellicor's two converter windows. They differ only in data (captions, the
// old and new edits, the conversion), so both are one TConverterForm built
// from a ConverterFormSpec; TForm1 and TForm2 name the designer's controls.
//
// "导入参数" (ToolButton2, the old box's) reads the old one-line file into the
// old edits; "转换->" (Button1) converts the old edits into the new ones;
// "保存参数" (the new box's) writes the new edits as the file Karbonel's
// conversion windows import. Every handler runs inside the error wrapper.
#include "converter/oldparameters.h"
#include "ui/parameterbox.h"

// The open and save dialogs of both windows.
inline const FileDialogKind kPellicorFile{QStringLiteral("txtFile|*.txt"), QString(),
                                          QStringLiteral(".txt")};

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

struct ConverterFormSpec {
    const char* name;
    const char* caption;
    int clientWidth;
    int clientHeight;
    const char* oldTitle;
    std::vector<ParameterField> oldEdits; // in the order of the old file's fields
    const char* newTitle;
    std::vector<ParameterField> newEdits; // in the order of the new file's fields
    const char* saveButton;
    ParameterConversion convert;
};

class TConverterForm : public QWidget {
    Q_OBJECT
public:
    TConverterForm(const ConverterFormSpec& spec, QWidget* owner);

    QLabel* noticeLabel = nullptr;
    ParameterBox* oldGroup = nullptr;   // "导入参数" is the box's own
    ParameterBox* newGroup = nullptr;   // "保存参数" is the box's own
    QToolButton* ToolButton2 = nullptr; // "导入参数"
    QPushButton* Button1 = nullptr;     // "转换->"
    QToolButton* saveButton = nullptr;  // "保存参数"

    const std::vector<QLineEdit*>& oldEdits() const { return oldGroup->edits; }
    const std::vector<QLineEdit*>& newEdits() const { return newGroup->edits; }

public slots:
    void Button1Click();

private:
    const ConverterFormSpec& spec_;
};

// Old four-parameter set to the new one.
class TForm1 : public TConverterForm {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);

    QLineEdit* const EditAo = oldEdits()[0];
    QLineEdit* const EditBo = oldEdits()[1];
    QLineEdit* const EditCo = oldEdits()[2];
    QLineEdit* const EditDo = oldEdits()[3];
    QLineEdit* const EditDHo = oldEdits()[4];
    QLineEdit* const EditA = newEdits()[0];
    QLineEdit* const EditB = newEdits()[1];
    QLineEdit* const EditC = newEdits()[2];
    QLineEdit* const EditD = newEdits()[3];
    QLineEdit* const EditDH = newEdits()[4];
    QToolButton* const ToolButton15 = saveButton;
};

// Old seven-parameter set to the new one.
class TForm2 : public TConverterForm {
    Q_OBJECT
public:
    explicit TForm2(QWidget* owner = nullptr);

    QLineEdit* const EditDXO = oldEdits()[0];
    QLineEdit* const EditDYO = oldEdits()[1];
    QLineEdit* const EditDZO = oldEdits()[2];
    QLineEdit* const EditWXO = oldEdits()[3];
    QLineEdit* const EditWYO = oldEdits()[4];
    QLineEdit* const EditWZO = oldEdits()[5];
    QLineEdit* const EditKO = oldEdits()[6];
    QLineEdit* const EditDX = newEdits()[0];
    QLineEdit* const EditDY = newEdits()[1];
    QLineEdit* const EditDZ = newEdits()[2];
    QLineEdit* const EditWX = newEdits()[3];
    QLineEdit* const EditWY = newEdits()[4];
    QLineEdit* const EditWZ = newEdits()[5];
    QLineEdit* const EditK = newEdits()[6];
    QToolButton* const ToolButton14 = saveButton;
};
