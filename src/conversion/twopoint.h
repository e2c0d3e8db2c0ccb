#pragma once
// The plane similarity from exactly two common points (a base point, which
// maps exactly onto its new coordinates, and a tie point, which fixes the
// rotation and the scale) and a height base point; its common-point file and
// the CASS coordinate file of the results. The set is a FourParameterSet
// (conversion/planesimilarity.h) shown with T as a d.mmss angle, not folded:
// T = new bearing − old bearing lies in (−360°, +360°).
//
//   FourParameterTexts shown = TwoPointParameters(fields, TwoPointScale::Estimated);
//   TransformPoints(ParseFourParameters(shown, kTwoPointDisplay), in, out);
#include "conversion/planesimilarity.h"
#include "grid/pointfile.h"
#include "grid/rowcommands.h"

#include <array>
#include <string>

// The ten common-point fields, in the order of the window's table and of the file.
// Base point: old X′, Y′, new X, Y; tie point, the same order; height base
// point: old H′, new H.
namespace TwoPointField {
enum : int { Uo, Vo, Xo, Yo, Ut, Vt, Xt, Yt, Zo, Ho, Count };
}
using TwoCommonPointTexts = std::array<std::string, TwoPointField::Count>;

enum class TwoPointScale {
    Estimated, // "计算参数": K from the two distances
    Unit,      // the double-click on K: K = 1, the tie point fixes only the rotation
};

// The parameter texts from the field texts (StrToNum, blank as 0). ConversionError
// for a field that is not a number; ArithmeticError when base and tie point
// coincide in the old system, or in the new one (no bearing). Writes nothing,
// so on an error every edit keeps its text.
FourParameterTexts TwoPointParameters(const TwoCommonPointTexts& fields, TwoPointScale scale);

// TwoCommonPointFile: three lines, Uo,Vo,Xo,Yo / Ut,Vt,Xt,Yt / Zo,Ho. Reading
// fills missing lines and fields with "" and drops text after the last field.
TwoCommonPointTexts ReadTwoCommonPointFile(const std::string& path);
void WriteTwoCommonPointFile(TextWriter& out, const TwoCommonPointTexts& fields);
void WriteTwoCommonPointFile(const std::string& path, const TwoCommonPointTexts& fields);

// CassCoordinateFile (".dat" for CASS): name, an empty code, Y, X, H of each
// data row of the result grid, as shown.
inline const PointFileWriter kCassCoordinateWriter{.grid = "StringGrid2",
                                                   .columns = {0, -1, 2, 1, 3}};

// The point grids: StringGrid1 in, StringGrid2 out. The import's column order
// is chosen in the window: "点号,X,Y,H" or "点号,Y,X,H".
inline const RowCommandVariant kTwoPointTransformRows{};
inline const PointFileReader kTwoPointReader{
    .grid = "StringGrid1", .columns = {0, 1, 2, 3}, .fill = ""};
inline const PointFileReader kTwoPointReaderSwapped{
    .grid = "StringGrid1", .columns = {0, 2, 1, 3}, .fill = ""};
inline const PointFileWriter kTwoPointWriter{.grid = "StringGrid2", .columns = {0, 1, 2, 3}};
