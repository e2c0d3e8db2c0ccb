#pragma once
// The data files of the adjustment windows: TraverseDataFile of the seven
// traverse windows and LevelLineDataFile of the levelling window, one layout
// whose lines the kind's table (adjustment/adjustmentkinds.h) gives:
//
//   line 1   the five project texts EditGC,EditDJ,EditJS,EditJH,EditRQ
//   line 2   N, the number of points to be determined (R - row offset)
//   then     one line per row of each known-point group (name,X,Y / name,X,Y,H
//            / name,H), then one line per row of the observation group
//            (name,angle,side / name,recorded X,Y,H / name,length,height difference)
//
// A row in both groups is written twice. Fields are the texts exactly as the
// controls hold them (TextFileRules, core/textfile.h: GBK, CR LF, "," between
// fields, no quoting, no trimming, no reformatting).
//
//   ProjectTexts project = ...;                          // from the five edits
//   WriteAdjustmentDataFile(path, kConnectingTraverse, project, StringGrid1->grid());
//   ReadAdjustmentDataFile(path, kConnectingTraverse, project, StringGrid1->grid());
//
// Reading takes the whole file first and changes nothing until it has been
// read and checked: the file opens (FileError "File not found", "I/O error %d"),
// line 2 is a 32-bit integer (ConversionError "'%s' is not a valid integer
// value" with the line's text), and N gives the grid at least one row per
// known point and at most maxRows rows (DataFileRefusedError). Then the
// project texts are replaced by the five fields of line 1 (missing ones
// empty, the rest ignored) and the grid by a grid of N + offset rows: the
// heading row stays, every other cell is empty except those the lines fill,
// each line split into its group's fields with the fill "" and placed by the
// reading kind's row formulas (a row read twice keeps the coordinates of the
// first line and the name of the second). Missing lines read as empty text;
// lines after the last expected one are not read. Row 1 becomes current.
//
// Writing refuses (SaveRefusedError, nothing written, the old file kept) a
// grid with fewer rows than the known points need, and a project text or cell
// that holds "," or a character GBK cannot hold, naming the field or the row
// and column ("第3行第2列含有逗号,无法保存。"). The save is atomic.
#include "adjustment/adjustmentkinds.h"
#include "core/errors.h"
#include "grid/grid.h"

#include <array>
#include <string>

class TextWriter;

using ProjectTexts = std::array<std::string, 5>;

// A data file that the window cannot take (N out of range); nothing changed.
class DataFileRefusedError : public AppError {
public:
    using AppError::AppError;
};

// The most rows a data file may give a grid: ten million points.
inline constexpr int kMaxAdjustmentRows = 10'000'000;

void ReadAdjustmentDataFile(const std::string& path, const AdjustmentKind& kind,
                            ProjectTexts& project, Grid& grid, int maxRows = kMaxAdjustmentRows);

// The TextWriter form writes into `out` (SaveTextFile, ui/filedialogs.h).
void WriteAdjustmentDataFile(TextWriter& out, const AdjustmentKind& kind,
                             const ProjectTexts& project, const Grid& grid);
void WriteAdjustmentDataFile(const std::string& path, const AdjustmentKind& kind,
                             const ProjectTexts& project, const Grid& grid);
