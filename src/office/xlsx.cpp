/*
 * Opens a workbook package and finds, through the workbook's relationships, its active sheet, its
 * styles and its shared strings. The style sheet and shared strings are parsed into trees, and a
 * workbook without shared strings gets a relationship now and the part when it is stored.
 * Worksheet calls back for shared-string indices, which come after the template's strings, and for
 * thin-bordered styles, which are copied into the style sheet once per source style. store writes
 * the sheet, styles and strings; the added strings are built in pieces from a pool the written
 * part shares, and ownAddedStrings copies that pool before any later change.
 */
#include "office/xlsx.h"

#include "office/xlsxdetail.h"
#include "office/xml.h"

#include <algorithm>
#include <charconv>

using namespace xlsx_detail;

namespace {

constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kSharedStringsType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* kSpreadsheetNamespace =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

} // namespace

// ---------------------------------------------------------------- ExcelWorkbook

ExcelWorkbook::ExcelWorkbook()
    : sheet_(new Worksheet(this)), styles_(std::make_unique<pugi::xml_document>()),
      strings_(std::make_unique<pugi::xml_document>()) {}

// The Worksheet points back to its workbook, so after the move it has to point to this one.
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
    // An activeTab that is missing or out of range selects the first sheet.
    long long active =
        IntegerAttribute(root.child("bookViews").child("workbookView"), "activeTab", 0);
    if (active < 0 || active >= static_cast<long long>(sheets.size())) active = 0;
    const pugi::xml_node sheet = sheets[static_cast<std::size_t>(active)];
    std::string sheetId;
    // The sheet's relationship id is taken from the attribute whose name ends in ":id", whatever
    // its prefix.
    for (pugi::xml_attribute a : sheet.attributes()) {
        const std::string_view name = a.name();
        if (name.size() > 3 && name.substr(name.size() - 3) == ":id") sheetId = a.value();
    }

    pugi::xml_document rels;
    const std::string relsPart = RelationshipsPartName(workbookPart_);
    ParseXmlPart(rels, pkg_, relsPart);
    std::string sheetPart;
    int nextId = 1;
    // nextId becomes one past the largest rIdN, so rId1 and rId7 give rId8 for a relationship that
    // is added; an Id without a number counts as 0.
    for (pugi::xml_node r : rels.document_element().children("Relationship")) {
        const std::string_view id = r.attribute("Id").value();
        if (id.size() > 3 && id.substr(0, 3) == "rId") {
            int n = 0;
            std::from_chars(id.data() + 3, id.data() + id.size(), n);
            nextId = std::max(nextId, n + 1);
        }
        // External targets are not parts of the package.
        if (std::string_view(r.attribute("TargetMode").value()) == "External") continue;
        const std::string_view type = r.attribute("Type").value();
        const std::string target = ResolvePartName(workbookPart_, r.attribute("Target").value());
        if (!type.starts_with(kRelationships)) continue;
        const std::string_view kind = type.substr(kRelationships.size());
        // Only the worksheet named by the active sheet's id is kept; the other sheets stay as they
        // are.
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
        // count counts every reference to a string, not each distinct one, and defaults to the
        // number of si elements.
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
        // The relationships part is written now; the strings part itself is written by store.
        pkg_.setPart(relsPart, SerializeXml(rels));
    }

    sheet_->load(pkg_, sheetPart);
}

SharedStringPool& ExcelWorkbook::ownAddedStrings() {
    // A stored package shares the pool, so the pool is copied before it changes and the stored
    // part keeps its strings.
    if (addedStrings_.use_count() > 1)
        addedStrings_ = std::make_shared<SharedStringPool>(*addedStrings_);
    return *addedStrings_;
}

int ExcelWorkbook::sharedString(std::string_view escaped) {
    ++stringReferences_;
    // Added texts are numbered after the template's: with 10 template strings the first added text
    // is 10. A text equal to a template string still gets its own entry.
    return static_cast<int>(stringNodes_.size() + ownAddedStrings().add(escaped));
}

void ExcelWorkbook::sharedStrings(std::span<const std::string_view> escaped, std::size_t* indices) {
    // Each text counts as one reference, even when it is already in the pool.
    stringReferences_ += static_cast<long long>(escaped.size());
    ownAddedStrings().addAll(escaped, indices);
    for (std::size_t k = 0; k < escaped.size(); ++k)
        indices[k] += stringNodes_.size();
}

