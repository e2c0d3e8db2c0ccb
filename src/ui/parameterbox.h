#pragma once
// The group box of a parameter set: one labelled edit per parameter and, under
// them, the toolbar with "保存参数" and "导入参数". By default the edits are
// read-only and borderless, on the button face (or the window colour) with
// blue text: only the window's estimation and import change them, and every
// command reads the parameters back from their texts.
//
//   GroupBox2 = new ParameterBox(QStringLiteral("转换参数"),
//       {{"EditA", "Dx=", "0"}, {"EditB", "Dy=", "0"}, ...},
//       {.toolBar = "ToolBar4", .save = "ToolButton15", .import = "ToolButton16"}, this);
//   GroupBox2->adoptEdits({&EditA, &EditB, ...});
//   ToolBar4 = GroupBox2->toolBar;  ToolButton15 = GroupBox2->saveButton;  ...
//   GroupBox2->setTexts(EstimatePlaneSimilarity(grid));
//
// The box runs the pair itself, guarded: "保存参数" asks for a file (and
// before overwriting one) and writes the texts as one line joined by ","
// (the parameter file); "导入参数" reads the first line's fields, as many as
// there are edits (fill "0"), into the edits, or refuses a file whose fields
// are not numbers and keeps the edits.
#include "core/numbers.h"
#include "ui/filedialogs.h"

#include <QGroupBox>
#include <QPalette>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QToolBar;
class QToolButton;
class QVBoxLayout;

struct ParameterField {
    const char* name;    // the edit's designer name
    const char* label;   // the caption beside it
    const char* initial; // its text when the window opens
};

// The "保存参数" / "导入参数" pair: the designer names of the toolbar and of
// the buttons (nullptr: the box has no such button; no toolbar without one),
// and the dialogs they ask through.
struct ParameterFileButtons {
    const char* toolBar = nullptr;
    const char* save = nullptr;
    const char* import = nullptr;
    FileDialogKind saveDialog = kSaveDataFile;
    FileDialogKind openDialog = kOpenDataFile;
    // How the window reads the parameters: an import whose texts it cannot
    // read as numbers is refused, the edits kept.
    long double (*number)(std::string_view) = &StrToNum;
};

// How the box looks where windows differ.
struct ParameterBoxLook {
    QPalette::ColorRole background = QPalette::Button; // behind the blue text
    bool readOnly = true;
    bool framed = false;
    // Rows only as high as the font, without spacing (seven rows and a
    // toolbar in a 160-pixel band).
    bool tightRows = false;
    int rowSpacing = 2;
    bool buttonsAtFoot = false; // the toolbar at the bottom of the box, not under the edits
    // The widest text the edits show whole (a rotation in arc seconds).
    const char* widest = "-648000.0000000000";
};

class ParameterBox : public QGroupBox {
    Q_OBJECT
public:
    ParameterBox(const QString& title, const std::vector<ParameterField>& fields,
                 ParameterFileButtons buttons = {}, QWidget* parent = nullptr,
                 ParameterBoxLook look = {});

    // In the order of the fields.
    std::vector<QLineEdit*> edits;
    QToolBar* toolBar = nullptr;
    QToolButton* saveButton = nullptr;   // "保存参数"
    QToolButton* importButton = nullptr; // "导入参数"

    // Hands the edits, in the order of the fields, to the window's members.
    void adoptEdits(std::initializer_list<QLineEdit**> members) const;

    std::vector<std::string> texts() const;
    void setTexts(const std::vector<std::string>& texts);

    // The handlers of the pair.
    void saveParameters();
    void importParameters();

private:
    ParameterFileButtons buttons_;
};
