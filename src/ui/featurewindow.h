#pragma once
// The frame of a feature window: a top-level window owned by the main window
// (Qt::Window), with its caption and the designer's initial size, centred on
// the screen. Closing it only hides it.
class QSize;
class QSplitter;
class QString;
class QWidget;

// Moves the window to the centre of the screen at its present size.
void CenterOnScreen(QWidget* window);

void SetUpFeatureWindow(QWidget* window, const QString& caption, int width, int height);

// A feature window with a fixed single border: a title bar with the system
// menu, minimize and close only (no maximize, no resizing), the client area of
// the designer's size, centred on the screen.
//   SetUpFixedWindow(this, QStringLiteral("高斯投影正算"), {585, 339});
void SetUpFixedWindow(QWidget* window, const QString& caption, const QSize& client);

// Two bands one above the other behind a splitter, each split again in a left
// and a right part behind a splitter of its own. The top band starts
// `topHeight` high and keeps its height when the window grows; its right part
// starts `topRightWidth` wide and keeps its width (0: the parts share the
// width by their size hints). The window puts `outer` into its layout. The
// splitters are named as the designer has them: outer "Splitter1", top
// "Splitter2", bottom "Splitter3".
struct BandSplitters {
    QSplitter* outer;
    QSplitter* top;
    QSplitter* bottom;
};
BandSplitters SplitIntoBands(QWidget* topLeft, QWidget* topRight, QWidget* bottomLeft,
                             QWidget* bottomRight, int windowWidth, int windowHeight, int topHeight,
                             int topRightWidth = 0);
