/*
 * Shows a Grid of UTF-8 strings in a QTableView. GridModel registers as the Grid's listener and
 * turns its notifications into Qt model signals, keeping the fixed heading rows out of the data
 * rows and serving row 0 as the horizontal header. StringGrid owns the Grid and the model,
 * installs a delegate that writes every keystroke into the cell, and keeps a base width per
 * column, spreading spare viewport width over the columns when fillWidth is set. The Grid's
 * current row and the view's current index follow each other: currentChanged writes the row to the
 * Grid except during row changes, and syncCurrent pulls it back afterwards.
 */
#include "ui/stringgrid.h"

#include "ui/textwidth.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {
// The kind of begin call still open, kept as a stack so each end() closes the most recently opened
// one with its matching Qt end call.
enum Pending { kReset, kInsert, kRemove };

// The in-place editor: a plain line edit whose every keystroke goes into the
// cell, so the grid always holds what is typed.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // textEdited fires only on user typing, not on setText, so a refresh through setEditorData
        // does not commit again. The const_cast is needed because the signal must be emitted from
        // a const override.
        connect(editor, &QLineEdit::textEdited, this,
                [this, editor] { emit const_cast<CellDelegate*>(this)->commitData(editor); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // A keystroke's commit changes the cell, and the view then refreshes the editor from it;
        // setting equal text would needlessly reset the line edit.
        if (line->text() != text) line->setText(text); // keeps the cursor while typing
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        // Unchanged text is not written, so closing an editor whose keystrokes were already
        // committed does not set the cell again.
        if (index.data(Qt::EditRole).toString() != text) model->setData(index, text, Qt::EditRole);
    }
};
} // namespace

// ---------------------------------------------------------------- GridModel

GridModel::GridModel(Grid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    // From here on the Grid reports its changes to this model; the destructor clears the listener
    // so the Grid never calls a destroyed model.
    grid_.setListener(this);
}

GridModel::~GridModel() {
    grid_.setListener(nullptr);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // Model row r is Grid row r + fixedRows: a Grid of 5 rows with 1 fixed row gives 4 model rows.
    return parent.isValid() ? 0 : grid_.rowCount() - grid_.fixedRows();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.colCount();
}

bool GridModel::holds(const QModelIndex& index) const {
    // The bounds check for data and setData; the model is flat, so any valid index with a parent
    // is never produced.
    return index.isValid() && index.row() < rowCount() && index.column() < columnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !holds(index)) return {};
    if (role == Qt::DisplayRole) ++displayCalls_;
    const std::string_view text = grid_.cell(index.column(), index.row() + grid_.fixedRows());
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !holds(index)) return false;
    grid_.setCell(index.column(), index.row() + grid_.fixedRows(),
                  value.toString().toUtf8().toStdString());
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Editability applies to the whole model, not to single cells.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_) f |= Qt::ItemIsEditable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A header label exists only for columns of a Grid with a fixed heading, and it is read from
    // Grid row 0.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !grid_.hasFixedHeading() ||
        section < 0 || section >= grid_.colCount())
        return {};
    const std::string_view text = grid_.cell(section, 0);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void GridModel::begin(bool insert, int first, int last) {
    // changing_ counts open structural changes, so currentChanged can ignore index moves made
    // meanwhile. Grid rows become model rows by subtracting fixedRows: with 1 fixed row, inserting
    // Grid rows 3..4 is model rows 2..3.
    ++changing_;
    const int offset = grid_.fixedRows();
    if (first < offset) { // the heading row itself moves: show it afresh
        pending_.push_back(kReset);
        beginResetModel();
    } else if (insert) {
        pending_.push_back(kInsert);
        beginInsertRows({}, first - offset, last - offset);
    } else {
        pending_.push_back(kRemove);
        beginRemoveRows({}, first - offset, last - offset);
    }
}

void GridModel::end() {
    const int what = pending_.back();
    pending_.pop_back();
    if (what == kReset) endResetModel();
    if (what == kInsert) endInsertRows();
    if (what == kRemove) endRemoveRows();
    // changing_ drops before structureChanged, so the index that syncCurrent then sets is written
    // to the Grid as an ordinary move.
    --changing_;
    emit structureChanged();
}

void GridModel::gridAboutToReset() {
    ++changing_;
    pending_.push_back(kReset);
    beginResetModel();
}

void GridModel::gridReset() {
    // A reset ends through the same end() as row changes, which pops the kReset pushed above.
    end();
}

void GridModel::rowsAboutToBeInserted(int first, int last) {
    begin(true, first, last);
}
void GridModel::rowsInserted(int, int) {
    end();
}
void GridModel::rowsAboutToBeRemoved(int first, int last) {
    begin(false, first, last);
}
void GridModel::rowsRemoved(int, int) {
    end();
}

