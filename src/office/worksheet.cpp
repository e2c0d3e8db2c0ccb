/*
 * Edits a worksheet in two forms: rows the template has stay as XML nodes in its tree, indexed by
 * number, and rows that only calls bring are kept as AddedRow records in a map. That map is shared
 * with the part a save produces, so ownAddedRows copies it before any change. use keeps the used
 * range that updateDimension writes as the dimension element. serialize writes the tree with a
 * mark wherever a run of added rows belongs, and the returned SplicedText builds those rows' XML
 * through appendRow in pieces. Texts become workbook shared-string indices and borders become
 * workbook styles.
 */
#include "office/worksheet.h"

#include "office/xlsx.h"
#include "office/xlsxdetail.h"
#include "office/xml.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

using namespace xlsx_detail;

namespace {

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
    // Only sheetPr comes before dimension in a worksheet, so dimension goes right after it.
    return Named(n, "sheetPr");
}

// Writes into a buffer that has room: the cells of a row are made in one
// buffer and appended at once.
struct Writer {
    // The caller makes sure the buffer has room; nothing here checks the bounds.
    char* at;
    void text(std::string_view s) {
        std::memcpy(at, s.data(), s.size());
        at += s.size();
    }
    // A long long takes at most 20 characters, so 24 is enough room for to_chars.
    void number(long long n) { at = std::to_chars(at, at + 24, n).ptr; }
    // Column letters use bijective base 26: for 28, (27 % 26) gives 'B', then (27 / 26) = 1 gives
    // 'A', written in reverse as "AB"; kMaxColumns is "XFD", which fits in four letters.
    void column(int column) {
        char letters[4];
        int n = 0;
        for (; column > 0; column = (column - 1) / 26)
            letters[n++] = static_cast<char>('A' + (column - 1) % 26);
        // The letters are made from the last one first, so they are copied out in reverse.
        while (n > 0)
            *at++ = letters[--n];
    }
};

} // namespace

// ---------------------------------------------------------------- Worksheet

void Worksheet::load(const OfficePackage& pkg, const std::string& part) {
    part_ = part;
    ParseXmlPart(xml_, pkg, part);
    const pugi::xml_node root = xml_.document_element();
    if (!Named(root, "worksheet")) Misshapen("“" + part + "”不是工作表");
    sheetData_ = root.child("sheetData");
    if (!sheetData_) Misshapen("工作表缺少sheetData");

    // A col element without max covers only its min column; each range and its style is kept for
    // newCellStyle.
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
        // A row without r is the one after the previous row, as the format allows.
        const long long number = IntegerAttribute(r, "r", previousRow + 1LL);
        if (number <= previousRow || number > kMaxRows) Misshapen("行号无效或顺序错误");
        previousRow = static_cast<int>(number);
        SetAttribute(r, "r", std::to_string(number));
        // Row numbers rise, so each row goes to the end of the map.
        rows_.emplace_hint(rows_.end(), previousRow, r);
        int previousColumn = 0;
        for (pugi::xml_node c : r.children("c")) {
            int row = previousRow;
            // A cell without r is in the column after the previous cell.
            int column = previousColumn + 1;
            if (const pugi::xml_attribute ref = c.attribute("r")) {
                // An explicit reference has to name this row.
                if (!ParseCellName(ref.value(), row, column) || row != previousRow)
                    Misshapen("单元格引用“" + std::string(ref.value()) + "”无效");
            }
            if (column <= previousColumn || column > kMaxColumns) Misshapen("单元格顺序错误");
            previousColumn = column;
            SetAttribute(c, "r", CellName(row, column));
            // Every template cell widens the used range, so the dimension covers it.
            use(row, column);
        }
    }

    // Each merged range keeps its node, so merge can remove that node when it takes the range in.
    for (pugi::xml_node m : root.child("mergeCells").children("mergeCell"))
        merged_.push_back({CellRange::parse(m.attribute("ref").value()), m});
}

