/*
 * Tests TFormMain: the menu and toolbar layout built from MainCommands, commands enabled only when
 * they have a factory, opening windows through factories, window lifetime, the View toggles, Help
 * and the About box. commandsWithDummies replaces the factories with DummyFeature windows. Each
 * dummy records its creation in opened and its destruction in destroyed, so the tests can count
 * windows and check their order. The form calls openCommand or a command's factory, and the window
 * it returns gets the form as its parent.
 */
#include "window_test.h"

#include "app/aboutbox.h"
#include "app/mainwindow.h"
#include "core/errors.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <cstring>

namespace {
// Menu bar as lines: "[name caption]" for a menu, "name caption" for an
// item, ">name caption" ... "<" around a submenu, "-" for a separator.
void describeMenu(const QMenu* menu, QStringList& lines) {
    // Walks a menu depth first. Each submenu is written between its ">" line and a "<" line.
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines << "-";
        } else if (const QMenu* sub = action->menu()) {
            lines << ">" + sub->objectName() + " " + sub->title();
            describeMenu(sub, lines);
            lines << "<";
        } else {
            lines << action->objectName() + " " + action->text();
        }
    }
}

// A feature window as the feature forms are built: owner only.
class PlainFeature : public QWidget {
public:
    // Qt::Window makes it a separate top-level window while the owner stays its parent.
    explicit PlainFeature(QWidget* owner) : QWidget(owner, Qt::Window) {}
};

// A feature window that records the order in which windows are destroyed.
class DummyFeature : public QWidget {
public:
    DummyFeature(QWidget* owner, QString command, std::vector<QString>* destroyed)
        : QWidget(owner, Qt::Window), command(std::move(command)), destroyed_(destroyed) {}
    // Records its objectName, which the fixture's factory sets to the window's 1-based opening
    // order.
    ~DummyFeature() override { destroyed_->push_back(objectName()); }
    QString command;

private:
    // Points at the fixture's vector, which outlives every form a test creates.
    std::vector<QString>* destroyed_;
};
} // namespace

class MainWindowTest : public WindowTest {
protected:
    std::vector<QString> destroyed;
    std::vector<DummyFeature*> opened; // valid while their main window lives

    // The real command table without its windows, dummy windows behind the given items.
    std::vector<MainCommand> commandsWithDummies(std::initializer_list<const char*> items) {
        // Clears every factory first, so only the listed commands have windows and all others are
        // disabled.
        std::vector<MainCommand> commands = MainCommands();
        for (MainCommand& row : commands)
            row.factory = nullptr;
        // Each listed command gets a factory that captures the fixture and the command name. The
        // third window opened is named "3".
        for (const char* item : items)
            for (MainCommand& row : commands)
                if (row.name && std::strcmp(row.name, item) == 0)
                    row.factory = [this, item](QWidget* owner) -> QWidget* {
                        auto* window = new DummyFeature(owner, item, &destroyed);
                        opened.push_back(window);
                        window->setObjectName(QString::number(opened.size()));
                        return window;
                    };
        return commands;
    }

    static QToolButton* button(const TFormMain& form, const char* name) {
        return form.findChild<QToolButton*>(QString::fromUtf8(name));
    }
};

TEST_F(MainWindowTest, CaptionAndSize) {
    TFormMain form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tarnwick测绘--Orvetta软件V4.06"));
    // No central widget: the window holds only the menu bar and toolbars.
    EXPECT_TRUE(form.centralWidget() == nullptr);
    // Fixed: only as high as the menu bar and one row of toolbars.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    // 2 pixels of slack above the height of the menu bar plus one toolbar row.
    EXPECT_LE(form.height(),
              form.MainMenu1->sizeHint().height() + form.ToolBar1->sizeHint().height() + 2);
}

