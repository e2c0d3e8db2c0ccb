#pragma once
// The seven-parameter similarity of the between-ellipsoid windows, its
// estimation from common points and the conversion of point lists.
//
// The model is the linearised Bursa-Wolf similarity (coordinate-frame rotation
// signs, scale on the diagonal only) in a Cartesian frame whose X axis lies in
// the plane of a central meridian of the window: the frame meridian M. A set
// therefore belongs to the meridian it was estimated with.
//
//   const BetweenEllipsoidSettings s = ReadBetweenEllipsoidSettings(kPlaneToPlane, texts);
//   const SevenParameterSet p = EstimateSevenParameters(kPlaneToPlane, s, common);  // "解算七参数"
//   const SevenParameterTexts shown = SevenParameterTextsOf(p);                      // the edits
//   WriteSevenParameterResiduals(kPlaneToPlane, s, p, common);                       // columns 7-9
//   ConvertBetweenEllipsoids(kPlaneToPlane, s, SevenParametersFromTexts(shown), in, out);
//
// Every routine sets the current ellipsoid (GlobalA, GlobalB) itself, row by
// row, from the settings. Faults (a text that is not a number, an arithmetic
// fault) raise the program's errors; see each routine for what is written
// before.
#include "core/errors.h"
#include "core/geodesy.h"
#include "grid/grid.h"
#include "grid/pointfile.h"
#include "grid/rowcommands.h"

#include <array>
#include <string>
#include <vector>

// DX, DY, DZ in metres; WX, WY, WZ in radians; K the scale multiplier.
struct SevenParameterSet {
    long double DX = 0;
    long double DY = 0;
    long double DZ = 0;
    long double WX = 0;
    long double WY = 0;
    long double WZ = 0;
    long double K = 1;
};

// X' = K·X + WZ·Y − WY·Z + DX, Y' = K·Y − WZ·X + WX·Z + DY, Z' = K·Z + WY·X − WX·Y + DZ.
XYZ ApplySevenParameters(const SevenParameterSet& p, long double X, long double Y, long double Z);

// The texts of EditDX .. EditK, in that order: metres, arc seconds, multiplier.
using SevenParameterTexts = std::array<std::string, 7>;
inline const SevenParameterTexts kDefaultSevenParameterTexts{"0", "0", "0", "0", "0", "0", "1"};

// StrToNum of each text (ConversionError on the first that is not a number);
// rotations (text / 3600) · π / 180.
SevenParameterSet SevenParametersFromTexts(const SevenParameterTexts& texts);
// NumToStr(10) of each member; rotations ((value · 180) / π) · 3600.
SevenParameterTexts SevenParameterTextsOf(const SevenParameterSet& set);

// ---------------------------------------------------------------- normal equations

inline constexpr int kSevenParameterUnknowns = 7;
using NormalMatrix =
    std::array<std::array<long double, kSevenParameterUnknowns>, kSevenParameterUnknowns>;
using NormalVector = std::array<long double, kSevenParameterUnknowns>;

// The common points do not determine every unknown (too few of them, all on
// one line, the same point repeated): nothing has been written.
class SingularNormalMatrixError : public AppError {
public:
    SingularNormalMatrixError();
};

// A pivot counts as vanishing below this fraction of its column's diagonal
// entry before the elimination. The ratio is the squared sine of the angle
// between a column of the design matrix and the span of the columns before
// it, so the test does not depend on the units of the unknowns (the columns
// differ by some 1e13 in magnitude). It falls with the square of the
// network's size over the earth's radius: about 1e-5 for 50 km, 1e-7 for
// 5 km, 1e-10 for 100 m; a rank-deficient set of points falls to rounding,
// 1e-16 and below in extended precision. Only networks of a few metres, where
// the set means nothing, fall between.
inline constexpr long double kVanishingPivotRatio = 1e-12L;

// Gauss elimination without pivoting and back substitution of the first n
// unknowns, on its own copies of N and U (row i is eliminated with the pivot
// N[i][i] as it stands, no row exchanged). A pivot that vanishes against its
// original diagonal entry (kVanishingPivotRatio; zero, negative or not a
// number included) throws SingularNormalMatrixError instead of dividing.
NormalVector SolveNormalEquations(int n, NormalMatrix N, NormalVector U);

// ---------------------------------------------------------------- window kinds

enum class CoordinateSide {
    Plane,    // x north, y east in metres, y possibly with its zone number; H metres
    Geodetic, // B, L as d.mmss numbers; H metres
};

// The setting fields of the between-ellipsoid windows (suffix 1 old side, 2 new side).
enum class SettingField { A1, B1, LL1, YY1, A2, B2, LL2, YY2, Dh1, Dh2 };
inline constexpr int kSettingFieldCount = 10;

struct BetweenEllipsoidKind {
    const char* window = "";                        // the window class
    CoordinateSide oldSide = CoordinateSide::Plane; // columns 1-3 of the input, 1-3 of StringGrid3
    CoordinateSide newSide = CoordinateSide::Plane; // the output, columns 4-6 of StringGrid3
    bool frameOnNewMeridian = false;                // M = LL2 (else M = LL1)
    std::vector<SettingField> settings = {};        // the fields the window has, in reading order
};

