#pragma once
// TFormZBZFS "坐标正反算": the inverse problem (distance and bearing from point
// 1 to point 2) and the forward problem (point 2 from point 1, a distance and
// a bearing). Six edits laid out as a table: point 1 X, Y (Edit1, Edit2),
// point 2 X, Y (Edit3, Edit4), the distance Edit5 and the bearing Edit6
// (d.mmss). The radio buttons choose the problem and with it which pair is
// typed: the computed pair is read-only on the info-tip background. The
// numbers are computed by tools/planesurvey.h; the window keeps nothing.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormZBZFS : public QWidget {
    Q_OBJECT
public:
    explicit TFormZBZFS(QWidget* owner);

    QLineEdit* Edit1;           // point 1 X
    QLineEdit* Edit2;           // point 1 Y
    QLineEdit* Edit3;           // point 2 X
    QLineEdit* Edit4;           // point 2 Y
    QLineEdit* Edit5;           // distance, m
    QLineEdit* Edit6;           // bearing 1 -> 2, d.mmss
    QRadioButton* RadioButton1; // "反算距离和方位角"
    QRadioButton* RadioButton2; // "反算坐标"
    QPushButton* Button1;       // "计算"

public slots:
    void RadioButton1Click();
    void RadioButton2Click();
    void Button1Click();

private:
    // The pair the problem computes: read-only on the info-tip background.
    void setComputed(QLineEdit* first, QLineEdit* second);
};
