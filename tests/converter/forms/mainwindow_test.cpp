/*
 * Checks the converter program's main window and the two converter forms it opens. The tests cover
 * the windows it starts with, the one menu holding the two commands, and that each command makes a
 * new visible, non-modal window parented to the main window that is kept after closing. They also
 * check that every window and control is found by its designer name, and the version strings built
 * into the program. openedWindows lists the command-opened windows in the order they were opened,
 * which the tests use to take the latest one.
 */
#include "converter/forms/mainwindow.h"

#include "window_test.h"

#include "converter/forms/version.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <vector>

class PellicorMainTest : public WindowTest {};

TEST_F(PellicorMainTest, StartsWithTheMainWindowAndTwoHiddenConverters) {
    PellicorWindows windows;
    const TFormMain& main = windows.formMain;
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), "Tarnwick测绘--Orvetta软件--Loventa");
    EXPECT_EQ(main.width(), 550);
    EXPECT_EQ(main.minimumSize(), main.maximumSize()); // fixed border
    // The two forms in the window set are built hidden and are not in openedWindows, which lists
    // only windows opened by the menu commands.
    EXPECT_FALSE(windows.form1.isVisible());
    EXPECT_FALSE(windows.form2.isVisible());
    EXPECT_TRUE(main.openedWindows().empty());

    // The menu bar holds a single menu, N12, whose actions N13 and N14 open the four- and
    // seven-parameter forms.
    ASSERT_EQ(main.MainMenu1->actions().size(), 1);
    EXPECT_EQ(main.N12->title(), "老版本参数转换");
    EXPECT_EQ(main.N12->actions(), (QList<QAction*>{main.N13, main.N14}));
    EXPECT_EQ(main.N13->text(), "老版本四参数转换");
    EXPECT_EQ(main.N14->text(), "老版本七参数转换");
}

TEST_F(PellicorMainTest, EachCommandOpensANewOwnedWindow) {
    TFormMain main;
    main.N13->trigger();
    // Triggering the same command twice gives two separate windows; the first one is not reused.
    main.N13->trigger();
    main.N14->trigger();
    const std::vector<QWidget*> opened = main.openedWindows();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_NE(dynamic_cast<TForm1*>(opened[0]), nullptr);
    EXPECT_NE(dynamic_cast<TForm1*>(opened[1]), nullptr);
    EXPECT_NE(dynamic_cast<TForm2*>(opened[2]), nullptr);
    for (QWidget* window : opened) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(window->parentWidget(), &main);
    }
    // Closing hides the window; it lives on with its texts.
    auto* form = static_cast<TForm1*>(opened[0]);
    // Closing only hides the form, so it stays in openedWindows and keeps the text typed into it.
    form->EditAo->setText("42");
    form->close();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(main.openedWindows().size(), 3u);
    EXPECT_EQ(form->EditAo->text(), "42");
}

// Every window the main window opens carries its class name, and each control
// the description names is found by its designer name, as in Karbonel.
TEST_F(PellicorMainTest, EveryWindowAndItsNamedControlsCanBeFound) {
    TFormMain main;
    EXPECT_EQ(main.objectName(), "TFormMain");
    for (const char* name : {"MainMenu1", "N12", "N13", "N14"})
        EXPECT_NE(main.findChild<QObject*>(name), nullptr) << name;
    const struct {
        QAction* command;
        const char* className;
        std::vector<const char*> controls;
    } windows[] = {
        {main.N13,
         "TForm1",
         {"EditAo", "EditBo", "EditCo", "EditDo", "EditDHo", "EditA", "EditB", "EditC", "EditD",
          "EditDH", "ToolBar1", "ToolButton2", "Button1", "ToolBar2", "ToolButton15"}},
        {main.N14,
         "TForm2",
         {"EditDXO", "EditDYO", "EditDZO", "EditWXO", "EditWYO", "EditWZO", "EditKO", "EditDX",
          "EditDY", "EditDZ", "EditWX", "EditWY", "EditWZ", "EditK", "ToolBar1", "ToolButton2",
          "Button1", "ToolBar2", "ToolButton14"}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.className);
        w.command->trigger();
        ASSERT_FALSE(main.openedWindows().empty());
        // Each trigger appends its window, so the last entry is the one just opened; its object
        // name must equal its class name.
        QWidget* window = main.openedWindows().back();
        EXPECT_STREQ(window->metaObject()->className(), w.className);
        EXPECT_EQ(window->objectName().toStdString(), w.className);
        for (const char* name : w.controls)
            EXPECT_NE(window->findChild<QObject*>(name), nullptr) << name;
    }
}

TEST(PellicorVersion, CompiledIn) {
    const VersionBlock& block = PellicorVersionBlock();
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"FileVersion", "1.0.0.3"},
        {"ProductVersion", "1.0.0.0"},
        {"FileDescription", "V4.0(不含V4.0)以前的坐标转换参数化为新版本参数"},
        {"InternalName", "Loventa"},
        {"OriginalFilename", "Pellicor.exe"},
    };
    // Each value is looked up under the StringFileInfo path of the version block built into the
    // program.
    for (const auto& c : cases)
        EXPECT_EQ(VersionQueryValue(block, std::string("StringFileInfo\\080403A8\\") + c.key),
                  c.value)
            << c.key;
}
