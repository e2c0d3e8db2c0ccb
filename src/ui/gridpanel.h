#pragma once
// Building blocks of the point windows, so a window declares only its data:
// a group box holding a StringGrid and, under it, a toolbar of caption-only
// buttons. The window keeps the designer's names as its own public members.
//
// Every grid's buttons are wired one way: a GridToolbar names the grid's
// row-command variant, what its import does, and the buttons in toolbar
// order, each a row command or one of the window's own (member, name,
// caption, handler). A PointGridPanel makes them on its toolbar; a window
// whose grid and toolbar sit in its own layout gives the same GridToolbar to
// GridButtons on them (the adjustment windows, the power-line table).
//
//   // In TFormPMZH2's constructor:
//   GroupBox1 = new PointGridPanel(
//       QStringLiteral("公共点坐标"), CommonPointSpec(),
//       {.rows = kPlaneSimilarityRows,
//        .import = kCommonPointReader,
//        .buttons = RowCommandsThen({
//            {ToolButton14, "ToolButton14", "保存公共点", [this] { ToolButton14Click(); }},
//            {ToolButton6, "ToolButton6", "解算四参数", [this] { ToolButton6Click(); }}})});
//   GroupBox1->adopt("GroupBox1", {StringGrid1, ToolBar1, ToolButton1, ToolButton2,
//                                  ToolButton3, ToolButton4, ToolButton5});
//   GroupBox4 = new OutputGridPanel(
//       QStringLiteral("新坐标(x,y)"), PointSpec("StringGrid3"),
//       {.writer = kPlaneSimilarityPointWriter, .compute = [this] { ToolButton7Click(); },
//        .firstButton = 7});
//   GroupBox4->adopt("GroupBox4", {StringGrid3, ToolBar2, ToolButton7, ToolButton8});
//
//   // In AdjustmentForm's constructor: its own import, buttons between the row commands.
//   new GridButtons(StringGrid1, ToolBar1,
//                   {.rows = *kind.rowCommands,
//                    .import = [this] { ToolButton3Click(); }, // the data file
//                    .buttons = {{ToolButton1, "ToolButton1", RowCommand::Append}, ...,
//                                {ToolButton7, "ToolButton7", "数据另存",
//                                 [this] { ToolButton7Click(); }}, ...}});
//
// The row commands run the shared commands: GridRowCommands with the
// variant, and ImportPointFile with the reader or the window's import. A
// command whose caption the variant leaves empty gets no button (its member
// stays nullptr). adopt() hands the panel's controls to the window's members
// of the designer's names and names the box; the toolbar is named by the
// panel (ToolBar1 under a row toolbar, ToolBar2 under an output grid, or the
// name the window gives). A window declares slots only for its own commands.
//
// PointGridPanel: the row toolbar " 追加 ", " 插入 ", "文件导入", " 删除 ", " 清空 "
// (captions from the variant), named ToolButton<firstButton> ..
// ToolButton<firstButton + 4> in the order append, insert, import, delete,
// clear (ToolButton8 .. ToolButton12 for the common-point grid: firstButton =
// 8) unless a row names its button; setOtherGrid() names the grid that
// " 清空 " also clears (variants with clearsOtherGrid).
// OutputGridPanel: a read-only grid, "转换计算" (ToolButton6, the window's
// handler), "数据另存" (ToolButton7: SavePointFile with the writer), then the
// window's own buttons.
// Every handler runs inside Guarded: errors end in the error box. A panel's
// grid fills the box's width (StringGridSpec::fillWidth): the room a larger
// window gives goes to the columns.
#include "grid/pointfile.h"
#include "grid/rowcommands.h"
#include "ui/stringgrid.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QToolBar;
class QToolButton;

enum class RowCommand { Append, Insert, Import, Delete, Clear };

// What "文件导入" does: the open dialog and the point file read by the reader
// (a reader without columns imports nothing), or the window's own import of a
// file of another kind.
using GridImport = std::variant<PointFileReader, std::function<void()>>;

