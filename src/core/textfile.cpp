#include "core/textfile.h"

#include "core/memory.h"
#include "core/parallel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

constexpr unsigned char kLineFeed = '\n';
constexpr unsigned char kReturn = '\r';

// The bytes a line's scan stops at: LF, CR and 0x1A, and with kHigh also
// every byte from 0x80 (the line is then not pure ASCII).
template <bool kHigh> bool IsLineStop(unsigned char c) {
    return c == kLineFeed || c == kReturn || c == static_cast<unsigned char>(kEndOfFile) ||
           (kHigh && c >= 0x80);
}

// The first byte of [p, end) that IsLineStop<kHigh>, or end. Sixteen bytes at
// a time: every stop byte is below 0x20 or from 0x80 on, so one signed
// comparison finds the candidates (a TAB is one, checked and passed over).
template <bool kHigh> const char* FindLineStop(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8(0x20);
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), sub = _mm_set1_epi8(0x1a);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned mask;
        if constexpr (kHigh) {
            mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, below)));
            for (; mask; mask &= mask - 1) {
                const int i = __builtin_ctz(mask);
                if (IsLineStop<true>(static_cast<unsigned char>(p[i]))) return p + i;
            }
        } else {
            mask = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                             _mm_cmpeq_epi8(v, sub))));
            if (mask) return p + __builtin_ctz(mask);
        }
    }
#endif
    for (; p < end; ++p)
        if (IsLineStop<kHigh>(static_cast<unsigned char>(*p))) return p;
    return end;
}

// The first NUL or 0x1A of [p, end), or end: a NUL before the end of the
// text (the first 0x1A) means the file is no text. Sixteen bytes at a time.
const char* FindNulOrEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), sub = _mm_set1_epi8(kEndOfFile);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, sub))));
        if (mask) return p + __builtin_ctz(mask);
    }
#endif
    for (; p < end; ++p)
        if (*p == '\0' || *p == kEndOfFile) return p;
    return end;
}

// One pass over [p, end): appends the bytes up to the first LF or 0x1A, every
// CR dropped, to `out`, and clears `ascii` at a byte from 0x80. Returns the
// LF or the 0x1A it stopped at, or end.
const char* AppendLineBytes(const char* p, const char* end, std::string& out, bool& ascii) {
    for (;;) {
        const char* stop = ascii ? FindLineStop<true>(p, end) : FindLineStop<false>(p, end);
        out.append(p, stop);
        if (stop == end || *stop == '\n' || *stop == kEndOfFile) return stop;
        if (*stop == '\r') {
            p = stop + 1;
        } else {
            ascii = false; // the byte is appended by the next scan
            p = stop;
        }
    }
}

// The line's bytes (CRs dropped) as the reader gives them: GBK decoded when
// not pure ASCII, into `line`; `raw` is left holding the bytes.
void DecodeLine(std::string& raw, bool ascii, std::string& line) {
    if (ascii) {
        line.swap(raw);
        return;
    }
    line.clear();
    Convert(GbkDecoder(), raw, line, true);
}

// A block from this many bytes on is read on several threads, a part each
// (the copying and the page faults of the buffer shared out).
constexpr std::size_t kReadPartBytes = std::size_t(1) << 20;

// Parts to read `want` bytes in: as many as for the lines they hold (about
// 32 bytes a line), at most one per kReadPartBytes.
int ReadParts(std::size_t want) {
    const auto most = static_cast<int>(std::min<std::size_t>(want / kReadPartBytes, 1024));
    return std::max(1, std::min(PartsFor(want / 32), most));
}

struct PartsRead {
    std::size_t bytes = 0;                          // read from the start, without a gap
    std::size_t endOfFile = std::string_view::npos; // the first 0x1A among them
    bool nul = false;                               // a NUL among them before any 0x1A
};

