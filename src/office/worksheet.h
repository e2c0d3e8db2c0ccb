#pragma once
// The active worksheet of an ExcelWorkbook (office/xlsx.h), edited in place:
// cell texts, row heights, thin borders and merged ranges. Rows the template
// has are edited in its tree; rows the calls add are kept compactly and
// written as text when the workbook is saved.
#include "office/cellnames.h"
#include "office/package.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ExcelWorkbook;

class Worksheet {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr std::size_t kMaxTextLength = 32767;

    // The cell's value is the text (an empty text leaves it without a value);
    // OfficeFormatError for a text longer than kMaxTextLength.
    void setText(int row, int column, std::string_view text);
    // setText(row, firstColumn + k, texts[k]) for every k, much faster for a
    // row of a table; nothing is set when a text is too long.
    void setRowTexts(int row, int firstColumn, std::span<const std::string_view> texts);
    void setRowHeight(const CellRange& rows, double points);
    void setThinBorders(const CellRange& range);
    // Merges the range with every merged range it overlaps; a single cell stays as it is.
    void merge(const CellRange& range);

    // What the sheet holds, for checks: the cell's text (shared, inline or a
    // plain value; empty when it has none), its row's custom height (0 when
    // none), its style's border styles left, right, top, bottom ("" for none),
    // the merged ranges in file order, and the used range.
    std::string text(int row, int column) const;
    double rowHeight(int row) const;
    std::vector<std::string> borders(int row, int column) const;
    std::vector<CellRange> mergedRanges() const;
    CellRange usedRange() const;

private:
    friend class ExcelWorkbook;
    explicit Worksheet(ExcelWorkbook* book) : book_(book) {}
    void load(const OfficePackage& pkg, const std::string& part);
    // The sheet's text as it stands, made as the package is written.
    std::shared_ptr<const PartContent> serialize();

    // Rows the template has stay in its tree; rows added by the calls are kept
    // compactly (a few bytes a cell) and written as text when the sheet is saved
    // (shared with the saved package's part: changed afterwards, they are copied first).
    struct AddedCell {
        int column;
        int style;
        int string; // shared string index; -1: no value
    };
    struct AddedRow {
        double height = 0; // points; 0: the default height
        std::vector<AddedCell> cells;
    };

    static void appendRow(std::string& out, int row, const AddedRow& added);
    pugi::xml_node templateRow(int row) const;
    pugi::xml_node templateCell(pugi::xml_node row, int column, bool create);
    pugi::xml_node findTemplateCell(int row, int column) const;
    using AddedRows = std::map<int, AddedRow>;
    AddedRows& ownAddedRows();
    AddedCell* addedCell(int row, int column, bool create);
    const AddedCell* findAddedCell(int row, int column) const;
    int styleOf(int row, int column) const;
    int newCellStyle(pugi::xml_node row, int column) const;
    void use(int row, int column);
    void updateDimension();

    ExcelWorkbook* book_;
    std::string part_;
    pugi::xml_document xml_;
    pugi::xml_node sheetData_;
    std::map<int, pugi::xml_node> rows_;
    std::shared_ptr<AddedRows> added_ = std::make_shared<AddedRows>();
    AddedRows::iterator lastAdded_ = added_->end();
    struct ColumnStyle {
        int first;
        int last;
        int style;
    };
    std::vector<ColumnStyle> columnStyles_;
    struct Merged {
        CellRange range;
        pugi::xml_node node;
    };
    std::vector<Merged> merged_;
    bool used_ = false;
    CellRange usedRange_;
    // setRowTexts' working space, kept from row to row.
    std::vector<std::string> escapedTexts_;
    std::vector<std::string_view> poolTexts_;
    std::vector<std::size_t> poolIndices_;
};
