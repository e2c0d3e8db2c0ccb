/*
 * Sizes, titles and centres feature windows and builds the two-band splitter layout.
 * SplitIntoBands makes the top and bottom splitters first and then nests them in the outer one.
 * Split decides which pane keeps its size as the window grows.
 */
#include "ui/featurewindow.h"

#include "ui/controls.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QSplitter>
#include <QString>
#include <QWidget>

void CenterOnScreen(QWidget* window) {
    // Without a primary screen the window keeps its place; the offset uses the window's current
    // rect, so both setup functions size the window before calling this.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void SetUpFeatureWindow(QWidget* window, const QString& caption, int width, int height) {
    window->setWindowFlag(Qt::Window);
    window->setWindowTitle(caption);
    window->resize(width, height);
    CenterOnScreen(window);
}

void SetUpFixedWindow(QWidget* window, const QString& caption, const QSize& client) {
    // setWindowFlags replaces every flag, and CustomizeWindowHint limits the title bar to the
    // buttons listed, so no maximize button appears; setFixedSize then blocks resizing.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setWindowTitle(caption);
    window->setFixedSize(client);
    CenterOnScreen(window);
}

namespace {
QSplitter* Split(const char* name, Qt::Orientation orientation, QWidget* first, QWidget* second,
                 int total, int secondSize) {
    QSplitter* splitter = NewSplitter(nullptr, name, orientation);
    splitter->addWidget(first);
    splitter->addWidget(second);
    // A positive secondSize fixes the second pane: with total 800 and secondSize 250 the sizes are
    // 550 and 250, and only the first pane stretches. At 0 the splitter keeps its own division.
    if (secondSize > 0) {
        splitter->setStretchFactor(0, 1);
        splitter->setStretchFactor(1, 0);
        splitter->setSizes({total - secondSize, secondSize});
    }
    return splitter;
}
} // namespace

BandSplitters SplitIntoBands(QWidget* topLeft, QWidget* topRight, QWidget* bottomLeft,
                             QWidget* bottomRight, int windowWidth, int windowHeight, int topHeight,
                             int topRightWidth) {
    BandSplitters bands{};
    bands.top = Split("Splitter2", Qt::Horizontal, topLeft, topRight, windowWidth, topRightWidth);
    bands.bottom = Split("Splitter3", Qt::Horizontal, bottomLeft, bottomRight, windowWidth, 0);
    // Built last because adding top and bottom moves them into the outer splitter.
    bands.outer = Split("Splitter1", Qt::Vertical, bands.top, bands.bottom, windowHeight, 0);
    bands.outer->setStretchFactor(0, 0);
    bands.outer->setStretchFactor(1, 1);
    bands.outer->setSizes({topHeight, windowHeight - topHeight});
    return bands;
}
