/*
 * Converts between points and 1:10 000 map sheet numbers in two schemes, working in whole arc
 * seconds of latitude B and longitude L. A point is first placed in its 1:1 000 000 sheet: a row
 * letter A..V for each 4°, and a column 1..60 for each 6°, with column 31 starting at 0°. It is
 * then placed in its cell of 2′30″ by 3′45″. The new scheme counts those cells in 96 rows from the
 * north and 96 columns. The old scheme counts them through a 1:100 000 sheet and then an 8×8 cell.
 * Parsing returns the cell's south-west corner plus one second, so formatting that point gives the
 * same number back.
 */
#include "tools/mapsheet.h"

#include "core/dms.h"
#include "core/ellipsoid.h"
#include "core/errors.h"
#include "core/fpguard.h"
#include "core/gausskruger.h"
#include "core/numbers.h"
#include "tools/zonewidth.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr long long kMillionHeight = 14400;           // 4°
constexpr long long kMillionWidth = 21600;            // 6°
constexpr long long kHundredHeight = 1200;            // 20′
constexpr long long kHundredWidth = 1800;             // 30′
constexpr long long kCellHeight = 150;                // 2′30″
constexpr long long kCellWidth = 225;                 // 3′45″
constexpr long long kFullCircle = 1296000;            // 360°
// Twenty-two rows of 4°, A to V; MillionSheetOfNumber enforces the same letters.
constexpr long long kNorthEdge = 22 * kMillionHeight; // 88°: the north edge of row V

// The 1:1 000 000 sheet of a point: its row letter and column, and its
// south-west corner.
struct MillionSheet {
    char letter;
    int column;
    long long B0, L0;
};

// The sheet edges lie on whole arc seconds, so the cells of a point are those
// of its whole seconds (a point of the series: 0 <= b, l).
MillionSheet MillionSheetOf(long long b, long long l) {
    // Example: B 39°30′ = 142200″ gives row 9, letter J, and B0 129600. L 117° = 421200″ gives 19
    // sixths, column 50, and L0 410400.
    const long long row = b / kMillionHeight;
    const long long sixths = l / kMillionWidth; // whole 6° from 0°
    int column = static_cast<int>(sixths) + 31;
    // Columns from 180° eastward wrap around: L 200° gives 33 sixths, so 64, hence column 4.
    if (column > 60) column -= 60;
    return {static_cast<char>('A' + row), column, row * kMillionHeight, sixths * kMillionWidth};
}

// Writes a sheet number into a buffer (no allocation but the result's).
class NumberText {
public:
    NumberText& operator<<(char c) {
        *end_++ = c;
        return *this;
    }
    NumberText& operator<<(long long n) {
        end_ = std::to_chars(end_, buffer_ + sizeof buffer_, n).ptr;
        return *this;
    }
    // The number as 3 digits with leading zeros (the last 3 digits of a larger one).
    NumberText& threeDigits(long long n) {
        // Keeps only the last three digits: 49 gives "049", and 1049 also gives "049".
        const long long last = n % 1000;
        return *this << static_cast<char>('0' + last / 100)
                     << static_cast<char>('0' + last / 10 % 10)
                     << static_cast<char>('0' + last % 10);
    }
    std::string str() const {
        return std::string(buffer_, static_cast<std::size_t>(end_ - buffer_));
    }

private:
    char buffer_[64];
    char* end_ = buffer_;
};

// An angle as the messages name it: "-0°00′01.00″".
std::string DegreesText(long double arcSeconds) {
    // The magnitude is formatted and its leading blanks cut; the sign is added afterwards.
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
    // Reads at most maxDigits digits, 2 or 3 in this file, so the value cannot overflow an int. A
    // non-digit or the end of the text stops the read early.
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
    // Lower-case row letters are accepted, and the sheet keeps the letter upper-cased.
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'V')
        throw AppError("图幅号" + Quoted(number) + "的行号字母" + Quoted(std::string(1, letter)) +
                       "超出范围(A至V)。");
    CheckRange(number, "列号", column, 60);
    long long L0 = (column - 31) * kMillionWidth;
    // Example: column 50 gives 19 × 21600 = 410400″. Column 1 gives −648000, which wraps to
    // 648000, that is 180°.
    if (L0 < 0) L0 += kFullCircle; // columns 1-30: 180° to 360°
    return {letter, column, (letter - 'A') * kMillionHeight, L0};
}

