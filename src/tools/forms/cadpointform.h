#pragma once
// TFormCADpoint "由CAD获取的点坐标数据": points picked one after another in the
// CAD, each named (the default counts up) and optionally marked and labelled
// in the drawing, listed in StringGrid1 (name, X, Y, H; row 0 the headings)
// and saved as a point file or as a stake-out file for South RTK receivers
// (".ptb") or TOPCON instruments. The picking loop and the files are
// tools/cadpoints.h.
#include <QWidget>

class QPushButton;
class StringGrid;

class TFormCADpoint : public QWidget {
    Q_OBJECT
public:
    explicit TFormCADpoint(QWidget* owner);

    StringGrid* StringGrid1;
    QPushButton* Button8; // "CAD取点"
    QPushButton* Button5; // "删除"
    QPushButton* Button6; // "清空"
    QPushButton* Button4; // "数据另存"
    QPushButton* Button1; // "另存为南方RTK放样文件"
    QPushButton* Button2; // "另存为TOPCON放样文件"

public slots:
    void FormCreate();
    void Button8Click();
    void Button4Click();
    void Button1Click();
    void Button2Click();
};