inline const BetweenEllipsoidKind kPlaneToPlane{
    .window = "TFormTQZH",
    .oldSide = CoordinateSide::Plane,
    .newSide = CoordinateSide::Plane,
    .frameOnNewMeridian = true,
    .settings = {SettingField::A1, SettingField::B1, SettingField::LL1, SettingField::YY1,
                 SettingField::A2, SettingField::B2, SettingField::LL2, SettingField::YY2,
                 SettingField::Dh1, SettingField::Dh2}};
inline const BetweenEllipsoidKind kGeodeticToPlane{
    .window = "TFormTQdTOp",
    .oldSide = CoordinateSide::Geodetic,
    .newSide = CoordinateSide::Plane,
    .settings = {SettingField::A1, SettingField::B1, SettingField::LL1, SettingField::A2,
                 SettingField::B2, SettingField::YY2, SettingField::Dh1, SettingField::Dh2}};
inline const BetweenEllipsoidKind kPlaneToGeodetic{
    .window = "TFormTQpTOd",
    .oldSide = CoordinateSide::Plane,
    .newSide = CoordinateSide::Geodetic,
    .settings = {SettingField::A1, SettingField::B1, SettingField::YY1, SettingField::A2,
                 SettingField::B2, SettingField::LL1, SettingField::Dh1, SettingField::Dh2}};
inline const BetweenEllipsoidKind kGeodeticToGeodetic{
    .window = "TFormTQdTOd",
    .oldSide = CoordinateSide::Geodetic,
    .newSide = CoordinateSide::Geodetic,
    .settings = {SettingField::A1, SettingField::B1, SettingField::LL1, SettingField::A2,
                 SettingField::B2, SettingField::Dh1, SettingField::Dh2}};

// Whether the window has the field (a field it lacks is never read).
bool HasSetting(const BetweenEllipsoidKind& kind, SettingField field);

// The values of one command. LL1, LL2 in decimal degrees; fields the window
// lacks stay 0.
struct BetweenEllipsoidSettings {
    long double a1 = 0, b1 = 0, LL1 = 0, YY1 = 0, Dh1 = 0;
    long double a2 = 0, b2 = 0, LL2 = 0, YY2 = 0, Dh2 = 0;
};

// The field texts, indexed by SettingField.
using SettingTexts = std::array<std::string, kSettingFieldCount>;

// Reads the kind's fields in its order with StrToNum (meridians through
// DmsToDeg); ConversionError on the first that is not a number.
BetweenEllipsoidSettings ReadBetweenEllipsoidSettings(const BetweenEllipsoidKind& kind,
                                                      const SettingTexts& texts);

// ---------------------------------------------------------------- commands

// "转换计算": the output gets the input's row count, then every data row in
// order: name, and the new coordinates (plane x, y, H with 4 decimals;
// geodetic B, L as d.mmss with 10 and H with 4). A cell that is not a number
// or an arithmetic fault ends it at that row; the rows before it hold their
// results, the output cells of that row and of the rows after it are emptied.
void ConvertBetweenEllipsoids(const BetweenEllipsoidKind& kind, const BetweenEllipsoidSettings& s,
                              const SevenParameterSet& p, const Grid& input, Grid& output);

// "解算七参数": the least-squares set from the common points (columns 1-6 of
// every data row, blank rows included as points at 0), with weight 1 and the
// coordinates as they are. Every cell is read and every point converted
// before anything is solved; the grid is not changed. Throws
// SingularNormalMatrixError when the points do not determine the set.
SevenParameterSet EstimateSevenParameters(const BetweenEllipsoidKind& kind,
                                          const BetweenEllipsoidSettings& s, const Grid& common);

// Columns 7-9 of every data row: computed minus given with the set (unrounded,
// rotations in radians): plane x, y, H in metres with 4 decimals; geodetic B,
// L in arc seconds with 6 (L not reduced by cos B), H with 4. A fault ends it
// at that row with the rows before it written.
void WriteSevenParameterResiduals(const BetweenEllipsoidKind& kind,
                                  const BetweenEllipsoidSettings& s, const SevenParameterSet& p,
                                  Grid& common);

// The grids of the between-ellipsoid windows. Points StringGrid1 (" 清空 "
// clears StringGrid2 too); common points StringGrid3 (ToolButton8 ..
// ToolButton12, files through kCommonPointReader and kCommonPointWriter).
inline const RowCommandVariant kBetweenEllipsoidPointRows{.clearsOtherGrid = true};
inline const RowCommandVariant kBetweenEllipsoidCommonPointRows{};
inline const PointFileReader kBetweenEllipsoidPointReader{.grid = "StringGrid1",
                                                          .columns = {0, 1, 2, 3}};
inline const PointFileWriter kBetweenEllipsoidPointWriter{.grid = "StringGrid2",
                                                          .columns = {0, 1, 2, 3}};
// plane->geodetic: name, B, L, no height.
inline const PointFileWriter kPlaneToGeodeticPointWriter{.grid = "StringGrid2",
                                                         .columns = {0, 1, 2}};
