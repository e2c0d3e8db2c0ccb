#pragma once
// WordDocument: a Word document or template (.docx, .dotx) whose main text is
// held as a pugixml tree, edited in place and written back on save. Parts of
// the text too large for a tree (a long report table's rows) may be held as
// HeldContent instead, written into their place on save.
//
//   WordDocument doc = WordDocument::open(path);    // TemplateError names the file
//   pugi::xml_node table = doc.firstTable();        // Tables.Item(1); null when there is none
//   WordReplaceAll(doc, "[日期]", "2024-05-01");
//   doc.save(target);                               // a .docx, whatever was opened; atomic
//
// The WordprocessingML elements are those with the "w:" prefix that Word,
// WPS and LibreOffice write.
#include "office/package.h"

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Part of the main text kept outside the XML tree until the text is written,
// where a tree would cost too much (the data rows of a long report table):
// the XML it writes in place of the element that stands for it, and its
// texts, each the whole text of one run of its own paragraph, for WordReplaceAll.
class HeldContent {
public:
    virtual ~HeldContent() = default;
    virtual void writeXml(std::string& out) const = 0;
    // At least the size of what writeXml writes (reserved at once: the text of
    // a long table is not grown piece by piece).
    virtual std::size_t xmlSizeBound() const = 0;
    virtual void editTexts(const std::function<void(std::string& utf8)>& edit) = 0;
};

class WordDocument {
public:
    static WordDocument open(const std::string& path);
    // `name` is what errors call the document.
    static WordDocument fromBytes(std::string_view bytes, const std::string& name);

    pugi::xml_node body() const;
    // The first table of the main text, in document order (tables nested in a
    // table's cells and tables in text boxes do not count).
    pugi::xml_node firstTable() const;

    // Puts `content` in the place of `node` (an element of the main text),
    // which leaves the tree; the document shares the content for its whole life.
    void hold(pugi::xml_node node, std::shared_ptr<HeldContent> content);
    // Every text of the held content, in the order the contents were held.
    void editHeldTexts(const std::function<void(std::string& utf8)>& edit);

    // The package with the current main text; a template's content type
    // becomes a document's.
    std::string toBytes();
    void save(const std::string& path);

    OfficePackage& package() { return pkg_; }
    const OfficePackage& package() const { return pkg_; }

private:
    WordDocument() = default;
    void load();
    void store();

    struct Held {
        std::string marker; // "<name/>", as the element standing for it is written
        std::shared_ptr<HeldContent> content;
    };

    OfficePackage pkg_;
    std::string mainPart_;
    std::unique_ptr<pugi::xml_document> xml_;
    std::vector<Held> held_;
};

// Replaces every occurrence of `find` in the main text (paragraphs of the body,
// in tables too, held content included; not headers, footers or text boxes) by `replacement`, as
// Word's replace-all without "match case": letters compare without regard to case, an occurrence
// may run over several runs of one paragraph (the replacement takes the formatting of the run where
// the occurrence starts), the text put in is never searched again, and an empty replacement removes
// the occurrence. Nothing happens when `find` is empty or does not occur.
void WordReplaceAll(WordDocument& doc, std::string_view find, std::string_view replacement);

// Text as a paragraph can hold it: invalid UTF-8 becomes U+FFFD; control
// characters other than the tab are dropped, as are U+FFFE and U+FFFF.
std::u32string CleanRunText(std::string_view utf8);

// Appends `text` to the run as <w:t xml:space="preserve"> elements, each tab
// as <w:tab/>, cleaned by CleanRunText.
void AppendRunText(pugi::xml_node run, std::string_view text);
// The same elements written as XML, for text already cleaned; at most
// RunTextXmlSizeBound(size of the text) bytes.
void AppendRunTextXml(std::string& out, std::string_view cleanUtf8);
inline std::size_t RunTextXmlSizeBound(std::size_t textSize) {
    return 32 + 40 * textSize; // a tab closes a <w:t> and opens the next
}

// The text of a paragraph or a table cell (its paragraphs joined by "\n"):
// the <w:t> texts, each <w:tab/> as "\t".
std::string ParagraphText(pugi::xml_node paragraph);
std::string CellText(pugi::xml_node cell);
