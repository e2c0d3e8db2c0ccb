/*
 * Converts between row/column numbers and A1-style cell names and ranges, checks them against the
 * worksheet's limits, and maps cell text to and from the _xHHHH_ escape form kept in the file.
 * ParseCellName reads a name, and CellRange::parse calls it once for each side of the colon.
 * ColumnName and CellName go the other way, and reference() joins them back into a range.
 * EscapeCellText takes a fast path when NeedsNoEscape allows and otherwise works on decoded code
 * points. UnescapeCellText scans raw bytes and expands each escape it finds.
 */
#include "office/cellnames.h"

#include "core/utf8.h"
#include "office/worksheet.h"
#include "office/xlsxdetail.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "_xHHHH_" at `at`.
bool IsEscapeAt(std::string_view text, std::size_t at) {
    // Seven characters are needed from `at`: an underscore, "x", four hex digits in either case,
    // and a closing underscore. "_x0041_" matches; "_x004G_" and a six-character tail do not.
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
        return false;
    return std::all_of(text.begin() + at + 2, text.begin() + at + 6, IsHex);
}

bool XmlCannotHold(char32_t c) {
    // Carriage return is not excepted, so it is escaped along with the other C0 controls. U+FFFE
    // and U+FFFF are not XML characters at all.
    return (c < 0x20 && c != U'\t' && c != U'\n') || c == 0xFFFE || c == 0xFFFF;
}

} // namespace

namespace xlsx_detail {

// The name is letters first, then digits, and nothing else. The letters form a bijective base-26
// number (A=1, Z=26, AA=27), so "AB12" gives column 1*26+2 = 28 and row 12. Both limit checks run
// inside the loops, so a long name stops before the value can overflow. `row` and `column` are
// written only on success.
bool ParseCellName(std::string_view name, int& row, int& column) {
    std::size_t i = 0;
    long long col = 0;
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i]))) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(name[i])) - 'A' + 1);
        if (col > Worksheet::kMaxColumns) return false;
        ++i;
    }
    // No letters at all, or letters with no digits after them ("AB"), is not a cell name.
    if (i == 0 || i == name.size()) return false;
    long long r = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        r = r * 10 + (name[i] - '0');
        if (r > Worksheet::kMaxRows) return false;
    }
    // Refuses row 0, including a row written as "A000".
    if (r < 1) return false;
    row = static_cast<int>(r);
    column = static_cast<int>(col);
    return true;
}

void CheckCell(int row, int column) {
    // All four bounds are 1-based and inclusive.
    if (row < 1 || row > Worksheet::kMaxRows || column < 1 || column > Worksheet::kMaxColumns)
        throw OfficeFormatError("单元格(" + std::to_string(row) + "," + std::to_string(column) +
                                ")超出工作表范围");
}

void CheckRange(const CellRange& r) {
    CheckCell(r.firstRow, r.firstColumn);
    CheckCell(r.lastRow, r.lastColumn);
    // Both corners are already in range here. An inverted range is refused, whereas
    // CellRange::parse swaps the corners instead.
    if (r.firstRow > r.lastRow || r.firstColumn > r.lastColumn)
        throw OfficeFormatError("区域“" + r.reference() + "”无效");
}

bool NeedsNoEscape(std::string_view utf8) {
    // Printable ASCII text without "_x" can neither hold a character XML refuses nor look like an
    // escape, so EscapeCellText copies it unchanged.
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; }) &&
           utf8.find("_x") == std::string_view::npos;
}

} // namespace xlsx_detail

using namespace xlsx_detail;

// ---------------------------------------------------------------- references

std::string ColumnName(int column) {
    // Letters are filled from the end, and `n` marks where the name starts. For column 28: 27%26
    // gives 'B' and the column becomes 1; then 0%26 gives 'A', so the result is "AB". A column of
    // zero or below gives an empty string.
    char letters[8];
    std::size_t n = sizeof letters;
    while (column > 0 && n > 0) {
        letters[--n] = static_cast<char>('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    return std::string(letters + n, sizeof letters - n);
}

std::string CellName(int row, int column) {
    return ColumnName(column) + std::to_string(row);
}

CellRange CellRange::parse(std::string_view reference) {
    CellRange r;
    const std::size_t colon = reference.find(':');
    // Without a colon, substr(0, npos) takes the whole reference and both corners come from it, so
    // "L4" becomes the range L4:L4.
    const std::string_view first = reference.substr(0, colon);
    const std::string_view last =
        colon == std::string_view::npos ? first : reference.substr(colon + 1);
    if (!ParseCellName(first, r.firstRow, r.firstColumn) ||
        !ParseCellName(last, r.lastRow, r.lastColumn))
        throw OfficeFormatError("区域“" + std::string(reference) + "”无效");
    // Corners may be given in any order: "M8:A4" parses as A4:M8, and reference() writes it back
    // that way.
    if (r.firstRow > r.lastRow) std::swap(r.firstRow, r.lastRow);
    if (r.firstColumn > r.lastColumn) std::swap(r.firstColumn, r.lastColumn);
    return r;
}

std::string CellRange::reference() const {
    const std::string first = CellName(firstRow, firstColumn);
    // A one-cell range is written without a colon, so parse(reference()) gives back an equal
    // range.
    if (firstRow == lastRow && firstColumn == lastColumn) return first;
    return first + ":" + CellName(lastRow, lastColumn);
}

bool CellRange::overlaps(const CellRange& o) const {
    // Both ranges are inclusive on every side, so two ranges that share a single corner cell
    // overlap. Rows and columns must both overlap.
    return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn &&
           o.firstColumn <= lastColumn;
}

// ---------------------------------------------------------------- texts

std::string EscapeCellText(std::string_view utf8) {
    if (NeedsNoEscape(utf8)) return std::string(utf8);
    // The loop works on code points, so a multibyte character is never split by an escape.
    const std::u32string text = DecodeUtf8(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // An underscore that would start something UnescapeCellText reads as an escape is escaped
        // itself. So "_x0041_" is written "_x005F_x0041_" and reads back unchanged. The hex digits
        // must be ASCII, so full-width digits never count.
        const bool escapeLike = c == U'_' && i + 6 < text.size() && text[i + 1] == U'x' &&
                                text[i + 6] == U'_' &&
                                std::all_of(text.begin() + i + 2, text.begin() + i + 6,
                                            [](char32_t h) { return h < 0x80 && IsHex(char(h)); });
        if (XmlCannotHold(c) || escapeLike) {
            char buffer[8];
            // Every escaped value is at most 0xFFFF, so the result is always seven characters plus
            // the terminator.
            std::snprintf(buffer, sizeof buffer, "_x%04X_", static_cast<unsigned>(c));
            out += buffer;
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string UnescapeCellText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Escapes are expanded wherever they appear, in either hex case. The four digits become
        // one code point that is appended as UTF-8; `i += 6` plus the loop's `++i` steps past all
        // seven characters.
        if (IsEscapeAt(text, i)) {
            unsigned value = 0;
            std::from_chars(text.data() + i + 2, text.data() + i + 6, value, 16);
            AppendUtf8(out, static_cast<char32_t>(value));
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::size_t CellTextLength(std::string_view utf8) {
    std::size_t units = 0;
    for (const char32_t c : DecodeUtf8(utf8))
        units += c > 0xFFFF ? 2 : 1;
    return units;
}
