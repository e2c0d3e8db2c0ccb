#include "office/reporttable.h"

#include "office/docx.h"
#include "office/xml.h"

#include <cstring>
#include <string>

namespace {

// Exactly 8 pt, in twentieths of a point.
constexpr const char* kDataRowHeight = "160";

std::vector<pugi::xml_node> Children(pugi::xml_node parent, const char* name) {
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node n : parent.children(name))
        nodes.push_back(n);
    return nodes;
}

std::string Row(int row) {
    return "第一个表格第" + std::to_string(row) + "行";
}

// The elements that follow w:vMerge in a w:tcPr (the schema fixes their order).
bool FollowsVMerge(pugi::xml_node n) {
    static const char* const kNames[] = {
        "w:tcBorders", "w:shd",       "w:noWrap",    "w:tcMar",   "w:textDirection",
        "w:tcFitText", "w:vAlign",    "w:hideMark",  "w:headers", "w:cellIns",
        "w:cellDel",   "w:cellMerge", "w:tcPrChange"};
    for (const char* name : kNames)
        if (std::strcmp(n.name(), name) == 0) return true;
    return false;
}

pugi::xml_node CellProperties(pugi::xml_node cell) {
    pugi::xml_node props = cell.child("w:tcPr");
    return props ? props : cell.prepend_child("w:tcPr");
}

void SetVMerge(pugi::xml_node cell, bool restart) {
    pugi::xml_node props = CellProperties(cell);
    pugi::xml_node merge = props.child("w:vMerge");
    if (!merge) {
        pugi::xml_node before;
        for (pugi::xml_node n : props.children())
            if (FollowsVMerge(n)) {
                before = n;
                break;
            }
        merge =
            before ? props.insert_child_before("w:vMerge", before) : props.append_child("w:vMerge");
    }
    merge.remove_attribute("w:val");
    if (restart) merge.append_attribute("w:val") = "restart";
}

// The first run of the cell's first paragraph, wherever it sits in it.
pugi::xml_node FirstRun(pugi::xml_node paragraph) {
    pugi::xml_node run;
    ForEachElement(paragraph, [&](pugi::xml_node n) {
        if (run) return false;
        if (std::strcmp(n.name(), "w:r") == 0) {
            run = n;
            return false;
        }
        return std::strcmp(n.name(), "w:pPr") != 0;
    });
    return run;
}

// The properties a text written into the cell takes: its first run's, else
// those of its first paragraph mark.
pugi::xml_node TextProperties(pugi::xml_node cell) {
    const pugi::xml_node paragraph = cell.child("w:p");
    if (pugi::xml_node run = FirstRun(paragraph)) return run.child("w:rPr");
    return paragraph.child("w:pPr").child("w:rPr");
}

[[noreturn]] void ThrowNoCell(int row, int column) {
    throw OfficeFormatError("表格中没有第" + std::to_string(row) + "行第" + std::to_string(column) +
                            "列的单元格");
}

} // namespace

void SetCellText(pugi::xml_node cell, std::string_view text, pugi::xml_node runProps) {
    pugi::xml_node paragraph = cell.child("w:p");
    if (!paragraph) paragraph = cell.append_child("w:p");
    for (pugi::xml_node n = cell.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        if (n != paragraph && std::strcmp(n.name(), "w:tcPr") != 0) cell.remove_child(n);
        n = next;
    }
    for (pugi::xml_node n = paragraph.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        if (std::strcmp(n.name(), "w:pPr") != 0) paragraph.remove_child(n);
        n = next;
    }
    if (text.empty()) return;
    pugi::xml_node run = paragraph.append_child("w:r");
    if (runProps) run.append_copy(runProps);
    AppendRunText(run, text);
}

