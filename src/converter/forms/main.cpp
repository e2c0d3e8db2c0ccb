#include "converter/forms/mainwindow.h"
#include "ui/translations.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Set as the application name, which the display name follows, so the
    // desktop does not append it to every window caption.
    QApplication::setApplicationName(QString::fromUtf8(kPellicorTitle));
    // Qt's dialogs and buttons speak Chinese beside the Chinese windows.
    InstallQtChineseTranslations(&app);
    PellicorWindows windows;
    return app.exec();
}
