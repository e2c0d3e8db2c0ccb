#include "office/xlsx.h"

#include "core/utf8.h"
#include "office/xml.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kSharedStringsType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* kSpreadsheetNamespace =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

bool Named(pugi::xml_node n, const char* name) {
    return std::strcmp(n.name(), name) == 0;
}

[[noreturn]] void Misshapen(const std::string& what) {
    throw OfficeFormatError("不是有效的Excel工作簿（" + what + "）");
}

// A decimal integer attribute; `fallback` when it is missing.
long long IntegerAttribute(pugi::xml_node n, const char* name, long long fallback) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const std::string_view text = a.value();
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        Misshapen(std::string("属性") + name + "“" + std::string(text) + "”不是整数");
    return value;
}

void SetAttribute(pugi::xml_node n, const char* name, const std::string& value) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) a = n.append_attribute(name);
    a.set_value(value.c_str());
}

// The column of a cell reference ("M8" -> 13) and its row (8); false when it is not one.
bool ParseCellName(std::string_view name, int& row, int& column) {
    std::size_t i = 0;
    long long col = 0;
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i]))) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(name[i])) - 'A' + 1);
        if (col > Worksheet::kMaxColumns) return false;
        ++i;
    }
    if (i == 0 || i == name.size()) return false;
    long long r = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        r = r * 10 + (name[i] - '0');
        if (r > Worksheet::kMaxRows) return false;
    }
    if (r < 1) return false;
    row = static_cast<int>(r);
    column = static_cast<int>(col);
    return true;
}

void CheckCell(int row, int column) {
    if (row < 1 || row > Worksheet::kMaxRows || column < 1 || column > Worksheet::kMaxColumns)
        throw OfficeFormatError("单元格(" + std::to_string(row) + "," + std::to_string(column) +
                                ")超出工作表范围");
}

void CheckRange(const CellRange& r) {
    CheckCell(r.firstRow, r.firstColumn);
    CheckCell(r.lastRow, r.lastColumn);
    if (r.firstRow > r.lastRow || r.firstColumn > r.lastColumn)
        throw OfficeFormatError("区域“" + r.reference() + "”无效");
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "_xHHHH_" at `at`.
bool IsEscapeAt(std::string_view text, std::size_t at) {
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
        return false;
    return std::all_of(text.begin() + at + 2, text.begin() + at + 6, IsHex);
}

bool XmlCannotHold(char32_t c) {
    return (c < 0x20 && c != U'\t' && c != U'\n') || c == 0xFFFE || c == 0xFFFF;
}

// The elements that follow mergeCells in a worksheet, in the schema's order.
constexpr const char* kAfterMergeCells[] = {"phoneticPr",       "conditionalFormatting",
                                            "dataValidations",  "hyperlinks",
                                            "printOptions",     "pageMargins",
                                            "pageSetup",        "headerFooter",
                                            "rowBreaks",        "colBreaks",
                                            "customProperties", "cellWatches",
                                            "ignoredErrors",    "smartTags",
                                            "drawing",          "legacyDrawing",
                                            "legacyDrawingHF",  "drawingHF",
                                            "picture",          "oleObjects",
                                            "controls",         "webPublishItems",
                                            "tableParts",       "extLst"};

// The elements that precede dimension.
bool BeforeDimension(pugi::xml_node n) {
    return Named(n, "sheetPr");
}

} // namespace

// ---------------------------------------------------------------- references

std::string ColumnName(int column) {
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
    const std::string_view first = reference.substr(0, colon);
    const std::string_view last =
        colon == std::string_view::npos ? first : reference.substr(colon + 1);
    if (!ParseCellName(first, r.firstRow, r.firstColumn) ||
        !ParseCellName(last, r.lastRow, r.lastColumn))
        throw OfficeFormatError("区域“" + std::string(reference) + "”无效");
    if (r.firstRow > r.lastRow) std::swap(r.firstRow, r.lastRow);
    if (r.firstColumn > r.lastColumn) std::swap(r.firstColumn, r.lastColumn);
    return r;
}

std::string CellRange::reference() const {
    const std::string first = CellName(firstRow, firstColumn);
    if (firstRow == lastRow && firstColumn == lastColumn) return first;
    return first + ":" + CellName(lastRow, lastColumn);
}

bool CellRange::overlaps(const CellRange& o) const {
    return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn &&
           o.firstColumn <= lastColumn;
}

// ---------------------------------------------------------------- texts

namespace {

// Printable ASCII without "_x" stands as it is (most cells of a table).
bool NeedsNoEscape(std::string_view utf8) {
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; }) &&
           utf8.find("_x") == std::string_view::npos;
}

} // namespace