[[noreturn]] void NotASheetNumber(std::string_view text, const char* scheme, const char* example) {
    throw ConversionError("图幅号" + Quoted(text) + "不符合" + scheme + "的编号格式(如" + example +
                          ")。");
}

} // namespace

std::string GetNewTFH(long double B, long double L) {
    CheckSheetPoint({B, L});
    // Truncates to whole seconds. CheckSheetPoint has already made both values non-negative, so
    // this acts as a floor.
    const auto b = static_cast<long long>(B);
    const auto l = static_cast<long long>(L);
    const MillionSheet m = MillionSheetOf(b, l);
    NumberText text;
    text << m.letter << static_cast<long long>(m.column) << 'G';
    // Rows count from the north edge. In the example, (142200 − 129600)/150 = 84, so the row is 96
    // − 84 = 12. The column is (421200 − 410400)/225 + 1 = 49, giving J50G012049.
    return text.threeDigits(96 - (b - m.B0) / kCellHeight)
        .threeDigits((l - m.L0) / kCellWidth + 1)
        .str();
}

std::string GetOldTFH(long double B, long double L) {
    CheckSheetPoint({B, L});
    const auto b = static_cast<long long>(B);
    const auto l = static_cast<long long>(L);
    const MillionSheet m = MillionSheetOf(b, l);
    // The 1:100 000 sheet, one of 12 × 12 in the million sheet. In the example, i = 12600/1200 + 1
    // = 11 and j = 10800/1800 + 1 = 7, with corner B1 141600 and L1 421200.
    const long long i = (b - m.B0) / kHundredHeight + 1;
    const long long j = (l - m.L0) / kHundredWidth + 1;
    const long long B1 = m.B0 + (i - 1) * kHundredHeight;
    const long long L1 = m.L0 + (j - 1) * kHundredWidth;
    // The cell within that sheet, one of 8 × 8: i2 = 600/150 + 1 = 5 and j2 = 1.
    const long long i2 = (b - B1) / kCellHeight + 1;
    const long long j2 = (l - L1) / kCellWidth + 1;
    NumberText text;
    // Both numbers count rows from the north: (12 − 11) × 12 + 7 = 19 and (8 − 5) × 8 + 1 = 25,
    // giving J-50-19-(25).
    text << m.letter << '-' << static_cast<long long>(m.column) << '-' << (12 - i) * 12 + j << '-'
         << '(' << (8 - i2) * 8 + j2 << ')';
    return text.str();
}

SheetPoint ParseNewTFH(std::string_view text) {
    const std::string_view number = Trimmed(text);
    // Letter, column (one or two digits), the scale letter, row and column of three digits.
    std::size_t pos = 1;
    const std::optional<int> column = Digits(number, pos, 2);
    // The column must be followed by one character that is not a digit, skipped as the scale
    // letter. A third column digit or an early end fails the format.
    if (!column || pos >= number.size() || (number[pos] >= '0' && number[pos] <= '9'))
        NotASheetNumber(number, "新图幅", "J50G001001");
    ++pos;
    const std::size_t rowStart = pos;
    const std::optional<int> row = Digits(number, pos, 3);
    const std::optional<int> col = Digits(number, pos, 3);
    // Both groups need exactly three digits, with nothing after them. "J50G1234" reads row 123 and
    // column 4, which ends short of six digits and fails.
    if (!row || !col || pos != rowStart + 6 || pos != number.size())
        NotASheetNumber(number, "新图幅", "J50G001001");
    const MillionSheet m = MillionSheetOfNumber(number, number[0], *column);
    CheckRange(number, "1:1万图幅行号", *row, 96);
    CheckRange(number, "1:1万图幅列号", *col, 96);
    // Returns the cell's south-west corner plus one second, which lies inside the cell so the
    // formatters' truncation finds it again. Row 12 of J50 gives 129600 + 84 × 150 + 1 = 142201.
    return {static_cast<long double>(m.B0 + (96 - *row) * kCellHeight + 1),
            static_cast<long double>(m.L0 + (*col - 1) * kCellWidth + 1)};
}

