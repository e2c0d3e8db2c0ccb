// Every window the main window opens, and every control its description
// names, can be found by its designer name (objectName): the window by its
// class name, the controls by theirs.
#include "window_test.h"

#include "app/aboutbox.h"
#include "app/commands.h"
#include "app/mainwindow.h"

#include <QAction>
#include <QMenu>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Names = std::vector<const char*>;

// names is taken by value, so the copy is extended and returned and the shared lists never change.
// For example, With(kClosingLabels, {"LabFB", "LabVB"}) gives seven names, with the five closing
// labels first.
Names With(Names names, const Names& more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// Used as it stands by TFormGSZS and TFormGSFS, and extended by TFormZBHD with a second pair of
// group boxes and edits.
const Names kGaussNames = {"GroupBox1",   "ComboBox1",   "EditA",       "EditB",
                           "EditLL",      "EditYY",      "GroupBox2",   "StringGrid1",
                           "ToolBar1",    "ToolButton1", "ToolButton2", "ToolButton3",
                           "ToolButton4", "ToolButton5", "GroupBox3",   "StringGrid2",
                           "ToolBar2",    "ToolButton6", "ToolButton7"};

// The base list shared by the four TFormTQ windows. TFormTQdTOd uses it unchanged, and each of the
// others appends only the edits it adds.
const Names kBetweenEllipsoidNames = {
    "GroupBox1",    "GroupBox2",    "GroupBox3",    "GroupBox4",    "GroupBox5",    "GroupBox6",
    "ComboBox1",    "ComboBox2",    "EditA1",       "EditB1",       "EditA2",       "EditB2",
    "EditLL1",      "EditDh1",      "EditDh2",      "EditDX",       "EditDY",       "EditDZ",
    "EditWX",       "EditWY",       "EditWZ",       "EditK",        "StringGrid1",  "StringGrid2",
    "StringGrid3",  "ToolBar1",     "ToolBar2",     "ToolBar3",     "ToolBar4",     "ToolButton1",
    "ToolButton2",  "ToolButton3",  "ToolButton4",  "ToolButton5",  "ToolButton6",  "ToolButton7",
    "ToolButton8",  "ToolButton9",  "ToolButton10", "ToolButton11", "ToolButton12", "ToolButton13",
    "ToolButton14", "ToolButton15", "ToolButton16"};

// The base list shared by the windows from TFormBJFH to TFormGCFH. TFormZDX uses it alone, and the
// rest append label sets.
const Names kAdjustmentNames = {
    "GroupBox1",   "EditGC",      "EditDJ",       "EditJS",      "EditJH",      "EditRQ",
    "StringGrid1", "Panel2",      "ProgressBar1", "ToolBar1",    "ToolButton1", "ToolButton2",
    "ToolButton3", "ToolButton4", "ToolButton5",  "ToolButton6", "ToolButton7", "ToolButton8"};
const Names kClosingLabels = {"Panel1", "LabFx", "LabFy", "LabFs", "LabK"};
// This must stay below kClosingLabels. Namespace-scope objects in one file are initialised in
// order, so copying a list defined later would copy an empty vector.
const Names kTraverseLabels = With(kClosingLabels, {"LabFB", "LabVB"});

// The controls each window's description names, by the window's class.
const std::map<std::string, Names>& NamedControls() {
    // A function-local static is built on the first call, after all the namespace-scope lists it
    // copies, and every later call returns the same map. Each key must equal the window's
    // metaObject()->className() exactly.
    static const std::map<std::string, Names> controls = {
        {"TFormGSZS", kGaussNames},
        {"TFormGSFS", kGaussNames},
        {"TFormZBHD", With(kGaussNames, {"GroupBox4", "GroupBox5", "EditLL2", "EditYY2"})},
        {"TFormTQZH", With(kBetweenEllipsoidNames, {"EditLL2", "EditYY1", "EditYY2"})},
        {"TFormTQdTOp", With(kBetweenEllipsoidNames, {"EditYY2"})},
        {"TFormTQpTOd", With(kBetweenEllipsoidNames, {"EditYY1"})},
        {"TFormTQdTOd", kBetweenEllipsoidNames},
        {"TFormGCDC",
         {"Panel1",      "Splitter1",   "GroupBox1",   "GroupBox2",   "GroupBox3",   "GroupBox4",
          "GroupBox5",   "GroupBox6",   "ComboBox1",   "EditA1",      "EditB1",      "EditYY1",
          "EditXm",      "EditYm",      "EditHm",      "EditDh",      "EditDs",      "EditHd",
          "EditA2",      "EditB2",      "Button1",     "Button2",     "StringGrid1", "StringGrid2",
          "ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton5", "ToolButton6",
          "ToolButton7"}},
        {"TFormPMZH",
         {"EditUo",      "EditVo",      "EditXo",      "EditYo",      "EditUt",      "EditVt",
          "EditXt",      "EditYt",      "EditZo",      "EditHo",      "Button4",     "Button5",
          "Button6",     "GroupBox2",   "EditDX",      "EditDY",      "EditT",       "EditK",
          "EditDH",      "StringGrid1", "StringGrid2", "ToolBar1",    "ToolBar2",    "ToolButton1",
          "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton5", "ToolButton6", "ToolButton7",
          "ToolButton8", "RadioGroup1", "Splitter1",   "Splitter2",   "Splitter3"}},
        {"TFormPMZH2",
         {"GroupBox1",    "GroupBox2",    "GroupBox3",    "GroupBox4",    "EditA",
          "EditB",        "EditC",        "EditD",        "EditDH",       "StringGrid1",
          "StringGrid2",  "StringGrid3",  "ToolBar1",     "ToolBar2",     "ToolBar3",
          "ToolBar4",     "ToolButton1",  "ToolButton2",  "ToolButton3",  "ToolButton4",
          "ToolButton5",  "ToolButton6",  "ToolButton7",  "ToolButton8",  "ToolButton9",
          "ToolButton10", "ToolButton11", "ToolButton12", "ToolButton13", "ToolButton14",
          "ToolButton15", "ToolButton16", "Splitter1",    "Splitter2",    "Splitter3"}},
        {"TFormBJFH", With(kAdjustmentNames, kTraverseLabels)},
        {"TFormDBFH", With(kAdjustmentNames, kClosingLabels)},
        {"TFormZDX", kAdjustmentNames},
        {"TFormWDX", With(kAdjustmentNames, kClosingLabels)},
        {"TFormZBFH", With(kAdjustmentNames, With(kTraverseLabels, {"LabFh", "LabES"}))},
        {"TFormZBFH1", With(kAdjustmentNames, With(kClosingLabels, {"LabFh", "LabES"}))},
        {"TFormZBwdx", With(kAdjustmentNames, With(kClosingLabels, {"LabFh", "LabES"}))},
        {"TFormGCFH", With(kAdjustmentNames, {"Panel1", "LabFh", "LabL"})},
        {"TFormZBZFS",
         {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "RadioButton1", "RadioButton2",
          "Button1"}},
        {"TFormJZBCL",
         {"ComboBox1",   "ComboBox2",   "ComboBox3",   "Edit1",       "Edit2",       "Edit3",
          "Edit4",       "Edit5",       "Edit6",       "Edit7",       "Edit8",       "StringGrid1",
          "ToolBar1",    "ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton5",
          "ToolButton6", "ToolButton7", "ToolButton8"}},
        {"TFormDLXPDB",
         {"StringGrid1", "ToolBar1", "ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4",
          "ToolButton5", "ToolButton6", "ToolButton7", "ToolButton8", "ToolButton9", "ToolButton10",
          "ToolButton11", "StatusBar1"}},
        {"TFormCADpoint",
         {"StringGrid1", "Button8", "Button5", "Button6", "Button4", "Button1", "Button2"}},
        {"TFormTFH",
         {"GroupBox1",    "Edit1",     "Edit2",   "Edit3",   "Edit4",        "Edit5",
          "Edit6",        "Edit7",     "Edit8",   "Edit9",   "RadioButton1", "RadioButton2",
          "PageControl1", "TabSheet1", "EditE",   "EditN",   "Button4",      "TabSheet2",
          "EditX",        "EditY",     "Button2", "Button1", "ComboBox1",    "EditA",
          "EditB",        "ComboBox2", "EditXX",  "EditYY",  "TabSheet3",    "RadioButton3",
          "RadioButton4", "EditT",     "Button3"}},
        {"TFormBZBL",
         {"GroupBox1", "ComboBox1", "EditA", "EditB", "ComboBox2", "EditXX", "EditYY", "GroupBox2",
          "EditTxtH", "SpinEdit1", "CheckBox1", "CheckBox2", "EditCR", "Button1", "Button2"}},
    };
    // Callers compare find() against end() of this same object, which is valid only because a
    // reference to the one static map is returned.
    return controls;
}

} // namespace