std::string EscapeCellText(std::string_view utf8) {
    if (NeedsNoEscape(utf8)) return std::string(utf8);
    const std::u32string text = DecodeUtf8(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool escapeLike = c == U'_' && i + 6 < text.size() && text[i + 1] == U'x' &&
                                text[i + 6] == U'_' &&
                                std::all_of(text.begin() + i + 2, text.begin() + i + 6,
                                            [](char32_t h) { return h < 0x80 && IsHex(char(h)); });
        if (XmlCannotHold(c) || escapeLike) {
            char buffer[8];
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

// ---------------------------------------------------------------- SharedStringPool

std::string_view SharedStringPool::operator[](std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(pool_).substr(begin, ends_[index] - begin);
}

namespace {

std::uint32_t HashText(std::string_view text) {
    const std::size_t h = std::hash<std::string_view>()(text);
    return static_cast<std::uint32_t>(h ^ (static_cast<std::uint64_t>(h) >> 32));
}

} // namespace

std::size_t SharedStringPool::add(std::string_view text) {
    if ((ends_.size() + 1) * 2 > slots_.size()) grow();
    return add(text, HashText(text));
}

void SharedStringPool::addAll(std::span<const std::string_view> texts, std::size_t* indices) {
    while ((ends_.size() + texts.size()) * 2 > slots_.size())
        grow();
    const std::size_t mask = slots_.size() - 1;
    constexpr std::size_t kAhead = 16;
    std::uint32_t hashes[kAhead];
    for (std::size_t first = 0; first < texts.size(); first += kAhead) {
        const std::size_t n = std::min(kAhead, texts.size() - first);
        for (std::size_t k = 0; k < n; ++k) {
            hashes[k] = HashText(texts[first + k]);
            __builtin_prefetch(&slots_[hashes[k] & mask]);
        }
        for (std::size_t k = 0; k < n; ++k)
            indices[first + k] = add(texts[first + k], hashes[k]);
    }
}

std::size_t SharedStringPool::add(std::string_view text, std::uint32_t hash) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t s = slots_[slot];
        if (s == 0) {
            pool_.append(text);
            ends_.push_back(pool_.size());
            slots_[slot] = static_cast<std::uint64_t>(hash) << 32 | ends_.size();
            return ends_.size() - 1;
        }
        // Only a text of the same hash is compared.
        const std::size_t index = static_cast<std::uint32_t>(s) - 1;
        if (s >> 32 == hash && (*this)[index] == text) return index;
    }
}

void SharedStringPool::grow() {
    std::vector<std::uint64_t> old(std::max<std::size_t>(64, slots_.size() * 2), 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t s : old) {
        if (s == 0) continue;
        std::size_t slot = (s >> 32) & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = s;
    }
}

// ---------------------------------------------------------------- Worksheet

void Worksheet::load(const OfficePackage& pkg, const std::string& part) {
    part_ = part;
    ParseXmlPart(xml_, pkg, part);
    const pugi::xml_node root = xml_.document_element();
    if (!Named(root, "worksheet")) Misshapen("“" + part + "”不是工作表");
    sheetData_ = root.child("sheetData");
    if (!sheetData_) Misshapen("工作表缺少sheetData");

    for (pugi::xml_node col : root.child("cols").children("col")) {
        const long long first = IntegerAttribute(col, "min", 0);
        const long long last = IntegerAttribute(col, "max", first);
        const long long style = IntegerAttribute(col, "style", 0);
        if (first < 1 || last < first || last > kMaxColumns || style < 0) Misshapen("列定义无效");
        columnStyles_.push_back(
            {static_cast<int>(first), static_cast<int>(last), static_cast<int>(style)});
    }

    // Every row and cell gets its explicit reference, so later lookups need
    // no counting; references must rise, as the file format requires.
    int previousRow = 0;
    for (pugi::xml_node r : sheetData_.children("row")) {
        const long long number = IntegerAttribute(r, "r", previousRow + 1LL);
        if (number <= previousRow || number > kMaxRows) Misshapen("行号无效或顺序错误");
        previousRow = static_cast<int>(number);
        SetAttribute(r, "r", std::to_string(number));
        rows_.emplace_hint(rows_.end(), previousRow, r);
        int previousColumn = 0;
        for (pugi::xml_node c : r.children("c")) {
            int row = previousRow;
            int column = previousColumn + 1;
            if (const pugi::xml_attribute ref = c.attribute("r")) {
                if (!ParseCellName(ref.value(), row, column) || row != previousRow)
                    Misshapen("单元格引用“" + std::string(ref.value()) + "”无效");
            }
            if (column <= previousColumn || column > kMaxColumns) Misshapen("单元格顺序错误");
            previousColumn = column;
            SetAttribute(c, "r", CellName(row, column));
            use(row, column);
        }
    }

    for (pugi::xml_node m : root.child("mergeCells").children("mergeCell"))
        merged_.push_back({CellRange::parse(m.attribute("ref").value()), m});
}

void Worksheet::use(int row, int column) {
    if (!used_) {
        usedRange_ = {row, column, row, column};
        used_ = true;
        return;
    }
    usedRange_.firstRow = std::min(usedRange_.firstRow, row);
    usedRange_.lastRow = std::max(usedRange_.lastRow, row);
    usedRange_.firstColumn = std::min(usedRange_.firstColumn, column);
    usedRange_.lastColumn = std::max(usedRange_.lastColumn, column);
}

CellRange Worksheet::usedRange() const {
    return used_ ? usedRange_ : CellRange{};
}

pugi::xml_node Worksheet::templateRow(int row) const {
    const auto it = rows_.find(row);
    return it == rows_.end() ? pugi::xml_node() : it->second;
}

pugi::xml_node Worksheet::templateCell(pugi::xml_node r, int column, bool create) {
    const int row = static_cast<int>(IntegerAttribute(r, "r", 0));
    // Cells stand in rising column order.
    pugi::xml_node before;
    for (pugi::xml_node c = r.last_child(); c; c = c.previous_sibling()) {
        if (!Named(c, "c")) continue;
        int cr = 0, cc = 0;
        ParseCellName(c.attribute("r").value(), cr, cc);
        if (cc == column) return c;
        if (cc < column) break;
        before = c;
    }
    if (!create) return {};
    pugi::xml_node c = before ? r.insert_child_before("c", before) : r.append_child("c");
    c.append_attribute("r") = CellName(row, column).c_str();
    r.remove_attribute("spans"); // a hint of the columns the row uses, now out of date
    if (const int style = newCellStyle(r, column)) c.append_attribute("s") = style;
    use(row, column);
    return c;
}

pugi::xml_node Worksheet::findTemplateCell(int row, int column) const {
    const pugi::xml_node r = templateRow(row);
    const std::string name = CellName(row, column);
    for (pugi::xml_node c : r.children("c"))
        if (name == c.attribute("r").value()) return c;
    return {};
}

Worksheet::AddedRows& Worksheet::ownAddedRows() {
    if (added_.use_count() > 1) {
        added_ = std::make_shared<AddedRows>(*added_);
        lastAdded_ = added_->end();
    }
    return *added_;
}

Worksheet::AddedCell* Worksheet::addedCell(int row, int column, bool create) {
    AddedRows& added = create ? ownAddedRows() : *added_;
    // The calls mostly go row after row: the last row found is tried first.
    auto it = lastAdded_ != added.end() && lastAdded_->first == row ? lastAdded_ : added.find(row);
    if (it == added.end()) {
        if (!create) return nullptr;
        it = added.emplace(row, AddedRow{}).first;
        it->second.cells.reserve(16); // a row of a table, without growing
    }
    lastAdded_ = it;
    std::vector<AddedCell>& cells = it->second.cells;
    // New cells usually come last.
    auto at = cells.end();
    if (!cells.empty() && cells.back().column >= column)
        at = std::lower_bound(cells.begin(), cells.end(), column,
                              [](const AddedCell& c, int col) { return c.column < col; });
    if (at != cells.end() && at->column == column) return &*at;
    if (!create) return nullptr;
    use(row, column);
    return &*cells.insert(at, AddedCell{column, newCellStyle({}, column), -1});
}

const Worksheet::AddedCell* Worksheet::findAddedCell(int row, int column) const {
    return const_cast<Worksheet*>(this)->addedCell(row, column, false);
}

int Worksheet::newCellStyle(pugi::xml_node row, int column) const {
    const pugi::xml_attribute custom = row.attribute("customFormat");
    if (custom &&
        (std::string_view(custom.value()) == "1" || std::string_view(custom.value()) == "true"))
        return static_cast<int>(IntegerAttribute(row, "s", 0));
    for (const ColumnStyle& c : columnStyles_)
        if (column >= c.first && column <= c.last) return c.style;
    return 0;
}

void Worksheet::setText(int row, int column, std::string_view text) {
    CheckCell(row, column);
    if (text.size() > kMaxTextLength && CellTextLength(text) > kMaxTextLength)
        throw OfficeFormatError("单元格" + CellName(row, column) + "的文字超过" +
                                std::to_string(kMaxTextLength) + "个字符");
    if (const pugi::xml_node r = templateRow(row)) {
        pugi::xml_node c = templateCell(r, column, true);
        for (const char* name : {"f", "v", "is"})
            while (pugi::xml_node n = c.child(name))
                c.remove_child(n);
        c.remove_attribute("t");
        if (text.empty()) return;
        c.append_attribute("t") = "s";
        pugi::xml_node v =
            c.first_child() ? c.insert_child_before("v", c.first_child()) : c.append_child("v");
        v.text() = book_->sharedString(EscapeCellText(text));
        return;
    }
    AddedCell* c = addedCell(row, column, true);
    c->string = text.empty() ? -1 : book_->sharedString(EscapeCellText(text));
}

void Worksheet::setRowTexts(int row, int firstColumn, std::span<const std::string_view> texts) {
    if (texts.empty()) return;
    CheckCell(row, firstColumn);
    CheckCell(row, static_cast<int>(std::min<std::size_t>(
                       static_cast<std::size_t>(firstColumn) - 1 + texts.size(), kMaxColumns + 1)));
    if (templateRow(row)) {
        for (std::size_t k = 0; k < texts.size(); ++k)
            setText(row, firstColumn + static_cast<int>(k), texts[k]);
        return;
    }
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (texts[k].size() > kMaxTextLength && CellTextLength(texts[k]) > kMaxTextLength)
            throw OfficeFormatError("单元格" + CellName(row, firstColumn + static_cast<int>(k)) +
                                    "的文字超过" + std::to_string(kMaxTextLength) + "个字符");
    // The texts as the pool keeps them: most need no escape and are taken as they are.
    escapedTexts_.clear();
    escapedTexts_.reserve(texts.size()); // the views below stay valid
    poolTexts_.clear();
    for (const std::string_view text : texts) {
        if (text.empty()) continue;
        if (NeedsNoEscape(text)) {
            poolTexts_.push_back(text);
        } else {
            escapedTexts_.push_back(EscapeCellText(text));
            poolTexts_.push_back(escapedTexts_.back());
        }
    }
    poolIndices_.resize(poolTexts_.size());
    book_->sharedStrings(poolTexts_, poolIndices_.data());
    std::size_t next = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        AddedCell* c = addedCell(row, firstColumn + static_cast<int>(k), true);
        c->string = texts[k].empty() ? -1 : static_cast<int>(poolIndices_[next++]);
    }
}

