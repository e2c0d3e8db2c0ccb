#pragma once
// ExcelWorkbook: an Excel workbook or template (.xlsx, .xltx) whose active
// worksheet is edited in place as Excel's Range calls edit it: cell texts,
// row heights, thin borders and merged ranges. Saved as an .xlsx.
//
//   ExcelWorkbook book = ExcelWorkbook::open(path);   // TemplateError names the file
//   Worksheet& sheet = book.activeSheet();
//   const CellRange rows = CellRange::parse("A4:M8");
//   sheet.setRowHeight(rows, 25);                     // Range.RowHeight := 25
//   sheet.setThinBorders(rows);                       // Borders(1..4).Weight := xlThin
//   sheet.merge(CellRange::parse("L4:L8"));           // Range.Merge
//   sheet.setText(4, 1, "J1");                        // Cells(4, 1).Value := "J1", as text
//   book.save(target);                                // an .xlsx, whatever was opened; atomic
//
// - Rows and columns are 1-based, as Cells(row, column); a sheet has at most
//   kMaxRows rows and kMaxColumns columns.
// - Texts go into the shared strings (the part is added when the template has
//   none), with xml:space="preserve"; characters XML cannot hold (control
//   characters, U+FFFE, U+FFFF) are written as _xHHHH_, and a "_x" that would
//   read as such an escape has its "_" escaped, so every reader gets the text
//   back as it was. Invalid UTF-8 becomes U+FFFD.
// - A cell made by a call takes the style its row or column gives new cells;
//   borders are added to each cell's own style (a style of its own per
//   original style, shared by the cells that had it).
// - The sheet's dimension is brought up to date on save.
// - The SpreadsheetML elements are the unprefixed ones that Excel, WPS and
//   LibreOffice write.
#include "office/package.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CellRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    // "A4:M8", "L4" (one cell); letters in either case. OfficeFormatError
    // for anything else or a cell outside the sheet.
    static CellRange parse(std::string_view reference);
    // "A4:M8", or "L4" for one cell.
    std::string reference() const;
    bool overlaps(const CellRange& other) const;
    bool operator==(const CellRange&) const = default;
};

// "A" .. "XFD".
std::string ColumnName(int column);
// "M8".
std::string CellName(int row, int column);

// Text as a cell holds it in the file (the _xHHHH_ escapes above), and back.
std::string EscapeCellText(std::string_view utf8);
std::string UnescapeCellText(std::string_view text);
// Characters the text takes in a cell (UTF-16 units, as Excel counts them).
std::size_t CellTextLength(std::string_view utf8);

class ExcelWorkbook;

// The texts a workbook adds to its shared strings: each text once, all in one
// pool, found again through an open-addressing table (a table of a million
// texts is built and written in well under a second).
class SharedStringPool {
public:
    // The index of the text among the pool's texts, added when new.
    std::size_t add(std::string_view text);
    // indices[k] = add(texts[k]) for each text in turn, the table's memory
    // for all of them fetched at once.
    void addAll(std::span<const std::string_view> texts, std::size_t* indices);
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t index) const;

private:
    void grow();
    std::size_t add(std::string_view text, std::uint32_t hash);

    std::string pool_;
    std::vector<std::size_t> ends_; // where each text ends in the pool
    // The text's hash in the upper half, index + 1 in the lower (0: empty); a
    // power of two long.
    std::vector<std::uint64_t> slots_;
};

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

class ExcelWorkbook {
public:
    static ExcelWorkbook open(const std::string& path);
    // `name` is what errors call the workbook.
    static ExcelWorkbook fromBytes(std::string_view bytes, const std::string& name);

    ExcelWorkbook(ExcelWorkbook&&) noexcept;
    ~ExcelWorkbook();

    // The sheet that opens first: the workbook view's active tab.
    Worksheet& activeSheet() { return *sheet_; }
    const Worksheet& activeSheet() const { return *sheet_; }

    // The package with the edited parts; a template's content type becomes a workbook's.
    std::string toBytes();
    void save(const std::string& path);

    const OfficePackage& package() const { return pkg_; }

private:
    friend class Worksheet;
    ExcelWorkbook();
    void load();
    void store();

    // Shared strings and styles, as the sheet uses them.
    int sharedString(std::string_view escaped);
    // indices[k] = sharedString(escaped[k]) for each in turn.
    void sharedStrings(std::span<const std::string_view> escaped, std::size_t* indices);
    SharedStringPool& ownAddedStrings();
    std::string sharedText(int index) const;
    int borderedStyle(int style);
    int borderedBorder(int border);
    pugi::xml_node style(int index) const;
    pugi::xml_node border(int index) const;

    OfficePackage pkg_;
    std::string workbookPart_;
    std::unique_ptr<Worksheet> sheet_;

    // The trees live on the heap, so the nodes kept below stay valid when the workbook moves.
    std::string stylesPart_;
    std::unique_ptr<pugi::xml_document> styles_;
    pugi::xml_node cellXfs_;
    pugi::xml_node borders_;
    std::vector<pugi::xml_node> styleNodes_;
    std::vector<pugi::xml_node> borderNodes_;
    std::map<int, int> borderedStyles_;
    std::map<int, int> borderedBorders_;

    std::string stringsPart_;
    bool stringsAdded_ = false; // the template had no shared strings part
    std::unique_ptr<pugi::xml_document> strings_;
    std::vector<pugi::xml_node> stringNodes_; // the template's
    // The texts added, escaped, after the template's; written as text on save
    // (shared with the saved package's part, as the sheet's added rows).
    std::shared_ptr<SharedStringPool> addedStrings_ = std::make_shared<SharedStringPool>();
    long long stringReferences_ = 0;
};
