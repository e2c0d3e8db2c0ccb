/*
 * TFormMain reads the MainCommands table from top to bottom. A Menu row starts a new menu on the
 * menu bar, a Submenu row nests items until SubmenuEnd, and Feature, Action and Toggle rows become
 * items of the current menu. A row with toolBar 1 to 3 also gets a button on that bar. The button
 * shows the row's glyph on the bar's colour and calls buttonHandler if one is set, otherwise the
 * item's handler. Feature handlers look their row up by name, so a row's name must match the
 * string its handler passes. Every Feature row here has an OpenWindow factory.
 */
#include "app/commands.h"

#include "adjustment/forms/adjustmentform.h"
#include "app/mainwindow.h"
#include "conversion/forms/betweenellipsoid.h"
#include "conversion/forms/compensationform.h"
#include "conversion/forms/gaussforms.h"
#include "conversion/forms/planesimilarity.h"
#include "conversion/forms/twopoint.h"
#include "tools/forms/cadannotationform.h"
#include "tools/forms/cadpointform.h"
#include "tools/forms/coordinateproblem.h"
#include "tools/forms/mapsheetform.h"
#include "tools/forms/polarsurvey.h"
#include "tools/forms/powerline.h"

// Feature windows: include a window's header here and put OpenWindow<TFormXxx>
// in the last column of its row; that enables its menu item and button.

