#pragma once
// TextFileRules: how every text file of the programs is read and written.
//
// On disk a text file is GBK (code page 936) with CR LF line ends; in memory
// every text is UTF-8. Formats join their fields with "," (no quoting).
//
// Reading (TextReader):
//   TextReader in(path);             // throws FileError: "File not found", "I/O error %d"
//                                    // (only regular files open: a FIFO, a device or a
//                                    // folder is refused at once)
//                                    // and, while reading, NotTextFileError
//   std::string line;
//   while (!in.atEnd()) { in.readLine(line); ... }
// - a line is the text up to the next LF, which is consumed; every CR in it is
//   dropped (CR LF and LF both end lines, a lone CR does not);
// - a byte 0x1A ends the line and the file; atEnd() is also true right before it;
// - bytes that are not GBK decode to U+FFFD; pure-ASCII lines are copied as they are;
// - a file that holds a NUL byte before its end (a workbook, a picture, UTF-16
//   text) is no text file of the programs: NotTextFileError as soon as the
//   reader reads it, before any line of the block that holds it is given (a
//   reader reads at least the first 1 MiB at once, a small file whole);
// - any input is read to its end, or refused, without a crash or a hang.
//
// Reading many lines at once (a large import, its lines on several threads):
//   std::string_view bytes = in.readLines(64 << 20);  // whole lines as the file holds them
//   LineCursor lines(bytes);
//   std::string_view line;
//   while (lines.next(line)) { ... }                    // each line by the rules above
//
// Writing (TextWriter):
//   TextWriter out(path);            // creates a temporary file beside path
//   out.write("P1"); out.write(","); out.endLine();   // or out.writeLine("P1,1,2")
//   out.commit();                    // renames the temporary file over path
// - lines end with CR LF;
// - a save never damages the file it replaces: until commit() succeeds the
//   target is untouched, and a writer destroyed without commit() (an error on
//   the way) removes its temporary file; the target keeps its permissions;
// - a character that GBK cannot hold is refused (UnencodableTextError, a
//   SaveRefusedError) instead of being written as "?": nothing is lost silently.
#include "core/atomicfile.h"
#include "core/errors.h"
#include "core/memory.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A save that would lose or corrupt data; nothing has been written.
class SaveRefusedError : public AppError {
public:
    using AppError::AppError;
};

// Text that GBK cannot encode (or that is not UTF-8). `line` is the 1-based
// line of the file being written.
class UnencodableTextError : public SaveRefusedError {
public:
    explicit UnencodableTextError(long long line);
    long long line() const { return line_; }

private:
    long long line_;
};

// A file that is not text (it holds a NUL byte): "文件“…”不是文本文件,无法导入。"
class NotTextFileError : public FileError {
public:
    explicit NotTextFileError(const std::string& path);
};

// GBK bytes -> UTF-8; a byte that does not start a valid GBK character becomes U+FFFD.
std::string DecodeGbk(std::string_view bytes);
// Bytes in an iconv character set ("CP1252", "UTF-8", ...) -> UTF-8, invalid
// bytes as U+FFFD; a character set iconv does not know is read as GBK.
std::string DecodeCharset(std::string_view bytes, const char* charset);
// UTF-8 -> GBK bytes; throws UnencodableTextError (line 0) for text GBK cannot hold.
std::string EncodeGbk(std::string_view utf8);

class TextReader {
public:
    explicit TextReader(const std::string& path);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // True at the end of the file or at a byte 0x1A.
    bool atEnd();
    // The next line, UTF-8, without its line end; an empty text at the end.
    void readLine(std::string& line);
    std::string readLine();
    // The bytes of the next lines as the file holds them (undecoded, line ends
    // kept), about `size` bytes: up to and with the last LF that fits, all
    // of a line longer than `size`, the rest of the file at its end, the
    // bytes before a 0x1A (the reader is then at its end). Empty only at the
    // end. Valid until the reader is next used; read them with LineCursor.
    std::string_view readLines(std::size_t size);
    // About how many lines the file has, from its size and the start of the
    // block read last (of the first chunk before any); never more than the
    // size allows (one line per byte, plus one).
    std::size_t estimatedLineCount();

private:
    bool fill();
    std::size_t readMore(std::size_t capacity);
    void reserve(std::size_t capacity);
    void checkText(const char* bytes, std::size_t size);

