#pragma once
// ReportTable: the table of a report, grown from its template's prototype row
// so that every point takes two rows and every leg value stands between the
// two points of its leg. Rows and columns are 1-based, as Word's Cell(row, column).
//
// The template's table has, from the top: heading rows 1 .. r0 - 1; the
// prototype row r0 of C cells (a cell may span several grid columns); a
// summary row of at least two cells; possibly more rows, which stay.
//
// After build(b) (b >= 1 points), point p owns the upper row U(p) = r0 + 2(p - 1)
// and the lower row L(p) = U(p) + 1:
// - a point column (outside s1 .. s2) holds one cell per point, spanning U(p)
//   and L(p), addressed at U(p);
// - a between-column holds a half-height cell at U(1), one cell per leg k
//   (from point k to k + 1) spanning L(k) and U(k + 1), addressed at L(k), and
//   a half-height cell at L(b);
// - every data row is exactly 8 pt high; the heading and summary rows keep
//   their heights; the summary row follows at r0 + 2b;
// - the heading rows repeat at the top of every page (w:tblHeader), the data
//   rows never.
// The data rows are held by the document (WordDocument::hold) as the texts of
// their cells and written as XML only when the document is: a table of
// thousands of rows never becomes a tree. The document keeps them after the
// ReportTable is gone. Every new cell has the prototype cell's properties (width, span, borders,
// shading, alignment) and its first paragraph's formatting; a text written
// into it takes the formatting of the prototype cell's first run.
#include "office/package.h"

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

struct ReportTableShape {
    int prototypeRow = 0; // r0
    int cells = 0;        // C
    int firstBetween = 0; // s1
    int lastBetween = 0;  // s2
};

class WordDocument;

class ReportTable {
public:
    // Checks the table (of doc's main text) against the shape; OfficeFormatError
    // saying what does not fit.
    ReportTable(WordDocument& doc, pugi::xml_node table, const ReportTableShape& shape);
    ~ReportTable();
    ReportTable(const ReportTable&) = delete;
    ReportTable& operator=(const ReportTable&) = delete;

    // What build() is doing, for a progress display: it has started; one
    // more point has its two rows (from the first point down); then one step
    // per leg (the leg cells are whole once the rows are built).
    enum class Step { Started, PointBuilt, LegMerged };

    // Replaces the prototype row by the rows of `points` points. Once only.
    void build(int points, const std::function<void(Step)>& onStep = {});

    int points() const { return points_; }
    int upperRow(int point) const { return shape_.prototypeRow + 2 * (point - 1); }
    int lowerRow(int point) const { return upperRow(point) + 1; }
    int summaryRow() const { return shape_.prototypeRow + 2 * points_; }

    // Replaces the text of the cell addressed at (row, column) of the data rows;
    // OfficeFormatError when no cell is addressed there.
    void setText(int row, int column, std::string_view text);
    // Replaces the text of the summary row's second cell.
    void setSummary(std::string_view text);

private:
    struct Rows;

    WordDocument& doc_;
    pugi::xml_node table_;
    ReportTableShape shape_;
    pugi::xml_node prototype_;
    pugi::xml_node summary_;
    int points_ = 0;
    std::shared_ptr<Rows> rows_; // made by the constructor, held by the document from build()
};

// Replaces the cell's content by one paragraph (the first one's properties kept)
// holding `text` in one run with the properties `runProps` (none when null).
void SetCellText(pugi::xml_node cell, std::string_view text, pugi::xml_node runProps);
