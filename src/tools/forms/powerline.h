#pragma once
// TFormDLXPDB "电力线平纵断面编辑表": the power-line table. From top to bottom
// the grid StringGrid1 (the 13 columns of PowerLineColumn), the command bar
// ToolBar1 and the status bar StatusBar1, which shows the file just imported
// or opened and the progress of the outputs. The computations and the
// workbook are in tools/powerline.h, the chart in tools/powerlinechart.h; the settings dialog
// TFormDLXset sets the program-wide SketchMaxRatio that the chart reads.
#include <QDialog>
#include <QString>
#include <QWidget>

struct PointFileReader;
class QLabel;
class QLineEdit;
class QSlider;
class QStatusBar;
class QToolBar;
class QToolButton;
class StringGrid;

class TFormDLXPDB : public QWidget {
    Q_OBJECT
public:
    explicit TFormDLXPDB(QWidget* owner);

    StringGrid* StringGrid1;
    QToolBar* ToolBar1;
    QToolButton* ToolButton1;  // "导入外业数据"
    QToolButton* ToolButton2;  // "打开数据"
    QToolButton* ToolButton7;  // "添加"
    QToolButton* ToolButton8;  // "插入"
    QToolButton* ToolButton9;  // "删除"
    QToolButton* ToolButton10; // "清空"
    QToolButton* ToolButton3;  // "按主线点坐标计算"
    QToolButton* ToolButton4;  // "数据另存"
    QToolButton* ToolButton5;  // "生成Excel表"
    QToolButton* ToolButton6;  // "生成CAD图表"
    QToolButton* ToolButton11; // "设置"
    QStatusBar* StatusBar1;

    // The text the status bar shows.
    QString statusText() const;
    // The Excel template, "PDMbook.xltx" in the program's folder.
    QString templateFile;
    // The chart's frame drawing, "DLXpdm.dwg" in the program's folder (the
    // drawing window reads the "DLXpdm.dxf" beside it).
    QString frameFile;

public slots:
    void FormCreate();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton5Click();
    void ToolButton6Click();
    void ToolButton11Click();

private:
    void setStatusText(const QString& text);
    // The open dialog, then the file read into the rows by `reader`.
    void openRows(const PointFileReader& reader);
};

// TFormDLXset "电力线平纵断面设置": the track bar sets SketchMaxRatio at once;
// the dialog has no OK or Cancel and is closed with its close box.
class TFormDLXset : public QDialog {
    Q_OBJECT
public:
    explicit TFormDLXset(QWidget* owner);

    QLabel* Label1; // "草图最大横纵比"
    QLineEdit* Edit1;
    QSlider* TrackBar1;

public slots:
    void FormCreate();
    void TrackBar1Change();
};
