/*
 * Holds a Word document's main part as a pugixml tree and does find-and-replace over it. open and
 * fromBytes both end in load, which reads the main part named by the package relationships and
 * insists on a w:document root with a w:body. hold swaps an element for a uniquely named empty
 * marker element. store serializes the tree, splices each held content's XML over its marker,
 * writes the part back, and turns a template's content type into a document's. WordReplaceAll
 * folds the find text, rewrites each body paragraph through ReplaceInParagraph, then edits held
 * texts through ReplaceInRunText. SetTextElement and AppendRunTextXml produce the same
 * <w:t>/<w:tab/> layout.
 */
#include "office/docx.h"

#include "core/utf8.h"
#include "office/xml.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Stands in for anything in a paragraph that is not text (a tab, a break, a
// picture): it matches no character of a find text.
constexpr char32_t kNotText = 0xFFFFFFFF;

// Each element named here becomes one kNotText in the flattened paragraph text, so an occurrence
// never runs across a tab, a break or a picture.
bool IsNonTextContent(pugi::xml_node n) {
    static const char* const kNames[] = {"w:tab",
                                         "w:br",
                                         "w:cr",
                                         "w:ptab",
                                         "w:sym",
                                         "w:drawing",
                                         "w:pict",
                                         "w:object",
                                         "w:softHyphen",
                                         "w:noBreakHyphen",
                                         "w:footnoteReference",
                                         "w:endnoteReference"};
    for (const char* name : kNames)
        if (Named(n, name)) return true;
    return false;
}

// Simple case folding of the letters that have case in the scripts a survey
// office types: Latin, Greek, Cyrillic and the full-width Latin letters.
char32_t Fold(char32_t c) {
    // Capitals fold to small letters by +0x20 in each range: ASCII, Latin-1 without the
    // multiplication sign at 0xD7, Greek without the empty slot 0x3A2, Cyrillic U+0410..U+042F,
    // and full-width Latin. For example, U+0410 becomes U+0430.
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F) ||
        (c >= 0xFF21 && c <= 0xFF3A))
        return c + 0x20;
    // Cyrillic U+0400..U+040F fold by +0x50 instead, so U+0401 becomes U+0451.
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

struct TextAtom {
    pugi::xml_node t;
    std::size_t begin; // offset of its first character in the paragraph's text
    std::u32string text;
};

// Sets a <w:t> to `text`; tabs in it become <w:tab/> siblings with further <w:t> after them.
void SetTextElement(pugi::xml_node t, std::u32string_view text) {
    // The run is taken before the children change, so the tab and text elements go in as siblings
    // of `t` inside it.
    pugi::xml_node run = t.parent();
    std::size_t tab = text.find(U'\t');
    while (t.first_child())
        t.remove_child(t.first_child());
    // "preserve" keeps leading and trailing spaces of each piece.
    if (!t.attribute("xml:space")) t.append_attribute("xml:space");
    t.attribute("xml:space") = "preserve";
    t.append_child(pugi::node_pcdata).set_value(EncodeUtf8(text.substr(0, tab)).c_str());
    pugi::xml_node after = t;
    // For "a\t\tb": `t` gets "a", then a <w:tab/> follows, the empty piece adds nothing, then
    // another <w:tab/> and a new <w:t> with "b". `after` keeps moving the insertion point to the
    // right. An empty text leaves one empty <w:t>.
    while (tab != std::u32string_view::npos) {
        text.remove_prefix(tab + 1);
        tab = text.find(U'\t');
        after = run.insert_child_after("w:tab", after);
        const std::u32string_view piece = text.substr(0, tab);
        if (piece.empty()) continue;
        after = run.insert_child_after("w:t", after);
        after.append_attribute("xml:space") = "preserve";
        after.append_child(pugi::node_pcdata).set_value(EncodeUtf8(piece).c_str());
    }
}

// Elements that hold no text of the paragraph.
bool HoldsNoText(pugi::xml_node n) {
    // The walks do not enter these elements. Properties hold no text, and a w:p or text-box
    // content met inside a paragraph belongs to another paragraph.
    return Named(n, "w:pPr") || Named(n, "w:rPr") || Named(n, "w:txbxContent") || Named(n, "w:p");
}