TEST_F(MainWindowTest, MenuBarInOrder) {
    TFormMain form;
    QStringList lines;
    // Every top-level item of the menu bar is expected to hold a menu.
    for (const QAction* action : form.MainMenu1->actions()) {
        lines << "[" + action->menu()->objectName() + " " + action->menu()->title() + "]";
        describeMenu(action->menu(), lines);
    }
    const QStringList expected = {
        "[TQJZ 椭球坐标转换]",
        "gsZS 高斯投影正算",
        "gsFS 高斯投影反算",
        "zbHD 坐标换带",
        ">tqZH 椭球间转换",
        "tqPtoP 平面->平面",
        "tqDtoP 大地->平面",
        "tqPtoD 平面->大地",
        "N8 大地->大地",
        "<",
        "N9 抵偿高程面坐标转换",
        "[PMZB 平面坐标转换]",
        "PMZH1 二公共点简易转换",
        "PMZH2 多公共点相似变换",
        "[DXJS 平差计算]",
        "BJFH 附合导线",
        "DBFH 单边附合导线",
        "WDX 无定向导线",
        "ZDX 支导线",
        "-",
        "ZBFH 坐标附合导线",
        "N3 坐标单边附合导线",
        "N4 坐标无定向导线",
        "-",
        "N10 附合高程路线",
        "[Tools 工具]",
        "zbZSF 坐标正反算",
        "jzbCLJS 极坐标测量计算",
        "N7 图幅号计算",
        "-",
        "getXYH CAD取点坐标",
        "bzBL CAD标注地理坐标",
        "bzXY CAD标注平面坐标",
        "-",
        "N6 电力线平断表",
        "[View 显示]",
        "ViewTool1 坐标转换工具条",
        "ViewTool2 平差计算工具条",
        "ViewTool3 常用工具条",
        "[Help 帮助]",
        "qmrHelp 系统帮助",
        "qmrAbout 关于...",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(MainWindowTest, ToolBarsAndButtonsInOrder) {
    TFormMain form;
    form.show();
    struct Bar {
        QToolBar* bar;
        const char* name;
        const char* caption;
        QStringList buttons; // "name hint"
    };
    const Bar bars[] = {
        {form.ToolBar1,
         "ToolBar1",
         "坐标转换",
         {"ToolButton12 高斯投影正算", "ToolButton13 高斯投影反算", "ToolButton14 坐标换带",
          "ToolButton15 椭球间平面坐标转换", "ToolButton9 椭球间大地转平面",
          "ToolButton23 椭球间平面转大地", "ToolButton25 椭球间大地坐标转换",
          "ToolButton24 高程抵偿面坐标计算", "ToolButton16 二公共点简易转换",
          "ToolButton17 多公共点相似变换"}},
        {form.ToolBar2,
         "ToolBar2",
         "导线计算",
         {"ToolButton1 附合导线", "ToolButton3 单边附合导线", "ToolButton4 无定向导线",
          "ToolButton5 支导线", "ToolButton2 坐标附合导线", "ToolButton18 坐标单边附合导线",
          "ToolButton19 坐标无定向导线", "ToolButton6 高程路线"}},
        {form.ToolBar3,
         "ToolBar3",
         "常用小工具",
         {"ToolButton10 坐标正反算", "ToolButton11 极坐标测量计算", "ToolButton21 CAD取点坐标",
          "ToolButton7 CAD标注地理坐标", "ToolButton20 CAD标注平面坐标",
          "ToolButton22 电力线平纵断面", "ToolButton8 软件版本信息"}},
    };
    // Starts at -1, so the first bar passes at any x of 0 or more.
    int previousRight = -1;
    for (const Bar& b : bars) {
        EXPECT_EQ(b.bar->objectName(), QString::fromUtf8(b.name));
        EXPECT_EQ(b.bar->windowTitle(), QString::fromUtf8(b.caption));
        EXPECT_TRUE(b.bar->isMovable());
        EXPECT_TRUE(b.bar->isFloatable());
        EXPECT_EQ(form.toolBarArea(b.bar), Qt::TopToolBarArea);
        // Side by side in one row, in order.
        EXPECT_EQ(b.bar->y(), form.ToolBar1->y());
        // Each bar must start right of the previous bar's right edge, which gives one row in order
        // with no overlap.
        EXPECT_GT(b.bar->x(), previousRight);
        previousRight = b.bar->geometry().right();
        QStringList buttons;
        for (QAction* action : b.bar->actions()) {
            // The button Qt made for the action; each one must be a QToolButton.
            auto* tool = qobject_cast<QToolButton*>(b.bar->widgetForAction(action));
            ASSERT_NE(tool, nullptr);
            buttons << tool->objectName() + " " + tool->toolTip();
            EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonIconOnly);
            EXPECT_EQ(tool->iconSize(), QSize(16, 16));
            EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
        }
        EXPECT_EQ(buttons, b.buttons) << b.name;
    }
}

TEST_F(MainWindowTest, CommandsWithoutWindowsAreDisabled) {
    TFormMain form;
    // A feature command is enabled exactly when its window exists; the rest always are.
    for (const MainCommand& row : MainCommands()) {
        // Only rows of these three kinds become menu items; any other row is skipped.
        if (row.kind != RowKind::Feature && row.kind != RowKind::Action &&
            row.kind != RowKind::Toggle)
            continue;
        // A Feature row is enabled only when it has a factory; Action and Toggle rows are enabled
        // either way.
        const bool enabled = row.kind != RowKind::Feature || row.factory;
        const auto* item = form.findChild<QAction*>(QString::fromUtf8(row.name));
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(item->isEnabled(), enabled) << row.name;
        if (row.button) {
            EXPECT_EQ(button(form, row.button)->isEnabled(), enabled) << row.button;
        }
        if (!enabled) {
            // A disabled command opens nothing.
            EXPECT_EQ(form.openCommand(row.name), nullptr) << row.name;
        }
    }
}

TEST_F(MainWindowTest, CommandsOpenNewOwnedWindows) {
    std::vector<MainCommand> commands = commandsWithDummies({"gsZS", "N8", "N3", "N4"});
    // The real OpenWindow template as the factory, to check the owner and visibility it sets.
    for (MainCommand& row : commands)
        if (row.name && std::strcmp(row.name, "zbHD") == 0) row.factory = OpenWindow<PlainFeature>;
    TFormMain form(std::move(commands));
    form.show();
    QWidget* plain = form.openCommand("zbHD");
    ASSERT_NE(dynamic_cast<PlainFeature*>(plain), nullptr);
    EXPECT_EQ(plain->parentWidget(), &form);
    EXPECT_TRUE(plain->isVisible());

    auto* item = form.findChild<QAction*>("gsZS");
    ASSERT_TRUE(item->isEnabled());
    EXPECT_TRUE(button(form, "ToolButton12")->isEnabled());
    EXPECT_FALSE(form.findChild<QAction*>("gsFS")->isEnabled());

    // Two menu triggers and one button click give three separate windows: opening never reuses a
    // window.
    item->trigger();
    item->trigger();
    button(form, "ToolButton12")->click();
    ASSERT_EQ(opened.size(), 3u);
    for (const DummyFeature* window : opened) {
        EXPECT_EQ(window->parentWidget(), &form);
        EXPECT_TRUE(window->isWindow());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isModal());
    }
    EXPECT_NE(opened[0], opened[1]);

    // The twin buttons open the same window as their menu items.
    const std::pair<const char*, const char*> twins[] = {
        {"ToolButton25", "N8"}, {"ToolButton18", "N3"}, {"ToolButton19", "N4"}};
    // Each button opens a window for its menu item's command. openCommand then opens a further
    // window, which becomes the newest in opened.
    for (const auto& [name, item] : twins) {
        button(form, name)->click();
        EXPECT_EQ(opened.back()->command, QString::fromUtf8(item)) << name;
        QWidget* again = form.openCommand(item);
        EXPECT_EQ(again, opened.back());
        EXPECT_EQ(opened.back()->command, QString::fromUtf8(item));
    }
}

