#pragma once
// TFormBZBL "CAD标注地理坐标": labels points picked in the CAD with their
// latitude and longitude (tools/cadannotation.h). Group box "坐标系": the
// ellipsoid ComboBox1 (EllipsoidList4) with EditA, EditB, the zone width
// ComboBox2 (ZoneWidthList) and the constants EditXX, EditYY that take the
// drawing's coordinates to the zone's; group box "标注样式": text height
// EditTxtH, decimals of the seconds SpinEdit1, the dot CheckBox1 with its
// radius EditCR, the leader CheckBox2, "开始标注" and "默认设置". The controls
// are kept in section "CADBZBL" of the settings file: read when the window is
// created, written when it is destroyed. The ellipsoid selector runs the
// change handler on the user's choice only.
//
// AnnotatePlaneCoordinatesInCad is the main window's "CAD标注平面坐标": no
// window, the drawing's own coordinates as "X=" and "Y=" labels.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TFormBZBL : public QWidget {
    Q_OBJECT
public:
    explicit TFormBZBL(QWidget* owner);
    ~TFormBZBL() override;

    QGroupBox* GroupBox1; // "坐标系"
    QComboBox* ComboBox1; // "参考椭球"
    QLineEdit* EditA;
    QLineEdit* EditB;
    QComboBox* ComboBox2; // "投影带"
    QLineEdit* EditXX;    // "X坐标加常数(m)"
    QLineEdit* EditYY;    // "Y坐标加常数(m)"
    QGroupBox* GroupBox2; // "标注样式"
    QLineEdit* EditTxtH;  // "标注字高(CAD图形单位)"
    QSpinBox* SpinEdit1;  // "秒值小数位"
    QCheckBox* CheckBox1; // "标注园点"
    QCheckBox* CheckBox2; // "标注引线"
    QLineEdit* EditCR;    // "园点半径"
    QPushButton* Button1; // "开始标注"
    QPushButton* Button2; // "默认设置"

public slots:
    void FormCreate();
    void FormDestroy();
    void Button1Click();
    void Button2Click();
};

// "CAD标注平面坐标" (TFormMain::bzXYClick): attaches to the CAD and runs the
// plane annotation loop.
void AnnotatePlaneCoordinatesInCad(QWidget* caller);