void Worksheet::use(int row, int column) {
    // The first cell sets the used range to itself, and later cells widen it.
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
    // The row's r attribute was set by load, or was written when the row was made.
    const int row = static_cast<int>(IntegerAttribute(r, "r", 0));
    // Cells stand in rising column order.
    pugi::xml_node before;
    // Scans from the last cell back: a cell in the column is returned; the scan stops at the first
    // cell left of it; before ends as the first cell right of it. For cells A, C, D and column 2,
    // D and then C become before, A stops the scan, and the new cell goes in before C.
    for (pugi::xml_node c = r.last_child(); c; c = c.previous_sibling()) {
        if (!Named(c, "c")) continue;
        int cr = 0, cc = 0;
        ParseCellName(c.attribute("r").value(), cr, cc);
        if (cc == column) return c;
        if (cc < column) break;
        before = c;
    }
    if (!create) return {};
    // With no cell right of the column, the new cell is appended.
    pugi::xml_node c = before ? r.insert_child_before("c", before) : r.append_child("c");
    c.append_attribute("r") = CellName(row, column).c_str();
    r.remove_attribute("spans"); // a hint of the columns the row uses, now out of date
    // Style 0 is the default, so it gets no s attribute.
    if (const int style = newCellStyle(r, column)) c.append_attribute("s") = style;
    use(row, column);
    return c;
}

pugi::xml_node Worksheet::findTemplateCell(int row, int column) const {
    const pugi::xml_node r = templateRow(row);
    const std::string name = CellName(row, column);
    // load gave every template cell an explicit reference, so a name comparison finds it; a
    // missing row gives no children.
    for (pugi::xml_node c : r.children("c"))
        if (name == c.attribute("r").value()) return c;
    return {};
}

Worksheet::AddedRows& Worksheet::ownAddedRows() {
    // The map is shared while a saved part holds it, so it is copied first and that part keeps
    // writing the rows it saw. lastAdded_ points into the old map, so it is reset.
    if (added_.use_count() > 1) {
        added_ = std::make_shared<AddedRows>(*added_);
        lastAdded_ = added_->end();
    }
    return *added_;
}

Worksheet::AddedCell* Worksheet::addedCell(int row, int column, bool create) {
    // Only a call that creates a cell changes the map, so only such a call takes a copy of a
    // shared map.
    AddedRows& added = create ? ownAddedRows() : *added_;
    // The calls mostly go row after row: the last row found is tried first.
    auto it = lastAdded_ != added.end() && lastAdded_->first == row ? lastAdded_ : added.find(row);
    if (it == added.end()) {
        if (!create) return nullptr;
        // A row first met here gets an empty record with the default height.
        it = added.emplace(row, AddedRow{}).first;
        it->second.cells.reserve(16); // a row of a table, without growing
    }
    lastAdded_ = it;
    std::vector<AddedCell>& cells = it->second.cells;
    // New cells usually come last.
    auto at = cells.end();
    // A column beyond the last cell is appended without a search; any other column is found by
    // binary search in the sorted cells.
    if (!cells.empty() && cells.back().column >= column)
        at = std::lower_bound(cells.begin(), cells.end(), column,
                              [](const AddedCell& c, int col) { return c.column < col; });
    if (at != cells.end() && at->column == column) return &*at;
    if (!create) return nullptr;
    use(row, column);
    // An added row has no row node, so its style comes from the column definitions alone; the cell
    // has no text yet (-1).
    return &*cells.insert(at, AddedCell{column, newCellStyle({}, column), -1});
}

const Worksheet::AddedCell* Worksheet::findAddedCell(int row, int column) const {
    // With create false no cell is added; only the lastAdded_ cache can move.
    return const_cast<Worksheet*>(this)->addedCell(row, column, false);
}

