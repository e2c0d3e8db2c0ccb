#include "office/reporttable.h"

#include "core/utf8.h"
#include "office/docx.h"
#include "office/xml.h"

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
        if (Named(n, name)) return true;
    return false;
}

// The row's w:trPr, made where the schema puts it (after w:tblPrEx) when it has none.
pugi::xml_node RowProperties(pugi::xml_node row) {
    if (pugi::xml_node props = row.child("w:trPr")) return props;
    if (pugi::xml_node exceptions = row.child("w:tblPrEx"))
        return row.insert_child_after("w:trPr", exceptions);
    return row.prepend_child("w:trPr");
}

// Marks a heading row to be repeated at the top of every page the table runs onto.
void RepeatOnEveryPage(pugi::xml_node row) {
    pugi::xml_node props = RowProperties(row);
    props.remove_child("w:tblHeader");
    // The revision marks close the row properties.
    pugi::xml_node before;
    for (pugi::xml_node n : props.children())
        if (std::strcmp(n.name(), "w:ins") == 0 || std::strcmp(n.name(), "w:del") == 0 ||
            std::strcmp(n.name(), "w:trPrChange") == 0) {
            before = n;
            break;
        }
    before ? props.insert_child_before("w:tblHeader", before) : props.append_child("w:tblHeader");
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
        if (Named(n, "w:r")) {
            run = n;
            return false;
        }
        return !Named(n, "w:pPr");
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
        if (n != paragraph && !Named(n, "w:tcPr")) cell.remove_child(n);
        n = next;
    }
    for (pugi::xml_node n = paragraph.first_child(); n;) {
        const pugi::xml_node next = n.next_sibling();
        if (!Named(n, "w:pPr")) paragraph.remove_child(n);
        n = next;
    }
    if (text.empty()) return;
    pugi::xml_node run = paragraph.append_child("w:r");
    if (runProps) run.append_copy(runProps);
    AppendRunText(run, text);
}

// The data rows as the document holds them: per column the XML of an empty
// cell and the XML around a cell's run in each merge state, the XML around a
// row's cells, and the cells' texts (cleaned, each the text of one run).
constexpr std::string_view kRunEnd = "</w:r>";

struct ReportTable::Rows : HeldContent {
    enum Merge : unsigned char { None, Restart, Continue };
    struct Column {
        std::string empty[3];
        std::string before[3]; // up to the run, inside the cell's paragraph
        std::string after[3];
        std::string runStart; // "<w:r>" and the run properties
    };

    ReportTableShape shape;
    int points = 0;
    std::string rowStart, rowEnd;
    std::vector<Column> columns;
    std::vector<std::string> texts; // (2b) x C, row after row
    std::vector<bool> runs;         // whether the cell has a run (a text was set)

    bool isBetween(int column) const {
        return column >= shape.firstBetween && column <= shape.lastBetween;
    }
    // Row r counts from 0 at U(1). A point column's cell starts at U and
    // continues at L; a between-column's cell is a half cell at U(1) and
    // L(b) and otherwise starts at L(k) and continues at U(k + 1).
    Merge merge(int r, int column) const {
        const bool upper = r % 2 == 0;
        if (!isBetween(column)) return upper ? Restart : Continue;
        if (r == 0 || r == 2 * points - 1) return None;
        return upper ? Continue : Restart;
    }

    void writeXml(std::string& out) const override {
        const int c = static_cast<int>(columns.size());
        std::size_t i = 0;
        for (int r = 0; r < 2 * points; ++r) {
            out += rowStart;
            for (int column = 1; column <= c; ++column, ++i) {
                const Column& col = columns[static_cast<std::size_t>(column - 1)];
                const Merge m = merge(r, column);
                if (!runs[i]) {
                    out += col.empty[m];
                    continue;
                }
                out += col.before[m];
                out += col.runStart;
                AppendRunTextXml(out, texts[i]);
                out += kRunEnd;
                out += col.after[m];
            }
            out += rowEnd;
        }
    }

    std::size_t xmlSizeBound() const override {
        std::size_t size = 2 * static_cast<std::size_t>(points) * (rowStart.size() + rowEnd.size());
        const int c = static_cast<int>(columns.size());
        std::size_t i = 0;
        for (int r = 0; r < 2 * points; ++r)
            for (int column = 1; column <= c; ++column, ++i) {
                const Column& col = columns[static_cast<std::size_t>(column - 1)];
                const Merge m = merge(r, column);
                size += runs[i] ? col.before[m].size() + col.runStart.size() +
                                      RunTextXmlSizeBound(texts[i].size()) + kRunEnd.size() +
                                      col.after[m].size()
                                : col.empty[m].size();
            }
        return size;
    }