// The UTF-8 forms of the characters that fold to `c`: c and its capital.
std::vector<std::string> Spellings(char32_t c) {
    // Only a code point below `c` can fold to `c`, and no fold shifts by more than 0x50, so the
    // search starts at c - 0x50. For 'a' it tries 0x11..0x60 and finds 'A'. The first entry is `c`
    // itself, already folded.
    std::vector<std::string> spellings{EncodeUtf8(std::u32string(1, c))};
    for (char32_t upper = c >= 0x50 ? c - 0x50 : 0; upper < c; ++upper)
        if (Fold(upper) == c) spellings.push_back(EncodeUtf8(std::u32string(1, upper)));
    return spellings;
}

struct FindText {
    std::u32string folded;
    std::vector<std::string> firstSpellings; // a paragraph without any of them cannot match
};

bool HasFirstSpelling(const char* text, const FindText& find) {
    // Searches the raw UTF-8 bytes, so the check needs no decoding.
    for (const std::string& s : find.firstSpellings)
        if (std::strstr(text, s.c_str())) return true;
    return false;
}

// Stops at the first <w:t> holding any spelling of the find text's first character. A paragraph
// that passes may still hold no occurrence, but one that fails holds none.
bool MayContain(pugi::xml_node paragraph, const FindText& find) {
    bool may = false;
    ForEachElement(paragraph, [&](pugi::xml_node n) {
        if (may) return false;
        if (Named(n, "w:t")) {
            may = HasFirstSpelling(n.text().get(), find);
            return false;
        }
        return !HoldsNoText(n);
    });
    return may;
}

// Where `find` (folded) occurs in `text`, left to right, not overlapping.
std::vector<std::size_t> Occurrences(const std::u32string& text, const std::u32string& find) {
    std::vector<std::size_t> found;
    // Only `text` is folded here; `find` arrives folded. kNotText never equals a folded character.
    // After a match the scan resumes past it, so "aaa" searched for "aa" gives only {0}.
    for (std::size_t i = 0; i + find.size() <= text.size();) {
        std::size_t k = 0;
        while (k < find.size() && Fold(text[i + k]) == find[k])
            ++k;
        if (k == find.size()) {
            found.push_back(i);
            i += find.size();
        } else {
            ++i;
        }
    }
    return found;
}

// The same replacement in the text of a run of its own (held content), whose
// tabs match nothing as <w:tab/> does.
void ReplaceInRunText(std::string& utf8, const FindText& findText,
                      const std::u32string& replacement) {
    // Fast exit on the bytes before decoding.
    if (!HasFirstSpelling(utf8.c_str(), findText)) return;
    const std::u32string text = DecodeUtf8(utf8);
    std::u32string matched = text;
    // Tabs are replaced only in the copy used for matching. The splice reads `text`, so tabs
    // outside an occurrence are kept.
    std::replace(matched.begin(), matched.end(), U'\t', kNotText);
    const std::vector<std::size_t> found = Occurrences(matched, findText.folded);
    if (found.empty()) return;
    std::u32string edited;
    std::size_t from = 0;
    // For "x-Date-y" with find "date" and replacement "d": found is {2}, and the result is "x-" +
    // "d" + "-y" = "x-d-y".
    for (std::size_t at : found) {
        edited.append(text, from, at - from);
        edited += replacement;
        from = at + findText.folded.size();
    }
    edited.append(text, from);
    utf8 = EncodeUtf8(edited);
}

void ReplaceInParagraph(pugi::xml_node paragraph, const FindText& findText,
                        const std::u32string& replacement) {
    // Cheap byte check first, so paragraphs without the first character are never decoded.
    if (!MayContain(paragraph, findText)) return;
    const std::u32string& find = findText.folded;
    std::vector<TextAtom> atoms;
    std::u32string text;
    ForEachElement(paragraph, [&](pugi::xml_node n) {
        if (Named(n, "w:t")) {
            // `begin` is taken before appending. The atoms' ranges therefore tile the text, apart
            // from the single kNotText slots between them.
            atoms.push_back({n, text.size(), DecodeUtf8(n.text().get())});
            text += atoms.back().text;
            return false;
        }
        if (IsNonTextContent(n)) {
            text += kNotText;
            return false;
        }
        return !HoldsNoText(n);
    });
    // A text shorter than the find text cannot hold it.
    if (text.size() < find.size()) return;

    // Occurrences in the text as it was.
    const std::vector<std::size_t> found = Occurrences(text, find);
    if (found.empty()) return;

    std::size_t next = 0; // the first occurrence not yet passed
    // Characters inside an occurrence are dropped, and the replacement is added at the
    // occurrence's first character in whichever atom holds it. For runs "Da" and "te" with find
    // "date": the first atom becomes the replacement, and the second loses both characters and
    // becomes empty.
    for (TextAtom& atom : atoms) {
        const std::size_t end = atom.begin + atom.text.size();
        std::u32string edited;
        bool changed = false;
        for (std::size_t i = atom.begin; i < end; ++i) {
            // `next` only moves forward, because atoms come in text order.
            while (next < found.size() && found[next] + find.size() <= i)
                ++next;
            if (next < found.size() && i >= found[next]) {
                if (i == found[next]) edited += replacement;
                changed = true;
                continue;
            }
            edited += text[i];
        }
        // Only atoms that changed are rewritten. An atom that lost every character keeps an empty
        // <w:t>.
        if (changed) SetTextElement(atom.t, edited);
    }
}

} // namespace

