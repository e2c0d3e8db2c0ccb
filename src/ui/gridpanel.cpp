/*
 * Builds the grid panels of the feature windows: a group box holding a StringGrid above a toolbar,
 * whose buttons are made by GridButtons. GridButtons sends the five row commands to run and every
 * other click to its own handler, each inside Guarded. PointGridPanel adds the row-command
 * buttons; OutputGridPanel adds a read-only grid with compute and save buttons. adopt hands the
 * widgets to a window's member pointers. KeepLeftBoxHalfWidth holds a box near half the window
 * width by watching its container's resizes.
 */
#include "ui/gridpanel.h"

#include "ui/controls.h"
#include "ui/errorwrapper.h"
#include "ui/filedialogs.h"

#include <QEvent>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- GridButtons

std::vector<GridButton> RowCommandsThen(std::vector<GridButton> own) {
    // The row commands come first in RowCommand order, which the constructor's caption table and
    // PointGridPanel's member table index by.
    std::vector<GridButton> buttons{RowCommand::Append, RowCommand::Insert, RowCommand::Import,
                                    RowCommand::Delete, RowCommand::Clear};
    buttons.insert(buttons.end(), own.begin(), own.end());
    return buttons;
}

// The bar is the QObject parent, so this object and its click connections live as long as the
// toolbar.
GridButtons::GridButtons(StringGrid* grid, QWidget* bar, GridToolbar toolbar)
    : QObject(bar), grid_(grid), toolbar_(std::move(toolbar)) {
    const RowCommandCaptions& captions = toolbar_.rows.captions;
    const char* const commandCaptions[] = {captions.append, captions.insert, captions.import,
                                           captions.remove, captions.clear};
    auto* toolBar = qobject_cast<QToolBar*>(bar);
    for (const GridButton& row : toolbar_.buttons) {
        QString caption = row.caption;
        QString name = row.name;
        if (row.command) {
            const int index = static_cast<int>(*row.command);
            const char* commandCaption = commandCaptions[index];
            // A command whose caption is null or empty gets no button at all.
            if (!commandCaption || !*commandCaption) continue;
            caption = QString::fromUtf8(commandCaption);
            if (name.isEmpty())
                name = QStringLiteral("ToolButton%1").arg(toolbar_.firstButton + index);
        }
        QAbstractButton* button =
            toolBar ? static_cast<QAbstractButton*>(NewToolButton(toolBar, name, caption))
                    : NewButton(bar, name, caption);
        if (row.command) commandButtons_[static_cast<std::size_t>(*row.command)] = button;
        if (row.keep) row.keep(button);
        std::function<void()> handler = row.handler;
        // A command button always runs run(command), and any handler given with it is dropped.
        if (row.command) handler = [this, command = *row.command] { run(command); };
        connect(button, &QAbstractButton::clicked, this, [button, handler] {
            // The button's window is the parent of the error box; a button without a handler does
            // nothing when clicked.
            if (handler) Guarded(button->window(), handler);
        });
    }
}

void GridButtons::run(RowCommand command) {
    Grid& grid = grid_->grid();
    const RowCommandVariant& rows = toolbar_.rows;
    switch (command) {
    case RowCommand::Append:
        GridRowCommands::Append(grid, rows);
        break;
    case RowCommand::Insert:
        GridRowCommands::Insert(grid, rows);
        break;
    case RowCommand::Import:
        // Import either calls the toolbar's own function or reads a point file through the
        // PointFileReader held in import.
        if (const auto* own = std::get_if<std::function<void()>>(&toolbar_.import))
            (*own)();
        else
            ImportPointFile(grid_->window(), grid, std::get<PointFileReader>(toolbar_.import));
        break;
    case RowCommand::Delete:
        GridRowCommands::Delete(grid, rows);
        break;
    case RowCommand::Clear:
        // Clear also gets the other grid when other_ is non-null, otherwise nullptr.
        GridRowCommands::Clear(grid, rows, other_ ? &other_->grid() : nullptr);
        break;
    }
}

// ---------------------------------------------------------------- GridPanel

namespace {
// The grid description with one of its switches on.
StringGridSpec With(StringGridSpec spec, bool StringGridSpec::*setting) {
    // spec is a copy, so the caller's description stays unchanged.
    spec.*setting = true;
    return spec;
}
} // namespace

// The grid of a panel takes the room its box gets.
GridPanel::GridPanel(const QString& title, const StringGridSpec& gridSpec,
                     const QString& toolBarName, QWidget* parent)
    : QGroupBox(title, parent),
      grid(new StringGrid(With(gridSpec, &StringGridSpec::fillWidth), this)),
      toolBar(NewToolBar(this, toolBarName)) {
    auto* layout = new QVBoxLayout(this);
    // Margins of 2 pixels and no spacing; the toolbar sits below the grid.
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(grid);
    layout->addWidget(toolBar);
}

void GridPanel::adoptFrame(const QString& boxName, StringGrid*& gridMember,
                           QToolBar*& toolBarMember) {
    // Names the box and writes the grid and toolbar pointers into the caller's members, so a
    // window can keep using its own field names.
    setObjectName(boxName);
    gridMember = grid;
    toolBarMember = toolBar;
}

