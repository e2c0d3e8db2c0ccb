#pragma once
// UTF-8 <-> code points. Decoding never fails: a byte that does not start a
// well-formed UTF-8 sequence (overlong forms, surrogates, values beyond
// U+10FFFF, cut-off sequences) becomes U+FFFD and decoding goes on after it.
#include <string>
#include <string_view>

std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view text);
