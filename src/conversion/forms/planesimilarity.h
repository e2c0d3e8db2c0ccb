#pragma once
// TFormPMZH2 "多公共点平面相似变换": estimates the plane four-parameter
// similarity and height shift from the common points of StringGrid1 (with
// their residuals), shows it in the five parameter edits, and applies the
// displayed (rounded) parameters to the points of StringGrid2.
#include <QWidget>

class OutputGridPanel;
class ParameterBox;
class PointGridPanel;
class QLineEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class StringGrid;

class TFormPMZH2 : public QWidget {
    Q_OBJECT
public:
    explicit TFormPMZH2(QWidget* owner);

    // "公共点坐标"
    PointGridPanel* GroupBox1;
    StringGrid* StringGrid1;
    QToolBar* ToolBar1;
    QToolButton* ToolButton1;  // " 追加 "
    QToolButton* ToolButton2;  // " 插入 "
    QToolButton* ToolButton3;  // "文件导入"
    QToolButton* ToolButton4;  // " 删除 "
    QToolButton* ToolButton5;  // " 清空 "
    QToolButton* ToolButton14; // "保存公共点"
    QToolButton* ToolButton6;  // "解算四参数"
    // "转换参数"
    ParameterBox* GroupBox2;
    QLineEdit* EditA;  // Dx
    QLineEdit* EditB;  // Dy
    QLineEdit* EditC;  // T, arc seconds
    QLineEdit* EditD;  // K
    QLineEdit* EditDH; // Dh
    QToolBar* ToolBar4;
    QToolButton* ToolButton15; // "保存参数"
    QToolButton* ToolButton16; // "导入参数"
    // "老坐标(x,y)"
    PointGridPanel* GroupBox3;
    StringGrid* StringGrid2;
    QToolBar* ToolBar3;
    QToolButton* ToolButton9;  // " 追加 "
    QToolButton* ToolButton10; // " 插入 "
    QToolButton* ToolButton11; // "文件导入"
    QToolButton* ToolButton12; // " 删除 "
    QToolButton* ToolButton13; // " 清空 "
    // "新坐标(x,y)"
    OutputGridPanel* GroupBox4;
    StringGrid* StringGrid3;
    QToolBar* ToolBar2;
    QToolButton* ToolButton7; // "转换计算"
    QToolButton* ToolButton8; // "数据另存"

    QSplitter* Splitter1; // between the top band and the point grids
    QSplitter* Splitter2; // between the common points and the parameters
    QSplitter* Splitter3; // between the two point grids

public slots:
    void ToolButton6Click();
    void ToolButton14Click();
    void ToolButton7Click();
};