std::u32string CleanRunText(std::string_view utf8) {
    std::u32string text = DecodeUtf8(utf8);
    std::erase_if(text, [](char32_t c) {
        // Drops DEL and the C1 controls as well. A newline is dropped too, since only the tab is
        // kept.
        return (c < 0x20 && c != U'\t') || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF;
    });
    return text;
}

void AppendRunText(pugi::xml_node run, std::string_view text) {
    pugi::xml_node t = run.append_child("w:t");
    SetTextElement(t, CleanRunText(text));
}

void AppendRunTextXml(std::string& out, std::string_view cleanUtf8) {
    // As SetTextElement's elements are written: the first <w:t> always, one
    // after each tab only when text follows.
    bool first = true;
    // Only &, < and > are escaped, because the text is element content and never an attribute
    // value. For "a\t\tb" the output has the same elements SetTextElement builds.
    for (;;) {
        const std::size_t tab = cleanUtf8.find('\t');
        const std::string_view piece = cleanUtf8.substr(0, tab);
        if (first || !piece.empty()) {
            out += "<w:t xml:space=\"preserve\">";
            for (char c : piece) {
                switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                default:
                    out += c;
                }
            }
            out += "</w:t>";
        }
        if (tab == std::string_view::npos) break;
        out += "<w:tab/>";
        cleanUtf8.remove_prefix(tab + 1);
        first = false;
    }
}

std::string ParagraphText(pugi::xml_node paragraph) {
    std::string text;
    // The <w:t> texts are joined with no separator, and the walk does not enter text boxes.
    ForEachElement(paragraph, [&](pugi::xml_node n) {
        if (Named(n, "w:t")) text += n.text().get();
        if (Named(n, "w:tab")) text += '\t';
        return !Named(n, "w:txbxContent");
    });
    return text;
}

std::string CellText(pugi::xml_node cell) {
    std::string text;
    bool first = true;
    // Only the cell's direct paragraphs are taken, joined by "\n" with none before the first. A
    // cell with no paragraph gives "".
    for (pugi::xml_node p : cell.children("w:p")) {
        if (!first) text += '\n';
        text += ParagraphText(p);
        first = false;
    }
    return text;
}

WordDocument WordDocument::open(const std::string& path) {
    // The work runs inside WithTemplateErrors, which is given the path to name in its errors.
    return WithTemplateErrors(path, [&] {
        WordDocument doc;
        doc.pkg_ = OfficePackage::open(path);
        doc.load();
        return doc;
    });
}

WordDocument WordDocument::fromBytes(std::string_view bytes, const std::string& name) {
    return WithTemplateErrors(name, [&] {
        WordDocument doc;
        doc.pkg_ = OfficePackage::fromBytes(bytes);
        doc.load();
        return doc;
    });
}

void WordDocument::load() {
    // The main part is whatever the package's officeDocument relationship points to, not a fixed
    // name.
    mainPart_ = pkg_.mainPartName();
    xml_ = std::make_unique<pugi::xml_document>();
    ParseXmlPart(*xml_, pkg_, mainPart_);
    // The document is refused unless the root is w:document and it has a w:body. Every later call
    // relies on body() being non-null.
    if (!Named(xml_->document_element(), "w:document") || !body())
        throw OfficeFormatError("不是Word文档（缺少正文）");
}

pugi::xml_node WordDocument::body() const {
    return xml_->document_element().child("w:body");
}

