#pragma once
// The files that carry transformation parameters and common points between
// windows (and from Pellicor):
//
// - one-line parameter files: the seven-parameter file (DX,DY,DZ m, WX,WY,WZ
//   arc seconds, K), the four-parameter file (Dx,Dy m, T arc seconds, K, Dh m),
//   and Pellicor's old four- and seven-parameter files in the same layouts.
//   Reading takes the first line only (an empty file reads as an empty line)
//   and splits it into the set's fields with fill "0": missing fields read
//   "0", text after the last field is dropped. Writing joins the edit texts
//   exactly as shown with "," into one line.
// - the common-point file: one common point per line, ten fields written
//   (name, old c1 c2 c3, new c1 c2 c3, residuals r1 r2 r3), seven read (the
//   residuals are dropped, missing fields "0"); the meaning of the coordinates
//   is that of the window that wrote it.
#include "grid/pointfile.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kSevenParameterFields = 7;
inline constexpr int kFourParameterFields = 5;

// The first line's `fieldCount` field texts (fill "0"). FileError when the
// file cannot be opened.
std::vector<std::string> ReadParameterLine(const std::string& path, int fieldCount);

// One line of the texts joined by ",". Refused (SaveRefusedError, nothing
// written) when a text holds "," — it would read back as extra fields.
void WriteParameterLine(const std::string& path, const std::vector<std::string>& fields);

// Files of a few short lines of fields (the two-common-point file). Line i
// is split into counts[i] fields with `fill`; a line the file does not have
// reads as an empty line. FileError when the file cannot be opened.
std::vector<std::vector<std::string>>
ReadFieldLines(const std::string& path, const std::vector<int>& counts, std::string_view fill);

// One line per entry, its texts joined by ",". Refused (SaveRefusedError,
// nothing written) when a text holds ",": "第2行第3个数据含有逗号,无法保存。".
void WriteFieldLines(const std::string& path, const std::vector<std::vector<std::string>>& lines);

// Common-point grid: columns 0-9; the import empties every data row, residual
// columns included, and fills columns 0-6.
inline const PointFileReader kCommonPointReader{
    .windows = "between-ellipsoid windows, plane similarity",
    .grid = "StringGrid3 (between-ellipsoid), StringGrid1 (plane similarity)",
    .columns = {0, 1, 2, 3, 4, 5, 6}};
inline const PointFileWriter kCommonPointWriter{
    .windows = "between-ellipsoid windows, plane similarity",
    .grid = "StringGrid3 (between-ellipsoid), StringGrid1 (plane similarity)",
    .columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
