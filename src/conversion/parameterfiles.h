#pragma once
// The files that carry transformation parameters and common points between
// windows (and from Pellicor):
//
// - one-line parameter files: the seven-parameter file (DX,DY,DZ m, WX,WY,WZ
//   arc seconds, K), the four-parameter file (Dx,Dy m, T arc seconds, K, Dh m),
//   and Pellicor's old four- and seven-parameter files in the same layouts.
//   ReadParameterLine and WriteParameterLine (grid/fieldlines.h) with the
//   set's number of fields: missing fields read "0", text after the last
//   field is dropped; the edit texts are written exactly as shown.
// - the common-point file: one common point per line, ten fields written
//   (name, old c1 c2 c3, new c1 c2 c3, residuals r1 r2 r3), seven read (the
//   residuals are dropped, missing fields "0"); the meaning of the coordinates
//   is that of the window that wrote it.
#include "grid/fieldlines.h"
#include "grid/pointfile.h"

inline constexpr int kSevenParameterFields = 7;
inline constexpr int kFourParameterFields = 5;

// Common-point grid: columns 0-9; the import empties every data row, residual
// columns included, and fills columns 0-6.
inline const PointFileReader kCommonPointReader{
    .grid = "StringGrid3 (between-ellipsoid), StringGrid1 (plane similarity)",
    .columns = {0, 1, 2, 3, 4, 5, 6}};
inline const PointFileWriter kCommonPointWriter{
    .grid = "StringGrid3 (between-ellipsoid), StringGrid1 (plane similarity)",
    .columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};
