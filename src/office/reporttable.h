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
//   their heights; the summary row follows at r0 + 2b.
// While a ReportTable lives, the document holds an extra element with the
// shells it copies rows and cells from: save the document after it is gone.
// Every new cell has the prototype cell's properties (width, span, borders,
// shading, alignment) and its first paragraph's formatting; a text written
// into it takes the formatting of the prototype cell's first run.
#include "office/package.h"

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

struct ReportTableShape {
    int prototypeRow = 0; // r0
    int cells = 0;        // C
    int firstBetween = 0; // s1
    int lastBetween = 0;  // s2
};

class ReportTable {
public:
    // Checks the table against the shape; OfficeFormatError saying what does not fit.
    ReportTable(pugi::xml_node table, const ReportTableShape& shape);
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
    enum class Merge : unsigned char { None, Restart, Continue };
    bool isBetween(int column) const {
        return column >= shape_.firstBetween && column <= shape_.lastBetween;
    }
    pugi::xml_node shell(int column, Merge merge) const {
        return shells_[static_cast<std::size_t>(column - 1) * 3 + static_cast<std::size_t>(merge)];
    }
    // Index of the cell at (row, column) of the data rows; OfficeFormatError outside them.
    std::size_t index(int row, int column) const;

    pugi::xml_node table_;
    ReportTableShape shape_;
    pugi::xml_node prototype_;
    pugi::xml_node summary_;
    int points_ = 0;
    pugi::xml_node shellHolder_; // holds the shells new rows and cells are copied from
    pugi::xml_node rowShell_;
    std::vector<pugi::xml_node> shells_;   // per column: Merge::None, Restart, Continue
    std::vector<pugi::xml_node> runProps_; // per column: the w:rPr of its texts (may be null)
    std::vector<pugi::xml_node> cells_;    // (2b) x C, row after row
    std::vector<Merge> merges_;            // the same order
};

// Replaces the cell's content by one paragraph (the first one's properties kept)
// holding `text` in one run with the properties `runProps` (none when null).
void SetCellText(pugi::xml_node cell, std::string_view text, pugi::xml_node runProps);