void Worksheet::setRowHeight(const CellRange& rows, double points) {
    CheckRange(rows);
    char height[32];
    std::snprintf(height, sizeof height, "%g", points);
    for (int r = rows.firstRow; r <= rows.lastRow; ++r) {
        if (pugi::xml_node n = templateRow(r)) {
            SetAttribute(n, "ht", height);
            SetAttribute(n, "customHeight", "1");
        } else {
            // Iterators, lastAdded_ too, stay valid.
            const auto [it, made] = ownAddedRows().try_emplace(r);
            if (made) it->second.cells.reserve(16);
            it->second.height = points;
        }
    }
}

void Worksheet::setThinBorders(const CellRange& range) {
    CheckRange(range);
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        const pugi::xml_node row = templateRow(r);
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            if (row) {
                pugi::xml_node n = templateCell(row, c, true);
                const int style = static_cast<int>(IntegerAttribute(n, "s", 0));
                SetAttribute(n, "s", std::to_string(book_->borderedStyle(style)));
            } else {
                AddedCell* n = addedCell(r, c, true);
                n->style = book_->borderedStyle(n->style);
            }
        }
    }
}

void Worksheet::merge(const CellRange& range) {
    CheckRange(range);
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) return;
    pugi::xml_node root = xml_.document_element();
    pugi::xml_node list = root.child("mergeCells");
    if (!list) {
        pugi::xml_node after;
        for (pugi::xml_node n = root.first_child(); n && !after; n = n.next_sibling())
            for (const char* name : kAfterMergeCells)
                if (Named(n, name)) after = n;
        list =
            after ? root.insert_child_before("mergeCells", after) : root.append_child("mergeCells");
    }
    // As Excel does, the new range takes in every merged range it touches.
    CellRange whole = range;
    for (bool grown = true; grown;) {
        grown = false;
        for (auto it = merged_.begin(); it != merged_.end();) {
            if (!it->range.overlaps(whole)) {
                ++it;
                continue;
            }
            whole.firstRow = std::min(whole.firstRow, it->range.firstRow);
            whole.lastRow = std::max(whole.lastRow, it->range.lastRow);
            whole.firstColumn = std::min(whole.firstColumn, it->range.firstColumn);
            whole.lastColumn = std::max(whole.lastColumn, it->range.lastColumn);
            it->node.parent().remove_child(it->node);
            it = merged_.erase(it);
            grown = true;
        }
    }
    pugi::xml_node m = list.append_child("mergeCell");
    m.append_attribute("ref") = whole.reference().c_str();
    merged_.push_back({whole, m});
    SetAttribute(list, "count", std::to_string(merged_.size()));
    use(whole.firstRow, whole.firstColumn);
    use(whole.lastRow, whole.lastColumn);
}