// Closing only hides a window. Every window lives until the form is destroyed, and then the
// windows go newest first: "3", "2", "1".
TEST_F(MainWindowTest, ClosedWindowsLiveUntilTheMainWindowIsDestroyedNewestFirst) {
    {
        TFormMain form(commandsWithDummies({"gsZS", "N7"}));
        QPointer<QWidget> first = form.openCommand("gsZS");
        form.openCommand("N7");
        form.openCommand("gsZS");
        ASSERT_TRUE(first);
        first->close();
        // Any deferred deletion would run here; the window must still exist afterwards.
        QCoreApplication::processEvents();
        EXPECT_TRUE(first);
        EXPECT_TRUE(first->isHidden());
        EXPECT_TRUE(destroyed.empty());
    }
    EXPECT_EQ(destroyed, (std::vector<QString>{"3", "2", "1"}));
}

// The factory for gsFS throws. The error is shown as one message, and the form and the window
// opened earlier stay visible.
TEST_F(MainWindowTest, ErrorWhileOpeningEndsOnlyThatCommand) {
    std::vector<MainCommand> commands = commandsWithDummies({"gsZS"});
    for (MainCommand& row : commands)
        if (row.name && std::strcmp(row.name, "gsFS") == 0)
            row.factory = [](QWidget*) -> QWidget* { throw ConversionError::notFloat("a"); };
    TFormMain form(std::move(commands));
    form.show();
    form.openCommand("gsZS");
    form.findChild<QAction*>("gsFS")->trigger();
    EXPECT_EQ(dialogs().texts(), QStringList{"'a' is not a valid floating point value"});
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0]->isVisible());
}

