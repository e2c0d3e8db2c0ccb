/*
 * Gives a form a fixed-size frame whose title bar offers only the system menu, minimize and close,
 * then centres it on the primary screen at that size.
 */
#include "ui/formwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QWidget>

void SetUpFixedWindow(QWidget* form, const QString& caption, const QSize& client) {
    form->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint);
    form->setWindowTitle(caption);
    form->setFixedSize(client);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
}
