/*
 * Tests the Guarded error wrapper, the turning of bar-separated filter strings into file-dialog
 * name filters, and the yes/no/cancel question. The question is run both on the real Qt message
 * box and on the scripted dialogs() double that the fixture provides.
 */
#include "window_test.h"

#include "core/errors.h"
#include "ui/errorwrapper.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <new>

class DialogsTest : public WindowTest {};

TEST_F(DialogsTest, GuardedShowsErrorText) {
    // Guarded catches the exception and returns false, and dialogs() records one error box
    // carrying the exception's text; a callable that returns normally gives true and adds no box.
    EXPECT_FALSE(Guarded(nullptr, [] { throw ConversionError::notFloat("x"); }));
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("'x' is not a valid floating point value"));
    EXPECT_EQ(dialogs().shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(Guarded(nullptr, [] {}));
    EXPECT_EQ(dialogs().shown.size(), 1u);
    // An import that runs out of memory ends in the box too (and the program goes on).
    EXPECT_FALSE(Guarded(nullptr, [] { throw std::bad_alloc(); }));
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("Out of memory"));
}

TEST_F(DialogsTest, FilterFromMaskAfterBar) {
    // The mask after the bar wins: it replaces a parenthesised mask already in the description
    // (second case), or is appended in parentheses when the description has none (third case).
    EXPECT_EQ(FileDialogNameFilters("Text files (*.txt)|*.txt"), QStringList{"Text files (*.txt)"});
    EXPECT_EQ(FileDialogNameFilters("Text files (*.xls)|*.dat"), QStringList{"Text files (*.dat)"});
    EXPECT_EQ(FileDialogNameFilters("txtFile|*.txt"), QStringList{"txtFile (*.txt)"});
}

TEST_F(DialogsTest, TheThreeWayQuestionOffersYesNoAndCancel) {
    // The real box: its buttons, and what each, Esc and the close box answer.
    QtDialogs qt;
    struct Case {
        QMessageBox::StandardButton press; // NoButton: Esc
        MessageAnswer answer;
    };
    for (const Case& c :
         {Case{QMessageBox::Yes, MessageAnswer::Yes}, Case{QMessageBox::No, MessageAnswer::No},
          Case{QMessageBox::Cancel, MessageAnswer::Cancel},
          Case{QMessageBox::NoButton, MessageAnswer::Cancel}}) {
        QMessageBox::StandardButtons offered;
        // askYesNoCancel blocks in the box's own event loop, so this zero-delay timer fires while
        // the box is open. It records the buttons offered, then clicks the chosen one or rejects
        // the box to stand for Esc or the close box, both of which must answer Cancel.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            offered = box->standardButtons();
            if (c.press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.press)->click();
        });
        EXPECT_EQ(qt.askYesNoCancel(nullptr, QStringLiteral("图形已修改,保存吗?")), c.answer);
        EXPECT_EQ(offered, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    }
    // The scripted one answers from its queue and records the buttons.
    dialogs().answers = {MessageAnswer::Cancel};
    EXPECT_EQ(dialogs().askYesNoCancel(nullptr, QStringLiteral("q")), MessageAnswer::Cancel);
    EXPECT_EQ(dialogs().shown.back().buttons, MessageButtons::YesNoCancel);
}