void Worksheet::updateDimension() {
    pugi::xml_node root = xml_.document_element();
    pugi::xml_node dimension = root.child("dimension");
    if (!dimension) {
        pugi::xml_node after;
        for (pugi::xml_node n = root.first_child(); n && BeforeDimension(n); n = n.next_sibling())
            after = n;
        dimension =
            after ? root.insert_child_after("dimension", after) : root.prepend_child("dimension");
    }
    SetAttribute(dimension, "ref", usedRange().reference());
}

namespace {

// Writes into a buffer that has room: the cells of a row are made in one
// buffer and appended at once.
struct Writer {
    char* at;
    void text(std::string_view s) {
        std::memcpy(at, s.data(), s.size());
        at += s.size();
    }
    void number(long long n) { at = std::to_chars(at, at + 24, n).ptr; }
    void column(int column) {
        char letters[4];
        int n = 0;
        for (; column > 0; column = (column - 1) / 26)
            letters[n++] = static_cast<char>('A' + (column - 1) % 26);
        while (n > 0)
            *at++ = letters[--n];
    }
};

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
                                      const std::vector<std::string>& marks, const char* what) {
    std::vector<std::string> texts(marks.size() + 1);
    std::size_t upTo = tree.size();
    for (std::size_t k = marks.size(); k-- > 0;) {
        const std::size_t at = upTo < marks[k].size()
                                   ? std::string::npos
                                   : tree.rfind(marks[k], upTo - marks[k].size());
        if (at == std::string::npos) throw OfficeFormatError(what);
        texts[k + 1].assign(tree, at + marks[k].size(), upTo - at - marks[k].size());
        upTo = at;
    }
    texts[0].assign(tree, 0, upTo);
    return texts;
}

} // namespace