TEST_F(MainWindowTest, ViewMenuFollowsTheToolBars) {
    TFormMain form;
    form.show();
    QAction* const items[] = {form.ViewTool1, form.ViewTool2, form.ViewTool3};
    QToolBar* const bars[] = {form.ToolBar1, form.ToolBar2, form.ToolBar3};
    for (const QAction* item : items) {
        EXPECT_TRUE(item->isCheckable());
        EXPECT_TRUE(item->isChecked());
    }

    // A bar closed by other means: the marks catch up when the menu opens.
    form.ToolBar2->hide();
    EXPECT_TRUE(form.ViewTool2->isChecked());
    // Emitting the signal directly runs the update that happens when the menu opens, without
    // showing the menu.
    emit form.View->aboutToShow();
    EXPECT_FALSE(form.ViewTool2->isChecked());
    EXPECT_TRUE(form.ViewTool1->isChecked());

    // Triggering an unchecked item shows its bar again in the top area.
    form.ViewTool2->trigger();
    EXPECT_TRUE(form.ToolBar2->isVisible());
    EXPECT_TRUE(form.ViewTool2->isChecked());
    EXPECT_EQ(form.toolBarArea(form.ToolBar2), Qt::TopToolBarArea);

    // Triggering a checked item hides its bar and clears the mark.
    for (int i = 0; i < 3; ++i) {
        items[i]->trigger();
        EXPECT_TRUE(bars[i]->isHidden()) << i;
        EXPECT_FALSE(items[i]->isChecked()) << i;
    }
    form.ViewTool3->trigger();
    EXPECT_FALSE(form.ToolBar3->isHidden());
    EXPECT_TRUE(form.ViewTool3->isChecked());
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(MainWindowTest, HelpOpensTheFileBesideTheProgram) {
    TFormMain form;
    std::vector<QUrl> opened;
    // Replaces the URL opener, so nothing external starts and the URL can be checked.
    form.setUrlOpener([&](const QUrl& url) { opened.push_back(url); });
    form.findChild<QAction*>("qmrHelp")->trigger();
    ASSERT_EQ(opened.size(), 1u);
    // The help file sits in the program's own folder.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/Help.chm"));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(MainWindowTest, AboutIsModalOwnedAndDestroyedWhenClosed) {
    TFormMain form;
    form.show();
    QString version;
    bool ownedModal = false;
    int polls = 0;
    // The About box runs modally, so click() blocks. This timer fires inside the modal loop to
    // inspect the box and close it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = form.findChild<TAboutBox*>();
        if (box && box->isVisible()) {
            version = box->FileVersion->text();
            ownedModal = box->parentWidget() == &form && box->isModal() &&
                         QApplication::activeModalWidget() == box;
            // close() rather than reject(), to test the path the window's close button takes.
            box->close(); // as the system close button does
        } else if (++polls > 500 && box) {
            box->reject();
        }
    });
    poll.start(10);
    button(form, "ToolButton8")->click();
    poll.stop();
    EXPECT_EQ(version, QStringLiteral("文件版本:4.0.6.0"));
    EXPECT_TRUE(ownedModal);
    // Once closed, the box no longer exists as a child of the form.
    EXPECT_EQ(form.findChild<TAboutBox*>(), nullptr);
}
