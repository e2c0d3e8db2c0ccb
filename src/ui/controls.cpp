/*
 * Builds each window control with its parent, its designer objectName and the settings the windows
 * share, and returns the typed pointer for the window to keep. Every factory goes through Named,
 * and the parent passed to the constructor owns the control through Qt's parent–child ownership.
 * Text and Number read line edits back for the computations.
 */
#include "ui/controls.h"

#include "core/numbers.h"
#include "ui/textwidth.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text) {
    return Named(new QLabel(text, parent), name);
}

QLabel* Caption(QWidget* parent, const QString& text, Qt::Alignment alignment) {
    // The {} name leaves objectName empty, as for the designer's unnamed captions.
    QLabel* label = NewLabel(parent, {}, text);
    label->setAlignment(alignment);
    return label;
}

std::string Text(const QLineEdit* edit) {
    // A null edit reads as empty; toStdString gives UTF-8.
    return edit ? edit->text().toStdString() : std::string();
}

long double Number(const QLineEdit* edit) {
    // Parses with StrToNum, which throws for text that is not a number; a null edit passes empty
    // text.
    return StrToNum(Text(edit));
}

QLineEdit* NewEdit(QWidget* parent, const QString& name, const QString& text, int minimumWidth) {
    auto* edit = Named(new QLineEdit(text, parent), name);
    // Zero or less keeps the size hint.
    if (minimumWidth > 0) edit->setMinimumWidth(minimumWidth);
    return edit;
}

QLineEdit* NewValueEdit(QWidget* parent, const QString& name, const char* widest) {
    return FitEditToText(NewEdit(parent, name), QString::fromUtf8(widest));
}

QComboBox* NewComboBox(QWidget* parent, const QString& name) {
    return Named(new QComboBox(parent), name);
}

QGroupBox* NewBox(QWidget* parent, const QString& name, const QString& title) {
    return Named(new QGroupBox(title, parent), name);
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption) {
    return Named(new QPushButton(caption, parent), name);
}

QRadioButton* NewRadioButton(QWidget* parent, const QString& name, const QString& caption) {
    return Named(new QRadioButton(caption, parent), name);
}

QSlider* NewTrackBar(QWidget* parent, const QString& name, int minimum, int maximum) {
    auto* bar = Named(new QSlider(Qt::Horizontal, parent), name);
    bar->setRange(minimum, maximum);
    bar->setTickPosition(QSlider::TicksBelow);
    // An interval of 1 puts a tick at every integer position in the range.
    bar->setTickInterval(1);
    return bar;
}

QStatusBar* NewStatusBar(QWidget* parent, const QString& name) {
    auto* bar = Named(new QStatusBar(parent), name);
    bar->setSizeGripEnabled(false);
    return bar;
}

QCheckBox* NewCheckBox(QWidget* parent, const QString& name, const QString& caption, bool checked) {
    auto* box = Named(new QCheckBox(caption, parent), name);
    box->setChecked(checked);
    return box;
}

QSpinBox* NewSpinEdit(QWidget* parent, const QString& name, int minimum, int maximum, int value) {
    auto* spin = Named(new QSpinBox(parent), name);
    // The range is set before the value, because QSpinBox clamps setValue to its current range, 0
    // .. 99 by default.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

QSplitter* NewSplitter(QWidget* parent, const QString& name, Qt::Orientation orientation,
                       int handleWidth) {
    auto* splitter = Named(new QSplitter(orientation, parent), name);
    // Zero or less keeps the style's handle width; the parts cannot be collapsed by dragging.
    if (handleWidth > 0) splitter->setHandleWidth(handleWidth);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

QToolBar* NewToolBar(QWidget* parent, const QString& name) {
    auto* bar = Named(new QToolBar(parent), name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    return bar;
}

QToolButton* NewToolButton(QToolBar* bar, const QString& name, const QString& caption) {
    auto* button = Named(new QToolButton(bar), name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    // The button is created with the bar as parent, then appended with addWidget, so it follows
    // the bar's existing items.
    bar->addWidget(button);
    return button;
}

QPlainTextEdit* NewLog(QWidget* parent, const QString& name, int maxLines) {
    auto* log = Named(new QPlainTextEdit(parent), name);
    log->setReadOnly(true);
    log->setFocusPolicy(Qt::NoFocus);
    // Once there are more than maxLines blocks, the oldest are dropped from the top; 0 leaves it
    // unlimited.
    log->setMaximumBlockCount(maxLines);
    return log;
}