void Worksheet::appendRow(std::string& out, int row, const AddedRow& added) {
    // A cell takes at most 4 + 3 + 7 + 15 + 7 + 10 + 8 characters.
    char buffer[128];
    Writer w{buffer};
    w.text("<row r=\"");
    w.number(row);
    if (added.height > 0) {
        char height[32];
        const int n = std::snprintf(height, sizeof height, "%g", added.height);
        w.text("\" ht=\"");
        w.text(std::string_view(height, static_cast<std::size_t>(std::max(n, 0))));
        w.text("\" customHeight=\"1");
    }
    w.text(added.cells.empty() ? "\"/>" : "\">");
    out.append(buffer, w.at);
    if (added.cells.empty()) return;
    for (const AddedCell& c : added.cells) {
        w.at = buffer;
        w.text("<c r=\"");
        w.column(c.column);
        w.number(row);
        w.text("\"");
        if (c.style != 0) {
            w.text(" s=\"");
            w.number(c.style);
            w.text("\"");
        }
        if (c.string < 0) {
            w.text("/>");
        } else {
            w.text(" t=\"s\"><v>");
            w.number(c.string);
            w.text("</v></c>");
        }
        out.append(buffer, w.at);
    }
    out += "</row>";
}

std::shared_ptr<const PartContent> Worksheet::serialize() {
    updateDimension();
    // The added rows go where they belong among the template's: each run of
    // them before one template row (or after the last) is marked in the tree,
    // and the tree's text split at the marks.
    using Row = std::pair<int, const AddedRow*>;
    std::vector<Row> order;
    order.reserve(added_->size());
    std::vector<std::size_t> runEnds;
    std::vector<std::string> marks;
    std::vector<pugi::xml_node> markNodes;
    pugi::xml_node runBefore;
    for (const auto& [number, row] : *added_) {
        const auto next = rows_.upper_bound(number);
        const pugi::xml_node before = next == rows_.end() ? pugi::xml_node() : next->second;
        if (runEnds.empty() || before != runBefore) {
            pugi::xml_node mark = before ? sheetData_.insert_child_before(pugi::node_pi, before)
                                         : sheetData_.append_child(pugi::node_pi);
            const std::string name = "karbonel-rows-" + std::to_string(marks.size());
            mark.set_name(name.c_str());
            marks.push_back("<?" + name + "?>");
            markNodes.push_back(mark);
            runEnds.push_back(0);
            runBefore = before;
        }
        order.emplace_back(number, &row);
        runEnds.back() = order.size();
    }
    const std::string tree = SerializeXml(xml_);
    for (const pugi::xml_node n : markNodes)
        sheetData_.remove_child(n);
    // About a megabyte of rows a piece.
    constexpr std::size_t kRowsPerPiece = 2048;
    return std::make_shared<SplicedText>(
        SplitAtMarks(tree, marks, "无法生成工作表"), runEnds, kRowsPerPiece,
        [rows = added_, order = std::move(order)](std::size_t first, std::size_t last,
                                                  std::string& out) {
            out.reserve(out.size() + (last - first) * 16 * 48);
            for (std::size_t i = first; i < last; ++i)
                appendRow(out, order[i].first, *order[i].second);
        });
}

int Worksheet::styleOf(int row, int column) const {
    if (const pugi::xml_node c = findTemplateCell(row, column)) return c.attribute("s").as_int();
    if (const AddedCell* c = findAddedCell(row, column)) return c->style;
    return 0;
}

