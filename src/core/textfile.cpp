#include "core/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kReadChunk = 1 << 20;
constexpr std::size_t kSmallestChunk = 512;
constexpr std::size_t kWriteChunk = 1 << 20;
constexpr char kEndOfFile = '\x1a';
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

bool IsAscii(std::string_view s) {
    unsigned char any = 0;
    for (const char c : s)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Converts `in` through cd, appending to out. An invalid or unconvertible
// input sequence becomes U+FFFD (one input byte skipped) when replaceInvalid,
// otherwise the conversion stops and false is returned.
//
// Linear in the input whatever it holds: the output is sized once for the
// worst case (every input byte gives at most three output bytes, U+FFFD for
// a bad byte included) and cut to what was written at the end, so a line of
// bad bytes costs one iconv call per bad byte and nothing more.
bool Convert(iconv_t cd, std::string_view in, std::string& out, bool replaceInvalid) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t written = out.size();
    out.resize(written + srcLeft * kReplacement.size() + 8);
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = out.data() + written;
        std::size_t dstLeft = out.size() - written;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const int err = errno;
        written = out.size() - dstLeft;
        if (rc != static_cast<std::size_t>(-1)) break;
        if (err == E2BIG) { // not for GBK and UTF-8; any other pair may grow
            out.resize(out.size() + srcLeft * kReplacement.size() + 8);
            continue;
        }
        if (!replaceInvalid) {
            ok = false;
            break;
        }
        if (out.size() - written < kReplacement.size())
            out.resize(out.size() + srcLeft * kReplacement.size() + 8);
        // EILSEQ, or a character cut off by the end of the input.
        std::memcpy(out.data() + written, kReplacement.data(), kReplacement.size());
        written += kReplacement.size();
        ++src;
        --srcLeft;
    }
    out.resize(written);
    return ok;
}

[[noreturn]] void ThrowIo() {
    throw FileError::fromErrno(errno);
}

} // namespace

UnencodableTextError::UnencodableTextError(long long line)
    : SaveRefusedError("第" + std::to_string(line) + "行含有GBK编码以外的字符,无法保存。"),
      line_(line) {}

std::string DecodeGbk(std::string_view bytes) {
    return DecodeCharset(bytes, "GBK");
}

// Opening a converter costs far more than converting a short text (a DXF
// drawing converts one per string), so each thread keeps the ones it opened.
// (iconv_t)-1 when iconv does not know the pair.
iconv_t CachedConverter(const char* to, const char* from) {
    struct Entry {
        std::string to, from;
        iconv_t cd;
    };
    struct Cache {
        std::vector<Entry> entries;
        ~Cache() {
            for (const Entry& e : entries)
                iconv_close(e.cd);
        }
    };
    thread_local Cache cache;
    for (const Entry& e : cache.entries)
        if (e.to == to && e.from == from) return e.cd;
    iconv_t cd = iconv_open(to, from);
    if (cd != reinterpret_cast<iconv_t>(-1)) cache.entries.push_back({to, from, cd});
    return cd;
}

namespace {

// The thread's GBK converters, opened once: a reader or writer of a short
// file (a parameter file is one line) would otherwise spend more on opening
// and closing its converter than on its text. Looked up on every use, so a
// reader handed to another thread converts with that thread's own.
iconv_t KnownConverter(const char* to, const char* from) {
    iconv_t cd = CachedConverter(to, from);
    // glibc always ships GBK; without it no text file could be handled at all.
    if (cd == reinterpret_cast<iconv_t>(-1)) throw FileError::io(errno);
    return cd;
}

iconv_t GbkDecoder() {
    thread_local const iconv_t cd = KnownConverter("UTF-8", "GBK");
    return cd;
}

iconv_t GbkEncoder() {
    thread_local const iconv_t cd = KnownConverter("GBK", "UTF-8");
    return cd;
}

} // namespace

