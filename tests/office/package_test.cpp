#include "office/package.h"

#include "office/docx.h"
#include "office/xlsx.h"

#include "../support/temp_dir.h"
#include "../support/word_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

namespace {

// A part made piece by piece: piece k is `texts[k]`.
class Pieces : public PartContent {
public:
    explicit Pieces(std::vector<std::string> texts) : texts_(std::move(texts)) {}
    std::size_t pieceCount() const override { return texts_.size(); }
    void writePiece(std::size_t index, std::string& out) const override { out += texts_[index]; }

private:
    std::vector<std::string> texts_;
};

TEST(OfficePackage, RoundTripKeepsEveryPartAndPutsTheContentTypesFirst) {
    OfficePackage pkg = MakeWordPackage("<w:p/>");
    pkg.setPart("word/media/a.bin", std::string("\0\x01\xff", 3));
    const std::string bytes = pkg.toBytes();
    // The first local header names the content types part.
    ASSERT_GT(bytes.size(), 30u + 19u);
    EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(bytes.substr(30, 19), "[Content_Types].xml");

    const OfficePackage back = OfficePackage::fromBytes(bytes);
    EXPECT_EQ(back.partNames(), pkg.partNames());
    for (const std::string& name : pkg.partNames())
        EXPECT_EQ(back.part(name), pkg.part(name)) << name;
    EXPECT_EQ(back.toBytes(), bytes); // the same parts give the same bytes
    EXPECT_TRUE(back.hasPart("WORD/Document.XML"));
    EXPECT_EQ(back.mainPartName(), "word/document.xml");
}

TEST(OfficePackage, LargeAndMadePartsGiveTheSameBytesEachTime) {
    OfficePackage pkg = MakeWordPackage("<w:p/>");
    // Two and a half megabytes of text that does not repeat, read by libzip in many blocks.
    std::string large;
    std::mt19937 random(7);
    while (large.size() < std::size_t{5} << 19)
        large += "<w:t>" + std::to_string(random()) + "</w:t>";
    pkg.setPart("word/large.xml", large);
    pkg.setPart("word/empty.xml", "");
    pkg.setPart("word/media/图.bin", std::string("\0\x01", 2));
    const std::vector<std::string> pieces = {large.substr(0, 1 << 20), "", "末尾",
                                             large.substr(7, 1 << 20)};
    pkg.setPart("word/made.xml", std::make_shared<Pieces>(pieces));
    const std::string made = pieces[0] + pieces[1] + pieces[2] + pieces[3];
    pkg.setPart("word/nothing.xml", std::make_shared<Pieces>(std::vector<std::string>{}));

    const std::string bytes[2] = {pkg.toBytes(), pkg.toBytes()};
    EXPECT_EQ(bytes[0], bytes[1]);
    const OfficePackage back = OfficePackage::fromBytes(bytes[1]);
    EXPECT_EQ(back.part("word/large.xml"), large);
    EXPECT_EQ(back.part("word/empty.xml"), "");
    EXPECT_EQ(back.part("word/media/图.bin"), std::string("\0\x01", 2));
    EXPECT_EQ(back.part("word/made.xml"), made);
    EXPECT_EQ(back.part("word/nothing.xml"), "");
    // Made whole when asked for, and written the same.
    EXPECT_EQ(pkg.part("word/made.xml"), made);
    EXPECT_EQ(pkg.toBytes(), bytes[0]);
    TempDir dir;
    pkg.save(dir.path("out.docx"));
    EXPECT_EQ(ReadBytes(dir.path("out.docx")), bytes[0]);
}

TEST(OfficePackage, RefusesWhatIsNotASoundPackage) {
    const std::string good = MakeWordPackage("<w:p/>").toBytes();
    OfficePackage noTypes;
    noTypes.setPart("word/document.xml", "<x/>");
    const std::string cases[] = {
        "",
        "plain text, not a zip",
        good.substr(0, good.size() / 2),  // cut off
        good.substr(0, good.size() - 10), // end record damaged
        noTypes.toBytes(),                // no [Content_Types].xml
    };
    for (const std::string& bytes : cases)
        EXPECT_THROW(OfficePackage::fromBytes(bytes), OfficeFormatError) << bytes.size();

    // A flipped byte inside the compressed data is caught by the checksum.
    std::string damaged = good;
    damaged[60] = static_cast<char>(damaged[60] ^ 0x55);
    EXPECT_THROW(
        {
            const OfficePackage p = OfficePackage::fromBytes(damaged);
            for (const std::string& name : p.partNames())
                (void)p.part(name);
        },
        OfficeFormatError);
}

// An entry whose name would leave the folder a zip tool unpacks it into
// (an absolute path, a ".." segment) is refused when the package is read,
// so it never reaches a document saved from it; names that only look alike stay.
TEST(OfficePackage, RefusesEntriesNamedOutsideThePackage) {
    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        {"../evil.xml", true},          {"word/../../evil.xml", true}, {"word/..", true},
        {"/etc/evil.xml", true},        {"\\evil.xml", true},          {"word\\..\\x.xml", true},
        {"C:/evil.xml", true},          {"c:evil.xml", true},          {"word/..x.xml", false},
        {"word/media/a..b.png", false}, {"word/./x.xml", false},       {"word/x:y.xml", false},
    };
    for (const auto& c : cases) {
        OfficePackage pkg = MakeWordPackage("<w:p/>");
        pkg.setPart(c.name, "<x/>");
        const std::string bytes = pkg.toBytes();
        ASSERT_NE(bytes.find(c.name), std::string::npos) << c.name; // stored as named
        try {
            const OfficePackage back = OfficePackage::fromBytes(bytes);
            EXPECT_FALSE(c.refused) << c.name;
            EXPECT_TRUE(back.hasPart(c.name)) << c.name;
        } catch (const OfficeFormatError& e) {
            EXPECT_TRUE(c.refused) << c.name << ": " << e.what();
            EXPECT_EQ(std::string(e.what()),
                      "不是Office Open XML文件（条目“" + std::string(c.name) + "”的名称指向包外）");
        }
    }
}

