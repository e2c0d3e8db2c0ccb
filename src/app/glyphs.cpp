/*
 * Paints the toolbar glyphs and the About picture at run time with QPainter onto transparent
 * pixmaps, so neither needs image files.
 */
#include "app/glyphs.h"

#include <QFont>
#include <QPainter>

QIcon CommandGlyph(const QString& symbol, unsigned tileColor) {
    constexpr int kSize = 16;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(tileColor));
    // Inset half a pixel, 15 × 15 pixels with corner radius 3, so the antialiased edge stays
    // inside the 16-pixel tile.
    painter.drawRoundedRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1), 3, 3);
    QFont font;
    // A two-character symbol is drawn bold at 8 px so it fits; a single character is drawn at 12
    // px.
    font.setPixelSize(symbol.size() > 1 ? 8 : 12);
    font.setBold(symbol.size() > 1);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, symbol);
    return QIcon(pixmap);
}

QPixmap ProgramPicture(int size) {
    // A survey mark: a target with cross hairs over a blue disc.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, size - 2, size - 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2f, 0x6f, 0xb5));
    painter.drawEllipse(box);
    painter.setBrush(Qt::white);
    // Insets of 20% and 38% per side. At size 48 the 46-pixel box gives a white disc about 26.8 px
    // wide and a red centre about 9.5 px wide.
    painter.drawEllipse(box.adjusted(size * 0.2, size * 0.2, -size * 0.2, -size * 0.2));
    painter.setBrush(QColor(0xc0, 0x30, 0x30));
    painter.drawEllipse(box.adjusted(size * 0.38, size * 0.38, -size * 0.38, -size * 0.38));
    // The cross-hair width grows with size, with a minimum of 1: 1.5 px at 48.
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), qMax(1.0, size / 32.0)));
    painter.drawLine(QPointF(size / 2.0, 0), QPointF(size / 2.0, size));
    painter.drawLine(QPointF(0, size / 2.0), QPointF(size, size / 2.0));
    return pixmap;
}
