#pragma once
// Map sheets of the 1:10 000 series ("1:1万图幅号计算"), in the new national
// scheme (J50G001001: the 1:1 000 000 row letter and column, "G", the row
// from the north and the column from the west, 3 digits each) and in the old
// one (J-50-5-(24): the 1:1 000 000 sheet, the 1:100 000 sheet 1..144 and the
// 1:10 000 sheet 1..64, both counted from the north-west).
//
// A point is (B, L): north latitude and east longitude in arc seconds, a
// longitude of 180° or more counted on past 180° (180°-186° is column 1).
// The series covers latitudes 0° to 88° (rows A to V) and longitudes 0° to
// 360°; points, numbers and parts of numbers outside it are refused with a
// message naming the value. A 1:10 000 sheet is 150″ high and 225″ wide:
// 8 × 8 of them make a 1:100 000 sheet (1200″ × 1800″), 96 × 96 a
// 1:1 000 000 sheet (4° × 6°).
#include <array>
#include <string>
#include <string_view>

struct SheetPoint {
    long double B; // arc seconds north
    long double L; // arc seconds east
};

inline constexpr long double kSheetHeight = 150; // arc seconds
inline constexpr long double kSheetWidth = 225;

// The sheet numbers of the sheet holding the point (a point on a border
// belongs to the sheet north and east of it).
std::string GetNewTFH(long double B, long double L);
std::string GetOldTFH(long double B, long double L);

// The point a sheet number stands for: its south-west corner plus one arc
// second in each direction. The text may have blanks around it; a lower-case
// row letter is read as its capital. A text that does not follow the scheme
// raises ConversionError, a part out of range AppError.
SheetPoint ParseNewTFH(std::string_view text);
SheetPoint ParseOldTFH(std::string_view text);

// Refuses a point outside the series (AppError naming the latitude or longitude).
void CheckSheetPoint(const SheetPoint& p);

// The table "图幅结合表": the sheet of the point and its eight neighbours
// (±150″ in B, ±225″ in L), row by row from the north-west (Edit1 .. Edit9),
// in the new scheme or the old. A neighbour beyond the series' latitudes is
// left empty; longitudes go round past 360°.
std::array<std::string, 9> SheetTable(bool newScheme, const SheetPoint& p);

// "根据经纬度计算": longitude and latitude typed as d.mmss (an empty field is
// a conversion error) to arc seconds, plus 1e-7″ so that a point on a border
// lies in the sheet north and east of it; checked.
SheetPoint SheetPointOfDms(std::string_view longitude, std::string_view latitude);

// "根据平面坐标计算": a northing x and an easting y carrying its zone number in
// the millions, on the ellipsoid of semi-axes a and b (made the current one),
// in zones of zoneWidth degrees; checked (an easting without its zone number
// is refused).
SheetPoint SheetPointOfPlane(long double a, long double b, long double x, long double y,
                             int zoneWidth);