int Worksheet::newCellStyle(pugi::xml_node row, int column) const {
    // A row marked customFormat "1" or "true" gives its s style to its new cells; otherwise the
    // first col range that covers the column decides, else 0.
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
    // The byte size bounds the character count from above, so CellTextLength runs only for texts
    // longer than the limit in bytes.
    if (text.size() > kMaxTextLength && CellTextLength(text) > kMaxTextLength)
        throw OfficeFormatError("单元格" + CellName(row, column) + "的文字超过" +
                                std::to_string(kMaxTextLength) + "个字符");
    if (const pugi::xml_node r = templateRow(row)) {
        pugi::xml_node c = templateCell(r, column, true);
        // The formula, value and inline string go, and so does the type, so the cell keeps only
        // the new shared-string value.
        for (const char* name : {"f", "v", "is"})
            while (pugi::xml_node n = c.child(name))
                c.remove_child(n);
        c.remove_attribute("t");
        // An empty text leaves the cell with no value at all.
        if (text.empty()) return;
        c.append_attribute("t") = "s";
        // v goes before any children that are left, such as extLst, which the schema puts after
        // it.
        pugi::xml_node v =
            c.first_child() ? c.insert_child_before("v", c.first_child()) : c.append_child("v");
        v.text() = book_->sharedString(EscapeCellText(text));
        return;
    }
    AddedCell* c = addedCell(row, column, true);
    c->string = text.empty() ? -1 : book_->sharedString(EscapeCellText(text));
}

// Cells of a row from the template go one by one through setText; cells of an added row get their
// shared strings in one batch.
void Worksheet::setRowTexts(int row, int firstColumn, std::span<const std::string_view> texts) {
    if (texts.empty()) return;
    CheckCell(row, firstColumn);
    // The min keeps the value in range before the cast: a row running past the last column is
    // checked as column kMaxColumns + 1.
    CheckCell(row, static_cast<int>(std::min<std::size_t>(
                       static_cast<std::size_t>(firstColumn) - 1 + texts.size(), kMaxColumns + 1)));
    if (templateRow(row)) {
        for (std::size_t k = 0; k < texts.size(); ++k)
            setText(row, firstColumn + static_cast<int>(k), texts[k]);
        return;
    }
    // Every length is checked before any change, so a text that is too long leaves the row
    // untouched.
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (texts[k].size() > kMaxTextLength && CellTextLength(texts[k]) > kMaxTextLength)
            throw OfficeFormatError("单元格" + CellName(row, firstColumn + static_cast<int>(k)) +
                                    "的文字超过" + std::to_string(kMaxTextLength) + "个字符");
    // The texts as the pool keeps them: most need no escape and are taken as they are.
    escapedTexts_.clear();
    // At most texts.size() strings are pushed, so no push reallocates the strings that the views
    // in poolTexts_ refer to.
    escapedTexts_.reserve(texts.size()); // the views below stay valid
    poolTexts_.clear();
    for (const std::string_view text : texts) {
        // Empty texts get no shared string; the loop below skips them in the same way.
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
    // next only advances for non-empty texts: for {"a", "", "b"} the cells get indices 0 and 1 of
    // the batch and -1.
    for (std::size_t k = 0; k < texts.size(); ++k) {
        AddedCell* c = addedCell(row, firstColumn + static_cast<int>(k), true);
        c->string = texts[k].empty() ? -1 : static_cast<int>(poolIndices_[next++]);
    }
}

void Worksheet::setRowHeight(const CellRange& rows, double points) {
    CheckRange(rows);
    char height[32];
    // %g gives the shortest form, "8" for 8 and "12.75" for 12.75.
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

// Every cell in the range is made if it is missing, and its style is replaced by the workbook's
// thin-bordered version of that style.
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
    // A range of one cell is not written as a merge.
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) return;
    pugi::xml_node root = xml_.document_element();
    pugi::xml_node list = root.child("mergeCells");
    // mergeCells goes before the first element that the schema puts after it, or at the end when
    // no such element is present.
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
    // Passes repeat until none takes in a range, since a grown range can reach one that an earlier
    // pass skipped. With C1:D1 and then A2:C2 in the list, merging A1:A2 skips C1:D1, takes in
    // A2:C2 to make A1:C2, and a second pass takes in C1:D1, giving A1:D2.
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
            // A range taken in leaves both the tree and merged_.
            it->node.parent().remove_child(it->node);
            it = merged_.erase(it);
            grown = true;
        }
    }
    pugi::xml_node m = list.append_child("mergeCell");
    m.append_attribute("ref") = whole.reference().c_str();
    merged_.push_back({whole, m});
    // count follows the number of ranges that remain.
    SetAttribute(list, "count", std::to_string(merged_.size()));
    // The two corners are enough to widen the used range to the whole merge.
    use(whole.firstRow, whole.firstColumn);
    use(whole.lastRow, whole.lastColumn);
}

