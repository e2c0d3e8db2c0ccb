#pragma once
// StringGrid: the string grid of the windows, a QTableView over GridModel over
// a Grid (grid/grid.h) that the widget owns. One widget for every grid; no
// object per cell, the view asks only for the cells it shows, so a grid takes
// a million rows.
//
//   StringGrid1 = new StringGrid({.name = "StringGrid1",
//                                 .columns = {{"点号", 40}, {"纬度B(dms)", 100}, {"经度L(dms)",
//                                 100}}},
//                                this);
//   StringGrid1->setCell(1, 1, "33.3026");  // designer order: cell(col, row), row 0 = headings
//   Grid& g = StringGrid1->grid();          // computations, row commands and point files use this
//
// - Row 0 holds the headings (written from spec.columns). With a fixed heading
//   row it is shown as the table's horizontal header, so the view's rows are
//   the grid rows 1..n; without one (spec.fixedHeading = false, the AutoCAD
//   point list) there is no header and row 0 is an ordinary, selectable row.
// - Editable grids keep the cell editor open on the current cell (it opens
//   whenever the current cell changes), and every keystroke goes into the cell
//   at once, so a command run from a toolbar reads what is typed; Tab moves
//   to the next cell, at a row's end to the next row's first cell, and from
//   the last cell of the grid on to the next control (it never wraps to the
//   first row). Range selection; rows of a fixed height (uniform, so the view
//   never measures rows); column widths set by each window, resizable by the user.
// - Column widths: each column is at least as wide as its spec width and as
//   its sample, the widest text it typically holds (a coordinate, a point
//   name), needs in the grid's font. With fillWidth, room the viewport has
//   beyond the columns goes to them in proportion to their widths, so a
//   larger window shows wider columns; the size hint asks for all columns.
// - readOnly: output grids, the user cannot edit (programs still can).
// - The current row of the Grid (row()/setRow()) and the view's current cell
//   are kept the same both ways.
#include "grid/grid.h"

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <vector>

struct GridColumn {
    QString heading = {};
    int width = 64;
    // The widest text the column typically holds (grid/typicaltext.h), shown
    // whole in the grid's font; nullptr: the width alone.
    const char* sample = nullptr;
};

struct StringGridSpec {
    QString name = {};                    // objectName: the designer's name ("StringGrid1")
    std::vector<GridColumn> columns = {}; // headings (row 0) and widths
    int rowCount = 2;                     // initial rows, the heading row included
    bool fixedHeading = true;
    bool readOnly = false;
    int rowHeight = 20;
    bool rowSelect = false; // whole-row selection
    bool fillWidth = false; // the columns share the viewport's spare width
};

// The Qt model over a Grid; model row m is grid row m + grid.fixedRows().
class GridModel : public QAbstractTableModel, private GridListener {
    Q_OBJECT
public:
    GridModel(Grid& grid, QObject* parent = nullptr);
    ~GridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setEditable(bool editable) { editable_ = editable; }
    bool isEditable() const { return editable_; }
    // True while the grid's rows are being inserted, removed or reset.
    bool changing() const { return changing_ > 0; }
    // How often the view asked for a cell's display text (the visible-cells check).
    std::uint64_t displayCalls() const { return displayCalls_; }
    void resetDisplayCalls() { displayCalls_ = 0; }

signals:
    // After rows were inserted or removed or the model was reset.
    void structureChanged();
    void gridCurrentRowChanged(int row);

private:
    void gridAboutToReset() override;
    void gridReset() override;
    void rowsAboutToBeInserted(int first, int last) override;
    void rowsInserted(int first, int last) override;
    void rowsAboutToBeRemoved(int first, int last) override;
    void rowsRemoved(int first, int last) override;
    void cellsChanged(int firstCol, int firstRow, int lastCol, int lastRow) override;
    void currentRowChanged(int row) override;

    bool holds(const QModelIndex& index) const;
    void begin(bool insert, int first, int last);
    void end();

    Grid& grid_;
    bool editable_ = true;
    int changing_ = 0;
    std::vector<int> pending_; // what end() closes: 0 reset, 1 insert, 2 remove
    mutable std::uint64_t displayCalls_ = 0;
};

class StringGrid : public QTableView {
    Q_OBJECT
public:
    explicit StringGrid(const StringGridSpec& spec, QWidget* parent = nullptr);

    Grid& grid() { return grid_; }
    const Grid& grid() const { return grid_; }
    GridModel* gridModel() const { return model_; }

    // Designer-order access.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    int rowCount() const { return grid_.rowCount(); }
    void setRowCount(int rows) { grid_.setRowCount(rows); }
    int colCount() const { return grid_.colCount(); }
    int row() const { return grid_.row(); }
    void setRow(int row) { grid_.setRow(row); }

    void setReadOnly(bool readOnly);
    // Widens the columns whose heading does not fit (the designer's widths
    // were chosen for another font); wider columns keep their width.
    void widenColumnsToHeadings();
    // Widens the column, if need be, until `sample` fits in a cell unclipped.
    void fitColumnToText(int col, const QString& sample);
    bool isReadOnly() const { return !model_->isEditable(); }
    void setDefaultRowHeight(int height);
    // As wide as every column's base width, the frame and a vertical scroll bar.
    QSize sizeHint() const override;

    // Makes cell (col, row) current (designer order), scrolled into view, with
    // the focus in the grid.
    void showCell(int col, int row);
    // The grid of `window` (or of its children) that shows `grid`, or nullptr.
    static StringGrid* showing(const QWidget* window, const Grid& grid);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Tab past the last cell (Backtab before the first) leaves the grid for the
    // next (previous) control instead of going round to the other end, where
    // the next keys would overwrite the first row.
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void syncCurrent();
    // The current cell is the last (next) or the first (!next) of the grid.
    bool atTabEnd(bool next) const;
    // The current cell, selected alone (or its row, with whole-row selection).
    void selectCurrent(const QModelIndex& index);
    // Makes column `col` at least `width` wide (its base width).
    void widenColumn(int col, int width);
    // Spreads the viewport's spare width over the columns (fillWidth).
    void fillViewport();

    Grid grid_;
    GridModel* model_;
    bool rowSelect_ = false;
    int lastColumn_ = 0;
    bool fillWidth_ = false;
    bool filling_ = false;
    std::vector<int> baseWidths_; // the widths the user or the window gave
};