    void editTexts(const std::function<void(std::string& utf8)>& edit) override {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (runs[i]) edit(texts[i]);
    }
};

namespace {

// `xml` split around the last occurrence of the empty element `name`.
std::pair<std::string, std::string> SplitAt(const std::string& xml, const std::string& name) {
    const std::string marker = "<" + name + "/>";
    const std::size_t at = xml.rfind(marker);
    return {xml.substr(0, at), xml.substr(at + marker.size())};
}

constexpr const char* kSlot = "karbonel-slot";

} // namespace

ReportTable::ReportTable(WordDocument& doc, pugi::xml_node table, const ReportTableShape& shape)
    : doc_(doc), table_(table), shape_(shape) {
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

    // A report longer than a page shows its headings on every page.
    for (int r = 0; r < r0 - 1; ++r)
        RepeatOnEveryPage(rows[static_cast<std::size_t>(r)]);

    rows_ = std::make_shared<Rows>();
    rows_->shape = shape;
    // The shells of a row and of its cells, made in a scratch tree and written
    // once. The prototype row without its cells, exactly 8 pt high.
    pugi::xml_document scratch;
    pugi::xml_node rowShell = scratch.append_copy(prototype_);
    for (pugi::xml_node c : Children(rowShell, "w:tc"))
        rowShell.remove_child(c);
    pugi::xml_node rowProps = RowProperties(rowShell);
    rowProps.remove_child("w:tblHeader"); // only the heading rows repeat
    rowProps.remove_child("w:trHeight");
    pugi::xml_node height = rowProps.prepend_child("w:trHeight");
    height.append_attribute("w:val") = kDataRowHeight;
    height.append_attribute("w:hRule") = "exact";
    rowShell.append_child(kSlot);
    std::tie(rows_->rowStart, rows_->rowEnd) = SplitAt(SerializeNode(rowShell), kSlot);

    for (pugi::xml_node c : cells) {
        Rows::Column column;
        pugi::xml_node plain = scratch.append_child("w:tc");
        if (pugi::xml_node props = c.child("w:tcPr")) plain.append_copy(props);
        pugi::xml_node paragraph = plain.append_child("w:p");
        if (pugi::xml_node props = c.child("w:p").child("w:pPr")) paragraph.append_copy(props);
        for (Rows::Merge m : {Rows::None, Rows::Restart, Rows::Continue}) {
            pugi::xml_node shell = scratch.append_copy(plain);
            if (m != Rows::None) SetVMerge(shell, m == Rows::Restart);
            column.empty[m] = SerializeNode(shell);
            shell.child("w:p").append_child(kSlot);
            std::tie(column.before[m], column.after[m]) = SplitAt(SerializeNode(shell), kSlot);
        }
        column.runStart = "<w:r>";
        if (pugi::xml_node props = TextProperties(c)) column.runStart += SerializeNode(props);
        rows_->columns.push_back(std::move(column));
    }
}

ReportTable::~ReportTable() = default;

void ReportTable::build(int points, const std::function<void(Step)>& onStep) {
    if (points_ != 0 || points < 1) throw OfficeFormatError("报表表格只能生成一次，且至少有一个点");
    const std::size_t count =
        static_cast<std::size_t>(2 * points) * static_cast<std::size_t>(shape_.cells);
    rows_->texts.resize(count);
    rows_->runs.resize(count);
    rows_->points = points;
    points_ = points;
    if (onStep) onStep(Step::Started);
    for (int p = 1; p <= points && onStep; ++p)
        onStep(Step::PointBuilt);
    doc_.hold(prototype_, rows_);
    prototype_ = pugi::xml_node();
    // The leg cells were made whole with their rows; one step per leg, as
    // the progress display counts them.
    for (int k = points - 1; k >= 1 && onStep; --k)
        onStep(Step::LegMerged);
}

void ReportTable::setText(int row, int column, std::string_view text) {
    const int r = row - shape_.prototypeRow;
    if (r < 0 || r >= 2 * points_ || column < 1 || column > shape_.cells ||
        rows_->merge(r, column) == Rows::Continue) // the cell above spans this place
        ThrowNoCell(row, column);
    const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(shape_.cells) +
                          static_cast<std::size_t>(column - 1);
    rows_->texts[i] = EncodeUtf8(CleanRunText(text));
    rows_->runs[i] = !text.empty();
}

void ReportTable::setSummary(std::string_view text) {
    const pugi::xml_node cell = Children(summary_, "w:tc")[1];
    SetCellText(cell, text, TextProperties(cell));
}
