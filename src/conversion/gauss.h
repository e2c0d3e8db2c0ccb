#pragma once
// The Gauss-Krueger conversions of the three Gauss windows, on field texts and
// Grids (no Qt): forward (B, L as d.mmss -> x, y in metres), inverse (x, y ->
// B, L as d.mmss) and zone change (x, y of one zone -> x, y of another, by way
// of B, L on the one ellipsoid). The windows and the benchmark pipeline call
// exactly these.
//
//   const GaussSettings s = ReadGaussSettings(GaussConversion::Forward,
//                                             {.a = "6378245", .b = "6356863.0187730473",
//                                              .meridian = "117", .yConstant = "500000"});
//   GaussConvert(GaussConversion::Forward, s, input, output);   // "转换计算"
//
// Grids: column 0 the point name, columns 1 and 2 the two coordinates (B, L or
// x, y). The output gets the input's rows (grid/computerows.h: per row, an
// error ends the run there with the rows before it written).
#include "grid/grid.h"
#include "grid/pointfile.h"
#include "grid/rowcommands.h"

#include <string_view>

enum class GaussConversion { Forward, Inverse, ZoneChange };

// The texts of a window's fields (the second zone only for the zone change).
struct GaussFieldTexts {
    std::string_view a = {};
    std::string_view b = {};
    std::string_view meridian = {};  // EditLL, d.mmss
    std::string_view yConstant = {}; // EditYY, metres (may hold a zone number in its millions)
    std::string_view meridian2 = {}; // EditLL2
    std::string_view yConstant2 = {};
};

// The values of one computation; meridians in decimal degrees.
struct GaussSettings {
    long double a = 0;
    long double b = 0;
    long double meridian = 0;
    long double yConstant = 0;
    long double meridian2 = 0;
    long double yConstant2 = 0;
};

// Reads the fields as "转换计算" does, in the order a, b, meridian, constant
// (then meridian2, constant2): a and b by StrToNum (empty reads 0, which fails
// later at the first row); the zone fields by StrToNum in the forward and
// inverse windows, strictly in the zone change window (empty is an error);
// meridians through DmsToDeg. ConversionError names the first bad text.
GaussSettings ReadGaussSettings(GaussConversion kind, const GaussFieldTexts& fields);

// The zone change window's check while typing: `text` read strictly (and through
// DmsToDeg for a meridian); ConversionError when it is not a number, empty included.
void CheckGaussField(std::string_view text, bool meridian);

// "转换计算": sets GlobalA and GlobalB from the settings, then converts every
// data row of input into the same row of output. Forward writes x, y with 3
// decimals; inverse writes B, L as d.mmss with 10; zone change x, y with 3.
// An easting read by the inverse and the zone change loses its zone number
// (StripZoneNumber) before the constant is subtracted.
void GaussConvert(GaussConversion kind, const GaussSettings& settings, const Grid& input,
                  Grid& output);

// The point grids of the three windows: StringGrid1 (name, two coordinates)
// in, StringGrid2 out.
inline const RowCommandVariant kGaussRows{};
inline const PointFileReader kGaussPointReader{.grid = "StringGrid1", .columns = {0, 1, 2}};
inline const PointFileWriter kGaussPointWriter{.grid = "StringGrid2", .columns = {0, 1, 2}};
