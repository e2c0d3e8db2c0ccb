#pragma once
// The controls of the windows, made in one place. Every factory gives the new
// control its designer name as objectName, as Qt Designer does, so that tests,
// accessibility tools and style sheets find it (findChild<QLineEdit*>("EditA")),
// and the look the windows share. A window keeps each control in the public
// member of the same name; the window itself is named after its class.
//
//   Named(this, "TFormGSZS");
//   GroupBox1 = NewBox(this, "GroupBox1", "参考椭球及坐标系参数设置");
//   Label1 = NewLabel(GroupBox1, "Label1", "坐标系");
//   grid->addWidget(Caption(GroupBox1, "a="), 1, 0);   // an unnamed caption
//   ComboBox1 = NewComboBox(GroupBox1, "ComboBox1");
//   EditA = NewEdit(GroupBox1, "EditA", "", 100);
//   Edit1 = NewValueEdit(this, "Edit1", TypicalText::kCoordinate); // shows one whole
//   Button1 = NewButton(GroupBox4, "Button1", "计算");
//   Splitter1 = NewSplitter(this, "Splitter1", Qt::Vertical);
//   ToolBar4 = NewToolBar(GroupBox2, "ToolBar4");
//   ToolButton15 = NewToolButton(ToolBar4, "ToolButton15", "保存参数");
//
// Arguments: the parent, the designer name, then what the control shows. Names
// and texts are UTF-8 (plain literals do). A control the designer left unnamed
// (a caption label) gets {} as its name.
#include <QObject>
#include <QString>

#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class QWidget;

template <typename Object> Object* Named(Object* object, const QString& name) {
    object->setObjectName(name);
    return object;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text);

// An unnamed label beside or above the control it captions: right-aligned
// before a field unless the layout wants another alignment.
QLabel* Caption(QWidget* parent, const QString& text,
                Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);

// The edit's text as the computations take it (UTF-8); empty for an edit the
// window lacks (nullptr).
std::string Text(const QLineEdit* edit);
// The edit's text read as a number (StrToNum: ConversionError for one that is none).
long double Number(const QLineEdit* edit);

// A line edit at least minimumWidth pixels wide (0: its size hint).
QLineEdit* NewEdit(QWidget* parent, const QString& name, const QString& text = {},
                   int minimumWidth = 0);

// A line edit for a value, at least as wide as `widest` (its widest typical
// text, grid/typicaltext.h) needs in the edit's font.
QLineEdit* NewValueEdit(QWidget* parent, const QString& name, const char* widest);

QComboBox* NewComboBox(QWidget* parent, const QString& name);

QGroupBox* NewBox(QWidget* parent, const QString& name, const QString& title);

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption);

QRadioButton* NewRadioButton(QWidget* parent, const QString& name, const QString& caption);

// A horizontal track bar from minimum to maximum, a tick at every position.
QSlider* NewTrackBar(QWidget* parent, const QString& name, int minimum, int maximum);

// The status bar of a window that shows one text (showMessage, never timed
// out), without a size grip.
QStatusBar* NewStatusBar(QWidget* parent, const QString& name);

QCheckBox* NewCheckBox(QWidget* parent, const QString& name, const QString& caption,
                       bool checked = false);

// A spin edit of whole numbers minimum .. maximum showing `value`.
QSpinBox* NewSpinEdit(QWidget* parent, const QString& name, int minimum, int maximum,
                      int value = 0);

// A splitter whose parts never collapse; handleWidth 0 keeps the style's.
QSplitter* NewSplitter(QWidget* parent, const QString& name, Qt::Orientation orientation,
                       int handleWidth = 0);

// The toolbar of a window part: caption-only buttons, fixed in place.
QToolBar* NewToolBar(QWidget* parent, const QString& name);

// A caption-only toolbar button at the end of the bar (the buttons of every
// window toolbar look alike).
QToolButton* NewToolButton(QToolBar* bar, const QString& name, const QString& caption);

// A read-only, unfocusable text that grows line by line and keeps its last
// maxLines lines (a command history).
QPlainTextEdit* NewLog(QWidget* parent, const QString& name, int maxLines);