pugi::xml_node WordDocument::firstTable() const {
    pugi::xml_node table;
    // Once `table` is set, every further callback returns at once. Tables are not entered, so a
    // nested table is never chosen.
    ForEachElement(body(), [&](pugi::xml_node n) {
        if (table) return false;
        if (Named(n, "w:tbl")) {
            table = n;
            return false;
        }
        return !Named(n, "w:txbxContent") && !Named(n, "w:p");
    });
    return table;
}

void WordDocument::hold(pugi::xml_node node, std::shared_ptr<HeldContent> content) {
    // A name whose empty element the text cannot hold otherwise: markup
    // characters of texts and attributes are escaped when written, so only
    // CDATA sections of the part as read could carry it.
    const std::string& read = pkg_.part(mainPart_);
    std::string name, marker;
    // Starting from held_.size() + 1 usually gives a free name on the first try. Skipping names
    // found in the part as read, or already in held_, keeps each marker unique in the serialized
    // text.
    for (std::size_t i = held_.size() + 1;; ++i) {
        name = "karbonel-held-" + std::to_string(i);
        marker = "<" + name + "/>";
        if (read.find(marker) == std::string::npos &&
            std::none_of(held_.begin(), held_.end(),
                         [&](const Held& h) { return h.marker == marker; }))
            break;
    }
    // Inserting before and then removing puts the marker exactly where the node was. `node` is no
    // longer in the document afterwards.
    node.parent().insert_child_before(name.c_str(), node);
    node.parent().remove_child(node);
    held_.push_back({std::move(marker), std::move(content)});
}

void WordDocument::editHeldTexts(const std::function<void(std::string& utf8)>& edit) {
    for (const Held& h : held_)
        h.content->editTexts(edit);
}

void WordDocument::store() {
    std::string xml = SerializeXml(*xml_);
    // Each held content in the place of its element (gone when the element was removed).
    std::vector<std::pair<std::size_t, const Held*>> places;
    // A held content whose marker element was removed from the tree is not found here and is not
    // written.
    for (const Held& h : held_)
        if (const std::size_t at = xml.find(h.marker); at != std::string::npos)
            places.emplace_back(at, &h);
    if (!places.empty()) {
        // Sorting by offset lets the splice copy front to back. With markers at 40 and 100, it
        // copies [0,40), then the first content, then the text between the markers, then the
        // second content.
        std::sort(places.begin(), places.end());
        std::size_t size = xml.size();
        // The bounds make one reservation enough for the whole spliced text.
        for (const auto& place : places)
            size += place.second->content->xmlSizeBound();
        std::string spliced;
        spliced.reserve(size);
        std::size_t from = 0;
        for (const auto& [at, h] : places) {
            spliced.append(xml, from, at - from);
            h->content->writeXml(spliced);
            from = at + h->marker.size();
        }
        spliced.append(xml, from);
        xml = std::move(spliced);
    }
    // The tree keeps its marker elements, so store can run again (toBytes, then save) and splice
    // the same way.
    pkg_.setPart(mainPart_, std::move(xml));
    pkg_.convertTemplateToDocument();
}

std::string WordDocument::toBytes() {
    store();
    return pkg_.toBytes();
}

void WordDocument::save(const std::string& path) {
    store();
    pkg_.save(path);
}

void WordReplaceAll(WordDocument& doc, std::string_view find, std::string_view replacement) {
    // The find text is cleaned like inserted text, so control characters in it are dropped. A find
    // made only of such characters ends up empty and changes nothing.
    FindText findText{CleanRunText(find), {}};
    if (findText.folded.empty()) return;
    for (char32_t& c : findText.folded)
        c = Fold(c);
    // Both spellings of the folded first character feed the byte prefilters.
    findText.firstSpellings = Spellings(findText.folded.front());
    const std::u32string with = CleanRunText(replacement);
    // Paragraphs are rewritten and not entered. Text boxes and table, row and cell properties are
    // skipped, while tables and cells are walked into.
    ForEachElement(doc.body(), [&](pugi::xml_node n) {
        if (Named(n, "w:p")) {
            ReplaceInParagraph(n, findText, with);
            return false;
        }
        return !Named(n, "w:txbxContent") && !Named(n, "w:tcPr") && !Named(n, "w:trPr") &&
               !Named(n, "w:tblPr");
    });
    // Held texts get the same replacement, with tabs matching nothing.
    doc.editHeldTexts([&](std::string& text) { ReplaceInRunText(text, findText, with); });
}
