#pragma once
// The compensation height surface: instead of the reference ellipsoid, a
// survey area projects onto an enlarged ellipsoid of the same eccentricity
// whose mean radius at the area's latitude is larger by the height of the
// surface, so that height reduction and projection lengthening cancel.
//
//   CompensationSurface s = ComputeCompensationSurface(
//       {.a1 = a, .b1 = b, .latitudeDms = 33.30, .distance = 50000,
//        .levelledHeight = 500, .heightAnomaly = -15});
//   Semiaxes e = EnlargedEllipsoid(a, b, 33.30, 289);              // a2, b2
//   ConvertToEnlargedEllipsoid(input, output, {a, b, e.a, e.b, 500000});
//
// Every routine clears the floating-point fault flags, computes and checks
// them: a = 0 or b = 0 raise ArithmeticError (division by zero, invalid
// operation) instead of producing an infinity or a NaN.
#include "core/geodesy.h"
#include "grid/grid.h"
#include "grid/pointfile.h"
#include "grid/rowcommands.h"

#include <string_view>

struct CompensationArea {
    long double a1 = 0; // reference ellipsoid, m
    long double b1 = 0;
    long double latitudeDms = 0;    // mean latitude of the area, d.mmss
    long double distance = 0;       // mean distance from the central meridian, m
    long double levelledHeight = 0; // mean levelled (normal) height, m
    long double heightAnomaly = 0;  // mean height anomaly, m
};

struct CompensationSurface {
    long double distortionMm; // length distortion per kilometre on the reference ellipsoid, mm
    long double height;       // ellipsoidal height of the compensation surface, m
};

CompensationSurface ComputeCompensationSurface(const CompensationArea& area);

// The mean latitude field (d.mmss) as both "计算" commands read it: StrToNum,
// and a conversion error beyond ±90° ("平均纬度“…”超出范围(-90°至90°)。").
long double ReadMeanLatitude(std::string_view text);

struct Semiaxes {
    long double a;
    long double b;
};

// The ellipsoid with the eccentricity of (a1, b1) whose mean radius at the
// latitude is that of (a1, b1) plus surfaceHeight.
Semiaxes EnlargedEllipsoid(long double a1, long double b1, long double latitudeDms,
                           long double surfaceHeight);

struct CompensationConversion {
    long double a1 = 0; // reference ellipsoid
    long double b1 = 0;
    long double a2 = 0; // enlarged ellipsoid
    long double b2 = 0;
    long double yConstant = 0; // Y additive constant, zone number included
};

// One point (x, easting with the constant) from the reference ellipsoid to
// the enlarged one on the same central meridian. Leaves the current
// ellipsoid at (a2, b2).
XY ToEnlargedEllipsoid(long double x, long double y, const CompensationConversion& c);

// "转换计算": output gets the input's row count; each data row's name is
// copied and its x, y (cells 1, 2; blank reads 0) are converted and written
// with 4 decimals. A cell that is not a number (ConversionError) or an
// arithmetic fault ends the conversion at that row; the rows before it keep
// their new results, the output cells of the rest are emptied.
void ConvertToEnlargedEllipsoid(const Grid& input, Grid& output, const CompensationConversion& c);

// The window's point grids; " 清空 " clears the result grid too.
inline const RowCommandVariant kCompensationSurfaceRows{.captions = {.append = " 追加记录"},
                                                        .clearsOtherGrid = true};
inline const PointFileReader kCompensationSurfacePointReader{.grid = "StringGrid1",
                                                             .columns = {0, 1, 2}};
inline const PointFileWriter kCompensationSurfacePointWriter{.grid = "StringGrid2",
                                                             .columns = {0, 1, 2}};
