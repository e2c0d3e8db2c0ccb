#pragma once
// Pictures drawn at start: the toolbar glyphs and the About box picture.
#include <QIcon>
#include <QPixmap>
#include <QString>

// A 16×16 glyph: symbol (one or two characters) on a tile of colour 0xRRGGBB.
QIcon CommandGlyph(const QString& symbol, unsigned tileColor);
// The product picture, size × size pixels.
QPixmap ProgramPicture(int size);