std::string ExcelWorkbook::sharedText(int index) const {
    if (index < 0) return {};
    const auto i = static_cast<std::size_t>(index);
    // An index beyond both the template's and the added strings gives an empty text.
    if (i >= stringNodes_.size())
        return i - stringNodes_.size() < addedStrings_->size()
                   ? UnescapeCellText((*addedStrings_)[i - stringNodes_.size()])
                   : std::string();
    const pugi::xml_node si = stringNodes_[i];
    // A template string is either a plain t or rich-text runs, which are joined here.
    std::string text = si.child("t").text().get();
    for (pugi::xml_node r : si.children("r"))
        text += r.child("t").text().get();
    return UnescapeCellText(text);
}

pugi::xml_node ExcelWorkbook::style(int index) const {
    // An unknown style index is read as style 0, the first xf.
    if (index < 0 || index >= static_cast<int>(styleNodes_.size())) index = 0;
    return styleNodes_[static_cast<std::size_t>(index)];
}

pugi::xml_node ExcelWorkbook::border(int index) const {
    if (index < 0 || index >= static_cast<int>(borderNodes_.size())) return {};
    return borderNodes_[static_cast<std::size_t>(index)];
}

// Both the source index and the result are remembered: a second call, or a call on a style that is
// already bordered, returns the same style without making a copy.
int ExcelWorkbook::borderedStyle(int index) {
    if (index < 0 || index >= static_cast<int>(styleNodes_.size())) index = 0;
    if (const auto it = borderedStyles_.find(index); it != borderedStyles_.end()) return it->second;
    const pugi::xml_node source = styleNodes_[static_cast<std::size_t>(index)];
    // A missing borderId reads as -1, which border() turns into a null node, so a border with four
    // thin edges is made.
    const int border = borderedBorder(source.attribute("borderId").as_int(-1));
    // A style that already has these borders is used as it is.
    int result = index;
    // When the style already uses the thin border it is kept; otherwise a copy of its xf points to
    // that border, and count is updated.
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

// Returns the index itself when all four edges are already thin. Otherwise it appends a border
// with the source's attributes and thin left, right, top and bottom edges, in the schema's order.
// Each edge keeps the source edge's colour, with start and end standing in for left and right, or
// else gets indexed colour 64.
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
    // Border attributes (such as the diagonal flags) are kept as they are.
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
    // Diagonal, vertical and horizontal edges are copied unchanged after the four thin ones, as
    // the schema orders them.
    for (const char* kept : {"diagonal", "vertical", "horizontal"})
        if (pugi::xml_node n = source.child(kept)) b.append_copy(n);
    const int result = static_cast<int>(borderNodes_.size());
    borderNodes_.push_back(b);
    SetAttribute(borders_, "count", std::to_string(borderNodes_.size()));
    // As in borderedStyle, the new index also maps to itself.
    borderedBorders_[index] = result;
    borderedBorders_[result] = result;
    return result;
}

namespace {

// Text as element content: &, < and > as references.
void AppendEscapedXml(std::string& out, std::string_view text) {
    // Copies each run up to the next special character and replaces that character: "a<b" becomes
    // "a&lt;b"; quotes are left as they are in element content.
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
    // The sheet is written first: its serialize updates the dimension and stores the added rows'
    // text.
    pkg_.setPart(sheet_->part_, sheet_->serialize());
    pkg_.setPart(stylesPart_, SerializeXml(*styles_));

    // The added texts follow the template's shared strings, written as text.
    pugi::xml_node sst = strings_->document_element();
    // count is the number of references and uniqueCount the number of distinct strings, the
    // template's and the added ones together.
    SetAttribute(sst, "count", std::to_string(stringReferences_));
    SetAttribute(sst, "uniqueCount", std::to_string(stringNodes_.size() + addedStrings_->size()));
    // The tree is written with a mark at the end of sst and split there, so the added strings are
    // placed after the template's si elements; the mark is then removed from the tree.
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
                         // xml:space="preserve" keeps leading and trailing spaces. The pool holds
                         // the cell-escaped texts, which are XML-escaped again here.
                         constexpr std::string_view open = "<si><t xml:space=\"preserve\">",
                                                    close = "</t></si>";
                         for (std::size_t i = first; i < last; ++i) {
                             out += open;
                             AppendEscapedXml(out, (*strings)[i]);
                             out += close;
                         }
                     }));
    // A content type is set only for a strings part that this workbook added.
    if (stringsAdded_) pkg_.setContentType(stringsPart_, kSharedStringsType);
    pkg_.convertTemplateToDocument();
}

std::string ExcelWorkbook::toBytes() {
    // Each call stores the workbook as it stands before its bytes are made.
    store();
    return pkg_.toBytes();
}

void ExcelWorkbook::save(const std::string& path) {
    store();
    pkg_.save(path);
}
