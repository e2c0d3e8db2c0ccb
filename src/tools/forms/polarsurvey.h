#pragma once
// TFormJZBCL "极坐标测量计算": polar survey reduction. The station block on
// top: distance mode ComboBox1 ("测距方式"), vertical mode ComboBox2
// ("竖角方式"), station X, Y, H (Edit1, Edit2, Edit5), instrument height Edit7,
// the orientation mode ComboBox3 beside the backsight bearing Edit6 (typed in
// mode 0), the backsight point X, Y (Edit3, Edit4, shown in mode 1) and the
// circle reading on the backsight Edit8. Below it the observation grid
// StringGrid1 in "碎部点测量记录" with its toolbar ToolBar1 (ToolButton1 ..
// ToolButton8). The station block is kept in section "JZBCL" of the settings
// file (ui/settings.h): read when the window is created, written when it is
// destroyed. The numbers are computed by tools/planesurvey.h, the record file
// by tools/polarrecordfile.h.
#include "tools/planesurvey.h"
#include "tools/polarrecordfile.h"

#include <QWidget>

class PointGridPanel;
class QComboBox;
class QLineEdit;
class QToolBar;
class QToolButton;
class StringGrid;

class TFormJZBCL : public QWidget {
    Q_OBJECT
public:
    explicit TFormJZBCL(QWidget* owner);
    ~TFormJZBCL() override;

    QComboBox* ComboBox1; // "测距方式"
    QComboBox* ComboBox2; // "竖角方式"
    QComboBox* ComboBox3; // orientation: "后视方位角", "后视点坐标"
    QLineEdit* Edit1;     // station X
    QLineEdit* Edit2;     // station Y
    QLineEdit* Edit3;     // backsight X
    QLineEdit* Edit4;     // backsight Y
    QLineEdit* Edit5;     // station H
    QLineEdit* Edit6;     // backsight bearing, d.mmss
    QLineEdit* Edit7;     // instrument height
    QLineEdit* Edit8;     // circle reading on the backsight, d.mmss

    PointGridPanel* GroupBox1; // "碎部点测量记录"
    StringGrid* StringGrid1;
    QToolBar* ToolBar1;
    QToolButton* ToolButton1; // " 追加 "
    QToolButton* ToolButton2; // " 插入 "
    QToolButton* ToolButton3; // "记录导入"
    QToolButton* ToolButton4; // " 删除 "
    QToolButton* ToolButton5; // " 清空 "
    QToolButton* ToolButton6; // "记录另存"
    QToolButton* ToolButton7; // "计算"
    QToolButton* ToolButton8; // "另存为Cass格式"

    PolarSurveyModes modes() const;
    PolarStationTexts stationTexts() const;

public slots:
    void FormCreate();
    void FormDestroy();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ToolButton3Click();
    void ToolButton6Click();
    void ToolButton7Click();
    void ToolButton8Click();

private:
    QWidget* buildStation();
    void buildObservations();
    void showModeHeadings();
};