std::string DecodeCharset(std::string_view bytes, const char* charset) {
    if (IsAscii(bytes)) return std::string(bytes);
    iconv_t cd = CachedConverter("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = CachedConverter("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw FileError::io(errno);
    std::string out;
    Convert(cd, bytes, out, true);
    return out;
}

std::string EncodeGbk(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    std::string out;
    if (!Convert(GbkEncoder(), utf8, out, false)) throw UnencodableTextError(0);
    return out;
}

// ---------------------------------------------------------------- reading

TextReader::TextReader(const std::string& path) {
    // Without O_NONBLOCK opening a FIFO waits for a writer; a regular file
    // ignores the flag.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) ThrowIo();
    // Only a file on disk is read: a FIFO or a device (/dev/zero) could block
    // or never end. A folder is "I/O error 21" (EISDIR) as its read would be.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd_);
        fd_ = -1;
        throw FileError::io(err);
    }
    size_ = static_cast<std::size_t>(st.st_size);
    // A small file needs no full chunk (parameter files are a line), and a
    // file that grows after this is read on in chunks of this size. Left
    // uninitialised: read() fills what is used, and zeroing a chunk would cost
    // more than reading a short file.
    capacity_ = std::clamp<std::size_t>(size_ + 1, kSmallestChunk, kReadChunk);
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

TextReader::~TextReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool TextReader::fill() {
    if (pos_ < end_) return true;
    if (ended_) return false;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.get(), capacity_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError::io(errno);
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
        if (n == 0) ended_ = true;
        return n > 0;
    }
}

bool TextReader::atEnd() {
    if (!fill()) return true;
    if (buffer_[pos_] == kEndOfFile) {
        ended_ = true;
        pos_ = end_;
        return true;
    }
    return false;
}

void TextReader::readLine(std::string& line) {
    raw_.clear();
    while (fill()) {
        const char* begin = buffer_.get() + pos_;
        const std::size_t avail = end_ - pos_;
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', avail));
        const std::size_t upTo = lf ? static_cast<std::size_t>(lf - begin) : avail;
        const char* eof = static_cast<const char*>(std::memchr(begin, kEndOfFile, upTo));
        if (eof) {
            raw_.append(begin, static_cast<std::size_t>(eof - begin));
            ended_ = true;
            pos_ = end_;
            break;
        }
        raw_.append(begin, upTo);
        pos_ += upTo;
        if (lf) {
            ++pos_;
            break;
        }
    }
    if (raw_.find('\r') != std::string::npos) std::erase(raw_, '\r');
    line.clear();
    if (IsAscii(raw_)) {
        line.append(raw_);
        return;
    }
    Convert(GbkDecoder(), raw_, line, true);
}

std::size_t TextReader::estimatedLineCount() {
    if (!fill()) return 0;
    const std::size_t seen = end_ - pos_;
    const std::size_t lines =
        static_cast<std::size_t>(std::count(buffer_.get() + pos_, buffer_.get() + end_, '\n')) + 1;
    const std::size_t size = std::max(size_, seen);
    const std::size_t estimate = lines * (size / seen) + lines * (size % seen) / seen + 1;
    // A file of n bytes holds at most n + 1 lines.
    return std::min(estimate, size + 1);
}

std::string TextReader::readLine() {
    std::string line;
    readLine(line);
    return line;
}

// ---------------------------------------------------------------- writing

TextLines::TextLines(long long firstLine) : TextLines(firstLine, std::size_t(-1)) {}

TextLines::TextLines(long long firstLine, std::size_t fullAt)
    : line_(firstLine), firstLine_(firstLine), fullAt_(fullAt) {}

TextLines::~TextLines() = default;

void TextLines::write(std::string_view text) {
    if (IsAscii(text)) {
        buffer_.append(text);
    } else {
        encoded_.clear();
        if (!Convert(GbkEncoder(), text, encoded_, false)) throw UnencodableTextError(line_);
        buffer_.append(encoded_);
    }
    held();
}

void TextLines::writeBytes(std::string_view bytes) {
    buffer_.append(bytes);
    held();
}

void TextLines::endLine() {
    buffer_ += "\r\n";
    ++line_;
    held();
}

TextWriter::TextWriter(const std::string& path) : TextLines(1, kWriteChunk), file_(path) {
    // The buffer grows with what is written, up to about one chunk.
}

void TextWriter::full() {
    file_.write(buffer_);
    buffer_.clear();
}

void TextWriter::writeLines(const TextLines& lines) {
    full();
    file_.write(lines.buffer_);
    line_ += lines.line_ - lines.firstLine_;
}

void TextWriter::commit() {
    full();
    file_.commit();
}
