#pragma once
// The four between-ellipsoid conversion windows: one window built four times.
// BetweenEllipsoidForm has every control and handler; what differs (caption,
// sides, headings, widths, default ellipsoids, which settings exist, output
// decimals, what "数据另存" writes, residual units) is a row of data
// (BetweenEllipsoidWindow), and the four classes only pick their row.
//
// Layout, top to bottom in three bands separated by 3-pixel splitters:
// settings (GroupBox1 old | GroupBox4 new, and in the one-meridian windows a
// strip with EditLL1 under them), common points (GroupBox5 with StringGrid3 |
// GroupBox6 with the seven read-only parameter edits), points (GroupBox2 with
// StringGrid1 | GroupBox3 with StringGrid2). GroupBox1 and GroupBox2 keep
// Round((window width - 13) / 2) on every resize.
//
// The computations are those of conversion/sevenparameters.h; a handler reads
// the edit and cell texts, calls them and writes the texts back.
#include "conversion/sevenparameters.h"
#include "grid/ellipsoidlist.h"
#include "grid/pointfile.h"

#include <QWidget>

#include <array>

class OutputGridPanel;
class ParameterBox;
class PointGridPanel;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class StringGrid;

struct BetweenEllipsoidWindow {
    const BetweenEllipsoidKind* kind;
    const char* objectName;
    const char* caption;
    EllipsoidDefaults ellipsoids; // ComboBox1 (old), ComboBox2 (new) at opening
    const char* inputTitle;       // GroupBox2
    const char* outputTitle;      // GroupBox3
    std::array<const char*, 4> inputHeadings;
    std::array<const char*, 4> outputHeadings;
    std::array<const char*, 10> commonHeadings;
    std::array<int, 10> commonWidths;
    bool pointColumnsResizable;    // StringGrid1, StringGrid2 (StringGrid3 always)
    const PointFileWriter* writer; // "数据另存"
};

extern const BetweenEllipsoidWindow kPlaneToPlaneWindow;
extern const BetweenEllipsoidWindow kGeodeticToPlaneWindow;
extern const BetweenEllipsoidWindow kPlaneToGeodeticWindow;
extern const BetweenEllipsoidWindow kGeodeticToGeodeticWindow;

class BetweenEllipsoidForm : public QWidget {
    Q_OBJECT
public:
    const BetweenEllipsoidWindow& spec() const { return spec_; }

    // The texts of EditDX .. EditK.
    SevenParameterTexts parameterTexts() const;
    void setParameterTexts(const SevenParameterTexts& texts);

    QSplitter* Splitter1; // between the bands
    // Settings band. A field the window lacks is nullptr.
    QSplitter* Splitter2;
    QGroupBox* GroupBox1; // "原椭球及坐标系参数设置"
    QGroupBox* GroupBox4; // "新椭球及坐标系参数设置"
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* EditA1;
    QLineEdit* EditB1;
    QLineEdit* EditA2;
    QLineEdit* EditB2;
    QLineEdit* EditLL1;
    QLineEdit* EditLL2 = nullptr; // plane->plane only
    QLineEdit* EditYY1 = nullptr; // old side plane
    QLineEdit* EditYY2 = nullptr; // new side plane
    QLineEdit* EditDh1;
    QLineEdit* EditDh2;
    // Common-point band.
    QSplitter* Splitter3;
    PointGridPanel* GroupBox5; // "公共点坐标"
    StringGrid* StringGrid3;
    QToolBar* ToolBar3;
    QToolButton* ToolButton8;
    QToolButton* ToolButton9;
    QToolButton* ToolButton10;
    QToolButton* ToolButton11;
    QToolButton* ToolButton12;
    QToolButton* ToolButton16;
    QToolButton* ToolButton13;
    ParameterBox* GroupBox6; // "空间坐标转换参数"
    QLineEdit* EditDX;
    QLineEdit* EditDY;
    QLineEdit* EditDZ;
    QLineEdit* EditWX;
    QLineEdit* EditWY;
    QLineEdit* EditWZ;
    QLineEdit* EditK;
    QToolBar* ToolBar4;
    QToolButton* ToolButton14;
    QToolButton* ToolButton15;
    // Point band.
    QSplitter* Splitter4;
    PointGridPanel* GroupBox2;
    StringGrid* StringGrid1;
    QToolBar* ToolBar1;
    QToolButton* ToolButton1;
    QToolButton* ToolButton2;
    QToolButton* ToolButton3;
    QToolButton* ToolButton4;
    QToolButton* ToolButton5;
    OutputGridPanel* GroupBox3;
    StringGrid* StringGrid2;
    QToolBar* ToolBar2;
    QToolButton* ToolButton6;
    QToolButton* ToolButton7;

public slots:
    // The window's own commands. The row commands of both grids, their
    // imports and "数据另存" are the panels' own, "保存参数" and "导入参数" the
    // parameter box's, the ellipsoid changes the selectors'.
    void ToolButton6Click();  // "转换计算"
    void ToolButton13Click(); // "解算七参数"
    void ToolButton16Click(); // "保存公共点"

protected:
    BetweenEllipsoidForm(const BetweenEllipsoidWindow& spec, QWidget* owner);

private:
    QGroupBox* buildSide(int side);
    QWidget* buildSettingsBand();
    QWidget* buildCommonPointBand();
    QWidget* buildPointBand();
    BetweenEllipsoidSettings readSettings() const;

    const BetweenEllipsoidWindow& spec_;
    std::array<QLineEdit*, kSettingFieldCount> settingEdits_{};
    std::array<QLineEdit*, 7> parameterEdits_{};
};

// "椭球间平面坐标转换": plane -> plane.
class TFormTQZH : public BetweenEllipsoidForm {
    Q_OBJECT
public:
    explicit TFormTQZH(QWidget* owner = nullptr);

public slots:
    // Every change of EditLL1, typed or set, copies its text into EditLL2.
    void EditLL1Change();
};

// "大地坐标转换为另一椭球平面坐标": geodetic -> plane.
class TFormTQdTOp : public BetweenEllipsoidForm {
    Q_OBJECT
public:
    explicit TFormTQdTOp(QWidget* owner = nullptr);
};

// "平面坐标转换为另一椭球大地坐标": plane -> geodetic.
class TFormTQpTOd : public BetweenEllipsoidForm {
    Q_OBJECT
public:
    explicit TFormTQpTOd(QWidget* owner = nullptr);
};

// "椭球间大地坐标转换": geodetic -> geodetic.
class TFormTQdTOd : public BetweenEllipsoidForm {
    Q_OBJECT
public:
    explicit TFormTQdTOd(QWidget* owner = nullptr);
};
