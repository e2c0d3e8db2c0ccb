#include "ui/textwidth.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

int CellTextWidth(const QWidget* grid, const QString& text) {
    // The item delegate leaves the focus-frame margin and one pixel on each
    // side of the text; the grid line takes one more.
    const int margin =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    return grid->fontMetrics().horizontalAdvance(text) + margin;
}

int EditTextWidth(const QLineEdit* edit, const QString& text) {
    // QLineEdit draws its text 2 pixels inside its text margins, which lie
    // inside its contents margins and its frame; the cursor takes one more.
    constexpr int kHorizontalMargin = 2;
    const QMargins margins = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    const int frame = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                          : 0;
    return edit->fontMetrics().horizontalAdvance(text) + 2 * kHorizontalMargin + margins.left() +
           margins.right() + contents.left() + contents.right() + 2 * frame + 1;
}

QLineEdit* FitEditToText(QLineEdit* edit, const QString& text) {
    edit->setMinimumWidth(std::max(edit->minimumWidth(), EditTextWidth(edit, text)));
    return edit;
}
