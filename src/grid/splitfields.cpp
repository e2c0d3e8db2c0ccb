/*
 * Splits a comma-separated line into a fixed number of field views and trims blanks. Commas are
 * found sixteen bytes at a time with SSE2 where it is built in, and byte by byte otherwise. The
 * views point into `line` or `fill`, so they are valid only while both are.
 */
#include "grid/splitfields.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first "," of s, or npos. Fields are short: sixteen bytes at a time
// inline costs less than a call of memchr per field.
std::size_t FindComma(std::string_view s) {
    const char* p = s.data();
    const char* const end = p + s.size();
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    for (; end - p >= 16; p += 16) {
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), comma)));
        // Bit i of the mask is set when byte i of the chunk is ','; the lowest set bit is the
        // first comma, e.g. a comma at byte 5 gives mask 0x20 and ctz 5.
        if (mask) return static_cast<std::size_t>(p - s.data()) + __builtin_ctz(mask);
    }
#endif
    // The tail shorter than sixteen bytes, or the whole text without SSE2.
    for (; p < end; ++p)
        if (*p == ',') return static_cast<std::size_t>(p - s.data());
    return std::string_view::npos;
}

} // namespace

void SplitFields(std::string_view line, int count, std::string_view fill,
                 std::vector<std::string_view>& fields) {
    // A count of zero or below gives no fields.
    fields.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    std::string_view rest = line;
    for (std::string_view& field : fields) {
        const std::size_t comma = FindComma(rest);
        if (comma == std::string_view::npos) {
            field = rest;
            // From here each field is cut from `fill`: "A,5" with count 3 and fill "0" gives "A",
            // "5", "0".
            rest = fill;
        } else {
            field = rest.substr(0, comma);
            rest.remove_prefix(comma + 1);
        }
    }
}

std::vector<std::string> SplitFields(std::string_view line, int count, std::string_view fill) {
    std::vector<std::string_view> views;
    SplitFields(line, count, fill, views);
    // Copies the views into owned strings, so the result outlives `line`.
    return {views.begin(), views.end()};
}

std::string_view TrimBlanks(std::string_view s) {
    // Every byte up to ' ' counts as blank, control characters included; bytes from 0x80 stay, as
    // the cast keeps them above ' '.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}