// `want` bytes of fd from `offset` into `out` in `parts` parts, each with
// pread on a thread of its own. A part that reads short (the file shrank)
// ends what counts as read.
PartsRead ReadInParts(int fd, std::size_t offset, char* out, std::size_t want, int parts) {
    std::vector<PartsRead> read(static_cast<std::size_t>(parts));
    RunParts(parts, [&](int p) {
        const std::size_t begin = PartBegin(want, parts, p), end = PartBegin(want, parts, p + 1);
        PartsRead& part = read[static_cast<std::size_t>(p)];
        while (begin + part.bytes < end) {
            const ssize_t n = ::pread(fd, out + begin + part.bytes, end - begin - part.bytes,
                                      static_cast<off_t>(offset + begin + part.bytes));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw FileError::io(errno);
            if (n == 0) break;
            part.bytes += static_cast<std::size_t>(n);
        }
        const char* const first = out + begin;
        const char* const stop = FindNulOrEnd(first, first + part.bytes);
        if (stop == first + part.bytes) return;
        if (*stop == kEndOfFile)
            part.endOfFile = static_cast<std::size_t>(stop - out);
        else
            part.nul = true;
    });
    PartsRead all;
    for (int p = 0; p < parts; ++p) {
        const PartsRead& part = read[static_cast<std::size_t>(p)];
        all.bytes += part.bytes;
        if (all.endOfFile == std::string_view::npos) {
            all.endOfFile = part.endOfFile;
            all.nul = all.nul || part.nul;
        }
        if (part.bytes < PartBegin(want, parts, p + 1) - PartBegin(want, parts, p)) break;
    }
    return all;
}

} // namespace

NotTextFileError::NotTextFileError(const std::string& path)
    : FileError("文件“" + path + "”不是文本文件,无法导入。") {}

TextReader::TextReader(const std::string& path) : path_(path) {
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
    // A small file needs no full chunk (parameter files are a line).
    reserve(std::clamp<std::size_t>(size_ + 1, kSmallestChunk, kReadChunk));
}

TextReader::~TextReader() {
    FreeLarge(buffer_, capacity_);
    if (fd_ >= 0) ::close(fd_);
}

// Room for `capacity` bytes from the start of the buffer, the unread bytes
// moved there.
void TextReader::reserve(std::size_t capacity) {
    const std::size_t unread = end_ - pos_;
    if (capacity <= capacity_) {
        std::memmove(buffer_, buffer_ + pos_, unread);
    } else {
        char* fresh = static_cast<char*>(AllocateLarge(capacity));
        if (buffer_) std::memcpy(fresh, buffer_ + pos_, unread);
        FreeLarge(buffer_, capacity_);
        buffer_ = fresh;
        capacity_ = capacity;
    }
    pos_ = 0;
    end_ = unread;
}

// Reads once into the buffer after end_, at most up to `capacity`; the
// number of bytes read (0 at the end of the file).
std::size_t TextReader::readMore(std::size_t capacity) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_ + end_, std::min(capacity, capacity_) - end_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError::io(errno);
        if (n == 0) ended_ = true;
        checkText(buffer_ + end_, static_cast<std::size_t>(n));
        end_ += static_cast<std::size_t>(n);
        offset_ += static_cast<std::size_t>(n);
        return static_cast<std::size_t>(n);
    }
}

// Every byte read is looked at once: a NUL before the text's end (the first
// 0x1A) refuses the file; what follows a 0x1A is no part of it.
void TextReader::checkText(const char* bytes, std::size_t size) {
    if (textEnded_) return;
    const char* const stop = FindNulOrEnd(bytes, bytes + size);
    if (stop == bytes + size) return;
    if (*stop != kEndOfFile) throw NotTextFileError(path_);
    textEnded_ = true;
}

bool TextReader::fill() {
    if (pos_ < end_) return true;
    if (ended_) return false;
    pos_ = end_ = 0;
    return readMore(capacity_) > 0;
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
    bool ascii = true;
    while (fill()) {
        const char* end = buffer_ + end_;
        const char* stop = AppendLineBytes(buffer_ + pos_, end, raw_, ascii);
        if (stop == end) {
            pos_ = end_;
            continue;
        }
        if (*stop == kEndOfFile) {
            ended_ = true;
            pos_ = end_;
        } else {
            pos_ = static_cast<std::size_t>(stop + 1 - buffer_);
        }
        break;
    }
    DecodeLine(raw_, ascii, line);
}