// The fixture adds nothing; all setup comes from WindowTest.
class ObjectNameTest : public WindowTest {};

TEST_F(ObjectNameTest, EveryWindowAndItsNamedControlsCanBeFound) {
    TFormMain main;
    // Counts the commands whose window opened. The final check uses it to show that the loop
    // actually covered at least as many windows as the map lists.
    int opened = 0;
    for (const MainCommand& row : MainCommands()) {
        // Rows of any other kind, or rows with no factory, open no window and are not counted.
        if (row.kind != RowKind::Feature || !row.factory) continue;
        // Adds the command name to every failure reported in this iteration.
        SCOPED_TRACE(row.name);
        QWidget* window = main.openCommand(row.name);
        // ASSERT returns from the whole test, so the first command that opens nothing stops the
        // checks on every later window.
        ASSERT_NE(window, nullptr);
        ++opened;
        const std::string className = window->metaObject()->className();
        // For example, a TFormGSZS window must also be named "TFormGSZS".
        EXPECT_EQ(window->objectName().toStdString(), className);
        const auto named = NamedControls().find(className);
        // A class missing from the map stops the test at once instead of being skipped quietly.
        ASSERT_NE(named, NamedControls().end()) << className << " lists no named controls";
        // findChild searches all descendants, so a control inside a group box or toolbar is found.
        // Only the name is checked, not the type, and EXPECT lets every missing name be reported.
        for (const char* name : named->second)
            EXPECT_NE(window->findChild<QObject*>(QString::fromUtf8(name)), nullptr)
                << className << " has no " << name;
        // Closed before the next command opens its window.
        window->close();
    }
    // This is a lower bound only. Commands whose windows share a class each count, so passing it
    // does not prove that every key was opened.
    EXPECT_GE(opened, static_cast<int>(NamedControls().size()));
}

