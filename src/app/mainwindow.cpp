/*
 * Builds the main window from MainCommands and MainToolBars: menus first, then toolbars. It then
 * fixes its width to the screen's available width and its height to what its bars need. Each Click
 * handler passes its row's name to openCommand. openCommand finds the Feature row and creates the
 * window with its factory, with this window as owner. Opened windows are kept in features_ and
 * deleted newest first when the main window is destroyed. Docking, floating or hiding any bar
 * queues fitHeight.
 */
#include "app/mainwindow.h"

#include "app/aboutbox.h"
#include "app/glyphs.h"
#include "tools/forms/cadannotationform.h"
#include "ui/errorwrapper.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QUrl>

#include <cstring>
#include <memory>

TFormMain::TFormMain(std::vector<MainCommand> commands)
    : commands_(std::move(commands)),
      urlOpener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("TFormMain"));
    setWindowTitle(QStringLiteral("Tarnwick测绘--Orvetta软件V4.06"));
    buildMenus();
    buildToolBars();
    // Starts across the whole screen, only as high as its bars (fixed border).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.topLeft());
        // Only the width is fixed here; fitHeight sets the height.
        setFixedWidth(area.width());
    }
    fitHeight();
}

TFormMain::~TFormMain() {
    // Newest first: windows that keep settings write them in this order, so
    // the earliest-created instance's settings remain.
    for (auto it = features_.rbegin(); it != features_.rend(); ++it)
        delete it->data();
}

void TFormMain::buildMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // menu is the latest top-level menu and target receives the items; SubmenuEnd sets target back
    // to menu.
    QMenu* menu = nullptr;
    QMenu* target = nullptr;
    for (const MainCommand& row : commands_) {
        const QString name = QString::fromUtf8(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        switch (row.kind) {
        case RowKind::Menu:
            menu = target = MainMenu1->addMenu(caption);
            menu->setObjectName(name);
            // Runs each time the menu opens; in the table only View has such a handler.
            if (row.handler) GuardedConnect(menu, &QMenu::aboutToShow, this, row.handler);
            break;
        case RowKind::Submenu:
            target = menu->addMenu(caption);
            target->setObjectName(name);
            break;
        case RowKind::SubmenuEnd:
            target = menu;
            break;
        case RowKind::Separator:
            target->addSeparator();
            break;
        case RowKind::Feature:
        case RowKind::Action:
        case RowKind::Toggle: {
            QAction* item = target->addAction(caption);
            item->setObjectName(name);
            // Feature items need a factory to be enabled; Action and Toggle items are always
            // enabled.
            item->setEnabled(row.kind != RowKind::Feature || row.factory);
            item->setCheckable(row.kind == RowKind::Toggle);
            // Toggle items start checked, matching the bars, which are shown at start.
            item->setChecked(row.kind == RowKind::Toggle);
            GuardedConnect(item, &QAction::triggered, this, row.handler);
            break;
        }
        }
    }
    // Looked up by the object names given from the table; findChild returns nullptr if a name is
    // missing.
    View = findChild<QMenu*>(QStringLiteral("View"));
    ViewTool1 = findChild<QAction*>(QStringLiteral("ViewTool1"));
    ViewTool2 = findChild<QAction*>(QStringLiteral("ViewTool2"));
    ViewTool3 = findChild<QAction*>(QStringLiteral("ViewTool3"));
}

