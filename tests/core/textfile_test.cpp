#include "core/textfile.h"

#include "core/parallel.h"

#include "../support/random_text.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> ReadAllLines(const std::string& path) {
    TextReader in(path);
    std::vector<std::string> lines;
    while (!in.atEnd())
        lines.push_back(in.readLine());
    return lines;
}

bool IsValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
        if (c >= 0x80 && ((c >> 6) == 2 || c >= 0xF8)) return false;
        if (i + extra >= s.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

const std::string kFffd = "\xEF\xBF\xBD";

} // namespace

TEST(TextReader, LineRules) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"A", {"A"}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\r\nB\r\n\r\n", {"A", "B", ""}}, // a trailing empty line is one more line
        {"A\rB\r\n", {"AB"}},               // a lone CR does not end a line and is dropped
        {"A\r", {"A"}},
        {"A\x1a"
         "B\nC",
         {"A"}}, // 0x1A ends the line and the file
        {"A\n\x1a"
         "B",
         {"A"}},
        {"\x1a", {}},
        {"\n\n", {"", ""}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteBytes(dir.path("f.txt"), c.bytes);
        EXPECT_EQ(ReadAllLines(dir.path("f.txt")), c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST(TextReader, DecodesGbkAndReplacesBadBytes) {
    TempDir dir;
    // "点号" "测量" in GBK; 0x80 is the euro sign of code page 936.
    WriteBytes(dir.path("f.txt"), "\xB5\xE3\xBA\xC5,1\r\n\xB2\xE2\xC1\xBF\x80\r\n"
                                  "\xFF\x81 A\x81");
    EXPECT_EQ(ReadAllLines(dir.path("f.txt")),
              (std::vector<std::string>{"点号,1", "测量€", kFffd + kFffd + " A" + kFffd}));
}

// Readers and writers open at once, and in other threads, convert each its
// own text: a line cut in the middle of a GBK character in one reader leaves
// nothing behind for the next line of another, and a reader read on in a
// thread that did not open it (or after the thread that first read it ended)
// decodes the same.
TEST(TextReader, ConvertersOfReadersAndWritersStayApart) {
    TempDir dir;
    WriteBytes(dir.path("a.txt"), "\xB5\xE3\xB5\r\n\xBA\xC5\r\n\xB5\r\n");
    WriteBytes(dir.path("b.txt"), "\xB2\xE2\r\n\xC1\xBF\r\n\xC1\xBF\r\n");
    TextReader a(dir.path("a.txt"));
    TextReader b(dir.path("b.txt"));
    TextWriter out(dir.path("out.txt"));
    EXPECT_EQ(a.readLine(), "点" + kFffd);
    EXPECT_THROW(out.write("\xE7\x82"), UnencodableTextError); // UTF-8 cut off
    EXPECT_EQ(b.readLine(), "测");
    out.write("号");
    std::string inThread;
    std::thread([&] { inThread = a.readLine(); }).join();
    EXPECT_EQ(inThread, "号");
    EXPECT_EQ(b.readLine(), "量");
    std::thread([&] {
        TextReader c(dir.path("b.txt"));
        inThread = c.readLine();
    }).join();
    EXPECT_EQ(inThread, "测");
    EXPECT_EQ(a.readLine(), kFffd);
    EXPECT_EQ(b.readLine(), "量");
    out.endLine();
    out.commit();
    EXPECT_EQ(ReadBytes(dir.path("out.txt")), "\xBA\xC5\r\n");
}

TEST(TextReader, AnyBytesReadToTheEndAsUtf8) {
    TempDir dir;
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(static_cast<std::size_t>(random() % 300), '\0');
        // Any byte but NUL, which makes a file no text (FileWithANulIsNoText).
        for (char& b : bytes)
            b = static_cast<char>(1 + random() % 255);
        WriteBytes(dir.path("f.bin"), bytes);
        for (const std::string& line : ReadAllLines(dir.path("f.bin")))
            ASSERT_TRUE(IsValidUtf8(line));
    }
}

// The lines of `path` read many at a time: after `oneByOne` lines through
// readLine, blocks of about `size` bytes through LineCursor.
std::vector<std::string> ReadLinesInBlocks(const std::string& path, std::size_t size,
                                           int oneByOne = 0) {
    TextReader in(path);
    std::vector<std::string> lines;
    for (int i = 0; i < oneByOne && !in.atEnd(); ++i)
        lines.push_back(in.readLine());
    for (std::string_view block; !(block = in.readLines(size)).empty();) {
        // Whole lines: a block ends after a LF, or at the end of the file.
        EXPECT_TRUE(block.back() == '\n' || in.atEnd());
        EXPECT_EQ(block.find('\x1a'), std::string_view::npos);
        const std::size_t before = lines.size();
        LineCursor cursor(block);
        for (std::string_view line; cursor.next(line);)
            lines.emplace_back(line);
        EXPECT_EQ(lines.size() - before, CountLines(block));
    }
    EXPECT_TRUE(in.atEnd());
    return lines;
}

TEST(TextReader, LongLinesAcrossChunks) {
    TempDir dir;
    const std::string longLine(3 * 1024 * 1024 + 17, 'x');
    WriteBytes(dir.path("f.txt"), longLine + "\r\n\xB5\xE3");
    const std::vector<std::string> lines = {longLine, "点"};
    EXPECT_EQ(ReadAllLines(dir.path("f.txt")), lines);
    for (const std::size_t size : {std::size_t(1), std::size_t(1) << 20, std::size_t(64) << 20})
        EXPECT_EQ(ReadLinesInBlocks(dir.path("f.txt"), size), lines) << size;
}

// The rules of the reader written out plainly: the bytes up to the first
// 0x1A, cut after every LF, every CR dropped, each line decoded.
std::vector<std::string> LinesByTheRules(std::string bytes) {
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t lf = std::min(bytes.find('\n', start), bytes.size());
        std::string line = bytes.substr(start, lf - start);
        std::erase(line, '\r');
        lines.push_back(DecodeGbk(line));
        start = lf + 1;
    }
    return lines;
}

