#pragma once
// Texts in DXF files. Up to AutoCAD 2004 (AC1018) a drawing's strings are
// bytes in the code page that $DWGCODEPAGE names ("ANSI_936" is GBK); from
// AC1021 on they are UTF-8. Either may carry "\U+XXXX" (a Unicode character)
// and "\M+nXXXX" (a two-byte character of code page n: 1 Japanese, 2 Big5,
// 3 Korean, 4 Johab, 5 GBK) escapes.
#include <string>
#include <string_view>

class DxfTextDecoder {
public:
    // "$DWGCODEPAGE" of the header; unknown or missing code pages read as GBK.
    void setCodePage(std::string_view codePage);
    // "$ACADVER"; AC1021 and later are UTF-8 whatever the code page says.
    void setVersion(std::string_view acadVersion);

    // The UTF-8 text of a string of the file, escapes resolved (a surrogate
    // pair of \U+ escapes as the one character it stands for) and control
    // characters, which a DXF string cannot hold, as blanks.
    std::string decode(std::string_view bytes) const;

private:
    std::string charset_ = "GBK";
    bool utf8_ = false;
};

// Resolves "\U+XXXX" and "\M+nXXXX" escapes of UTF-8 text.
std::string ResolveDxfEscapes(std::string_view utf8);

// A UTF-8 text as the bytes of a DXF string under ANSI_936: GBK, a character
// GBK lacks as "\U+XXXX" (characters beyond the BMP as their UTF-16
// surrogate pair "\U+D8xx\U+DCxx", which decode() joins again), and a control
// character (a line end would break the group structure) as a blank; a
// backslash that would read as the start of an escape as "\U+005C".
std::string EncodeDxfText(std::string_view utf8);
