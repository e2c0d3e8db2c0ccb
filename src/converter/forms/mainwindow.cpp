/*
 * Builds the main window in code: one menu with two actions, each opening a new converter window
 * as its child. opened_ tracks these windows with QPointer, so a window destroyed elsewhere reads
 * as null.
 */
#include "converter/forms/mainwindow.h"

#include "ui/errorwrapper.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TFormMain::TFormMain() {
    setObjectName(QStringLiteral("TFormMain"));
    setWindowTitle(QStringLiteral("Tarnwick测绘--Orvetta软件--Loventa"));
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    N12 = MainMenu1->addMenu(QStringLiteral("老版本参数转换"));
    N12->setObjectName(QStringLiteral("N12"));
    N13 = N12->addAction(QStringLiteral("老版本四参数转换"));
    N13->setObjectName(QStringLiteral("N13"));
    N14 = N12->addAction(QStringLiteral("老版本七参数转换"));
    N14->setObjectName(QStringLiteral("N14"));
    GuardedConnect(N13, &QAction::triggered, this, &TFormMain::N13Click);
    GuardedConnect(N14, &QAction::triggered, this, &TFormMain::N14Click);
    // Fixed single border, the designer's width, as high as the menu bar.
    setFixedSize(550, MainMenu1->sizeHint().height());
}

TFormMain::~TFormMain() {
    // Deletes newest first; a null pointer, left by a window already destroyed, deletes nothing.
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
        delete it->data();
}

std::vector<QWidget*> TFormMain::openedWindows() const {
    std::vector<QWidget*> windows;
    for (const QPointer<QWidget>& window : opened_)
        if (window) windows.push_back(window.data());
    return windows;
}

void TFormMain::open(QWidget* window) {
    opened_.emplace_back(window);
    window->show();
}

void TFormMain::N13Click() {
    // Every click makes a new window rather than reusing one.
    open(new TForm1(this));
}

void TFormMain::N14Click() {
    open(new TForm2(this));
}
