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
//
// The parts: office/cellnames.h (names, ranges, cell texts),
// office/sharedstrings.h (the pool of added texts), office/worksheet.h (the
// sheet); this header includes them all and holds the workbook and its styles.
#include "office/cellnames.h"
#include "office/package.h"
#include "office/sharedstrings.h"
#include "office/worksheet.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