// One button of a grid, in toolbar order.
struct GridButton {
    // A row command, named by the toolbar's rule (PointGridPanel).
    GridButton(RowCommand rowCommand) : command(rowCommand) {}
    // A row command the window names and keeps.
    template <typename Button>
    GridButton(Button*& member, const QString& buttonName, RowCommand rowCommand)
        : command(rowCommand), name(buttonName), keep(Keeper(member)) {}
    // One of the window's own commands.
    template <typename Button>
    GridButton(Button*& member, const QString& buttonName, const QString& buttonCaption,
               std::function<void()> buttonHandler)
        : name(buttonName), caption(buttonCaption), handler(std::move(buttonHandler)),
          keep(Keeper(member)) {}

    std::optional<RowCommand> command;
    QString name;    // empty: the toolbar's rule
    QString caption; // a row command's is the variant's
    std::function<void()> handler;
    std::function<void(QAbstractButton*)> keep; // hands the button to the window's member

private:
    template <typename Button>
    static std::function<void(QAbstractButton*)> Keeper(Button*& member) {
        return [&member](QAbstractButton* button) { member = qobject_cast<Button*>(button); };
    }
};

// The toolbar of most grids: the row commands in the order append, insert,
// import, delete, clear, then the window's own buttons.
std::vector<GridButton> RowCommandsThen(std::vector<GridButton> own = {});

// What a grid's buttons do, and the order they stand in.
struct GridToolbar {
    RowCommandVariant rows = {};
    GridImport import = PointFileReader{};
    int firstButton = 1; // a row command without a name: ToolButton<firstButton + its index>
    const char* toolBar = "ToolBar1"; // a PointGridPanel's toolbar
    std::vector<GridButton> buttons = RowCommandsThen();
};

// The buttons of a GridToolbar, made in its order and run on the grid: tool
// buttons at the end of `bar` when it is a QToolBar, otherwise push buttons
// on `bar` that the window lays out.
class GridButtons : public QObject {
    Q_OBJECT
public:
    GridButtons(StringGrid* grid, QWidget* bar, GridToolbar toolbar);

    // The button of a row command; nullptr when there is none.
    QAbstractButton* button(RowCommand command) const {
        return commandButtons_[static_cast<std::size_t>(command)];
    }
    // The grid that " 清空 " also clears (variants with clearsOtherGrid).
    void setOtherGrid(StringGrid* other) { other_ = other; }

private:
    void run(RowCommand command);

    StringGrid* grid_;
    GridToolbar toolbar_;
    StringGrid* other_ = nullptr;
    std::array<QAbstractButton*, 5> commandButtons_{};
};

class GridPanel : public QGroupBox {
    Q_OBJECT
public:
    GridPanel(const QString& title, const StringGridSpec& grid, const QString& toolBarName,
              QWidget* parent = nullptr);

    StringGrid* const grid;
    QToolBar* const toolBar;

protected:
    // Names the box and hands the grid and the toolbar to the window's members.
    void adoptFrame(const QString& boxName, StringGrid*& gridMember, QToolBar*& toolBarMember);
};

class PointGridPanel : public GridPanel {
    Q_OBJECT
public:
    PointGridPanel(const QString& title, const StringGridSpec& grid, GridToolbar toolbar,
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

    void setOtherGrid(StringGrid* other) { buttons_->setOtherGrid(other); }

private:
    GridButtons* buttons_;
};

struct OutputToolbar {
    PointFileWriter writer = {};
    std::function<void()> compute = {}; // "转换计算"
    int firstButton = 6;                // "转换计算"; "数据另存" is the next
    const char* toolBar = "ToolBar2";
    std::vector<GridButton> buttons = {}; // the window's own, after "数据另存"
};

class OutputGridPanel : public GridPanel {
    Q_OBJECT
public:
    OutputGridPanel(const QString& title, const StringGridSpec& grid, OutputToolbar toolbar,
                    QWidget* parent = nullptr);

    QToolButton* computeButton = nullptr; // "转换计算"
    QToolButton* saveButton = nullptr;    // "数据另存"

    struct Members {
        StringGrid*& grid;
        QToolBar*& toolBar;
        QToolButton*& compute;
        QToolButton*& save;
    };
    void adopt(const QString& boxName, const Members& members);

private:
    void save();

    PointFileWriter writer_;
};

// Windows with two grids side by side: on every resize the left box gets
// Round((outer window width - 13) / 2) pixels, halves to even; the right one
// fills the rest. Works for a box in a layout and for one in a QSplitter.
int LeftBoxWidth(int windowWidth);
void KeepLeftBoxHalfWidth(QWidget* window, QWidget* leftBox);