// Lines read one by one and many at a time are the same, whatever the block
// size and wherever a block or a read ends (between CR and LF, inside a GBK
// pair, at a 0x1A), also after some lines read one by one.
TEST(TextReader, LinesInBlocksAreTheLinesOneByOne) {
    TempDir dir;
    const std::string path = dir.path("f.txt");
    std::mt19937 random(22);
    for (int round = 0; round < 400; ++round) {
        const std::string bytes = RandomTextFile(random, random() % 120);
        WriteBytes(path, bytes);
        const std::vector<std::string> lines = LinesByTheRules(bytes);
        ASSERT_EQ(ReadAllLines(path), lines) << testing::PrintToString(bytes);
        for (const std::size_t size : {1, 2, 3, 5, 16, 17, 64, 1 << 20})
            ASSERT_EQ(ReadLinesInBlocks(path, size, round % 3), lines)
                << testing::PrintToString(bytes) << " in blocks of " << size;
    }
}

// A large block is read on several threads, a part each: the same lines, and
// a 0x1A in any part ends the file there.
TEST(TextReader, LargeBlocksReadInParts) {
    const ScopedParallelPolicy parts({.minItems = 2, .minItemsPerPart = 1, .workers = 5});
    TempDir dir;
    const std::string path = dir.path("f.txt");
    std::mt19937 random(5);
    std::string bytes;
    while (bytes.size() < (std::size_t(6) << 20)) {
        std::string piece = RandomTextFile(random, 40);
        std::erase(piece, '\x1a');
        bytes += piece + "P" + std::to_string(bytes.size()) + ",1.5\r\n";
    }
    for (const std::size_t at :
         {bytes.size(), std::size_t(1) << 20, (std::size_t(9) << 19) + 3, bytes.size() - 2}) {
        std::string file = bytes;
        if (at < file.size()) file[at] = '\x1a';
        WriteBytes(path, file);
        const std::vector<std::string> lines = LinesByTheRules(file);
        EXPECT_EQ(ReadLinesInBlocks(path, std::size_t(64) << 20), lines) << at;
        EXPECT_EQ(ReadLinesInBlocks(path, std::size_t(3) << 20, 2), lines) << at;
    }
}

