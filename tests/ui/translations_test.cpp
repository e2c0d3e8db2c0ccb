/*
 * Checks that InstallQtChineseTranslations gives Qt's own dialog buttons and file-dialog labels
 * Chinese texts while the QObject passed to it lives, and that they revert to English once that
 * object is destroyed.
 */
#include "window_test.h"

#include "ui/translations.h"

#include <QCoreApplication>
#include <QObject>

TEST(TranslationsTest, QtsOwnButtonsAndFileDialogSpeakChinese) {
    // Each entry pairs a Qt translation context and English source with the expected Chinese,
    // stored as UTF-8 and converted before comparing.
    const struct {
        const char* context;
        const char* source;
        const char* chinese;
    } texts[] = {
        {"QPlatformTheme", "&Yes", "是(&Y)"},      {"QPlatformTheme", "&No", "否(&N)"},
        {"QPlatformTheme", "Cancel", "取消"},      {"QPlatformTheme", "Open", "打开"},
        {"QFileDialog", "Look in:", "查找范围："}, {"QFileDialog", "File &name:", "文件名称(&N)："},
    };
    {
        QObject owner;
        ASSERT_TRUE(InstallQtChineseTranslations(&owner));
        for (const auto& t : texts)
            EXPECT_EQ(QCoreApplication::translate(t.context, t.source),
                      QString::fromUtf8(t.chinese))
                << t.source;
    }
    // The translations go with their owner.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
}
