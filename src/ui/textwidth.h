#pragma once
// How wide a grid cell or a line edit must be to show a text whole in the
// widget's own font. The windows give each column and each edit that holds a
// value its widest typical text (grid/typicaltext.h) instead of a width in
// pixels, which fits only the font it was chosen for:
//
//   {.columns = {{"点号", 40, TypicalText::kName}, {"纵坐标x(m)", 100, TypicalText::kCoordinate}}}
//   Edit1 = FitEditToText(NewEdit(this, "Edit1"), TypicalText::kCoordinate);
#include "grid/typicaltext.h"

#include <QString>

class QLineEdit;
class QWidget;

// The column width of `grid` (a table view) whose cells show `text` unclipped:
// the text, the focus-frame margins of the cell and the grid line.
int CellTextWidth(const QWidget* grid, const QString& text);

// The width of `edit` that shows `text` whole: the text, the edit's margins,
// its frame and the cursor.
int EditTextWidth(const QLineEdit* edit, const QString& text);

// Makes `edit` at least as wide as `text` needs; returns the edit.
QLineEdit* FitEditToText(QLineEdit* edit, const QString& text);
