#pragma once
// The group box "转换参数" of the plane transformation windows: one labelled
// edit per parameter. The edits are read-only and borderless, on the button
// face (or the window colour) with blue text: only the window's estimation and
// import change them, and every command reads the parameters back from their
// texts.
//
//   ParameterBox* box = new ParameterBox(QStringLiteral("转换参数"),
//       {{"EditA", "Dx=", "0"}, {"EditB", "Dy=", "0"}, ...}, this);
//   EditA = box->edits[0];
//   box->setTexts(EstimatePlaneSimilarity(grid));
#include <QGroupBox>
#include <QPalette>

#include <string>
#include <vector>

class QLineEdit;
class QVBoxLayout;

struct ParameterField {
    const char* name;    // the edit's designer name
    const char* label;   // the caption beside it
    const char* initial; // its text when the window opens
};

// How the box looks where windows differ.
struct ParameterBoxLook {
    QPalette::ColorRole background = QPalette::Button; // behind the blue text
    // Rows only as high as the font, without spacing (seven rows and a
    // toolbar in a 160-pixel band).
    bool tightRows = false;
    // The widest text the edits show whole (a rotation in arc seconds).
    const char* widest = "-648000.0000000000";
};

class ParameterBox : public QGroupBox {
    Q_OBJECT
public:
    ParameterBox(const QString& title, const std::vector<ParameterField>& fields,
                 QWidget* parent = nullptr, ParameterBoxLook look = {});

    // In the order of the fields.
    std::vector<QLineEdit*> edits;
    // Room under the edits (a toolbar of the window).
    QVBoxLayout* const bottom;

    std::vector<std::string> texts() const;
    void setTexts(const std::vector<std::string>& texts);
};