    std::string path_;
    int fd_ = -1;
    std::size_t size_ = 0;   // bytes, when opened
    std::size_t offset_ = 0; // bytes read from the file
    bool ended_ = false;     // no more bytes to read from the file (its end or a 0x1A)
    bool textEnded_ = false; // a 0x1A was read: the bytes after it are not looked at
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::string raw_;
};

// The lines of bytes from TextReader::readLines, one by one, each as readLine
// gives it: up to the next LF, every CR dropped, GBK decoded (U+FFFD for a
// bad byte), a pure-ASCII line as it is. The last line needs no LF. One pass
// over each line; a pure-ASCII line without a CR inside is not copied.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes) : rest_(bytes) {}
    // The next line, valid until the next call (a view into the bytes or
    // into the cursor's own text); false after the last line.
    bool next(std::string_view& line);

private:
    std::string_view rest_;
    std::string raw_;
    std::string text_;
};

// How many lines readLines' bytes hold (LFs, and a last line without one).
std::size_t CountLines(std::string_view bytes);

// TextLines: text encoded as the files hold it (GBK, lines ending CR LF),
// kept in memory. The lines of one part of a large file are built on a core
// of their own and then written in order (TextWriter::writeLines); a
// TextWriter is text lines that go to their file as they are written.
class TextLines {
public:
    // `firstLine`: the 1-based line of the file the first line will be.
    explicit TextLines(long long firstLine = 1);
    virtual ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // Appends UTF-8 text to the current line (UnencodableTextError with
    // lineNumber() and nothing appended when GBK cannot hold it).
    void write(std::string_view text);
    // Ends the current line with CR LF.
    void endLine();
    // Appends bytes that are already encoded, unchanged (line ends included).
    void writeBytes(std::string_view bytes);
    void writeLine(std::string_view text) {
        write(text);
        endLine();
    }

    // 1-based number of the line being written.
    long long lineNumber() const { return line_; }
    // The bytes held (for a TextWriter: not yet written to the file).
    std::string_view bytes() const { return buffer_; }
    // Room for `bytes` bytes in all (a hint).
    void reserve(std::size_t bytes) { buffer_.reserve(bytes); }
    // Empties the lines, keeping their room, for lines from `firstLine` on.
    void restart(long long firstLine) {
        buffer_.clear();
        line_ = firstLine_ = firstLine;
    }

protected:
    // Lines whose bytes are handed to full() once they reach `fullAt` bytes.
    TextLines(long long firstLine, std::size_t fullAt);
    // Takes the bytes held away (a TextWriter writes them to its file).
    virtual void full() {}
    void held() {
        if (buffer_.size() >= fullAt_) full();
    }

    // In large blocks (AllocateLarge): only what is written takes memory.
    std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>> buffer_;
    long long line_;

private:
    long long firstLine_;
    std::size_t fullAt_;
    std::string encoded_; // a non-ASCII text, encoded

    friend class TextWriter;
};

// TextWriter: a file written as a whole or not at all. The text goes into a
// temporary file beside the target; commit() renames it over the target, and
// a writer destroyed uncommitted removes it, so a failed or refused save
// leaves the old file whole.
class TextWriter : public TextLines {
public:
    explicit TextWriter(const std::string& path);
    // Writes out, closes and renames the file over the target.
    void commit();
    // Appends lines built elsewhere (they were numbered from lineNumber()).
    void writeLines(const TextLines& lines);

private:
    void full() override;

    AtomicFile file_;
};

// The whole file at `path` written by `write(TextWriter&)`, then committed.
template <typename Write> void WriteTextFile(const std::string& path, Write&& write) {
    TextWriter out(path);
    write(out);
    out.commit();
}
