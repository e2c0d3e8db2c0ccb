#pragma once
// TFormTFH "1:1万图幅号计算": the 1:10 000 map sheet holding a point and its
// eight neighbours (the table "图幅结合表", Edit1 .. Edit9, the point's own
// sheet Edit5 in blue), numbered in the new scheme (RadioButton1) or the old
// (RadioButton2). The point comes from one of three pages of PageControl1:
// longitude and latitude (EditE, EditN), plane coordinates on an ellipsoid
// and zone width (EditX, EditY with the constants EditXX, EditYY; a point may
// be picked in the CAD), or a sheet number of either scheme (EditT). The
// scheme choices, the ellipsoid and the zone settings are kept in section
// "TFHJS" of the settings file: read when the window is created, written when
// it is destroyed. The sheet arithmetic is tools/mapsheet.h.
#include <QWidget>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TFormTFH : public QWidget {
    Q_OBJECT
public:
    explicit TFormTFH(QWidget* owner);
    ~TFormTFH() override;

    QGroupBox* GroupBox1; // "图幅结合表"
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5; // the point's own sheet
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QRadioButton* RadioButton1; // "按新图幅标准编号"
    QRadioButton* RadioButton2; // "按旧图幅标准编号"
    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "根据经纬度计算"
    QLineEdit* EditE;
    QLineEdit* EditN;
    QPushButton* Button4;
    QWidget* TabSheet2; // "根据平面坐标计算"
    QLineEdit* EditX;
    QLineEdit* EditY;
    QPushButton* Button2;
    QPushButton* Button1; // "CAD图上获取点位坐标..."
    QGroupBox* GroupBox2; // "坐标系设置"
    QComboBox* ComboBox1; // "参考椭球"
    QLineEdit* EditA;
    QLineEdit* EditB;
    QComboBox* ComboBox2; // "投影带"
    QLineEdit* EditXX;
    QLineEdit* EditYY;
    QWidget* TabSheet3;         // "根据图幅号计算"
    QRadioButton* RadioButton3; // "输入旧图幅标准编号"
    QRadioButton* RadioButton4; // "输入新图幅标准编号"
    QLineEdit* EditT;
    QPushButton* Button3;

    // The nine sheets around the point (B, L in arc seconds), new scheme or old.
    void ShowTFH(bool newScheme, long double B, long double L);
    // Edit1 .. Edit9 in their order.
    QLineEdit* tableEdit(int index) const;

public slots:
    void FormCreate();
    void FormDestroy();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

private:
    void buildSheetTable();
    QHBoxLayout* buildSchemes();
    void buildGeographicPage();  // TabSheet1
    void buildPlanePage();       // TabSheet2
    void buildSheetNumberPage(); // TabSheet3
};