std::string Worksheet::text(int row, int column) const {
    if (const AddedCell* c = findAddedCell(row, column)) return book_->sharedText(c->string);
    const pugi::xml_node c = findTemplateCell(row, column);
    if (!c) return {};
    const std::string_view type = c.attribute("t").value();
    if (type == "s") return book_->sharedText(static_cast<int>(c.child("v").text().as_llong(-1)));
    if (type == "inlineStr") {
        std::string text;
        for (pugi::xml_node n = c.child("is").first_child(); n; n = n.next_sibling()) {
            if (Named(n, "t")) text += n.text().get();
            if (Named(n, "r")) text += n.child("t").text().get();
        }
        return UnescapeCellText(text);
    }
    return c.child("v").text().get();
}

double Worksheet::rowHeight(int row) const {
    if (const pugi::xml_node r = templateRow(row))
        return r.attribute("customHeight") ? r.attribute("ht").as_double() : 0;
    const auto it = added_->find(row);
    return it == added_->end() ? 0 : it->second.height;
}

std::vector<std::string> Worksheet::borders(int row, int column) const {
    const pugi::xml_node xf = book_->style(styleOf(row, column));
    const pugi::xml_node border = book_->border(xf.attribute("borderId").as_int());
    std::vector<std::string> styles;
    for (const char* edge : {"left", "right", "top", "bottom"})
        styles.push_back(border.child(edge).attribute("style").value());
    return styles;
}

std::vector<CellRange> Worksheet::mergedRanges() const {
    std::vector<CellRange> ranges;
    for (const Merged& m : merged_)
        ranges.push_back(m.range);
    return ranges;
}

// ---------------------------------------------------------------- ExcelWorkbook

ExcelWorkbook::ExcelWorkbook()
    : sheet_(new Worksheet(this)), styles_(std::make_unique<pugi::xml_document>()),
      strings_(std::make_unique<pugi::xml_document>()) {}

ExcelWorkbook::ExcelWorkbook(ExcelWorkbook&& other) noexcept
    : pkg_(std::move(other.pkg_)), workbookPart_(std::move(other.workbookPart_)),
      sheet_(std::move(other.sheet_)), stylesPart_(std::move(other.stylesPart_)),
      styles_(std::move(other.styles_)), cellXfs_(other.cellXfs_), borders_(other.borders_),
      styleNodes_(std::move(other.styleNodes_)), borderNodes_(std::move(other.borderNodes_)),
      borderedStyles_(std::move(other.borderedStyles_)),
      borderedBorders_(std::move(other.borderedBorders_)),
      stringsPart_(std::move(other.stringsPart_)), stringsAdded_(other.stringsAdded_),
      strings_(std::move(other.strings_)), stringNodes_(std::move(other.stringNodes_)),
      addedStrings_(std::move(other.addedStrings_)), stringReferences_(other.stringReferences_) {
    sheet_->book_ = this;
}
ExcelWorkbook::~ExcelWorkbook() = default;

ExcelWorkbook ExcelWorkbook::open(const std::string& path) {
    return WithTemplateErrors(path, [&] {
        ExcelWorkbook book;
        book.pkg_ = OfficePackage::open(path);
        book.load();
        return book;
    });
}

ExcelWorkbook ExcelWorkbook::fromBytes(std::string_view bytes, const std::string& name) {
    return WithTemplateErrors(name, [&] {
        ExcelWorkbook book;
        book.pkg_ = OfficePackage::fromBytes(bytes);
        book.load();
        return book;
    });
}