// A file holding a NUL byte is no text file (a workbook, a picture, UTF-16
// text chosen by mistake): the reader refuses it, one line at a time or in
// blocks, wherever the NUL lies before the text's end; a NUL after a 0x1A
// is no part of the file.
TEST(TextReader, FileWithANulIsNoText) {
    const ScopedParallelPolicy parts({.minItems = 2, .minItemsPerPart = 1, .workers = 5});
    TempDir dir;
    const std::string path = dir.path("f.bin");
    const std::string kRefusal = "文件“" + path + "”不是文本文件,无法导入。";
    const std::string large = [] {
        std::string bytes;
        for (int i = 0; bytes.size() < (std::size_t(5) << 20); ++i)
            bytes += "P" + std::to_string(i) + ",33.3026,116.1530\r\n";
        return bytes;
    }();
    const auto with = [](std::string bytes, std::size_t at, char c) {
        bytes[at] = c;
        return bytes;
    };
    const struct {
        std::string bytes;
        bool refused;
    } cases[] = {
        {std::string("PK\x03\x04\x14\x00\x06\x00", 8), true}, // a workbook's first bytes
        {std::string("\xFF\xFEP\x00"
                     "1\x00",
                     6),
         true}, // UTF-16
        {std::string("P1,1,2\r\nP2,\0,3\r\n", 16), true},
        {std::string("P1,1,2\r\n\0", 9), true},
        {std::string("P1,1,2\r\n\x1a\0\0", 11), false},
        {std::string("P1\x1a\0", 4), false},
        {with(large, large.size() - 3, '\0'), true}, // in the last part of a block
        {with(large, (std::size_t(3) << 20) + 5, '\0'), true},
        {with(with(large, std::size_t(1) << 20, '\x1a'), (std::size_t(3) << 20) + 5, '\0'), false},
        {with(with(large, (std::size_t(3) << 20) + 5, '\x1a'), std::size_t(1) << 20, '\0'), true},
        {large, false},
    };
    for (const auto& c : cases) {
        WriteBytes(path, c.bytes);
        const std::size_t sizes[] = {std::size_t(64) << 20, std::size_t(3) << 20, 7};
        for (const std::size_t size : sizes) {
            std::string error;
            try {
                ReadLinesInBlocks(path, size, 1);
            } catch (const FileError& e) {
                error = e.what();
            }
            EXPECT_EQ(error, c.refused ? kRefusal : "")
                << c.bytes.size() << " in blocks of " << size;
        }
        std::string error;
        try {
            ReadAllLines(path);
        } catch (const NotTextFileError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.refused ? kRefusal : "") << c.bytes.size() << " line by line";
    }
}

TEST(TextReader, CountLines) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"A", 1},
        {"\n", 1},
        {"A\r\nB", 2},
        {"\n\n\n", 3},
        {std::string(40, '\n') + "x", 41},
        {std::string(5000, 'y') + "\n" + std::string(5000, '\n'), 5001},
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(CountLines(bytes), lines) << bytes.size();
}

// A file written on after it was opened (a record still being saved) is
// read to its end as it then stands, though the reader sized its chunk for
// the few bytes it first saw.
TEST(TextReader, FileGrownAfterOpeningReadToItsEnd) {
    TempDir dir;
    WriteBytes(dir.path("f.txt"), "P0,1\r\n");
    TextReader in(dir.path("f.txt"));
    std::string more;
    std::vector<std::string> expected = {"P0,1"};
    for (int i = 1; i < 400; ++i) {
        expected.push_back("P" + std::to_string(i) + ",点" + std::string(i % 7, 'x'));
        more += EncodeGbk(expected.back()) + "\r\n";
    }
    WriteBytes(dir.path("f.txt"), "P0,1\r\n" + more);
    std::vector<std::string> lines;
    while (!in.atEnd())
        lines.push_back(in.readLine());
    EXPECT_EQ(lines, expected);
}

TEST(TextReader, OpenErrors) {
    TempDir dir;
    try {
        TextReader in(dir.path("missing.txt"));
        FAIL();
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
}

// Only files on disk are read: a FIFO would block the open (and a read) for
// ever, /dev/zero never ends. They are refused at once, as a folder is.
TEST(TextReader, OnlyRegularFilesOpen) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
    for (const auto& [path, error] :
         {std::pair{dir.path(""), "I/O error 21"}, std::pair{dir.path("fifo"), "I/O error 6"},
          std::pair{std::string("/dev/zero"), "I/O error 6"},
          std::pair{std::string("/dev/null"), "I/O error 6"}}) {
        try {
            TextReader in(path);
            ADD_FAILURE() << path;
        } catch (const FileError& e) {
            EXPECT_STREQ(e.what(), error) << path;
        }
    }
}

