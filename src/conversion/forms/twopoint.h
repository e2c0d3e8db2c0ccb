#pragma once
// TFormPMZH "二公共点平面简易转换": the plane similarity and height shift
// from a base point, a tie point and a height base point typed into the
// common-point table, applied with the displayed parameters to StringGrid1;
// results in StringGrid2, saved as a point file or a CASS coordinate file.
#include "conversion/twopoint.h"

#include <QWidget>

class OutputGridPanel;
class ParameterBox;
class PointGridPanel;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class StringGrid;

class TFormPMZH : public QWidget {
    Q_OBJECT
public:
    explicit TFormPMZH(QWidget* owner);

    // "公共点数据": base point, tie point, height base point.
    QLineEdit* EditUo;
    QLineEdit* EditVo;
    QLineEdit* EditXo;
    QLineEdit* EditYo;
    QLineEdit* EditUt;
    QLineEdit* EditVt;
    QLineEdit* EditXt;
    QLineEdit* EditYt;
    QLineEdit* EditZo;
    QLineEdit* EditHo;
    QPushButton* Button4; // "载入公共点..."
    QPushButton* Button5; // "保存公共点..."
    QPushButton* Button6; // "计算参数"
    // "转换参数"
    ParameterBox* GroupBox2;
    QLineEdit* EditDX;
    QLineEdit* EditDY;
    QLineEdit* EditT; // d.mmss
    QLineEdit* EditK;
    QLineEdit* EditDH;
    // "老坐标"
    PointGridPanel* GroupBox3;
    StringGrid* StringGrid1;
    QToolBar* ToolBar1;
    QToolButton* ToolButton1; // " 追加 "
    QToolButton* ToolButton2; // " 插入 "
    QToolButton* ToolButton3; // "文件导入"
    QToolButton* ToolButton4; // " 删除 "
    QToolButton* ToolButton5; // " 清空 "
    // "新坐标"
    OutputGridPanel* GroupBox4;
    StringGrid* StringGrid2;
    QToolBar* ToolBar2;
    QToolButton* ToolButton6; // "转换计算"
    QToolButton* ToolButton7; // "数据另存"
    QToolButton* ToolButton8; // "另存为Cass格式"
    // "源文件数据格式：" item 0 "点号,X,Y,H", item 1 "点号,Y,X,H" (button ids).
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;

    QSplitter* Splitter1; // between the top band and the point grids
    QSplitter* Splitter2; // between the common points and the parameters
    QSplitter* Splitter3; // between the two point grids

    // The ten field texts in the order of TwoPointField.
    TwoCommonPointTexts commonPointTexts() const;

public slots:
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void EditKDblClick();
    void ToolButton3Click();
    void ToolButton6Click();
    void ToolButton8Click();

private:
    QWidget* buildCommonPoints();
    void buildParameters();
    void buildPointGrids();
    void buildSourceFormat();
    QLineEdit* commonPointEdit(int field) const;
};
