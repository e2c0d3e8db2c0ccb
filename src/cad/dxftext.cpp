/*
 * Converts DXF string values between file bytes and UTF-8 text. DxfTextDecoder holds a charset
 * chosen by setCodePage and a UTF-8 flag set by setVersion. decode converts non-ASCII bytes with
 * that charset, replaces ill-formed UTF-8, resolves \U+ and \M+ escapes through ResolveDxfEscapes,
 * and turns control characters into blanks. EncodeDxfText goes the other way: it writes GBK where
 * EncodeGbk succeeds, and writes as \U+ escapes any backslash that would read as an escape and any
 * character GBK rejects, so that ResolveDxfEscapes reads them back.
 */
#include "cad/dxftext.h"

#include "core/textfile.h"
#include "core/utf8.h"

#include <cctype>
#include <cstdint>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of n hex digits at s[pos], or -1.
long HexAt(std::string_view s, std::size_t pos, std::size_t n) {
    // The range check comes first, so an escape cut short at the end of the text, such as a
    // trailing "\U+12", yields -1 without reading past the end.
    if (pos + n > s.size()) return -1;
    long v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int d = HexValue(s[pos + i]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

void AppendCharacter(std::string& out, char32_t c) {
    // UTF-8 cannot encode surrogate code points, so an unpaired half from a \U+ escape becomes
    // U+FFFD.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For example, 0xE9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the UTF-8 sequence starting with byte b (1 for a stray byte).
std::size_t Utf8Length(unsigned char b) {
    // Continuation bytes 0x80 to 0xBF fall through to 1.
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

// Decodes by the length of s alone and does not check the continuation bits. A sequence clipped at
// the end of the text is decoded with the formula for its shortened length.
char32_t Utf8Value(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]) & 0x3Fu; };
    switch (s.size()) {
    case 2:
        return ((static_cast<unsigned char>(s[0]) & 0x1Fu) << 6) | b(1);
    case 3:
        return ((static_cast<unsigned char>(s[0]) & 0x0Fu) << 12) | (b(1) << 6) | b(2);
    case 4:
        return ((static_cast<unsigned char>(s[0]) & 0x07u) << 18) | (b(1) << 12) | (b(2) << 6) |
               b(3);
    default:
        return static_cast<unsigned char>(s[0]);
    }
}

// Maps the digit after \M+ to the charset of the two bytes that follow. Any other digit yields
// nullptr, and the escape is then copied as plain text.
const char* MultiByteCharset(char n) {
    switch (n) {
    case '1':
        return "CP932";
    case '2':
        return "CP950";
    case '3':
        return "CP949";
    case '4':
        return "JOHAB";
    case '5':
        return "GBK";
    default:
        return nullptr;
    }
}

bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

// Matching is case-insensitive: "ansi_1252" sets CP1252, "ANSI_936" sets GBK, and "utf8" sets
// UTF-8. Any other value falls back to GBK.
void DxfTextDecoder::setCodePage(std::string_view codePage) {
    std::string upper;
    for (const char c : codePage)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.starts_with("ANSI_")) {
        const std::string number = upper.substr(5);
        charset_ = number == "936" ? "GBK" : "CP" + number;
    } else if (upper == "UTF8" || upper == "UTF-8") {
        charset_ = "UTF-8";
    } else {
        charset_ = "GBK";
    }
}

// A version of any other length leaves utf8_ false, and decode then uses charset_.
void DxfTextDecoder::setVersion(std::string_view acadVersion) {
    // "AC1021" and later compare greater as texts, having the same length.
    utf8_ = acadVersion.size() == 6 && acadVersion >= "AC1021";
}

