#pragma once
// Feature windows with a fixed single border: a title bar with the system
// menu, minimize and close only (no maximize, no resizing), the client area
// of the designer's size, centred on the screen. Closing hides the window.
//
//   SetUpFixedWindow(this, QStringLiteral("高斯投影正算"), {585, 339});
class QString;
class QSize;
class QWidget;

void SetUpFixedWindow(QWidget* form, const QString& caption, const QSize& client);