void TFormMain::buildToolBars() {
    const std::vector<MainToolBar>& bars = MainToolBars();
    std::vector<QToolBar*> made;
    for (const MainToolBar& spec : bars) {
        auto* bar = new QToolBar(QString::fromUtf8(spec.caption), this);
        bar->setObjectName(QString::fromUtf8(spec.name));
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setMovable(true);
        bar->setFloatable(true);
        bar->setAllowedAreas(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        // Docking, floating or hiding a bar changes the height the window needs.
        connect(bar, &QToolBar::topLevelChanged, this, &TFormMain::fitHeight, Qt::QueuedConnection);
        connect(bar, &QToolBar::visibilityChanged, this, &TFormMain::fitHeight,
                Qt::QueuedConnection);
        made.push_back(bar);
    }
    ToolBar1 = made[0];
    ToolBar2 = made[1];
    ToolBar3 = made[2];

    for (const MainCommand& row : commands_) {
        if (row.toolBar == 0) continue;
        // row.toolBar, from 1 to 3, indexes both the specs and the bars made above.
        const MainToolBar& spec = bars[row.toolBar - 1];
        QToolBar* bar = made[row.toolBar - 1];
        const QString hint = QString::fromUtf8(row.hint);
        auto* action =
            new QAction(CommandGlyph(QString::fromUtf8(row.glyph), spec.glyphColor), hint, bar);
        action->setToolTip(hint);
        action->setEnabled(row.kind != RowKind::Feature || row.factory);
        bar->addAction(action);
        // The button widget gets the table's button name; the action itself stays unnamed.
        bar->widgetForAction(action)->setObjectName(QString::fromUtf8(row.button));
        // When buttonHandler is set it is called instead. ToolButton25Click, for example, calls
        // N8Click, so the button and the item open the same window.
        GuardedConnect(action, &QAction::triggered, this,
                       row.buttonHandler ? row.buttonHandler : row.handler);
    }
}

void TFormMain::fitHeight() {
    // At least one toolbar row stays, so a floating bar can be docked back.
    int height = layout()->sizeHint().height();
    // If the layout's hint is smaller, for example with every bar floating, the height is the menu
    // bar plus one toolbar row.
    height = qMax(height, MainMenu1->sizeHint().height() + ToolBar1->sizeHint().height());
    setFixedHeight(height);
}

QWidget* TFormMain::openFeature(const FeatureFactory& factory) {
    // The factory receives this window as owner; a null result means the command did its work
    // without a window.
    QWidget* window = factory(this);
    if (!window) return nullptr;
    // Kept so the destructor can delete it, in reverse order of opening.
    features_.emplace_back(window);
    window->show();
    return window;
}

QWidget* TFormMain::openCommand(const char* menuItem) {
    for (const MainCommand& row : commands_)
        if (row.kind == RowKind::Feature && std::strcmp(row.name, menuItem) == 0)
            return row.factory ? openFeature(row.factory) : nullptr;
    return nullptr;
}

void TFormMain::gsZSClick() {
    openCommand("gsZS");
}
void TFormMain::gsFSClick() {
    openCommand("gsFS");
}
void TFormMain::zbHDClick() {
    openCommand("zbHD");
}
void TFormMain::tqPtoPClick() {
    openCommand("tqPtoP");
}
void TFormMain::tqDtoPClick() {
    openCommand("tqDtoP");
}
void TFormMain::tqPtoDClick() {
    openCommand("tqPtoD");
}
void TFormMain::N8Click() {
    openCommand("N8");
}
void TFormMain::ToolButton25Click() {
    N8Click();
}
void TFormMain::N9Click() {
    openCommand("N9");
}
void TFormMain::PMZH1Click() {
    openCommand("PMZH1");
}
void TFormMain::PMZH2Click() {
    openCommand("PMZH2");
}
void TFormMain::BJFHClick() {
    openCommand("BJFH");
}
void TFormMain::DBFHClick() {
    openCommand("DBFH");
}
void TFormMain::WDXClick() {
    openCommand("WDX");
}
void TFormMain::ZDXClick() {
    openCommand("ZDX");
}
void TFormMain::ZBFHClick() {
    openCommand("ZBFH");
}
void TFormMain::N3Click() {
    openCommand("N3");
}
void TFormMain::ToolButton18Click() {
    N3Click();
}
void TFormMain::N4Click() {
    openCommand("N4");
}
void TFormMain::ToolButton19Click() {
    N4Click();
}
void TFormMain::FHGcClick() {
    // The table row is named "N10", not after this handler.
    openCommand("N10");
}
void TFormMain::zbZSFClick() {
    openCommand("zbZSF");
}
void TFormMain::jzbCLJSClick() {
    openCommand("jzbCLJS");
}
void TFormMain::N7Click() {
    openCommand("N7");
}
void TFormMain::getXYHClick() {
    openCommand("getXYH");
}
void TFormMain::bzBLClick() {
    openCommand("bzBL");
}
void TFormMain::bzXYClick() {
    // bzXY is an Action row with no window; the work runs directly.
    AnnotatePlaneCoordinatesInCad(this);
}
void TFormMain::N6Click() {
    openCommand("N6");
}

void TFormMain::ViewClick() {
    // A bar may have been closed by other means since the menu was last open.
    ViewTool1->setChecked(!ToolBar1->isHidden());
    ViewTool2->setChecked(!ToolBar2->isHidden());
    ViewTool3->setChecked(!ToolBar3->isHidden());
}

void TFormMain::toggleToolBar(QToolBar* bar, QAction* item) {
    // A hidden bar keeps its place, docked or floating, and shows there again.
    bar->setVisible(bar->isHidden());
    item->setChecked(!bar->isHidden());
}

void TFormMain::ViewTool1Click() {
    toggleToolBar(ToolBar1, ViewTool1);
}
void TFormMain::ViewTool2Click() {
    toggleToolBar(ToolBar2, ViewTool2);
}
void TFormMain::ViewTool3Click() {
    toggleToolBar(ToolBar3, ViewTool3);
}

void TFormMain::qmrHelpClick() {
    // Help.chm is expected in the executable's directory and is opened through urlOpener_.
    urlOpener_(QUrl::fromLocalFile(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Help.chm"))));
}

void TFormMain::qmrAboutClick() {
    // Destroyed when it closes, also when showing it fails.
    const auto box = std::make_unique<TAboutBox>(this);
    box->exec();
}
