#include "tools/mapsheet.h"

#include "core/dms.h"
#include "core/errors.h"
#include "core/fpguard.h"
#include "core/gausskruger.h"
#include "core/numbers.h"
#include "tools/zonewidth.h"

#include <cmath>
#include <optional>

namespace {

constexpr long double kMillionHeight = 14400;           // 4°
constexpr long double kMillionWidth = 21600;            // 6°
constexpr long double kHundredHeight = 1200;            // 20′
constexpr long double kHundredWidth = 1800;             // 30′
constexpr long double kFullCircle = 1296000;            // 360°
constexpr long double kNorthEdge = 22 * kMillionHeight; // 88°: the north edge of row V

// The 1:1 000 000 sheet of a point: its row letter and column, and its
// south-west corner.
struct MillionSheet {
    char letter;
    int column;
    long double B0, L0;
};

MillionSheet MillionSheetOf(long double B, long double L) {
    const long double row = std::trunc(B / kMillionHeight);
    const long double sixths = std::trunc(L / kMillionWidth); // whole 6° from 0°
    int column = static_cast<int>(sixths) + 31;
    if (column > 60) column -= 60;
    return {static_cast<char>('A' + static_cast<int>(row)), column, row * kMillionHeight,
            sixths * kMillionWidth};
}

std::string ThreeDigits(long double n) {
    const std::string digits = "000" + std::to_string(static_cast<long long>(n));
    return digits.substr(digits.size() - 3);
}

// An angle as the messages name it: "-0°00′01.00″".
std::string DegreesText(long double arcSeconds) {
    std::string text = DegToDmsText(2, std::fabs(arcSeconds) / 3600);
    text.erase(0, text.find_first_not_of(' '));
    return arcSeconds < 0 ? "-" + text : text;
}

std::string Quoted(std::string_view text) {
    return "“" + std::string(text) + "”";
}

// The text of a sheet number without its surrounding blanks.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Reads the digits at `pos` (at least one, at most maxDigits); advances pos.
std::optional<int> Digits(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
    std::size_t end = pos;
    while (end < text.size() && end - pos < maxDigits && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == pos) return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < end; ++i)
        value = value * 10 + (text[i] - '0');
    pos = end;
    return value;
}

bool Take(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

void CheckRange(std::string_view number, const char* part, int value, int last) {
    if (value < 1 || value > last)
        throw AppError("图幅号" + Quoted(number) + "的" + part + std::to_string(value) +
                       "超出范围(1至" + std::to_string(last) + ")。");
}

// The row letter and column of a number; the south-west corner of their
// 1:1 000 000 sheet.
MillionSheet MillionSheetOfNumber(std::string_view number, char letter, int column) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'V')
        throw AppError("图幅号" + Quoted(number) + "的行号字母" + Quoted(std::string(1, letter)) +
                       "超出范围(A至V)。");
    CheckRange(number, "列号", column, 60);
    long double L0 = (column - 31) * kMillionWidth;
    if (L0 < 0) L0 += kFullCircle; // columns 1-30: 180° to 360°
    return {letter, column, (letter - 'A') * kMillionHeight, L0};
}

[[noreturn]] void NotASheetNumber(std::string_view text, const char* example) {
    throw ConversionError("'" + std::string(text) + "' 不是有效的图幅号(如" + example + ")");
}

} // namespace

std::string GetNewTFH(long double B, long double L) {
    const MillionSheet m = MillionSheetOf(B, L);
    const long double row = 96 - std::trunc((B - m.B0) / kSheetHeight);
    const long double column = std::trunc((L - m.L0) / kSheetWidth) + 1;
    return m.letter + std::to_string(m.column) + "G" + ThreeDigits(row) + ThreeDigits(column);
}

std::string GetOldTFH(long double B, long double L) {
    const MillionSheet m = MillionSheetOf(B, L);
    const long double i = std::trunc((B - m.B0) / kHundredHeight) + 1;
    const long double j = std::trunc((L - m.L0) / kHundredWidth) + 1;
    const long double s100 = (12 - i) * 12 + j;
    const long double B1 = m.B0 + (i - 1) * kHundredHeight;
    const long double L1 = m.L0 + (j - 1) * kHundredWidth;
    const long double i2 = std::trunc((B - B1) / kSheetHeight) + 1;
    const long double j2 = std::trunc((L - L1) / kSheetWidth) + 1;
    const long double s10 = (8 - i2) * 8 + j2;
    return m.letter + ("-" + std::to_string(m.column)) + "-" +
           std::to_string(static_cast<long long>(s100)) + "-(" +
           std::to_string(static_cast<long long>(s10)) + ")";
}