std::vector<MainCommand> MainCommands() {
    using enum RowKind;
    using M = TFormMain;
    // clang-format off
    return {
    // kind      name       caption               handler            bar button          hint                 button handler        glyph factory
    {Menu,       "TQJZ",    "椭球坐标转换",       nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Feature,    "gsZS",    "高斯投影正算",       &M::gsZSClick,     1, "ToolButton12",  "高斯投影正算",      nullptr,              "正",  OpenWindow<TFormGSZS>},
    {Feature,    "gsFS",    "高斯投影反算",       &M::gsFSClick,     1, "ToolButton13",  "高斯投影反算",      nullptr,              "反",  OpenWindow<TFormGSFS>},
    {Feature,    "zbHD",    "坐标换带",           &M::zbHDClick,     1, "ToolButton14",  "坐标换带",          nullptr,              "带",  OpenWindow<TFormZBHD>},
    {Submenu,    "tqZH",    "椭球间转换",         nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Feature,    "tqPtoP",  "平面->平面",         &M::tqPtoPClick,   1, "ToolButton15",  "椭球间平面坐标转换", nullptr,             "PP",  OpenWindow<TFormTQZH>},
    {Feature,    "tqDtoP",  "大地->平面",         &M::tqDtoPClick,   1, "ToolButton9",   "椭球间大地转平面",  nullptr,              "DP",  OpenWindow<TFormTQdTOp>},
    {Feature,    "tqPtoD",  "平面->大地",         &M::tqPtoDClick,   1, "ToolButton23",  "椭球间平面转大地",  nullptr,              "PD",  OpenWindow<TFormTQpTOd>},
    {Feature,    "N8",      "大地->大地",         &M::N8Click,       1, "ToolButton25",  "椭球间大地坐标转换", &M::ToolButton25Click, "DD",  OpenWindow<TFormTQdTOd>},
    {SubmenuEnd, nullptr,   nullptr,              nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Feature,    "N9",      "抵偿高程面坐标转换", &M::N9Click,       1, "ToolButton24",  "高程抵偿面坐标计算", nullptr,             "抵",  OpenWindow<TFormGCDC>},
    {Menu,       "PMZB",    "平面坐标转换",       nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Feature,    "PMZH1",   "二公共点简易转换",   &M::PMZH1Click,    1, "ToolButton16",  "二公共点简易转换",  nullptr,              "二",  OpenWindow<TFormPMZH>},
    {Feature,    "PMZH2",   "多公共点相似变换",   &M::PMZH2Click,    1, "ToolButton17",  "多公共点相似变换",  nullptr,              "多",  OpenWindow<TFormPMZH2>},
    {Menu,       "DXJS",    "平差计算",           nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Feature,    "BJFH",    "附合导线",           &M::BJFHClick,     2, "ToolButton1",   "附合导线",          nullptr,              "附",  OpenWindow<TFormBJFH>},
    {Feature,    "DBFH",    "单边附合导线",       &M::DBFHClick,     2, "ToolButton3",   "单边附合导线",      nullptr,              "单",  OpenWindow<TFormDBFH>},
    {Feature,    "WDX",     "无定向导线",         &M::WDXClick,      2, "ToolButton4",   "无定向导线",        nullptr,              "无",  OpenWindow<TFormWDX>},
    {Feature,    "ZDX",     "支导线",             &M::ZDXClick,      2, "ToolButton5",   "支导线",            nullptr,              "支",  OpenWindow<TFormZDX>},
    {Separator,  nullptr,   nullptr,              nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Feature,    "ZBFH",    "坐标附合导线",       &M::ZBFHClick,     2, "ToolButton2",   "坐标附合导线",      nullptr,              "ZF",  OpenWindow<TFormZBFH>},
    {Feature,    "N3",      "坐标单边附合导线",   &M::N3Click,       2, "ToolButton18",  "坐标单边附合导线",  &M::ToolButton18Click, "ZD", OpenWindow<TFormZBFH1>},
    {Feature,    "N4",      "坐标无定向导线",     &M::N4Click,       2, "ToolButton19",  "坐标无定向导线",    &M::ToolButton19Click, "ZW", OpenWindow<TFormZBwdx>},
    {Separator,  nullptr,   nullptr,              nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Feature,    "N10",     "附合高程路线",       &M::FHGcClick,     2, "ToolButton6",   "高程路线",          nullptr,              "高",  OpenWindow<TFormGCFH>},
    {Menu,       "Tools",   "工具",               nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Feature,    "zbZSF",   "坐标正反算",         &M::zbZSFClick,    3, "ToolButton10",  "坐标正反算",        nullptr,              "算",  OpenWindow<TFormZBZFS>},
    {Feature,    "jzbCLJS", "极坐标测量计算",     &M::jzbCLJSClick,  3, "ToolButton11",  "极坐标测量计算",    nullptr,              "极",  OpenWindow<TFormJZBCL>},
    {Feature,    "N7",      "图幅号计算",         &M::N7Click,       0, nullptr,         nullptr,             nullptr,              nullptr, OpenWindow<TFormTFH>},
    {Separator,  nullptr,   nullptr,              nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Feature,    "getXYH",  "CAD取点坐标",        &M::getXYHClick,   3, "ToolButton21",  "CAD取点坐标",       nullptr,              "取",  OpenWindow<TFormCADpoint>},
    {Feature,    "bzBL",    "CAD标注地理坐标",    &M::bzBLClick,     3, "ToolButton7",   "CAD标注地理坐标",   nullptr,              "BL",  OpenWindow<TFormBZBL>},
    {Action,     "bzXY",    "CAD标注平面坐标",    &M::bzXYClick,     3, "ToolButton20",  "CAD标注平面坐标",   nullptr,              "XY",  nullptr},
    {Separator,  nullptr,   nullptr,              nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Feature,    "N6",      "电力线平断表",       &M::N6Click,       3, "ToolButton22",  "电力线平纵断面",    nullptr,              "电",  OpenWindow<TFormDLXPDB>},
    {Menu,       "View",    "显示",               &M::ViewClick,     0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Toggle,     "ViewTool1", "坐标转换工具条",   &M::ViewTool1Click, 0, nullptr,        nullptr,             nullptr,              nullptr, nullptr},
    {Toggle,     "ViewTool2", "平差计算工具条",   &M::ViewTool2Click, 0, nullptr,        nullptr,             nullptr,              nullptr, nullptr},
    {Toggle,     "ViewTool3", "常用工具条",       &M::ViewTool3Click, 0, nullptr,        nullptr,             nullptr,              nullptr, nullptr},
    {Menu,       "Help",    "帮助",               nullptr,           0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Action,     "qmrHelp", "系统帮助",           &M::qmrHelpClick,  0, nullptr,         nullptr,             nullptr,              nullptr, nullptr},
    {Action,     "qmrAbout", "关于...",           &M::qmrAboutClick, 3, "ToolButton8",   "软件版本信息",      nullptr,              "i",   nullptr},
    };
    // clang-format on
}

// Rows refer to a bar by position: a toolBar value of k means entry k − 1 of this list. Reordering
// these entries therefore moves whole groups of buttons to other bars. TFormMain takes entries 0
// to 2 by index for ToolBar1 to ToolBar3, so the list needs at least three bars.
const std::vector<MainToolBar>& MainToolBars() {
    // Built once, on the first call, and returned by reference. Each colour is 0xRRGGBB and is
    // passed to QColor::fromRgb for the glyph tiles. For example, 0x2f6fb5 gives red 0x2f, green
    // 0x6f, blue 0xb5, the same blue as the disc in ProgramPicture.
    static const std::vector<MainToolBar> bars = {
        {"ToolBar1", "坐标转换", 0x2f6fb5},
        {"ToolBar2", "导线计算", 0x2e8b57},
        {"ToolBar3", "常用小工具", 0xc0752a},
    };
    return bars;
}
