#include "app/mainwindow.h"
#include "ui/translations.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The application's title: the task bar's name and the caption of message
    // boxes without one. Set as the application name, which the display name
    // follows, so the desktop does not append it to every window caption.
    QApplication::setApplicationName(QStringLiteral("Orvetta"));
    // Qt's dialogs and buttons speak Chinese beside the Chinese windows.
    InstallQtChineseTranslations(&app);
    // Owns every feature window; destroying it at the end destroys them,
    // newest first, while the application still exists.
    TFormMain formMain;
    formMain.show();
    return app.exec();
}
