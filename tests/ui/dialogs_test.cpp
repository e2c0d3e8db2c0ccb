#include "window_test.h"

#include "ui/errorwrapper.h"
#include "core/errors.h"

class DialogsTest : public WindowTest {};

TEST_F(DialogsTest, GuardedShowsErrorText) {
    EXPECT_FALSE(Guarded(nullptr, [] { throw ConversionError::notFloat("x"); }));
    ASSERT_EQ(dialogs().shown.size(), 1u);
    EXPECT_EQ(dialogs().lastText(), QStringLiteral("'x' is not a valid floating point value"));
    EXPECT_EQ(dialogs().shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(Guarded(nullptr, [] {}));
    EXPECT_EQ(dialogs().shown.size(), 1u);
}

TEST_F(DialogsTest, FilterFromMaskAfterBar) {
    EXPECT_EQ(FileDialogNameFilters("Text files (*.txt)|*.txt"),
              QStringList{"Text files (*.txt)"});
    EXPECT_EQ(FileDialogNameFilters("Text files (*.xls)|*.dat"),
              QStringList{"Text files (*.dat)"});
    EXPECT_EQ(FileDialogNameFilters("txtFile|*.txt"), QStringList{"txtFile (*.txt)"});
}
