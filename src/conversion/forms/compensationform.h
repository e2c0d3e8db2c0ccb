#pragma once
// TFormGCDC "抵偿高程面确定及投影变换": the compensation height surface of a
// survey area (distortion per km and surface height), the enlarged ellipsoid
// through it, and the conversion of plane points onto that ellipsoid. The
// numbers are computed in conversion/compensation.h; this window reads its
// fields, calls it and writes the texts back.
#include <QWidget>

class OutputGridPanel;
class PointGridPanel;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class StringGrid;

class TFormGCDC : public QWidget {
    Q_OBJECT
public:
    explicit TFormGCDC(QWidget* owner = nullptr);

    QWidget* Panel1 = nullptr; // the four group boxes
    QSplitter* Splitter1 = nullptr;

    QGroupBox* GroupBox1 = nullptr; // "原椭球参数"
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* EditA1 = nullptr;
    QLineEdit* EditB1 = nullptr;
    QLineEdit* EditYY1 = nullptr;

    QGroupBox* GroupBox2 = nullptr; // "测区条件"
    QLineEdit* EditXm = nullptr;
    QLineEdit* EditYm = nullptr;
    QLineEdit* EditHm = nullptr;
    QLineEdit* EditDh = nullptr;

    QGroupBox* GroupBox3 = nullptr; // "确定抵偿面"
    QLineEdit* EditDs = nullptr;
    QLineEdit* EditHd = nullptr;
    QPushButton* Button2 = nullptr;

    QGroupBox* GroupBox4 = nullptr; // "新椭球参数"
    QLineEdit* EditA2 = nullptr;
    QLineEdit* EditB2 = nullptr;
    QPushButton* Button1 = nullptr;

    PointGridPanel* GroupBox5 = nullptr; // "原椭球坐标数据"
    StringGrid* StringGrid1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ToolButton5 = nullptr;

    OutputGridPanel* GroupBox6 = nullptr; // "新椭球坐标数据"
    StringGrid* StringGrid2 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QToolButton* ToolButton6 = nullptr;
    QToolButton* ToolButton7 = nullptr;

public slots:
    // Distortion per km and height of the compensation surface.
    void Button2Click();
    // Semi-axes of the enlarged ellipsoid.
    void Button1Click();
    // "转换计算": StringGrid1 on (a1, b1) -> StringGrid2 on (a2, b2).
    void ToolButton6Click();

private:
    void buildParameterBoxes();
    void buildGrids();
};
