#include "ui/gridpanel.h"

#include "ui/controls.h"
#include "ui/errorwrapper.h"
#include "ui/filedialogs.h"

#include <QEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- GridPanel

namespace {
// The grid of a panel takes the room its box gets.
StringGridSpec Filling(StringGridSpec spec) {
    spec.fillWidth = true;
    return spec;
}
} // namespace

GridPanel::GridPanel(const QString& title, const StringGridSpec& gridSpec,
                     const QString& toolBarName, QWidget* parent)
    : QGroupBox(title, parent), grid(new StringGrid(Filling(gridSpec), this)),
      toolBar(NewToolBar(this, toolBarName)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(grid);
    layout->addWidget(toolBar);
}

QToolButton* GridPanel::addButton(const QString& name, const QString& caption,
                                  std::function<void()> handler) {
    QToolButton* button = NewToolButton(toolBar, name, caption);
    handlers_.insert(button, std::move(handler));
    connect(button, &QToolButton::clicked, this, [this, button] {
        const std::function<void()> handler = handlers_.value(button);
        if (handler) Guarded(window(), handler);
    });
    return button;
}

void GridPanel::setHandler(QToolButton* button, std::function<void()> handler) {
    handlers_.insert(button, std::move(handler));
}

// ---------------------------------------------------------------- PointGridPanel

PointGridPanel::PointGridPanel(const QString& title, const StringGridSpec& gridSpec,
                               RowToolbar toolbar, QWidget* parent)
    : GridPanel(title, gridSpec, QString::fromUtf8(toolbar.toolBar), parent),
      toolbar_(std::move(toolbar)) {
    const RowCommandCaptions& captions = toolbar_.rows.captions;
    struct Command {
        const char* caption;
        void (PointGridPanel::*handler)();
        QToolButton** button;
    };
    const Command commands[] = {
        {captions.append, &PointGridPanel::append, &appendButton},
        {captions.insert, &PointGridPanel::insert, &insertButton},
        {captions.import, &PointGridPanel::importFile, &importButton},
        {captions.remove, &PointGridPanel::remove, &deleteButton},
        {captions.clear, &PointGridPanel::clear, &clearButton},
    };
    for (const RowCommand which : toolbar_.order) {
        const int i = static_cast<int>(which);
        const Command& c = commands[i];
        if (!c.caption || !*c.caption) continue;
        const auto handler = c.handler;
        *c.button =
            addButton(QStringLiteral("ToolButton%1").arg(toolbar_.firstButton + i),
                      QString::fromUtf8(c.caption), [this, handler] { (this->*handler)(); });
    }
}

void GridPanel::adoptFrame(const QString& boxName, StringGrid*& gridMember,
                           QToolBar*& toolBarMember) {
    setObjectName(boxName);
    gridMember = grid;
    toolBarMember = toolBar;
}

void PointGridPanel::adopt(const QString& boxName, const Members& members) {
    adoptFrame(boxName, members.grid, members.toolBar);
    members.append = appendButton;
    members.insert = insertButton;
    members.import = importButton;
    members.remove = deleteButton;
    members.clear = clearButton;
}

void PointGridPanel::append() {
    GridRowCommands::Append(grid->grid(), toolbar_.rows);
}
void PointGridPanel::insert() {
    GridRowCommands::Insert(grid->grid(), toolbar_.rows);
}
void PointGridPanel::remove() {
    GridRowCommands::Delete(grid->grid(), toolbar_.rows);
}

void PointGridPanel::clear() {
    GridRowCommands::Clear(grid->grid(), toolbar_.rows, other_ ? &other_->grid() : nullptr);
}

void PointGridPanel::importFile() {
    ImportPointFile(window(), grid->grid(), toolbar_.reader);
}

// ---------------------------------------------------------------- OutputGridPanel

namespace {
StringGridSpec ReadOnly(StringGridSpec spec) {
    spec.readOnly = true;
    return spec;
}
} // namespace

OutputGridPanel::OutputGridPanel(const QString& title, const StringGridSpec& gridSpec,
                                 PointFileWriter writer, QWidget* parent, int firstButton,
                                 const QString& toolBarName)
    : GridPanel(title, ReadOnly(gridSpec), toolBarName, parent),
      computeButton(
          addButton(QStringLiteral("ToolButton%1").arg(firstButton), QStringLiteral("转换计算"))),
      saveButton(addButton(QStringLiteral("ToolButton%1").arg(firstButton + 1),
                           QStringLiteral("数据另存"), [this] { save(); })),
      writer_(std::move(writer)) {}

void OutputGridPanel::adopt(const QString& boxName, const Members& members) {
    adoptFrame(boxName, members.grid, members.toolBar);
    members.compute = computeButton;
    members.save = saveButton;
}

void OutputGridPanel::save() {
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
    LeftBoxSizer(QWidget* window, QWidget* box) : QObject(box), window_(window), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == box_->parentWidget()) apply();
        return false;
    }

    void apply() {
        const int width = LeftBoxWidth(window_->frameGeometry().width());
        if (auto* splitter = qobject_cast<QSplitter*>(box_->parentWidget())) {
            QList<int> sizes = splitter->sizes();
            const int index = splitter->indexOf(box_);
            if (index < 0 || sizes.size() < 2) return;
            // The room the splitter has now, less the handles and any third widget.
            const int other = index == 0 ? 1 : 0;
            int rest = splitter->contentsRect().width() -
                       splitter->handleWidth() * (static_cast<int>(sizes.size()) - 1) - width;
            for (int i = 0; i < sizes.size(); ++i)
                if (i != index && i != other) rest -= sizes[i];
            sizes[index] = width;
            sizes[other] = std::max(0, rest);
            splitter->setSizes(sizes);
        } else {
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
    if (QWidget* container = leftBox->parentWidget()) container->installEventFilter(sizer);
    sizer->apply();
}
