#pragma once
// The Gauss projection windows: TFormGSZS "高斯投影正算", TFormGSFS
// "高斯投影反算" and TFormZBHD "坐标换带". One family: GaussForm builds every
// window from its GaussFormKind (captions, headings, where the zone fields
// stand, which conversion "转换计算" runs); the three classes only name a kind.
// The numbers are computed by conversion/gauss.h.
//
// Layout: the group box "参考椭球及坐标系参数设置" (GroupBox1) with the ellipsoid
// selector ComboBox1, "a=" EditA, "b=" EditB and, in the forward and inverse
// windows, the central meridian EditLL and the Y constant EditYY; the zone
// change window has them in "原投影带参数" (GroupBox4) and its target zone
// EditLL2, EditYY2 in "新投影带参数" (GroupBox5). Under them the point grid pair:
// GroupBox2 with StringGrid1 and the row toolbar ToolButton1..ToolButton5,
// GroupBox3 with StringGrid2, "转换计算" ToolButton6 and "数据另存" ToolButton7.
#include "conversion/gauss.h"

#include <QWidget>

#include <array>

class OutputGridPanel;
class PointGridPanel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class StringGrid;

// A grid's group box title, its three column headings and the widest text its
// coordinate columns typically hold (grid/typicaltext.h; shown whole).
struct GaussGridCaptions {
    const char* title;
    std::array<const char*, 3> headings;
    const char* widest;
};

struct GaussFormKind {
    const char* name;    // object name, the designer's class name
    const char* caption; // window title
    GaussConversion conversion;
    int clientHeight; // the client area is 585 wide
    const char* meridianLabel;
    const char* constantLabel;
    // Zone change: the source and the target zone fields each in their own box.
    const char* sourceZoneBox; // nullptr: the zone fields stand in GroupBox1
    const char* targetZoneBox; // nullptr: no second zone
    GaussGridCaptions input;
    GaussGridCaptions output;
};

extern const GaussFormKind kGaussForwardForm;
extern const GaussFormKind kGaussInverseForm;
extern const GaussFormKind kZoneChangeForm;

class GaussForm : public QWidget {
    Q_OBJECT
public:
    const GaussFormKind& kind() const { return kind_; }

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr; // "坐标系"
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label2 = nullptr; // "a="
    QLineEdit* EditA = nullptr;
    QLabel* Label3 = nullptr; // "b="
    QLineEdit* EditB = nullptr;
    QGroupBox* GroupBox4 = nullptr; // zone change only
    QLabel* Label4 = nullptr;
    QLineEdit* EditLL = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* EditYY = nullptr;
    QGroupBox* GroupBox5 = nullptr; // zone change only, as its two fields
    QLabel* Label6 = nullptr;
    QLineEdit* EditLL2 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* EditYY2 = nullptr;

    PointGridPanel* GroupBox2 = nullptr;
    StringGrid* StringGrid1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ToolButton5 = nullptr;
    OutputGridPanel* GroupBox3 = nullptr;
    StringGrid* StringGrid2 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QToolButton* ToolButton6 = nullptr;
    QToolButton* ToolButton7 = nullptr;

public slots:
    // "转换计算"; the row commands, the import and "数据另存" are the panels' own.
    void ToolButton6Click();

protected:
    GaussForm(const GaussFormKind& kind, QWidget* owner);

private:
    const GaussFormKind& kind_;
};

class TFormGSZS : public GaussForm {
    Q_OBJECT
public:
    explicit TFormGSZS(QWidget* owner);
};

class TFormGSFS : public GaussForm {
    Q_OBJECT
public:
    explicit TFormGSFS(QWidget* owner);
};

// Every change of a parameter field's text checks that text at once (strictly:
// an empty text is not a number) and shows the conversion error; the text stays.
class TFormZBHD : public GaussForm {
    Q_OBJECT
public:
    explicit TFormZBHD(QWidget* owner);

public slots:
    void EditLLChange();
    void EditYYChange();
    void EditAChange();
    void EditBChange();
    void EditLL2Change();
    void EditYY2Change();
    // Runs after the selector has set the a and b texts: checks them both
    // (only a custom item can hold bad texts).
    void ComboBox1Change();
};
