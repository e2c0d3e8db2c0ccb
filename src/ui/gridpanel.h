#pragma once
// Building blocks of the point windows, so a window declares only its data:
// a group box holding a StringGrid and, under it, a toolbar of caption-only
// buttons. The window keeps the designer's names as its own public members.
//
//   // In TFormGSZS's constructor:
//   GroupBox1 = new PointGridPanel(
//       QStringLiteral("地理坐标(B,L)"),
//       {.name = "StringGrid1", .columns = {{"点号", 40}, {"纬度B(dms)", 100}, {"经度L(dms)",
//       100}}},
//       {.rows = kGaussRows, .reader = kGaussPointReader}, this);
//   GroupBox1->adopt("GroupBox2", {StringGrid1, ToolBar1, ToolButton1, ToolButton2,
//                                  ToolButton3, ToolButton4, ToolButton5});
//   GroupBox2 = new OutputGridPanel(
//       QStringLiteral("高斯平面坐标(x,y)"),
//       {.name = "StringGrid2", .columns = {{"点号", 40}, {"纵坐标x(m)", 100}, {"横坐标y(m)",
//       100}}}, kGaussPointWriter, this);
//   GroupBox2->adopt("GroupBox3", {StringGrid2, ToolBar2, ToolButton6, ToolButton7});
//   GroupBox2->setHandler(ToolButton6, [this] { ToolButton6Click(); });   // the conversion
//
// adopt() hands the panel's controls to the window's members of the designer's
// names and names the box; the toolbar is named by the panel (ToolBar1 under a
// row toolbar, ToolBar2 under an output grid, or the name the window gives).
// The row buttons keep the panel's own handlers: a window declares slots only
// for its own commands and for buttons whose handler it replaces (setHandler).
//
// PointGridPanel: the row toolbar " 追加 ", " 插入 ", "文件导入", " 删除 ", " 清空 "
// (captions from RowToolbar::rows, a RowCommandVariant; a command with an
// empty caption gets no button, its member stays nullptr). The buttons are
// named ToolButton<firstButton> .. ToolButton<firstButton + 4> in the order
// append, insert, import, delete, clear (ToolButton8 .. ToolButton12 for the
// common-point grid: firstButton = 8) and stand on the toolbar in `order`.
// They run the shared commands: GridRowCommands with the variant, and
// ImportPointFile with the reader; setOtherGrid() names the grid that " 清空 "
// also clears (variants with clearsOtherGrid). setHandler() replaces what a
// button does (for example a data-file import instead of a point file).
// OutputGridPanel: a read-only grid, "转换计算" (ToolButton6, the window sets
// its handler) and "数据另存" (ToolButton7: SavePointFile with the writer).
// Every handler runs inside Guarded: errors end in the error box. A panel's
// grid fills the box's width (StringGridSpec::fillWidth): the room a larger
// window gives goes to the columns.
#include "grid/pointfile.h"
#include "grid/rowcommands.h"
#include "ui/stringgrid.h"

#include <QGroupBox>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class QToolBar;
class QToolButton;

class GridPanel : public QGroupBox {
    Q_OBJECT
public:
    GridPanel(const QString& title, const StringGridSpec& grid, const QString& toolBarName,
              QWidget* parent = nullptr);

    StringGrid* const grid;
    QToolBar* const toolBar;

    // A caption-only button at the end of the toolbar.
    QToolButton* addButton(const QString& name, const QString& caption,
                           std::function<void()> handler = {});
    void setHandler(QToolButton* button, std::function<void()> handler);

protected:
    // Names the box and hands the grid and the toolbar to the window's members.
    void adoptFrame(const QString& boxName, StringGrid*& gridMember, QToolBar*& toolBarMember);

private:
    QHash<QToolButton*, std::function<void()>> handlers_;
};

enum class RowCommand { Append, Insert, Import, Delete, Clear };

struct RowToolbar {
    RowCommandVariant rows = {};
    PointFileReader reader = {}; // the window's (no columns: nothing to import)
    int firstButton = 1;         // ToolButton1 .. ToolButton5
    const char* toolBar = "ToolBar1";
    std::vector<RowCommand> order = {RowCommand::Append, RowCommand::Insert, RowCommand::Import,
                                     RowCommand::Delete, RowCommand::Clear};
};

class PointGridPanel : public GridPanel {
    Q_OBJECT
public:
    PointGridPanel(const QString& title, const StringGridSpec& grid, RowToolbar toolbar,
                   QWidget* parent = nullptr);

    QToolButton* appendButton = nullptr;
    QToolButton* insertButton = nullptr;
    QToolButton* importButton = nullptr;
    QToolButton* deleteButton = nullptr;
    QToolButton* clearButton = nullptr;

    // The window's members for the panel's controls (a command the variant
    // lacks leaves its member nullptr).
    struct Members {
        StringGrid*& grid;
        QToolBar*& toolBar;
        QToolButton*& append;
        QToolButton*& insert;
        QToolButton*& import;
        QToolButton*& remove;
        QToolButton*& clear;
    };
    void adopt(const QString& boxName, const Members& members);

    // The default handlers of the buttons.
    void append();
    void insert();
    void importFile();
    void remove();
    void clear();

    void setOtherGrid(StringGrid* other) { other_ = other; }
    // The variant and reader in use; a window may change them (hooks, column order).
    RowCommandVariant& rows() { return toolbar_.rows; }
    PointFileReader& reader() { return toolbar_.reader; }

private:
    RowToolbar toolbar_;
    StringGrid* other_ = nullptr;
};

class OutputGridPanel : public GridPanel {
    Q_OBJECT
public:
    OutputGridPanel(const QString& title, const StringGridSpec& grid, PointFileWriter writer,
                    QWidget* parent = nullptr, int firstButton = 6,
                    const QString& toolBarName = QStringLiteral("ToolBar2"));

    QToolButton* computeButton; // "转换计算"
    QToolButton* saveButton;    // "数据另存"

    struct Members {
        StringGrid*& grid;
        QToolBar*& toolBar;
        QToolButton*& compute;
        QToolButton*& save;
    };
    void adopt(const QString& boxName, const Members& members);

    void save();
    PointFileWriter& writer() { return writer_; }

private:
    PointFileWriter writer_;
};

// Windows with two grids side by side: on every resize the left box gets
// Round((outer window width - 13) / 2) pixels, halves to even; the right one
// fills the rest. Works for a box in a layout and for one in a QSplitter.
int LeftBoxWidth(int windowWidth);
void KeepLeftBoxHalfWidth(QWidget* window, QWidget* leftBox);