TEST_F(ObjectNameTest, MainWindowItsMenusToolbarsAndAboutBox) {
    TFormMain main;
    EXPECT_EQ(main.objectName(), "TFormMain");
    for (const MainCommand& row : MainCommands()) {
        // Each command row gives its own name and its button's name. A null entry, such as a row
        // without a button, is skipped.
        for (const char* name : {row.name, row.button}) {
            if (!name) continue;
            EXPECT_NE(main.findChild<QObject*>(name), nullptr) << name;
        }
    }
    // These names belong to no command row, so they are listed separately.
    for (const char* name : {"MainMenu1", "ToolBar1", "ToolBar2", "ToolBar3", "View", "ViewTool1",
                             "ViewTool2", "ViewTool3", "qmrHelp", "qmrAbout"})
        EXPECT_NE(main.findChild<QObject*>(name), nullptr) << name;

    // Declared after main, so it is destroyed first and leaves main's children before main deletes
    // them.
    TAboutBox about(&main);
    EXPECT_EQ(about.objectName(), "TAboutBox");
    // The about box's own controls, looked up among its descendants.
    for (const char* name : {"ProgramIcon", "ProductName", "FileVersion", "Label5"})
        EXPECT_NE(about.findChild<QObject*>(name), nullptr) << name;
}
