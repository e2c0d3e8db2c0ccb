#pragma once
// The main window of Karbonel: the menu bar and three dockable toolbars of
// the command table (app/commands.h). It owns every feature window it opens;
// they live until it is destroyed, which destroys them newest first.
#include "app/commands.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QUrl;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(std::vector<MainCommand> commands = MainCommands());
    ~TFormMain() override;

    // Creates a feature window with this window as owner and shows it
    // modeless; returns it (nullptr when the factory made none).
    QWidget* openFeature(const FeatureFactory& factory);
    // Runs the feature command of a menu item as its handler does; returns
    // the window it opened (nullptr when the command is disabled or windowless).
    QWidget* openCommand(const char* menuItem);

    // How help is opened (tests replace the desktop's opener).
    using UrlOpener = std::function<void(const QUrl&)>;
    void setUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }

    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QToolBar* ToolBar3 = nullptr;
    QMenu* View = nullptr;
    QAction* ViewTool1 = nullptr;
    QAction* ViewTool2 = nullptr;
    QAction* ViewTool3 = nullptr;

public slots:
    void gsZSClick();
    void gsFSClick();
    void zbHDClick();
    void tqPtoPClick();
    void tqDtoPClick();
    void tqPtoDClick();
    void N8Click();
    void ToolButton25Click();
    void N9Click();
    void PMZH1Click();
    void PMZH2Click();
    void BJFHClick();
    void DBFHClick();
    void WDXClick();
    void ZDXClick();
    void ZBFHClick();
    void N3Click();
    void ToolButton18Click();
    void N4Click();
    void ToolButton19Click();
    void FHGcClick();
    void zbZSFClick();
    void jzbCLJSClick();
    void N7Click();
    void getXYHClick();
    void bzBLClick();
    void bzXYClick();
    void N6Click();
    void ViewClick();
    void ViewTool1Click();
    void ViewTool2Click();
    void ViewTool3Click();
    void qmrHelpClick();
    void qmrAboutClick();

private:
    void buildMenus();
    void buildToolBars();
    void toggleToolBar(QToolBar* bar, QAction* item);
    // Keeps the window exactly as high as the menu bar and the toolbars.
    void fitHeight();

    std::vector<MainCommand> commands_;
    std::vector<QPointer<QWidget>> features_; // in creation order
    UrlOpener urlOpener_;
};