void GridModel::cellsChanged(int firstCol, int firstRow, int lastCol, int lastRow) {
    const int offset = grid_.fixedRows();
    // A change touching the heading becomes a header change, and only the rows from the first data
    // row on become a data change. With 1 fixed row, rows 0..3 give a header signal and model rows
    // 0..2; rows 0..0 give no dataChanged, since firstRow becomes 1 > lastRow.
    if (firstRow < offset) {
        emit headerDataChanged(Qt::Horizontal, firstCol, lastCol);
        firstRow = offset;
    }
    if (lastRow >= firstRow)
        emit dataChanged(index(firstRow - offset, firstCol), index(lastRow - offset, lastCol));
}

void GridModel::currentRowChanged(int row) {
    emit gridCurrentRowChanged(row);
}

// ---------------------------------------------------------------- StringGrid

StringGrid::StringGrid(const StringGridSpec& spec, QWidget* parent)
    : QTableView(parent), grid_(static_cast<int>(std::max<std::size_t>(spec.columns.size(), 1)),
                                spec.rowCount, spec.fixedHeading),
      model_(new GridModel(grid_, this)), rowSelect_(spec.rowSelect), fillWidth_(spec.fillWidth),
      baseWidths_(static_cast<std::size_t>(grid_.colCount()), 0) {
    // The Grid has at least one column even when spec.columns is empty, and baseWidths_ is sized
    // from it, so every column has a base width.
    setObjectName(spec.name);
    setModel(model_);
    setItemDelegate(new CellDelegate(this));

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum section size of 1 lets the default row height go below the style's own minimum.
    rows->setMinimumSectionSize(1);
    setDefaultRowHeight(spec.rowHeight);

    QHeaderView* heading = horizontalHeader();
    heading->setVisible(spec.fixedHeading);
    heading->setSectionResizeMode(QHeaderView::Interactive);
    heading->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    heading->setHighlightSections(false);
    heading->setStretchLastSection(false);
    // A width the user drags (or a window sets) becomes the column's base width.
    connect(heading, &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        // Widths set by fillViewport (filling_) are not recorded; otherwise the spare room would
        // be added into the base on every resize.
        if (!filling_ && col >= 0 && col < static_cast<int>(baseWidths_.size()))
            baseWidths_[static_cast<std::size_t>(col)] = width;
    });
    for (std::size_t c = 0; c < spec.columns.size(); ++c) {
        const GridColumn& column = spec.columns[c];
        // Headings always go into Grid row 0; the header shows them only when the grid has a fixed
        // heading.
        grid_.setCell(static_cast<int>(c), 0, column.heading.toUtf8().toStdString());
        int width = column.width;
        // A sample widens the column to its measured text: width 60 and a sample 80 pixels wide
        // give 80.
        if (column.sample)
            width = std::max(width, CellTextWidth(this, QString::fromUtf8(column.sample)));
        setColumnWidth(static_cast<int>(c), width);
        baseWidths_[c] = width;
    }

    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(spec.rowSelect ? QAbstractItemView::SelectRows
                                        : QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setReadOnly(spec.readOnly);

    // After a structural change, or when the Grid moves its own current row, the view's current
    // index follows it.
    connect(model_, &GridModel::structureChanged, this, &StringGrid::syncCurrent);
    connect(model_, &GridModel::gridCurrentRowChanged, this, &StringGrid::syncCurrent);
    syncCurrent();
}

void StringGrid::widenColumnsToHeadings() {
    const QHeaderView* heading = horizontalHeader();
    // Widens to the header labels' size hints, but never narrows a column (widenColumn).
    for (int c = 0; c < grid_.colCount(); ++c)
        widenColumn(c, heading->sectionSizeHint(c));
}

void StringGrid::widenColumn(int col, int width) {
    if (col < 0 || col >= static_cast<int>(baseWidths_.size())) return;
    int& base = baseWidths_[static_cast<std::size_t>(col)];
    // Base widths only grow, and a base width is the least a column is given.
    if (width <= base) return;
    base = width;
    // sizeHint sums the base widths, so the asked-for width grows with them.
    updateGeometry(); // the width the grid asks for has grown
    if (fillWidth_)
        fillViewport();
    else
        setColumnWidth(col, width);
}

void StringGrid::fillViewport() {
    if (!fillWidth_ || baseWidths_.empty()) return;
    long total = 0;
    for (const int width : baseWidths_)
        total += width;
    // The spare room is never negative: a viewport narrower than the base widths leaves every
    // column at its base width, and the view scrolls.
    const long spare = std::max(0L, viewport()->width() - total);
    // Marks these widths as filled, so the sectionResized handler leaves baseWidths_ alone.
    filling_ = true;
    long given = 0, before = 0;
    for (std::size_t c = 0; c < baseWidths_.size(); ++c) {
        // Shares by the running sum, so they add up to the spare room exactly.
        before += baseWidths_[c];
        // Bases 50, 100, 50 (total 200) with spare 30: running sums 50, 150, 200 give 7, 22 - 7 =
        // 15 and 30 - 22 = 8, so the widths are 57, 115, 58.
        const long share = total > 0 ? spare * before / total - given : 0;
        given += share;
        setColumnWidth(static_cast<int>(c), baseWidths_[c] + static_cast<int>(share));
    }
    filling_ = false;
}