std::string_view TextReader::readLines(std::size_t size) {
    size = std::max<std::size_t>(size, 1);
    // The block need not be larger than the file (a small file needs no large block).
    reserve(std::max(capacity_, std::min(size, size_ + 1)));
    std::size_t checked = 0; // bytes known to hold no 0x1A
    for (;;) {
        const char* sub =
            static_cast<const char*>(std::memchr(buffer_ + checked, kEndOfFile, end_ - checked));
        if (sub) {
            // The file ends here; the bytes after the 0x1A are never read.
            end_ = static_cast<std::size_t>(sub - buffer_);
            ended_ = true;
        }
        checked = end_;
        if (ended_) {
            pos_ = end_;
            return {buffer_, end_};
        }
        if (end_ >= size || end_ == capacity_) {
            const char* lf = static_cast<const char*>(::memrchr(buffer_, '\n', end_));
            if (lf) {
                pos_ = static_cast<std::size_t>(lf + 1 - buffer_);
                return {buffer_, pos_};
            }
            // A line longer than the block: the block grows to hold it.
            if (end_ == capacity_) reserve(capacity_ * 2);
            size = capacity_;
        }
        // A large block is read on several threads, each part looked through
        // for 0x1A as it comes in; a smaller one in chunks, each looked
        // through while it is in the cache.
        const std::size_t left = size_ > offset_ ? size_ - offset_ : 0;
        const std::size_t want = std::min(std::min(size, capacity_) - end_, left);
        if (const int parts = ReadParts(want); parts > 1) {
            const PartsRead read = ReadInParts(fd_, offset_, buffer_ + end_, want, parts);
            if (read.nul && !textEnded_) throw NotTextFileError(path_);
            offset_ += read.bytes;
            if (::lseek(fd_, static_cast<off_t>(offset_), SEEK_SET) < 0) ThrowIo();
            end_ += read.bytes;
            if (read.endOfFile != std::string_view::npos) {
                end_ = checked + read.endOfFile;
                ended_ = true;
            }
            checked = end_;
            continue;
        }
        readMore(end_ + kReadChunk);
    }
}

std::size_t TextReader::estimatedLineCount() {
    // The first 64 KiB of the bytes held (the block readLines gave last, or
    // the first chunk when nothing has been read) tell about the rest.
    if (end_ == 0 && !fill()) return 0;
    const std::size_t seen = std::min<std::size_t>(end_, std::size_t(1) << 16);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(buffer_, buffer_ + seen, '\n')) + 1;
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

bool LineCursor::next(std::string_view& line) {
    if (rest_.empty()) return false;
    const char* begin = rest_.data();
    const char* end = begin + rest_.size();
    const char* stop = FindLineStop<true>(begin, end);
    // The usual line: pure ASCII up to its LF or CR LF, seen as it is.
    const bool crLf = stop + 1 < end && *stop == '\r' && stop[1] == '\n';
    if (stop == end || *stop == '\n' || crLf) {
        line = {begin, stop};
        rest_ = {stop == end ? end : stop + (crLf ? 2 : 1), end};
        return true;
    }
    raw_.assign(begin, stop);
    bool ascii = true;
    stop = AppendLineBytes(stop, end, raw_, ascii);
    rest_ = {stop == end ? end : stop + 1, end};
    DecodeLine(raw_, ascii, text_);
    line = text_;
    return true;
}

std::size_t CountLines(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    std::size_t lfs = 0;
#if defined(__SSE2__)
    // Sixteen byte counters, each taking at most 255 blocks before they are summed.
    const __m128i lf = _mm_set1_epi8('\n');
    while (end - p >= 16) {
        __m128i counts = _mm_setzero_si128();
        for (int blocks = 0; blocks < 255 && end - p >= 16; ++blocks, p += 16)
            counts = _mm_sub_epi8(
                counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf));
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        lfs += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
               static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    lfs += static_cast<std::size_t>(std::count(p, end, '\n'));
    return lfs + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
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
    buffer_.append("\r\n", 2);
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