// Bad bytes cost no more than good ones: a long line of them decodes to one
// U+FFFD each, in order, among the characters that are valid.
TEST(TextReader, LongLinesOfBadBytes) {
    TempDir dir;
    std::string bytes, expected;
    for (int i = 0; i < 100000; ++i) {
        bytes += i % 1000 == 0 ? "\xB5\xE3" : "\x81 ";
        expected += i % 1000 == 0 ? "点" : kFffd + " ";
    }
    WriteBytes(dir.path("f.txt"), bytes + "\xFF\r\nA\x81");
    EXPECT_EQ(ReadAllLines(dir.path("f.txt")),
              (std::vector<std::string>{expected + kFffd, "A" + kFffd}));
    EXPECT_EQ(DecodeGbk(bytes), expected);
}

TEST(TextWriter, WritesGbkWithCrLf) {
    TempDir dir;
    TextWriter out(dir.path("f.txt"));
    out.write("点号");
    out.write(",1");
    out.endLine();
    out.writeLine("");
    out.writeLine("€A");
    out.commit();
    EXPECT_EQ(ReadBytes(dir.path("f.txt")), "\xB5\xE3\xBA\xC5,1\r\n\r\n\x80"
                                            "A\r\n");
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(TextWriter, RefusesTextGbkCannotHold) {
    TempDir dir;
    WriteBytes(dir.path("f.txt"), "old");
    {
        TextWriter out(dir.path("f.txt"));
        out.writeLine("A");
        try {
            out.write("B\xF0\x9F\x99\x82"); // an emoji: not in GBK
            FAIL();
        } catch (const UnencodableTextError& e) {
            EXPECT_EQ(e.line(), 2);
            EXPECT_STREQ(e.what(), "第2行含有GBK编码以外的字符,无法保存。");
        }
    }
    EXPECT_EQ(ReadBytes(dir.path("f.txt")), "old");
    EXPECT_EQ(dir.entryCount(), 1u);
    EXPECT_THROW(EncodeGbk("\xFF"), UnencodableTextError); // not UTF-8 at all
    EXPECT_EQ(EncodeGbk("点"), "\xB5\xE3");
    EXPECT_EQ(DecodeGbk("\xB5\xE3\xFF"), "点" + kFffd);
}

TEST(TextWriter, UncommittedWriterLeavesTargetWhole) {
    TempDir dir;
    WriteBytes(dir.path("f.txt"), "old\r\n");
    {
        TextWriter out(dir.path("f.txt"));
        out.writeLine("new");
    }
    EXPECT_EQ(ReadBytes(dir.path("f.txt")), "old\r\n");
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(TextWriter, FailuresReportTheIoErrorAndKeepTheOldFile) {
    TempDir dir;
    // A folder as the target: the rename fails.
    std::filesystem::create_directory(dir.path("folder.txt"));
    try {
        TextWriter out(dir.path("folder.txt"));
        out.writeLine("x");
        out.commit();
        FAIL();
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "I/O error 21");
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.path("folder.txt")));
    // A regular file as the folder: nothing can be created.
    WriteBytes(dir.path("plain"), "x");
    try {
        TextWriter out(dir.path("plain") + "/f.txt");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "I/O error 20");
    }
    EXPECT_EQ(dir.entryCount(), 2u);
}

TEST(TextWriter, WriteErrorKeepsExistingTarget) {
    TempDir dir;
    const std::string old = "P1,1,2\r\n";
    WriteBytes(dir.path("f.txt"), old);
    // A file size limit makes write() fail with EFBIG (the signal is ignored).
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    try {
        TextWriter out(dir.path("f.txt"));
        for (int i = 0; i < 200000; ++i)
            out.writeLine("P,1234567.890,123456.789");
        out.commit();
    } catch (const FileError& e) {
        error = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(error, "I/O error 27");
    EXPECT_EQ(ReadBytes(dir.path("f.txt")), old);
    EXPECT_EQ(dir.entryCount(), 1u);
}

TEST(TextWriter, KeepsPermissionsAndLinks) {
    TempDir dir;
    WriteBytes(dir.path("f.txt"), "old");
    ::chmod(dir.path("f.txt").c_str(), 0640);
    std::filesystem::create_symlink(dir.path("f.txt"), dir.path("link.txt"));
    TextWriter out(dir.path("link.txt"));
    out.writeLine("new");
    out.commit();
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.txt")));
    EXPECT_EQ(ReadBytes(dir.path("f.txt")), "new\r\n");
    struct stat st {};
    ::stat(dir.path("f.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