QSize StringGrid::sizeHint() const {
    // The hint is the frame on both sides, the base widths and a scroll bar (unless switched off),
    // not the filled widths, so a layout offers at least the base room and fillViewport spreads
    // the rest.
    int width = 2 * frameWidth();
    for (const int column : baseWidths_)
        width += column;
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {width, QTableView::sizeHint().height()};
}

bool StringGrid::viewportEvent(QEvent* event) {
    const bool handled = QTableView::viewportEvent(event);
    // Every viewport resize spreads the spare width again, after the table has handled the event.
    if (event->type() == QEvent::Resize) fillViewport();
    return handled;
}

QString StringGrid::cell(int col, int row) const {
    // Grid coordinates, fixed rows included, unlike model indices: row 0 is the heading when the
    // grid has one.
    const std::string_view text = grid_.cell(col, row);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void StringGrid::setCell(int col, int row, const QString& text) {
    grid_.setCell(col, row, text.toUtf8().toStdString());
}

void StringGrid::setReadOnly(bool readOnly) {
    // The model's flags and the edit triggers change together, so a read-only grid neither marks
    // cells editable nor opens an editor.
    model_->setEditable(!readOnly);
    setEditTriggers(readOnly
                        ? QAbstractItemView::NoEditTriggers
                        // No SelectedClicked: its delayed edit would reopen the editor
                        // after the first keystroke and select it, so the next one
                        // replaced it.
                        : QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void StringGrid::fitColumnToText(int col, const QString& sample) {
    widenColumn(col, CellTextWidth(this, sample));
}

void StringGrid::showCell(int col, int row) {
    // A Grid row becomes a model row; a heading row or a row past the end gives an invalid index,
    // and nothing happens.
    const QModelIndex index = model_->index(row - grid_.fixedRows(), col);
    if (!index.isValid()) return;
    setFocus(Qt::OtherFocusReason);
    selectCurrent(index);
    scrollTo(index);
}

StringGrid* StringGrid::showing(const QWidget* window, const Grid& grid) {
    if (!window) return nullptr;
    // The match is by the Grid's address, not by its contents; nullptr when no StringGrid in the
    // window shows it.
    for (StringGrid* view : window->findChildren<StringGrid*>())
        if (&view->grid() == &grid) return view;
    return nullptr;
}

void StringGrid::setDefaultRowHeight(int height) {
    verticalHeader()->setDefaultSectionSize(height);
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
    // The column is remembered so syncCurrent can keep it when the view has no current index.
    lastColumn_ = current.column();
    // Moves of the current index while rows come and go are the view's own
    // bookkeeping; the grid's current row is restored afterwards (syncCurrent).
    if (!model_->changing()) grid_.setRow(current.row() + grid_.fixedRows());
}

bool StringGrid::atTabEnd(bool next) const {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return false;
    // Tab is at its end on the last cell of the last row; Backtab is at its end on the first cell.
    return next ? current.row() == model_->rowCount() - 1 &&
                      current.column() == model_->columnCount() - 1
                : current.row() == 0 && current.column() == 0;
}

bool StringGrid::focusNextPrevChild(bool next) {
    // Qt's table would go round to the other end.
    if (atTabEnd(next)) return QAbstractScrollArea::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    // Tab from the last cell (or Backtab from the first) while editing: the editor closes with no
    // hint, so the table does not move editing round to the other end.
    if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && atTabEnd(next)) {
        // The typed text is in the cell already; the focus goes on.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QAbstractScrollArea::focusNextPrevChild(next);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    // The editor is always shown on the current cell: a click on it while it
    // is closed (after an error box, say) opens it at once.
    const QModelIndex current = currentIndex();
    // The editor opens only if none is open, the grid is editable, and the release lands on the
    // current cell.
    if (current.isValid() && state() != EditingState && model_->isEditable() &&
        indexAt(event->position().toPoint()) == current)
        edit(current);
}

void StringGrid::syncCurrent() {
    // A Grid current row inside the heading or past the model's rows leaves the view as it is.
    const int target = grid_.row() - grid_.fixedRows();
    if (target < 0 || target >= model_->rowCount()) return;
    const QModelIndex current = currentIndex();
    // The view already stands on the row: reselecting it would reset the selection.
    if (current.isValid() && current.row() == target) return;
    const int col =
        std::clamp(current.isValid() ? current.column() : lastColumn_, 0, grid_.colCount() - 1);
    selectCurrent(model_->index(target, col));
}

void StringGrid::selectCurrent(const QModelIndex& index) {
    // In row-select mode the whole row is selected. Setting the current index runs currentChanged,
    // which writes the row back to the Grid unless rows are changing.
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (rowSelect_) flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, flags);
}
