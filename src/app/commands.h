#pragma once
// The main window's menu bar and toolbars as data: one row per menu, submenu,
// separator and command, in menu order. A feature command opens the window
// its factory creates; while a command has no factory (its window is not
// built yet) it stays in the menu and the toolbar, disabled.
#include <functional>
#include <vector>

class QWidget;
class TFormMain;

// Creates a new feature window owned by owner (a QWidget with the Qt::Window
// flag). A command that runs without a window does its work and returns nullptr.
using FeatureFactory = std::function<QWidget*(QWidget* owner)>;

// The factory of a feature window class whose constructor takes the owner.
template <typename Form> QWidget* OpenWindow(QWidget* owner) {
    return new Form(owner);
}

enum class RowKind {
    Menu,    // a menu of the menu bar; handler runs when it opens
    Submenu, // a submenu of the current menu, up to SubmenuEnd
    SubmenuEnd,
    Separator,
    Feature, // opens a feature window; enabled when it has a factory
    Action,  // a command of the main window itself, always enabled
    Toggle,  // a checked item of the View menu
};

using MainHandler = void (TFormMain::*)();

struct MainCommand {
    RowKind kind;
    const char* name; // object name of the menu or item
    const char* caption;
    MainHandler handler;       // the item's (or menu's) handler
    int toolBar;               // 1..3: the toolbar with the command's button; 0: none
    const char* button;        // object name of the toolbar button
    const char* hint;          // the button's tooltip
    MainHandler buttonHandler; // the button's own handler; nullptr: the item's
    const char* glyph;         // symbol drawn on the button's 16×16 glyph
    FeatureFactory factory;    // Feature rows only
};

struct MainToolBar {
    const char* name;
    const char* caption;
    unsigned glyphColor; // 0xRRGGBB tile colour of its glyphs
};

// The menu bar and the commands, in menu order (toolbar buttons follow the
// same order within each toolbar).
std::vector<MainCommand> MainCommands();
// ToolBar1, ToolBar2, ToolBar3, side by side in this order.
const std::vector<MainToolBar>& MainToolBars();
