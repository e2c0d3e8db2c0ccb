#pragma once
// The group pairs of a DXF file, read straight from its bytes without
// copying: the lines two by two, a group code and its value; and the groups
// of the object being read. Inline: they run for every group of the file.
#include "cad/dxfdetail.h"
#include "cad/dxfnumbers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace dxf_detail {

// The line without the spaces and tabs around it (and a CR at its end).
inline std::string_view TrimmedLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

// The code of a code line: an integer of at most six characters, spaces and
// tabs around it allowed; false for anything else.
inline bool ParseGroupCode(std::string_view s, int& code) {
    s = TrimmedLine(s);
    if (s.empty() || s.size() > 6) return false;
    bool negative = false;
    if (s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    code = negative ? -v : v;
    return true;
}

// String-valued group codes keep their blanks; all others are trimmed.
inline bool IsStringCode(int code) {
    return (code >= 1 && code <= 9) || code == 100 || code == 102 || code == 999 ||
           (code >= 300 && code <= 309) || (code >= 410 && code <= 419) ||
           (code >= 430 && code <= 439) || (code >= 470 && code <= 479) ||
           (code >= 1000 && code <= 1009);
}

// Counts of vertices, loops, edges, knots and the like, bounded.
inline bool IsCountCode(std::string_view entity, int code) {
    if (entity == "LWPOLYLINE") return code == 90;
    if (entity == "HATCH") return code == 91 || code == 93 || (code >= 94 && code <= 98);
    if (entity == "SPLINE") return code >= 72 && code <= 74;
    if (entity == "LEADER") return code == 76;
    return false;
}

// The value as an object holds it: up to a NUL, without line ends.
inline std::string_view HeldValue(std::string_view raw) {
    const std::size_t nul = raw.find('\0');
    if (nul != std::string_view::npos) raw = raw.substr(0, nul);
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n'))
        raw.remove_suffix(1);
    return raw;
}

// The error of a file that goes wrong at the line (counted from 1).
inline std::string LineError(long line) {
    return "不是有效的DXF文件(第" + std::to_string(line) + "行)。";
}

// The lines of a file two by two: a group code and its value. Lines end in
// LF or CR LF; a blank line at the very end is no group.
class GroupLines {
public:
    explicit GroupLines(std::string_view bytes) : bytes_(bytes) {}

    // The next group's lines; a code line without a value line after it is
    // given with cut() true.
    bool next(std::string_view& code, std::string_view& value) {
        if (!line(code)) return false;
        if (TrimmedLine(code).empty() && pos_ >= bytes_.size()) return false;
        cut_ = !line(value);
        if (cut_) value = {};
        return true;
    }
    bool cut() const { return cut_; }

private:
    bool line(std::string_view& out) {
        if (pos_ >= bytes_.size()) return false;
        const char* start = bytes_.data() + pos_;
        const void* nl = std::memchr(start, '\n', bytes_.size() - pos_);
        const std::size_t length =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start)
               : bytes_.size() - pos_;
        out = bytes_.substr(pos_, length);
        pos_ += nl ? length + 1 : length;
        if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
        return true;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool cut_ = false;
};

// The groups of the object being read: the last value of each code.
class Groups {
public:
    void clear() {
        ++generation_;
        first_ = kGroupCodes;
    }
    void set(int code, std::string_view value) {
        values_[code] = {value.data(), value.size()};
        stamps_[code] = generation_;
        first_ = std::min(first_, code);
    }
    bool has(int code) const { return stamps_[code] == generation_; }
    std::string_view text(int code, std::string_view fallback = {}) const {
        return has(code) ? std::string_view(values_[code].data, values_[code].size) : fallback;
    }
    double real(int code, double fallback = 0.0) const {
        return has(code) ? DxfReal(text(code)) : fallback;
    }
    int integer(int code, int fallback = 0) const {
        return has(code) ? DxfInt(text(code)) : fallback;
    }
    // The smallest code the object holds (kGroupCodes: none).
    int first() const { return first_; }

private:
    // Where each value is; only read where stamped, so left unset at first.
    struct Span {
        const char* data;
        std::size_t size;
    };
    std::array<Span, kGroupCodes> values_;
    std::array<std::uint32_t, kGroupCodes> stamps_{};
    std::uint32_t generation_ = 1;
    int first_ = kGroupCodes;
};

} // namespace dxf_detail