std::string DxfTextDecoder::decode(std::string_view bytes) const {
    // UTF-8 applies when the version says so or when the code page named it.
    const bool utf8 = utf8_ || charset_ == "UTF-8";
    // Pure-ASCII input is copied as is, with no charset conversion.
    std::string text = IsAscii(bytes) ? std::string(bytes)
                                      : DecodeCharset(bytes, utf8 ? "UTF-8" : charset_.c_str());
    // Ill-formed UTF-8 (which a save could not write back) as U+FFFD.
    if (utf8 && !IsAscii(text)) text = EncodeUtf8(DecodeUtf8(text));
    // Escapes are resolved after the charset conversion, so their UTF-8 output joins text that is
    // already decoded.
    if (text.find('\\') != std::string::npos) text = ResolveDxfEscapes(text);
    // A control character has no place in a DXF string (a save would write a
    // blank): it reads as the blank it is shown as.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

std::string ResolveDxfEscapes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        // The letter is matched case-insensitively. Anything that is not a complete, valid escape
        // falls through and is copied one byte at a time.
        if (s[i] == '\\' && i + 2 < s.size() && s[i + 2] == '+') {
            const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i + 1])));
            if (kind == 'U') {
                const long v = HexAt(s, i + 3, 4);
                // A character beyond the BMP comes as its UTF-16 surrogate pair.
                const long low = v >= 0xD800 && v <= 0xDBFF && s.substr(i + 7, 3) == "\\U+"
                                     ? HexAt(s, i + 10, 4)
                                     : -1;
                // A pair is joined and consumes 14 characters. For example, "\U+D83D\U+DE00" gives
                // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    AppendCharacter(out, static_cast<char32_t>(0x10000 + ((v - 0xD800) << 10) +
                                                               (low - 0xDC00)));
                    i += 14;
                    continue;
                }
                // A high surrogate with no valid low half arrives here, and AppendCharacter writes
                // it as U+FFFD.
                if (v >= 0) {
                    AppendCharacter(out, static_cast<char32_t>(v));
                    i += 7;
                    continue;
                }
            } else if (kind == 'M' && i + 3 < s.size()) {
                const char* charset = MultiByteCharset(s[i + 3]);
                const long v = HexAt(s, i + 4, 4);
                if (charset && v >= 0) {
                    // For example, "\M+18140" decodes the bytes 0x81 0x40 as CP932 and consumes 8
                    // characters.
                    const char pair[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
                    out += DecodeCharset(std::string_view(pair, 2), charset);
                    i += 8;
                    continue;
                }
            }
        }
        out += s[i++];
    }
    return out;
}

namespace {

// A backslash that a reader would take for the start of a \U+ or \M+ escape.
bool EscapeLike(std::string_view s, std::size_t i) {
    return s[i] == '\\' && i + 2 < s.size() && s[i + 2] == '+' &&
           (std::toupper(static_cast<unsigned char>(s[i + 1])) == 'U' ||
            std::toupper(static_cast<unsigned char>(s[i + 1])) == 'M');
}

} // namespace

std::string EncodeDxfText(std::string_view utf8) {
    // Text with no control characters and no escape-like backslash is tried whole as GBK. If any
    // character fails, the loop below encodes it piece by piece.
    bool clean = true;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (static_cast<unsigned char>(utf8[i]) < 0x20 || EscapeLike(utf8, i)) clean = false;
    if (clean) {
        if (IsAscii(utf8)) return std::string(utf8);
        try {
            return EncodeGbk(utf8);
        } catch (const UnencodableTextError&) {
        }
    }
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        // Control characters become blanks, the same as decode reads them.
        if (b < 0x20) {
            out += ' ';
            ++i;
            continue;
        }
        if (b < 0x80) {
            // A backslash that would read as an escape is written as one.
            out += EscapeLike(utf8, i) ? std::string("\\U+005C") : std::string(1, b);
            ++i;
            continue;
        }
        // n is clipped so that a sequence cut short at the end does not read past the text.
        std::size_t n = Utf8Length(b);
        if (i + n > utf8.size()) n = utf8.size() - i;
        const std::string_view ch = utf8.substr(i, n);
        i += n;
        try {
            out += EncodeGbk(ch);
        } catch (const UnencodableTextError&) {
            const char32_t c = Utf8Value(ch);
            const auto escape = [&out](char32_t unit) {
                static const char digits[] = "0123456789ABCDEF";
                out += "\\U+";
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += digits[(unit >> shift) & 0xF];
            };
            // A lone non-ASCII byte has no code point to escape, so it is written as '?'.
            if (n == 1) {
                out += '?';
            } else if (c > 0xFFFF) {
                // As its UTF-16 surrogate pair, which the reader joins again.
                escape(0xD800 + ((c - 0x10000) >> 10));
                // For example, U+1F600 is written as \U+D83D followed by \U+DE00.
                escape(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                // A BMP code point is written as four uppercase hex digits, for example 0x3A9 as
                // \U+03A9.
                escape(c);
            }
        }
    }
    return out;
}
