#pragma once
// The names, ranges and cell texts of a worksheet: "A4:M8" and its parts, and
// the _xHHHH_ escapes that let a cell hold characters XML cannot (control
// characters, U+FFFE, U+FFFF; a "_x" that would read as an escape has its "_"
// escaped), so every reader gets the text back as it was. Invalid UTF-8
// becomes U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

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

// Text as a cell holds it in the file (the _xHHHH_ escapes), and back.
std::string EscapeCellText(std::string_view utf8);
std::string UnescapeCellText(std::string_view text);
// Characters the text takes in a cell (UTF-16 units, as Excel counts them).
std::size_t CellTextLength(std::string_view utf8);
