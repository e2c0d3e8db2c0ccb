#pragma once
// The eight adjustment windows as data. Every difference between the seven
// traverse windows and the levelling window is a row of this table: captions,
// the grid's columns, the row counts, the role of every row, the lines of the
// data file, the result labels and where they stand, and the report's
// template and table shape. The windows (adjustment/forms/), the data files
// (adjustment/datafiles.h), the computations and the reports all read their
// kind from here; none of them keeps a per-kind copy.
//
//   const AdjustmentKind& k = AdjustmentKindOf(AdjustmentKindId::BJFH);
//   const int n = grid.rowCount() - k.rowOffset;        // points to be determined
//   const int rowC = k.role("C").rows.first.at(n);      // R - 2 in TFormBJFH
//   StrToNum(grid.cell(AngleTraverseColumn::X, rowC));
//
// Rows are grid rows, row 0 holding the headings; R is the row count (heading
// included) and N = R - rowOffset the number of points to be determined. A row
// is named as the tables of the windows name it: a fixed row (1, 2) or one
// counted from N (N + 3), so the end roles follow the row count.
#include "grid/rowcommands.h"
#include "grid/typicaltext.h"

#include <string_view>
#include <vector>

enum class AdjustmentKindId { BJFH, DBFH, ZDX, WDX, ZBFH, ZBFH1, ZBwdx, GCFH };

// The three column sets of the grids.
enum class AdjustmentGridKind { AngleTraverse, CoordinateTraverse, LevelLine };

namespace AngleTraverseColumn {
enum : int { Name, Angle, Side, X, Y };
}
namespace CoordinateTraverseColumn {
enum : int { Name, RecordedX, RecordedY, RecordedH, X, Y, H };
}
namespace LevelLineColumn {
enum : int { Name, Length, HeightDifference, Correction, Height };
}

// The five project fields, the same in every window: the edit, its caption,
// its width in pixels and the placeholder of the report it replaces. They are
// line 1 of the data file in this order.
struct ProjectField {
    const char* name;
    const char* caption;
    int width;
    const char* placeholder;
};
inline constexpr ProjectField kProjectFields[5] = {
    {"EditGC", "工程名称", 257, "[工程名称]"}, {"EditDJ", "等级", 121, "[等级]"},
    {"EditJS", "计算者", 100, "[计算者]"},     {"EditJH", "校核者", 100, "[校核者]"},
    {"EditRQ", "日期", 100, "[日期]"},
};

struct AdjustmentColumn {
    const char* heading;
    int width;          // pixels, in the designer's font
    const char* sample; // the widest text it typically holds (grid/typicaltext.h)
};

struct AdjustmentColumnSet {
    AdjustmentGridKind kind;
    std::vector<AdjustmentColumn> columns;
    // The cells of a known-point line (name, X, Y [, H] or name, H) and of an
    // observation line (name, angle, side / name, recorded X, Y, H / name,
    // length, height difference), in the order of the file's fields.
    std::vector<int> knownColumns;
    std::vector<int> observationColumns;
    // The columns the computation writes into (the rows of its points).
    std::vector<int> resultColumns;
};

extern const AdjustmentColumnSet kAngleTraverseColumns;
extern const AdjustmentColumnSet kCoordinateTraverseColumns;
extern const AdjustmentColumnSet kLevelLineColumns;

// A grid row: `base`, plus N when `plusN`.
struct AdjustmentRow {
    int base;
    bool plusN = false;
    int at(int n) const { return plusN ? base + n : base; }
};

// Rows first .. last (inclusive); empty when last comes before first.
struct AdjustmentRows {
    AdjustmentRow first;
    AdjustmentRow last;
    int count(int n) const { return last.at(n) - first.at(n) + 1; }
};

// A point of the traverse: "A", "B", "C", "D", "S", "E" (known points), "P"
// (P1 .. PN, the points to be determined; in the levelling line the
// intermediate points), "start" and "end" (the two benchmarks).
struct AdjustmentRowRole {
    const char* point;
    AdjustmentRows rows;
    bool known;
};

// A result label on the white strip Panel1: its designer name and creation
// caption, its line (0 or 1) and left edge in pixels, and its width (0: sized
// to its text).
struct AdjustmentLabel {
    const char* name;
    const char* caption;
    int line;
    int left;
    int width;
};

// What the Word report of the kind needs: the template beside the program,
// the shape of its first table (columns, first data row, the between-columns,
// the column where the row-height range ends), the labels joined into the
// summary line and the text between them (no summary when empty), and the
// fewest points its cell map is defined for.
struct AdjustmentReport {
    const char* templateName;
    int columns;
    int firstDataRow;
    int betweenFirst;
    int betweenLast;
    int heightColumn;
    std::vector<const char*> summaryLabels;
    const char* summarySeparator;
    int minimumPoints;
};

struct AdjustmentKind {
    AdjustmentKindId id;
    const char* className; // the window class, also its objectName
    const char* caption;   // window title
    const char* groupTitle;
    const AdjustmentColumnSet* columns;
    int initialRows;                      // R when the window opens
    int rowOffset;                        // R = N + rowOffset
    const RowCommandVariant* rowCommands; // " 清空 " sets R to its clearRowCount
    std::vector<AdjustmentRowRole> roles; // in grid order
    // The data file: known-point lines, then observation lines, row by row.
    std::vector<AdjustmentRows> knownLines;
    AdjustmentRows observationLines;
    std::vector<AdjustmentLabel> labels; // left to right, line by line
    int labelLines;                      // 0 (no strip), 1 or 2
    AdjustmentReport report;

    int clearRows() const { return rowCommands->clearRowCount; }
    // The fewest rows the grid must have for the file: one per known point
    // and the heading, so that no two known points share a row (N >= 0).
    int minimumRows() const { return rowOffset; }
    int knownPointCount() const { return rowOffset - 1; }
    // The role of `point`; throws std::out_of_range for a point the kind lacks.
    const AdjustmentRowRole& role(std::string_view point) const;
    // Lines of the data file after line 2, for N points to be determined.
    long long dataLineCount(int n) const;
};

// The eight kinds in menu order: TFormBJFH, TFormDBFH, TFormWDX, TFormZDX,
// TFormZBFH, TFormZBFH1, TFormZBwdx, TFormGCFH.
const std::vector<const AdjustmentKind*>& AdjustmentKinds();
const AdjustmentKind& AdjustmentKindOf(AdjustmentKindId id);

extern const AdjustmentKind kConnectingTraverse;              // TFormBJFH
extern const AdjustmentKind kSingleSideTraverse;              // TFormDBFH
extern const AdjustmentKind kOpenTraverse;                    // TFormZDX
extern const AdjustmentKind kNoOrientationTraverse;           // TFormWDX
extern const AdjustmentKind kCoordinateConnectingTraverse;    // TFormZBFH
extern const AdjustmentKind kCoordinateSingleSideTraverse;    // TFormZBFH1
extern const AdjustmentKind kCoordinateNoOrientationTraverse; // TFormZBwdx
extern const AdjustmentKind kLevelLine;                       // TFormGCFH

// The row commands of the adjustment grids: " 清空 " leaves as many rows as
// the kind's empty table has.
inline const RowCommandVariant kTraverseRows{.clearRowCount = 6}; // BJFH, ZDX, ZBFH, ZBFH1, ZBwdx
inline const RowCommandVariant kSingleSideTraverseRows{.clearRowCount = 5};
inline const RowCommandVariant kNoOrientationTraverseRows{.clearRowCount = 4};
inline const RowCommandVariant kLevelLineRows{.clearRowCount = 4};
