#include "window_test.h"

#include "core/errors.h"
#include "ui/errorwrapper.h"

#include <new>

class DialogsTest : public WindowTest {};

TEST_F(DialogsTest, GuardedShowsErrorText) {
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
    EXPECT_EQ(FileDialogNameFilters("Text files (*.txt)|*.txt"), QStringList{"Text files (*.txt)"});
    EXPECT_EQ(FileDialogNameFilters("Text files (*.xls)|*.dat"), QStringList{"Text files (*.dat)"});
    EXPECT_EQ(FileDialogNameFilters("txtFile|*.txt"), QStringList{"txtFile (*.txt)"});
}