TEST(OfficePackage, MissingPartsAndRelationshipsAreFormatErrors) {
    OfficePackage pkg = MakeWordPackage("<w:p/>");
    EXPECT_THROW(pkg.part("word/styles.xml"), OfficeFormatError);
    pkg.setPart("_rels/.rels", "<Relationships/>");
    EXPECT_THROW(pkg.mainPartName(), OfficeFormatError);
    pkg.setPart("_rels/.rels", "<Relationships");
    EXPECT_THROW(pkg.mainPartName(), OfficeFormatError);
}

TEST(OfficePackage, ResolvesRelationshipTargets) {
    struct Case {
        const char* source;
        const char* target;
        const char* part;
    };
    const Case cases[] = {
        {"", "word/document.xml", "word/document.xml"},
        {"", "/word/document.xml", "word/document.xml"},
        {"word/document.xml", "styles.xml", "word/styles.xml"},
        {"word/document.xml", "../customXml/item1.xml", "customXml/item1.xml"},
        {"word/document.xml", "./media//a.png", "word/media/a.png"},
        {"xl/workbook.xml", "/xl/../../x.xml", "x.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePartName(c.source, c.target), c.part) << c.source << " " << c.target;
    EXPECT_EQ(RelationshipsPartName("word/document.xml"), "word/_rels/document.xml.rels");
    EXPECT_EQ(RelationshipsPartName("x.xml"), "_rels/x.xml.rels");
}

TEST(OfficePackage, TemplatesBecomeDocuments) {
    OfficePackage word = MakeWordPackage("<w:p/>");
    word.convertTemplateToDocument();
    EXPECT_EQ(word.contentType("word/document.xml"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    EXPECT_EQ(word.contentType("_rels/.rels"),
              "application/vnd.openxmlformats-package.relationships+xml"); // a Default
    EXPECT_EQ(word.contentType("a.bin"), "");

    // An Excel template, whose main part has no Override yet for setContentType to find.
    OfficePackage excel;
    excel.setPart("[Content_Types].xml",
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Override PartName=\"/xl/workbook.xml\" "
                  "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml."
                  "template.main+xml\"/></Types>");
    excel.setPart("_rels/.rels",
                  "<Relationships><Relationship Type=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships/officeDocument\" "
                  "Target=\"/xl/workbook.xml\"/></Relationships>");
    excel.setPart("xl/workbook.xml", "<workbook/>");
    excel.convertTemplateToDocument();
    EXPECT_EQ(excel.contentType("xl/workbook.xml"),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    excel.setContentType("xl/styles.xml", "text/x-test");
    EXPECT_EQ(excel.contentType("xl/styles.xml"), "text/x-test");
}

TEST(OfficePackage, SaveReplacesAWholeFileOrNothing) {
    TempDir dir;
    const std::string target = dir.path("report.docx");
    WriteBytes(target, "old contents");
    ::chmod(target.c_str(), 0640);
    const OfficePackage pkg = MakeWordPackage("<w:p/>");
    pkg.save(target);
    EXPECT_EQ(ReadBytes(target), pkg.toBytes());
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.entryCount(), 1u); // no temporary file left

    EXPECT_THROW(pkg.save(dir.path("missing/report.docx")), FileError);
    // A folder in the target's place: the rename fails, the temporary file goes.
    std::filesystem::create_directory(dir.path("folder.docx"));
    EXPECT_THROW(pkg.save(dir.path("folder.docx")), FileError);
    EXPECT_EQ(dir.entryCount(), 2u);
}

// A part that cannot be made (memory runs out on the way): the failure comes
// out of libzip as an error, wherever the pieces are asked for, and the file
// saved before stays as it was.
class FailingPieces : public PartContent {
public:
    explicit FailingPieces(std::size_t failAt) : failAt_(failAt) {}
    std::size_t pieceCount() const override { return 3; }
    void writePiece(std::size_t index, std::string& out) const override {
        if (calls_++ == failAt_) throw std::bad_alloc();
        out += "<piece" + std::to_string(index) + "/>";
    }

private:
    std::size_t failAt_;
    mutable std::size_t calls_ = 0;
};

TEST(OfficePackage, APartThatCannotBeMadeIsAnErrorAndNothingIsSaved) {
    // The first call is while the size is counted, the fourth while the data is read.
    for (const std::size_t failAt : {0u, 3u, 5u}) {
        TempDir dir;
        const std::string target = dir.path("report.docx");
        WriteBytes(target, "old contents");
        OfficePackage pkg = MakeWordPackage("<w:p/>");
        pkg.setPart("word/made.xml", std::make_shared<FailingPieces>(failAt));
        EXPECT_THROW(pkg.save(target), OfficeFormatError) << failAt;
        EXPECT_EQ(ReadBytes(target), "old contents");
        EXPECT_EQ(dir.entryCount(), 1u);
    }
}

TEST(OfficePackage, OpensOnlyRegularFiles) {
    TempDir dir;
    EXPECT_THROW(OfficePackage::open(dir.path("none.dotx")), FileError);
    EXPECT_THROW(OfficePackage::open(dir.path("")), FileError); // the folder itself
    ::mkfifo(dir.path("fifo").c_str(), 0600);
    EXPECT_THROW(OfficePackage::open(dir.path("fifo")), FileError);
}

TEST(TemplateError, NamesTheTemplateAndTheProblem) {
    TempDir dir;
    const std::string path = dir.path("DXbjfh.dotx");
    try {
        WithTemplateErrors(path, [&] { return OfficePackage::open(path); });
        FAIL();
    } catch (const TemplateError& e) {
        EXPECT_EQ(std::string(e.what()), "模板文件“" + path + "”无法使用：File not found");
    }
    WriteBytes(path, "not a zip");
    try {
        WithTemplateErrors(path, [&] { return OfficePackage::open(path); });
        FAIL();
    } catch (const TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("不是Office Open XML文件"), std::string::npos);
    }
    // A Word and an Excel template holding an entry named outside the package.
    OfficePackage escaping = MakeWordPackage("<w:p/>");
    escaping.setPart("../../evil.xml", "<x/>");
    for (const char* name : {"DXbjfh.dotx", "PDMbook.xltx"}) {
        WriteBytes(dir.path(name), escaping.toBytes());
        const std::string expected = "模板文件“" + dir.path(name) +
                                     "”无法使用：不是Office Open XML文件（条目“../../evil.xml”"
                                     "的名称指向包外）";
        try {
            if (std::string_view(name).ends_with(".dotx"))
                WordDocument::open(dir.path(name));
            else
                ExcelWorkbook::open(dir.path(name));
            ADD_FAILURE() << name;
        } catch (const TemplateError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
}

} // namespace
