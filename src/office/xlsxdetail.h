#pragma once
// What the parts of the Excel workbook share inside (office/xlsx.h): the XML
// helpers, the checks of cell names, and the part text written piece by piece.
#include "office/cellnames.h"
#include "office/package.h"
#include "office/xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace xlsx_detail {

// OfficeFormatError: "不是有效的Excel工作簿（what）".
[[noreturn]] void Misshapen(const std::string& what);
// A decimal integer attribute; `fallback` when it is missing.
long long IntegerAttribute(pugi::xml_node n, const char* name, long long fallback);
// Sets the attribute, adding it when it is missing.
void SetAttribute(pugi::xml_node n, const char* name, const std::string& value);

// The column of a cell reference ("M8" -> 13) and its row (8); false when it is not one.
bool ParseCellName(std::string_view name, int& row, int& column);
// OfficeFormatError for a cell outside the sheet, or a range of such a cell
// or with its ends swapped.
void CheckCell(int row, int column);
void CheckRange(const CellRange& r);
// Printable ASCII without "_x": a text that stands in a cell as it is (most
// cells of a table).
bool NeedsNoEscape(std::string_view utf8);

// A part's text: fixed texts with runs of items between them (texts[0], run 0,
// texts[1], ..., the last text), the items written only as the package is
// written, at most itemsPerPiece of them in a piece. Items are numbered over
// all runs; run k ends before item runEnds[k].
class SplicedText final : public PartContent {
public:
    using WriteItems = std::function<void(std::size_t first, std::size_t last, std::string& out)>;

    SplicedText(std::vector<std::string> texts, const std::vector<std::size_t>& runEnds,
                std::size_t itemsPerPiece, WriteItems write)
        : texts_(std::move(texts)), write_(std::move(write)) {
        std::size_t first = 0;
        for (std::size_t k = 0; k < texts_.size(); ++k) {
            pieces_.push_back({k, 0, 0});
            if (k >= runEnds.size()) continue;
            for (; first < runEnds[k]; first += itemsPerPiece)
                pieces_.push_back({kItems, first, std::min(first + itemsPerPiece, runEnds[k])});
            first = runEnds[k];
        }
    }

    std::size_t pieceCount() const override { return pieces_.size(); }
    void writePiece(std::size_t index, std::string& out) const override {
        const Piece& p = pieces_[index];
        if (p.text == kItems)
            write_(p.first, p.last, out);
        else
            out += texts_[p.text];
    }

private:
    static constexpr std::size_t kItems = static_cast<std::size_t>(-1);
    struct Piece {
        std::size_t text; // kItems: items first .. last
        std::size_t first, last;
    };
    std::vector<std::string> texts_;
    WriteItems write_;
    std::vector<Piece> pieces_;
};

// Splits a tree's text at its marks, found from the end (what the tree held
// before the marks were put in cannot come after the last); OfficeFormatError
// when one is missing.
std::vector<std::string> SplitAtMarks(const std::string& tree,
                                      const std::vector<std::string>& marks, const char* what);

} // namespace xlsx_detail