SheetPoint ParseOldTFH(std::string_view text) {
    const std::string_view number = Trimmed(text);
    std::size_t pos = 1;
    std::optional<int> column, s100, s10;
    // Each separator and group must come in order. The groups read at most 2, 3 and 2 digits, and
    // any text left over fails.
    if (!Take(number, pos, '-') || !(column = Digits(number, pos, 2)) || !Take(number, pos, '-') ||
        !(s100 = Digits(number, pos, 3)) || !Take(number, pos, '-') || !Take(number, pos, '(') ||
        !(s10 = Digits(number, pos, 2)) || !Take(number, pos, ')') || pos != number.size())
        NotASheetNumber(number, "旧图幅", "J-50-5-(24)");
    const MillionSheet m = MillionSheetOfNumber(number, number[0], *column);
    CheckRange(number, "1:10万图幅编号", *s100, 144);
    CheckRange(number, "1:1万图幅编号", *s10, 64);
    // g counts the 1:100 000 rows from the north. Number 19 gives g = 1, so B1 = B0 + 10 × 1200
    // and L1 = L0 + 6 × 1800, the corner GetOldTFH found.
    const int g = (*s100 - 1) / 12;
    const long long B1 = m.B0 + (11 - g) * kHundredHeight;
    const long long L1 = m.L0 + (*s100 - 12 * g - 1) * kHundredWidth;
    // o does the same for the 8 × 8 cell. Number 25 gives o = 3, so B = 141600 + 4 × 150 + 1 =
    // 142201 and L = 421200 + 1.
    const int o = (*s10 - 1) / 8;
    return {static_cast<long double>(B1 + (7 - o) * kCellHeight + 1),
            static_cast<long double>(L1 + (*s10 - 8 * o - 1) * kCellWidth + 1)};
}

void CheckSheetPoint(const SheetPoint& p) {
    // Written as a negated range test, so NaN, which fails every comparison, is rejected too. The
    // upper edges are exclusive: 88° and 360° themselves are out.
    if (!(p.B >= 0 && p.B < static_cast<long double>(kNorthEdge)))
        throw AppError("纬度" + DegreesText(p.B) + "超出图幅的范围(0°至88°)。");
    if (!(p.L >= 0 && p.L < static_cast<long double>(kFullCircle)))
        throw AppError("经度" + DegreesText(p.L) + "超出图幅的范围(0°至360°)。");
}

std::array<std::string, 9> SheetTable(bool newScheme, const SheetPoint& p) {
    std::array<std::string, 9> sheets;
    std::size_t k = 0;
    // Rows run north to south and columns west to east, so the point's own sheet lands at index 4.
    for (int dB = 1; dB >= -1; --dB) {
        for (int dL = -1; dL <= 1; ++dL, ++k) {
            const long double B = p.B + dB * kSheetHeight;
            // Longitude wraps across 0°/360°; latitude does not.
            long double L = p.L + dL * kSheetWidth;
            if (L < 0) L += kFullCircle;
            if (L >= kFullCircle) L -= kFullCircle;
            // continue still runs ++k, so a neighbour north of 88° or south of 0° keeps its slot
            // as an empty string.
            if (B < 0 || B >= static_cast<long double>(kNorthEdge)) continue;
            sheets[k] = newScheme ? GetNewTFH(B, L) : GetOldTFH(B, L);
        }
    }
    return sheets;
}

SheetPoint SheetPointOfDms(std::string_view longitude, std::string_view latitude) {
    // Their results are discarded.
    StrToNumStrict(longitude);
    StrToNumStrict(latitude);
    // The added 1e-7″ lifts a value that the degree conversion leaves a hair under a whole second.
    // A point given exactly on a sheet edge then truncates into the sheet north or east of that
    // edge, not the one before it.
    const SheetPoint p{DmsTextToDeg(latitude) * 3600 + 1e-7L,
                       DmsTextToDeg(longitude) * 3600 + 1e-7L};
    CheckSheetPoint(p);
    return p;
}

SheetPoint SheetPointOfPlane(long double a, long double b, long double x, long double y,
                             int zoneWidth) {
    // The semi-axes are stored in GlobalA and GlobalB, and these keep their values after this call
    // returns.
    GlobalA = a;
    GlobalB = b;
    // A Y below one million in magnitude has no zone number in front. For example, 500000
    // truncates to 0 and fails, while 38500000 gives 38.
    if (std::trunc(y / 1000000) == 0)
        throw AppError("Y坐标" + FormatGeneral(y) + "不含带号,无法确定中央子午线。");
    const ZoneEasting zone = SplitZoneEasting(y, zoneWidth);
    FpGuard guard;
    const BL bl = XYtoBL(x, zone.y);
    guard.check();
    // XYtoBL gives degrees, as the scaling to seconds shows, with the longitude counted from the
    // central meridian. The meridian is therefore added before the conversion to seconds.
    const SheetPoint p{bl.B * 3600, (bl.L + zone.centralMeridian) * 3600};
    CheckSheetPoint(p);
    return p;
}
