/*
 * Tests the docx layer. WordReplaceAll swaps placeholder text in the document body even when the
 * text is split over runs, hyperlinks or fields; it ignores letter case and keeps the formatting
 * of the run where a match starts. Paragraphs reads each body paragraph's text back, and Runs
 * builds one paragraph of bold runs. Further tests cover firstTable, saving an opened template as
 * a document, the TemplateError raised for a bad template, and CleanRunText.
 */
#include "office/docx.h"

#include "office/xml.h"

#include "../support/temp_dir.h"
#include "../support/word_fixture.h"

#include <gtest/gtest.h>

namespace {

// The body's paragraph texts after the replacements, each "\t" a <w:tab/>.
std::vector<std::string> Paragraphs(const WordDocument& doc) {
    std::vector<std::string> texts;
    // The callback returns true for every element except a paragraph, so the walk reaches
    // paragraphs inside tables too, as the table case's second expected text shows.
    ForEachElement(doc.body(), [&](pugi::xml_node n) {
        if (std::string_view(n.name()) != "w:p") return true;
        texts.push_back(ParagraphText(n));
        return false;
    });
    return texts;
}

// Each text gets its own run, so a placeholder listed over several texts lies across run
// boundaries, and WordReplaceAll must join the runs to find it.
std::string Runs(std::initializer_list<const char*> texts) {
    std::string xml = "<w:p>";
    for (const char* t : texts)
        xml += std::string("<w:r><w:rPr><w:b/></w:rPr><w:t>") + t + "</w:t></w:r>";
    return xml + "</w:p>";
}

TEST(WordReplaceAll, ReplacesAsWordsReplaceAllWithoutMatchCase) {
    struct Case {
        const char* what;
        std::string body;
        const char* find;
        const char* replacement;
        std::vector<std::string> expected;
    };
    // Control characters are dropped from the replacement, carriage return and line feed included,
    // while a tab becomes a w:tab that Paragraphs reads back as \t.
    const Case cases[] = {
        {"one run", Runs({"工程名称：[工程名称]"}), "[工程名称]", "京沪线", {"工程名称：京沪线"}},
        {"split over three runs",
         Runs({"名称：[工", "程名", "称]。"}),
         "[工程名称]",
         "X",
         {"名称：X。"}},
        {"repeated, in a table too",
         Runs({"[日期]/[日期]"}) + "<w:tbl><w:tr><w:tc>" + Runs({"[日", "期]"}) +
             "</w:tc></w:tr></w:tbl>",
         "[日期]",
         "2024-05-01",
         {"2024-05-01/2024-05-01", "2024-05-01"}},
        {"missing is no error", Runs({"无占位符"}), "[等级]", "二等", {"无占位符"}},
        {"letters in any case",
         Runs({"[Grade] [GRADE] [grÄde] [GRäDE]"}),
         "[grade]",
         "g",
         {"g g [grÄde] [GRäDE]"}},
        {"non-ASCII letters fold too", Runs({"[GRäDE]"}), "[gräde]", "g", {"g"}},
        {"the text put in is not searched again",
         Runs({"[等级][等级]"}),
         "[等级]",
         "[等级]二",
         {"[等级]二[等级]二"}},
        {"an empty field removes the placeholder",
         Runs({"计算者：[计算者] 完"}),
         "[计算者]",
         "",
         {"计算者： 完"}},
        {"a tab in the text is kept as a tab", Runs({"a[x]b"}), "[x]", "1\t2", {"a1\t2b"}},
        {"control characters are dropped", Runs({"[x]"}), "[x]", "A\x01\rB\nC\x7f", {"ABC"}},
        {"no match across a tab",
         "<w:p><w:r><w:t>[工程</w:t><w:tab/><w:t>名称]</w:t></w:r></w:p>",
         "[工程名称]",
         "X",
         {"[工程\t名称]"}},
        {"overlapping occurrences: the first wins", Runs({"aaa"}), "aa", "b", {"ba"}},
        {"an empty find text does nothing", Runs({"abc"}), "", "x", {"abc"}},
        {"runs inside hyperlinks and fields",
         "<w:p><w:hyperlink><w:r><w:t>[工程</w:t></w:r></w:hyperlink><w:fldSimple><w:r><w:t>名称]"
         "</w:t></w:r></w:fldSimple></w:p>",
         "[工程名称]",
         "X",
         {"X"}},
    };
    for (const Case& c : cases) {
        WordDocument doc = MakeWordDocument(c.body);
        WordReplaceAll(doc, c.find, c.replacement);
        EXPECT_EQ(Paragraphs(doc), c.expected) << c.what;
    }
}

TEST(WordReplaceAll, KeepsTheFormattingOfTheRunWhereTheOccurrenceStarts) {
    WordDocument doc = MakeWordDocument(
        "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>等级：[等</w:t></w:r><w:r><w:rPr><w:i/></w:rPr>"
        "<w:t>级] 完</w:t></w:r></w:p>");
    // The occurrence starts in the bold run, so the whole replacement goes there, and the italic
    // run keeps only what follows the match.
    WordReplaceAll(doc, "[等级]", " 一 & <二> ");
    const std::vector<pugi::xml_node> runs = ChildElements(doc.body().child("w:p"), "w:r");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].child("w:rPr").child("w:b"));
    EXPECT_EQ(std::string(runs[0].child("w:t").text().get()), "等级： 一 & <二> ");
    // The new text starts and ends with a blank, which the w:t keeps only with
    // xml:space="preserve".
    EXPECT_EQ(std::string(runs[0].child("w:t").attribute("xml:space").value()), "preserve");
    EXPECT_EQ(std::string(runs[1].child("w:t").text().get()), " 完");

    // The saved part is well-formed, with the text escaped and its blanks kept.
    const std::string bytes = doc.toBytes();
    // Reading the saved bytes back shows that they parse; the raw part must also hold the
    // ampersand and the angle brackets as entities.
    WordDocument back = WordDocument::fromBytes(bytes, "back.docx");
    EXPECT_EQ(Paragraphs(back), std::vector<std::string>{"等级： 一 & <二>  完"});
    EXPECT_NE(OfficePackage::fromBytes(bytes).part("word/document.xml").find("&amp; &lt;二&gt;"),
              std::string::npos);
}

