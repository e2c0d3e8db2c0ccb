/*
 * Tests TAboutBox against the program's version block: the strings the block holds, the labels the
 * box fills from it, and what happens when a query fails or the block is empty. The box looks
 * values up under "StringFileInfo\\<translation>\\<key>". A failed lookup leaves a label's initial
 * text. An empty block shows one error message and calls the quit hook. The fixture's hook only
 * counts calls in quits, so the test process keeps running. WindowTest's dialogs() records each
 * message shown.
 */
#include "window_test.h"

#include "app/aboutbox.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

class AboutBoxTest : public WindowTest {
protected:
    int quits = 0;
    // Counts calls in quits instead of ending the program.
    TAboutBox::QuitHook quitHook() {
        return [this] { ++quits; };
    }
};

TEST_F(AboutBoxTest, KarbonelVersionInformation) {
    const VersionBlock& block = KarbonelVersionBlock();
    // The translation code becomes part of every query path below.
    EXPECT_EQ(block.translation, "080403A8");
    const std::pair<const char*, const char*> expected[] = {
        {"FileVersion", "4.0.6.0"},      {"ProductVersion", "4.0.5.0"},
        {"ProductName", "Orvetta软件"},  {"FileDescription", "坐标转换"},
        {"InternalName", "Karbonel"},    {"OriginalFilename", "Karbonel.exe"},
        {"LegalTrademarks", "Mirovane"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(VersionQueryValue(block, std::string("StringFileInfo\\080403A8\\") + key), value)
            << key;
}

TEST_F(AboutBoxTest, ShowsProductAndFileVersion) {
    TAboutBox box(nullptr, KarbonelVersionBlock(), quitHook());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("关于..."));
    // Fixed width: minimum and maximum are equal.
    EXPECT_EQ(box.width(), 303);
    EXPECT_EQ(box.minimumWidth(), box.maximumWidth());
    EXPECT_EQ(box.ProductName->text(), QStringLiteral("Orvetta软件"));
    EXPECT_EQ(box.FileVersion->text(), QStringLiteral("文件版本:4.0.6.0"));
    EXPECT_EQ(box.Label5->text(),
              QStringLiteral(
                  "功能：各种形式的坐标转换、各种形式的导线计算（可以输出Word格式的计算表格）。"));
    EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());
    for (const QFrame* bevel : {box.Bevel1, box.Bevel2}) {
        EXPECT_EQ(bevel->frameShape(), QFrame::HLine);
        EXPECT_EQ(bevel->frameShadow(), QFrame::Sunken);
    }
    // The wrapped description fits the fixed height.
    box.show();
    EXPECT_EQ(box.width(), 303);
    EXPECT_LE(box.Label5->geometry().bottom(), box.height());
    // The label is at least as tall as its text needs at its width, so no line is cut off.
    EXPECT_GE(box.Label5->height(), box.Label5->heightForWidth(box.Label5->width()));
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(quits, 0);
}

TEST_F(AboutBoxTest, FailedQueryKeepsInitialText) {
    // Each block has data but not the queried value: one has another translation, the other has no
    // FileVersion. Neither is treated as an error.
    const VersionBlock blocks[] = {
        {"040904E4", {{"FileVersion", "4.0.6.0"}}},    // another translation
        {"080403A8", {{"ProductVersion", "4.0.5.0"}}}, // no FileVersion
    };
    for (const VersionBlock& block : blocks) {
        TAboutBox box(nullptr, block, quitHook());
        EXPECT_EQ(box.FileVersion->text(), QStringLiteral("FileVersion"));
    }
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(quits, 0);
}

TEST_F(AboutBoxTest, NoVersionInformationEndsTheProgram) {
    // An empty block reports the error and calls the hook once, already in the constructor.
    TAboutBox box(nullptr, VersionBlock{}, quitHook());
    ASSERT_EQ(dialogs().shown.size(), 1u);
    const ScriptedDialogs::Shown& shown = dialogs().shown[0];
    EXPECT_EQ(shown.kind, MessageKind::Error);
    EXPECT_EQ(shown.caption, QStringLiteral("错误"));
    EXPECT_EQ(shown.text, QStringLiteral("获取产品信息时遇到致命错误，请尝试重新启动软件。"));
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    EXPECT_EQ(quits, 1);

    // The box closes at once: exec() returns without showing it.
    bool wasShown = false;
    // Runs once exec() has started its event loop. It records whether the box is visible and
    // rejects it so that exec() returns.
    QTimer::singleShot(0, &box, [&] {
        wasShown = box.isVisible();
        box.reject();
    });
    EXPECT_EQ(box.exec(), QDialog::Rejected);
    EXPECT_FALSE(wasShown);
    EXPECT_EQ(box.FileVersion->text(), QStringLiteral("FileVersion"));
}