void ExcelWorkbook::load() {
    workbookPart_ = pkg_.mainPartName();
    (void)pkg_.contentType(workbookPart_); // "[Content_Types].xml" is read again on save
    pugi::xml_document workbook;
    ParseXmlPart(workbook, pkg_, workbookPart_);
    const pugi::xml_node root = workbook.document_element();
    if (!Named(root, "workbook")) Misshapen("主部件不是工作簿");
    std::vector<pugi::xml_node> sheets;
    for (pugi::xml_node s : root.child("sheets").children("sheet"))
        sheets.push_back(s);
    if (sheets.empty()) Misshapen("没有工作表");
    long long active =
        IntegerAttribute(root.child("bookViews").child("workbookView"), "activeTab", 0);
    if (active < 0 || active >= static_cast<long long>(sheets.size())) active = 0;
    const pugi::xml_node sheet = sheets[static_cast<std::size_t>(active)];
    std::string sheetId;
    for (pugi::xml_attribute a : sheet.attributes()) {
        const std::string_view name = a.name();
        if (name.size() > 3 && name.substr(name.size() - 3) == ":id") sheetId = a.value();
    }

    pugi::xml_document rels;
    const std::string relsPart = RelationshipsPartName(workbookPart_);
    ParseXmlPart(rels, pkg_, relsPart);
    std::string sheetPart;
    int nextId = 1;
    for (pugi::xml_node r : rels.document_element().children("Relationship")) {
        const std::string_view id = r.attribute("Id").value();
        if (id.size() > 3 && id.substr(0, 3) == "rId") {
            int n = 0;
            std::from_chars(id.data() + 3, id.data() + id.size(), n);
            nextId = std::max(nextId, n + 1);
        }
        if (std::string_view(r.attribute("TargetMode").value()) == "External") continue;
        const std::string_view type = r.attribute("Type").value();
        const std::string target = ResolvePartName(workbookPart_, r.attribute("Target").value());
        if (!type.starts_with(kRelationships)) continue;
        const std::string_view kind = type.substr(kRelationships.size());
        if (kind == "worksheet" && id == sheetId) sheetPart = target;
        if (kind == "styles") stylesPart_ = target;
        if (kind == "sharedStrings") stringsPart_ = target;
    }
    if (sheetPart.empty() || !pkg_.hasPart(sheetPart)) Misshapen("缺少活动工作表");
    if (stylesPart_.empty() || !pkg_.hasPart(stylesPart_)) Misshapen("缺少样式部件");

    ParseXmlPart(*styles_, pkg_, stylesPart_);
    if (!Named(styles_->document_element(), "styleSheet")) Misshapen("样式部件无效");
    cellXfs_ = styles_->document_element().child("cellXfs");
    borders_ = styles_->document_element().child("borders");
    if (!cellXfs_ || !borders_) Misshapen("样式部件缺少单元格格式或边框");
    for (pugi::xml_node xf : cellXfs_.children("xf"))
        styleNodes_.push_back(xf);
    for (pugi::xml_node b : borders_.children("border"))
        borderNodes_.push_back(b);
    if (styleNodes_.empty()) Misshapen("样式部件没有单元格格式");

    if (!stringsPart_.empty() && pkg_.hasPart(stringsPart_)) {
        ParseXmlPart(*strings_, pkg_, stringsPart_);
        if (!Named(strings_->document_element(), "sst")) Misshapen("共享字符串部件无效");
        for (pugi::xml_node si : strings_->document_element().children("si"))
            stringNodes_.push_back(si);
        stringReferences_ = IntegerAttribute(strings_->document_element(), "count",
                                             static_cast<long long>(stringNodes_.size()));
    } else {
        // The workbook gets its shared strings part on save.
        stringsPart_ = ResolvePartName(workbookPart_, "sharedStrings.xml");
        if (pkg_.hasPart(stringsPart_)) Misshapen("共享字符串部件名称已被占用");
        stringsAdded_ = true;
        pugi::xml_node sst = strings_->append_child("sst");
        sst.append_attribute("xmlns") = kSpreadsheetNamespace;
        pugi::xml_node rel = rels.document_element().append_child("Relationship");
        rel.append_attribute("Id") = ("rId" + std::to_string(nextId)).c_str();
        rel.append_attribute("Type") = (std::string(kRelationships) + "sharedStrings").c_str();
        rel.append_attribute("Target") = "sharedStrings.xml";
        pkg_.setPart(relsPart, SerializeXml(rels));
    }

    sheet_->load(pkg_, sheetPart);
}

SharedStringPool& ExcelWorkbook::ownAddedStrings() {
    if (addedStrings_.use_count() > 1)
        addedStrings_ = std::make_shared<SharedStringPool>(*addedStrings_);
    return *addedStrings_;
}

int ExcelWorkbook::sharedString(std::string_view escaped) {
    ++stringReferences_;
    return static_cast<int>(stringNodes_.size() + ownAddedStrings().add(escaped));
}

void ExcelWorkbook::sharedStrings(std::span<const std::string_view> escaped, std::size_t* indices) {
    stringReferences_ += static_cast<long long>(escaped.size());
    ownAddedStrings().addAll(escaped, indices);
    for (std::size_t k = 0; k < escaped.size(); ++k)
        indices[k] += stringNodes_.size();
}

std::string ExcelWorkbook::sharedText(int index) const {
    if (index < 0) return {};
    const auto i = static_cast<std::size_t>(index);
    if (i >= stringNodes_.size())
        return i - stringNodes_.size() < addedStrings_->size()
                   ? UnescapeCellText((*addedStrings_)[i - stringNodes_.size()])
                   : std::string();
    const pugi::xml_node si = stringNodes_[i];
    std::string text = si.child("t").text().get();
    for (pugi::xml_node r : si.children("r"))
        text += r.child("t").text().get();
    return UnescapeCellText(text);
}

pugi::xml_node ExcelWorkbook::style(int index) const {
    if (index < 0 || index >= static_cast<int>(styleNodes_.size())) index = 0;
    return styleNodes_[static_cast<std::size_t>(index)];
}

pugi::xml_node ExcelWorkbook::border(int index) const {
    if (index < 0 || index >= static_cast<int>(borderNodes_.size())) return {};
    return borderNodes_[static_cast<std::size_t>(index)];
}