SheetPoint ParseNewTFH(std::string_view text) {
    const std::string_view number = Trimmed(text);
    // Letter, column (one or two digits), the scale letter, row and column of three digits.
    std::size_t pos = 1;
    const std::optional<int> column = Digits(number, pos, 2);
    if (!column || pos >= number.size() || (number[pos] >= '0' && number[pos] <= '9'))
        NotASheetNumber(number, "J50G001001");
    ++pos;
    const std::size_t rowStart = pos;
    const std::optional<int> row = Digits(number, pos, 3);
    const std::optional<int> col = Digits(number, pos, 3);
    if (!row || !col || pos != rowStart + 6 || pos != number.size())
        NotASheetNumber(number, "J50G001001");
    const MillionSheet m = MillionSheetOfNumber(number, number[0], *column);
    CheckRange(number, "1:1万图幅行号", *row, 96);
    CheckRange(number, "1:1万图幅列号", *col, 96);
    return {m.B0 + (96 - *row) * kSheetHeight + 1, m.L0 + (*col - 1) * kSheetWidth + 1};
}

SheetPoint ParseOldTFH(std::string_view text) {
    const std::string_view number = Trimmed(text);
    std::size_t pos = 1;
    std::optional<int> column, s100, s10;
    if (!Take(number, pos, '-') || !(column = Digits(number, pos, 2)) || !Take(number, pos, '-') ||
        !(s100 = Digits(number, pos, 3)) || !Take(number, pos, '-') || !Take(number, pos, '(') ||
        !(s10 = Digits(number, pos, 2)) || !Take(number, pos, ')') || pos != number.size())
        NotASheetNumber(number, "J-50-5-(24)");
    const MillionSheet m = MillionSheetOfNumber(number, number[0], *column);
    CheckRange(number, "1:10万图幅编号", *s100, 144);
    CheckRange(number, "1:1万图幅编号", *s10, 64);
    const int g = (*s100 - 1) / 12;
    const long double B1 = m.B0 + (11 - g) * kHundredHeight;
    const long double L1 = m.L0 + (*s100 - 12 * g - 1) * kHundredWidth;
    const int o = (*s10 - 1) / 8;
    return {B1 + (7 - o) * kSheetHeight + 1, L1 + (*s10 - 8 * o - 1) * kSheetWidth + 1};
}

void CheckSheetPoint(const SheetPoint& p) {
    if (!(p.B >= 0 && p.B < kNorthEdge))
        throw AppError("纬度" + DegreesText(p.B) + "超出图幅的范围(0°至88°)。");
    if (!(p.L >= 0 && p.L < kFullCircle))
        throw AppError("经度" + DegreesText(p.L) + "超出图幅的范围(0°至360°)。");
}

std::array<std::string, 9> SheetTable(bool newScheme, const SheetPoint& p) {
    std::array<std::string, 9> sheets;
    std::size_t k = 0;
    for (int dB = 1; dB >= -1; --dB) {
        for (int dL = -1; dL <= 1; ++dL, ++k) {
            const long double B = p.B + dB * kSheetHeight;
            long double L = p.L + dL * kSheetWidth;
            if (L < 0) L += kFullCircle;
            if (L >= kFullCircle) L -= kFullCircle;
            if (B < 0 || B >= kNorthEdge) continue;
            sheets[k] = newScheme ? GetNewTFH(B, L) : GetOldTFH(B, L);
        }
    }
    return sheets;
}

SheetPoint SheetPointOfDms(std::string_view longitude, std::string_view latitude) {
    StrToNumStrict(longitude);
    StrToNumStrict(latitude);
    const SheetPoint p{DmsTextToDeg(latitude) * 3600 + 1e-7L,
                       DmsTextToDeg(longitude) * 3600 + 1e-7L};
    CheckSheetPoint(p);
    return p;
}

SheetPoint SheetPointOfPlane(long double x, long double y, int zoneWidth) {
    if (std::trunc(y / 1000000) == 0)
        throw AppError("Y坐标" + FormatGeneral(y) + "不含带号,无法确定中央子午线。");
    const ZoneEasting zone = SplitZoneEasting(y, zoneWidth);
    FpGuard guard;
    const BL bl = XYtoBL(x, zone.y);
    guard.check();
    const SheetPoint p{bl.B * 3600, (bl.L + zone.centralMeridian) * 3600};
    CheckSheetPoint(p);
    return p;
}