TEST(WordReplaceAll, LeavesTextBoxesAlone) {
    WordDocument doc = MakeWordDocument(
        "<w:p><w:r><w:t>[x]</w:t></w:r><w:r><w:drawing><w:txbxContent><w:p><w:r><w:t>[x]</w:t>"
        "</w:r></w:p></w:txbxContent></w:drawing></w:r></w:p>");
    WordReplaceAll(doc, "[x]", "1");
    const pugi::xml_node outer = doc.body().child("w:p");
    // ParagraphText of the outer paragraph leaves out the text box's paragraph, so only the outer
    // run's [x] shows, now replaced.
    EXPECT_EQ(ParagraphText(outer), "1");
    const pugi::xml_node inner = outer.find_node(
        [](pugi::xml_node n) { return std::string_view(n.name()) == "w:txbxContent"; });
    EXPECT_EQ(ParagraphText(inner.child("w:p")), "[x]");
}

TEST(WordDocument, FirstTableIsTheFirstOfTheMainTextNotANestedOne) {
    WordDocument none = MakeWordDocument("<w:p/>");
    // A body without any table gives a null node.
    EXPECT_FALSE(none.firstTable());
    // The first table, A, lies inside an sdt content wrapper, so firstTable looks through it, yet
    // takes neither the table nested in A's cell nor the later top-level table B.
    WordDocument doc = MakeWordDocument(
        "<w:p/><w:sdt><w:sdtContent><w:tbl><w:tblPr><w:tblStyle w:val=\"A\"/></w:tblPr><w:tr><w:tc>"
        "<w:tbl><w:tblPr><w:tblStyle w:val=\"nested\"/></w:tblPr></w:tbl><w:p/></w:tc></w:tr>"
        "</w:tbl></w:sdtContent></w:sdt><w:tbl><w:tblPr><w:tblStyle "
        "w:val=\"B\"/></w:tblPr></w:tbl>");
    EXPECT_EQ(std::string(
                  doc.firstTable().child("w:tblPr").child("w:tblStyle").attribute("w:val").value()),
              "A");
}

TEST(WordDocument, SavesADocumentNotATemplate) {
    TempDir dir;
    WriteBytes(dir.path("t.dotx"),
               MakeWordPackage("<w:p><w:r><w:t>[日期]</w:t></w:r></w:p>").toBytes());
    WordDocument doc = WordDocument::open(dir.path("t.dotx"));
    WordReplaceAll(doc, "[日期]", "today");
    doc.save(dir.path("r.docx"));
    const OfficePackage saved = OfficePackage::open(dir.path("r.docx"));
    // The saved package's main part must carry the document content type, as a .docx does.
    EXPECT_EQ(saved.contentType("word/document.xml"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    EXPECT_EQ(Paragraphs(WordDocument::open(dir.path("r.docx"))),
              std::vector<std::string>{"today"});
}

TEST(WordDocument, ABadTemplateIsATemplateErrorNamingIt) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    // Each bad package differs from a good one in word/document.xml alone: one has a root in
    // another namespace and no body, and the other leaves w:body unclosed.
    OfficePackage notWord = MakeWordPackage("");
    notWord.setPart("word/document.xml", "<w:document xmlns:w=\"x\"/>");
    OfficePackage badXml = MakeWordPackage("");
    badXml.setPart("word/document.xml", "<w:document><w:body></w:document>");
    const Case cases[] = {
        {"not a zip", "hello", "不是Office Open XML文件"},
        {"no body", notWord.toBytes(), "不是Word文档"},
        {"broken XML", badXml.toBytes(), "不是有效的XML"},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.path("t.dotx"), c.bytes);
        try {
            WordDocument::open(dir.path("t.dotx"));
            ADD_FAILURE() << c.what;
        } catch (const TemplateError& e) {
            const std::string what = e.what();
            // The message must name the template's path as well as the problem.
            EXPECT_NE(what.find(dir.path("t.dotx")), std::string::npos) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

TEST(WordDocument, CleanRunTextKeepsTabsAndDropsWhatXmlCannotHold) {
    // Of this input, only a, the tab, b, c and a single replacement character are left.
    EXPECT_EQ(CleanRunText("a\tb\x01\x1f\x7f\xc2\x85"
                           "c\xef\xbf\xbe\xff"),
              std::u32string(U"a\tbc\uFFFD"));
}

} // namespace