int ExcelWorkbook::borderedStyle(int index) {
    if (index < 0 || index >= static_cast<int>(styleNodes_.size())) index = 0;
    if (const auto it = borderedStyles_.find(index); it != borderedStyles_.end()) return it->second;
    const pugi::xml_node source = styleNodes_[static_cast<std::size_t>(index)];
    const int border = borderedBorder(source.attribute("borderId").as_int(-1));
    // A style that already has these borders is used as it is.
    int result = index;
    if (source.attribute("borderId").as_int(-1) != border) {
        pugi::xml_node xf = cellXfs_.append_copy(source);
        SetAttribute(xf, "borderId", std::to_string(border));
        SetAttribute(xf, "applyBorder", "1");
        result = static_cast<int>(styleNodes_.size());
        styleNodes_.push_back(xf);
        SetAttribute(cellXfs_, "count", std::to_string(styleNodes_.size()));
    }
    borderedStyles_[index] = result;
    borderedStyles_[result] = result;
    return result;
}

int ExcelWorkbook::borderedBorder(int index) {
    if (const auto it = borderedBorders_.find(index); it != borderedBorders_.end())
        return it->second;
    const pugi::xml_node source = border(index);
    const auto thin = [](pugi::xml_node edge) {
        return std::string_view(edge.attribute("style").value()) == "thin";
    };
    if (source && thin(source.child("left")) && thin(source.child("right")) &&
        thin(source.child("top")) && thin(source.child("bottom"))) {
        borderedBorders_[index] = index;
        return index;
    }
    pugi::xml_node b = borders_.append_child("border");
    for (pugi::xml_attribute a : source.attributes())
        b.append_attribute(a.name()) = a.value();
    const char* const edges[][2] = {
        {"left", "start"}, {"right", "end"}, {"top", ""}, {"bottom", ""}};
    for (const auto& edge : edges) {
        pugi::xml_node e = b.append_child(edge[0]);
        e.append_attribute("style") = "thin";
        pugi::xml_node old = source.child(edge[0]);
        if (!old && *edge[1]) old = source.child(edge[1]);
        if (pugi::xml_node color = old.child("color"))
            e.append_copy(color);
        else
            e.append_child("color").append_attribute("indexed") = 64;
    }
    for (const char* kept : {"diagonal", "vertical", "horizontal"})
        if (pugi::xml_node n = source.child(kept)) b.append_copy(n);
    const int result = static_cast<int>(borderNodes_.size());
    borderNodes_.push_back(b);
    SetAttribute(borders_, "count", std::to_string(borderNodes_.size()));
    borderedBorders_[index] = result;
    borderedBorders_[result] = result;
    return result;
}

namespace {

// Text as element content: &, < and > as references.
void AppendEscapedXml(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const std::size_t special = std::min(text.find_first_of("&<>"), text.size());
        out.append(text.substr(0, special));
        if (special == text.size()) break;
        out += text[special] == '&' ? "&amp;" : text[special] == '<' ? "&lt;" : "&gt;";
        text.remove_prefix(special + 1);
    }
}

} // namespace

void ExcelWorkbook::store() {
    pkg_.setPart(sheet_->part_, sheet_->serialize());
    pkg_.setPart(stylesPart_, SerializeXml(*styles_));

    // The added texts follow the template's shared strings, written as text.
    pugi::xml_node sst = strings_->document_element();
    SetAttribute(sst, "count", std::to_string(stringReferences_));
    SetAttribute(sst, "uniqueCount", std::to_string(stringNodes_.size() + addedStrings_->size()));
    pugi::xml_node mark = sst.append_child(pugi::node_pi);
    mark.set_name("karbonel-strings");
    const std::string tree = SerializeXml(*strings_);
    sst.remove_child(mark);
    constexpr std::size_t kStringsPerPiece = 16384;
    pkg_.setPart(stringsPart_,
                 std::make_shared<SplicedText>(
                     SplitAtMarks(tree, {"<?karbonel-strings?>"}, "无法生成共享字符串"),
                     std::vector<std::size_t>{addedStrings_->size()}, kStringsPerPiece,
                     [strings = std::shared_ptr<const SharedStringPool>(addedStrings_)](
                         std::size_t first, std::size_t last, std::string& out) {
                         constexpr std::string_view open = "<si><t xml:space=\"preserve\">",
                                                    close = "</t></si>";
                         for (std::size_t i = first; i < last; ++i) {
                             out += open;
                             AppendEscapedXml(out, (*strings)[i]);
                             out += close;
                         }
                     }));
    if (stringsAdded_) pkg_.setContentType(stringsPart_, kSharedStringsType);
    pkg_.convertTemplateToDocument();
}

std::string ExcelWorkbook::toBytes() {
    store();
    return pkg_.toBytes();
}

void ExcelWorkbook::save(const std::string& path) {
    store();
    pkg_.save(path);
}
