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

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

class Worksheet {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr std::size_t kMaxTextLength = 32767;

    // The cell's value is the text (an empty text leaves it without a value);
    // OfficeFormatError for a text longer than kMaxTextLength.
    void setText(int row, int column, std::string_view text);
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

    pugi::xml_node row(int row, bool create);
    pugi::xml_node findRow(int row) const;
    pugi::xml_node cell(int row, int column, bool create);
    pugi::xml_node findCell(int row, int column) const;
    int newCellStyle(pugi::xml_node row, int column) const;
    void use(int row, int column);
    void updateDimension();

    ExcelWorkbook* book_;
    std::string part_;
    pugi::xml_document xml_;
    pugi::xml_node sheetData_;
    std::map<int, pugi::xml_node> rows_;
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

    std::string stringsPart_; // empty until the workbook has one
    bool stringsAdded_ = false;
    std::unique_ptr<pugi::xml_document> strings_;
    std::vector<pugi::xml_node> stringNodes_;
    std::unordered_map<std::string, int> stringIndex_; // the texts this program added
    long long stringReferences_ = 0;
};