void Worksheet::updateDimension() {
    pugi::xml_node root = xml_.document_element();
    pugi::xml_node dimension = root.child("dimension");
    if (!dimension) {
        pugi::xml_node after;
        // after ends on the last of the leading sheetPr elements; without one, dimension becomes
        // the first child.
        for (pugi::xml_node n = root.first_child(); n && BeforeDimension(n); n = n.next_sibling())
            after = n;
        dimension =
            after ? root.insert_child_after("dimension", after) : root.prepend_child("dimension");
    }
    SetAttribute(dimension, "ref", usedRange().reference());
}

void Worksheet::appendRow(std::string& out, int row, const AddedRow& added) {
    // A cell takes at most 4 + 3 + 7 + 15 + 7 + 10 + 8 characters.
    char buffer[128];
    // Each cell is built in the buffer and appended at once; the buffer is reused from cell to
    // cell.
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
    // A row with no cells, such as one with only a height, is closed at once.
    w.text(added.cells.empty() ? "\"/>" : "\">");
    out.append(buffer, w.at);
    if (added.cells.empty()) return;
    for (const AddedCell& c : added.cells) {
        w.at = buffer;
        w.text("<c r=\"");
        // Reference letters and row number, for example "AB5" for column 28 in row 5.
        w.column(c.column);
        w.number(row);
        w.text("\"");
        if (c.style != 0) {
            w.text(" s=\"");
            w.number(c.style);
            w.text("\"");
        }
        // A cell without text keeps only its reference and style.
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
    // Added rows come in rising order. Each row goes before the first template row with a greater
    // number, and rows sharing that row form one run with its own processing-instruction mark. For
    // template rows 1, 2 and 10 and added rows 3 to 9, 11 and 12, the first run stands before row
    // 10 and ends at 7, and the second is appended and ends at 9.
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
        // runEnds holds the number of rows up to the end of each run, counted in order.
        runEnds.back() = order.size();
    }
    // The marks are removed again once the text is made, so the tree stays as it was for later
    // edits.
    const std::string tree = SerializeXml(xml_);
    for (const pugi::xml_node n : markNodes)
        sheetData_.remove_child(n);
    // About a megabyte of rows a piece.
    constexpr std::size_t kRowsPerPiece = 2048;
    // The lambda holds the shared rows map, and order points into it. Later edits copy the map
    // through ownAddedRows, so these rows are written as they were at this call.
    return std::make_shared<SplicedText>(
        SplitAtMarks(tree, marks, "无法生成工作表"), runEnds, kRowsPerPiece,
        [rows = added_, order = std::move(order)](std::size_t first, std::size_t last,
                                                  std::string& out) {
            // Reserves about 16 cells of 48 bytes for each row.
            out.reserve(out.size() + (last - first) * 16 * 48);
            for (std::size_t i = first; i < last; ++i)
                appendRow(out, order[i].first, *order[i].second);
        });
}

int Worksheet::styleOf(int row, int column) const {
    // A template cell comes before an added cell; a cell in neither has style 0.
    if (const pugi::xml_node c = findTemplateCell(row, column)) return c.attribute("s").as_int();
    if (const AddedCell* c = findAddedCell(row, column)) return c->style;
    return 0;
}

std::string Worksheet::text(int row, int column) const {
    // sharedText returns empty for -1, a cell without text.
    if (const AddedCell* c = findAddedCell(row, column)) return book_->sharedText(c->string);
    const pugi::xml_node c = findTemplateCell(row, column);
    if (!c) return {};
    const std::string_view type = c.attribute("t").value();
    // A missing v reads as -1, which gives an empty text.
    if (type == "s") return book_->sharedText(static_cast<int>(c.child("v").text().as_llong(-1)));
    if (type == "inlineStr") {
        std::string text;
        // Inline text is either a plain t or runs r, each with its own t, and these are joined in
        // order.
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
    // An unknown style reads as style 0, and an unknown border as a null node, whose edges give
    // "".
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