// ---------------------------------------------------------------- PointGridPanel

PointGridPanel::PointGridPanel(const QString& title, const StringGridSpec& gridSpec,
                               GridToolbar toolbar, QWidget* parent)
    : GridPanel(title, gridSpec, QString::fromUtf8(toolbar.toolBar), parent),
      buttons_(new GridButtons(grid, toolBar, std::move(toolbar))) {
    QToolButton** const members[] = {&appendButton, &insertButton, &importButton, &deleteButton,
                                     &clearButton};
    // Casting i to RowCommand relies on the commands being numbered 0 to 4 in the order of
    // members; qobject_cast gives null when a button is not a QToolButton.
    for (std::size_t i = 0; i < std::size(members); ++i)
        *members[i] = qobject_cast<QToolButton*>(buttons_->button(static_cast<RowCommand>(i)));
}

void PointGridPanel::adopt(const QString& boxName, const Members& members) {
    adoptFrame(boxName, members.grid, members.toolBar);
    members.append = appendButton;
    members.insert = insertButton;
    members.import = importButton;
    members.remove = deleteButton;
    members.clear = clearButton;
}

// ---------------------------------------------------------------- OutputGridPanel

OutputGridPanel::OutputGridPanel(const QString& title, const StringGridSpec& gridSpec,
                                 OutputToolbar toolbar, QWidget* parent)
    : GridPanel(title, With(gridSpec, &StringGridSpec::readOnly),
                QString::fromUtf8(toolbar.toolBar), parent),
      writer_(std::move(toolbar.writer)) {
    // Compute and save are named from firstButton: 7 gives ToolButton7 and ToolButton8. They come
    // before any extra buttons.
    std::vector<GridButton> buttons{
        {computeButton, QStringLiteral("ToolButton%1").arg(toolbar.firstButton),
         QStringLiteral("转换计算"), std::move(toolbar.compute)},
        {saveButton, QStringLiteral("ToolButton%1").arg(toolbar.firstButton + 1),
         QStringLiteral("数据另存"), [this] { save(); }}};
    buttons.insert(buttons.end(), toolbar.buttons.begin(), toolbar.buttons.end());
    // No row commands here, so every button runs its own handler; the toolbar owns this object
    // through its QObject parent.
    new GridButtons(grid, toolBar, {.buttons = std::move(buttons)});
}

void OutputGridPanel::adopt(const QString& boxName, const Members& members) {
    adoptFrame(boxName, members.grid, members.toolBar);
    members.compute = computeButton;
    members.save = saveButton;
}

void OutputGridPanel::save() {
    // Uses the default dialog kSaveDataFile and the writer taken from the toolbar description.
    SavePointFile(window(), grid->grid(), writer_);
}

// ---------------------------------------------------------------- resize rule

int LeftBoxWidth(int windowWidth) {
    // lrint rounds halves to even in the default rounding mode.
    return std::max(0, static_cast<int>(std::lrint((windowWidth - 13) / 2.0)));
}

namespace {
// Watches the box's container: its resize comes after the window's, before
// its layout or splitter places the children.
class LeftBoxSizer : public QObject {
public:
    // Parented to the box, so the filter is deleted along with it.
    LeftBoxSizer(QWidget* window, QWidget* box) : QObject(box), window_(window), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false lets the container still handle its resize as usual.
        if (event->type() == QEvent::Resize && watched == box_->parentWidget()) apply();
        return false;
    }

    void apply() {
        // Measured on the window's frame: a width of 813 gives 400, and 12 gives 0.
        const int width = LeftBoxWidth(window_->frameGeometry().width());
        if (auto* splitter = qobject_cast<QSplitter*>(box_->parentWidget())) {
            QList<int> sizes = splitter->sizes();
            const int index = splitter->indexOf(box_);
            // A box missing from the splitter, or a splitter with fewer than two panes, is left
            // alone.
            if (index < 0 || sizes.size() < 2) return;
            // The room the splitter has now, less the handles and any third widget.
            const int other = index == 0 ? 1 : 0;
            // Example: contents width 800, handle width 5, two panes, box width 400: the neighbour
            // gets 800 - 5 - 400 = 395.
            int rest = splitter->contentsRect().width() -
                       splitter->handleWidth() * (static_cast<int>(sizes.size()) - 1) - width;
            for (int i = 0; i < sizes.size(); ++i)
                if (i != index && i != other) rest -= sizes[i];
            sizes[index] = width;
            // Clamped to zero when the box alone takes more than the room.
            sizes[other] = std::max(0, rest);
            splitter->setSizes(sizes);
        } else {
            // Outside a splitter, the box gets its width fixed directly.
            box_->setFixedWidth(width);
        }
    }

private:
    QWidget* window_;
    QWidget* box_;
};
} // namespace

void KeepLeftBoxHalfWidth(QWidget* window, QWidget* leftBox) {
    auto* sizer = new LeftBoxSizer(window, leftBox);
    // Without a container no filter is installed; apply still runs once, so the first width is set
    // before any resize.
    if (QWidget* container = leftBox->parentWidget()) container->installEventFilter(sizer);
    sizer->apply();
}