ReportTable::ReportTable(pugi::xml_node table, const ReportTableShape& shape)
    : table_(table), shape_(shape) {
    const std::vector<pugi::xml_node> rows = Children(table, "w:tr");
    const int r0 = shape.prototypeRow;
    if (static_cast<int>(rows.size()) < r0 + 1)
        throw OfficeFormatError("第一个表格只有" + std::to_string(rows.size()) + "行，至少应有" +
                                std::to_string(r0 + 1) + "行（" + std::to_string(r0 - 1) +
                                "行表头、一行数据原型行和一行汇总行）");
    prototype_ = rows[static_cast<std::size_t>(r0 - 1)];
    summary_ = rows[static_cast<std::size_t>(r0)];
    const std::vector<pugi::xml_node> cells = Children(prototype_, "w:tc");
    if (static_cast<int>(cells.size()) != shape.cells)
        throw OfficeFormatError(Row(r0) + "（数据原型行）应有" + std::to_string(shape.cells) +
                                "个单元格，实有" + std::to_string(cells.size()) + "个");
    for (pugi::xml_node c : cells)
        if (c.child("w:tcPr").child("w:vMerge") || c.child("w:tcPr").child("w:hMerge"))
            throw OfficeFormatError(Row(r0) + "（数据原型行）不能含有合并的单元格");
    const std::size_t summaryCells = Children(summary_, "w:tc").size();
    if (summaryCells < 2)
        throw OfficeFormatError(Row(r0 + 1) + "（汇总行）至少应有2个单元格，实有" +
                                std::to_string(summaryCells) + "个");

    // The shells new rows and cells are copied from live in the same document
    // (so that copies share their strings) until the table is destroyed.
    pugi::xml_node top = table;
    while (top.parent().type() == pugi::node_element)
        top = top.parent();
    shellHolder_ = top.append_child("karbonel:shells");
    // The prototype row without its cells, each row exactly 8 pt high.
    rowShell_ = shellHolder_.append_copy(prototype_);
    for (pugi::xml_node c : Children(rowShell_, "w:tc"))
        rowShell_.remove_child(c);
    pugi::xml_node rowProps = rowShell_.child("w:trPr");
    if (!rowProps)
        rowProps = rowShell_.child("w:tblPrEx")
                       ? rowShell_.insert_child_after("w:trPr", rowShell_.child("w:tblPrEx"))
                       : rowShell_.prepend_child("w:trPr");
    rowProps.remove_child("w:trHeight");
    pugi::xml_node height = rowProps.prepend_child("w:trHeight");
    height.append_attribute("w:val") = kDataRowHeight;
    height.append_attribute("w:hRule") = "exact";

    for (pugi::xml_node c : cells) {
        pugi::xml_node plain = shellHolder_.append_child("w:tc");
        if (pugi::xml_node props = c.child("w:tcPr")) plain.append_copy(props);
        pugi::xml_node paragraph = plain.append_child("w:p");
        if (pugi::xml_node props = c.child("w:p").child("w:pPr")) paragraph.append_copy(props);
        pugi::xml_node restart = shellHolder_.append_copy(plain);
        SetVMerge(restart, true);
        pugi::xml_node continued = shellHolder_.append_copy(plain);
        SetVMerge(continued, false);
        shells_.insert(shells_.end(), {plain, restart, continued});
        runProps_.push_back(TextProperties(c));
    }
}

ReportTable::~ReportTable() {
    shellHolder_.parent().remove_child(shellHolder_);
}

void ReportTable::build(int points, const std::function<void(Step)>& onStep) {
    if (points_ != 0 || points < 1) throw OfficeFormatError("报表表格只能生成一次，且至少有一个点");
    points_ = points;
    const int columns = shape_.cells;
    const std::size_t count =
        static_cast<std::size_t>(2 * points) * static_cast<std::size_t>(columns);
    cells_.reserve(count);
    merges_.reserve(count);
    if (onStep) onStep(Step::Started);

    // Row r (0-based from the prototype's place) is U(r / 2 + 1) when even, L(r / 2 + 1)
    // when odd. A point column's cell starts at U and continues at L; a
    // between-column's cell is a half cell at U(1) and L(b) and otherwise
    // starts at L(k) and continues at U(k + 1).
    const int rows = 2 * points;
    pugi::xml_node after = prototype_;
    for (int r = 0; r < rows; ++r) {
        pugi::xml_node row = table_.insert_copy_after(rowShell_, after);
        after = row;
        const bool upper = r % 2 == 0;
        for (int c = 1; c <= columns; ++c) {
            Merge merge;
            if (!isBetween(c)) {
                merge = upper ? Merge::Restart : Merge::Continue;
            } else if (r == 0 || r == rows - 1) {
                merge = Merge::None;
            } else {
                merge = upper ? Merge::Continue : Merge::Restart;
            }
            cells_.push_back(row.append_copy(shell(c, merge)));
            merges_.push_back(merge);
        }
        if (!upper && onStep) onStep(Step::PointBuilt);
    }
    table_.remove_child(prototype_);
    prototype_ = pugi::xml_node();
    // The leg cells were made whole with their rows; one step per leg, as
    // the progress display counts them.
    for (int k = points - 1; k >= 1 && onStep; --k)
        onStep(Step::LegMerged);
}

std::size_t ReportTable::index(int row, int column) const {
    const int r = row - shape_.prototypeRow;
    if (r < 0 || r >= 2 * points_ || column < 1 || column > shape_.cells) ThrowNoCell(row, column);
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(shape_.cells) +
           static_cast<std::size_t>(column - 1);
}

void ReportTable::setText(int row, int column, std::string_view text) {
    const std::size_t i = index(row, column);
    if (merges_[i] == Merge::Continue) ThrowNoCell(row, column); // the cell above spans this place
    SetCellText(cells_[i], text, runProps_[static_cast<std::size_t>(column - 1)]);
}

void ReportTable::setSummary(std::string_view text) {
    const pugi::xml_node cell = Children(summary_, "w:tc")[1];
    SetCellText(cell, text, TextProperties(cell));
}
