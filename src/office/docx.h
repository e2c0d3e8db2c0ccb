#pragma once
// WordDocument: a Word document or template (.docx, .dotx) whose main text is
// held as a pugixml tree, edited in place and written back on save.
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

#include <memory>
#include <string>
#include <string_view>

class WordDocument {
public:
    static WordDocument open(const std::string& path);
    // `name` is what errors call the document.
    static WordDocument fromBytes(std::string_view bytes, const std::string& name);

    pugi::xml_node body() const;
    // The first table of the main text, in document order (tables nested in a
    // table's cells and tables in text boxes do not count).
    pugi::xml_node firstTable() const;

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

    OfficePackage pkg_;
    std::string mainPart_;
    std::unique_ptr<pugi::xml_document> xml_;
};

// Replaces every occurrence of `find` in the main text (paragraphs of the body,
// in tables too; not headers, footers or text boxes) by `replacement`, as Word's
// replace-all without "match case": letters compare without regard to case, an
// occurrence may run over several runs of one paragraph (the replacement takes
// the formatting of the run where the occurrence starts), the text put in is
// never searched again, and an empty replacement removes the occurrence.
// Nothing happens when `find` is empty or does not occur.
void WordReplaceAll(WordDocument& doc, std::string_view find, std::string_view replacement);

// Text as a paragraph can hold it: invalid UTF-8 becomes U+FFFD; control
// characters other than the tab are dropped, as are U+FFFE and U+FFFF.
std::u32string CleanRunText(std::string_view utf8);

// Appends `text` to the run as <w:t xml:space="preserve"> elements, each tab
// as <w:tab/>, cleaned by CleanRunText.
void AppendRunText(pugi::xml_node run, std::string_view text);

// The text of a paragraph or a table cell (its paragraphs joined by "\n"):
// the <w:t> texts, each <w:tab/> as "\t".
std::string ParagraphText(pugi::xml_node paragraph);
std::string CellText(pugi::xml_node cell);
