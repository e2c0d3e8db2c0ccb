#pragma once
// The power-line table ("电力线平断表"): one row per surveyed point along a
// planned line, in the 13 columns of PowerLineColumn; its table file, the
// distances from the main-line coordinates, its Excel workbook and the cap of
// the chart's vertical exaggeration.
//
//   ComputeMainLineDistances(grid);                        // "按主线点坐标计算"
//   ExcelWorkbook book = BuildPowerLineWorkbook(templatePath, grid);
//   book.save(target);                                     // "生成Excel表"
//   SetSketchMaxRatio(25);                                 // TFormDLXset's track bar
#include "grid/pointfile.h"
#include "grid/rowcommands.h"
#include "grid/typicaltext.h"
#include "office/xlsx.h"

#include <string>

namespace PowerLineColumn {
enum : int {
    Name,        // "点名"
    X,           // "X坐标", northing, m
    Y,           // "Y坐标", easting, m
    Cumulative,  // "累距", from the first row, m
    Spacing,     // "间距", from the previous row's point, m
    Elevation,   // "高程", m
    Ground,      // "地面情况"
    AboveGround, // "地上情况"
    FeatureAngle,
    LineAngle,
    CrossLeft,
    CrossRight,
    Remark, // "备注"; "ZJ" as its first two characters marks an angle point
    Count
};
}

struct PowerLineHeading {
    const char* text;
    int width;                    // pixels, the designer's
    const char* sample = nullptr; // the widest text it typically holds (grid/typicaltext.h)
};
inline constexpr PowerLineHeading kPowerLineHeadings[PowerLineColumn::Count] = {
    {"点名", 30, TypicalText::kName},
    {"X坐标", 70, TypicalText::kCoordinate},
    {"Y坐标", 70, TypicalText::kZoneEasting},
    {"累距", 60, TypicalText::kHeight},
    {"间距", 60, TypicalText::kHeight},
    {"高程", 50, TypicalText::kHeight},
    {"地面情况", 54},
    {"地上情况", 50},
    {"地物转角", 50, TypicalText::kAngle},
    {"路线转角", 50, TypicalText::kAngle},
    {"横断左", 50, TypicalText::kHeight}, // the ground's elevations across the line
    {"横断右", 50, TypicalText::kHeight},
    {"备注", 50}};

inline const RowCommandVariant kPowerLineRows{.captions = {.append = "添加",
                                                           .insert = "插入",
                                                           .import = "打开数据",
                                                           .remove = "删除",
                                                           .clear = "清空"},
                                              .clearRowCount = 3};
// "导入外业数据": a point file name, X, Y, H into columns 0, 1, 2 and 5.
inline const PointFileReader kPowerLinePointReader{.grid = "StringGrid1", .columns = {0, 1, 2, 5}};
// The table file ("打开数据", "数据另存"): the 13 cell texts of each data row
// as they stand, joined by ","; read back with fill "0".
inline const PointFileReader kPowerLineTableReader{
    .grid = "StringGrid1", .columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
inline const PointFileWriter kPowerLineTableWriter{
    .grid = "StringGrid1", .columns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

// "按主线点坐标计算". Row 1 gets "0" in "累距" and "间距". Each later row's
// spacing is its distance from the previous row's point; between two angle
// points (a remark beginning "ZJ", case as written; the first and the last row
// count as angle points) the spacings are scaled to add up to the straight
// distance between them, d · 1000 · D / L rounded to an integer (halves to
// even) and divided by 1000, and "累距" adds up the rounded spacings. Numbers
// are written in general format (FormatGeneral). A coordinate that is not a
// number (ConversionError at its cell) or a section whose points all coincide
// ("Invalid floating point operation") ends the computation before any cell
// changes.
void ComputeMainLineDistances(Grid& grid);

// The cap of the chart's vertical exaggeration, one value for the whole
// program: every new power-line window sets it to kDefaultSketchMaxRatio, the
// settings dialog changes it, the chart reads it. Kept within 1..50.
inline constexpr int kMinSketchMaxRatio = 1;
inline constexpr int kMaxSketchMaxRatio = 50;
inline constexpr int kDefaultSketchMaxRatio = 10;
int SketchMaxRatio();
void SetSketchMaxRatio(int ratio);

// The Excel table "生成Excel表" makes from the template "PDMbook.xltx": on
// its active sheet, data row r of the grid goes to sheet row r + 3 — column A
// the point name, B .. J "累距" to "横断右", all as text (X, Y and the remark
// are not written); sheet rows 4 .. R + 2 (R the grid's row count) 25 points
// high with thin borders on every edge of A .. M, and L and M merged over them
// (with more than one data row). The workbook is built whole in memory:
// a missing or misshapen template is a TemplateError naming it, a grid with
// more rows than a sheet holds or a cell with more text than a sheet cell
// takes is refused (SaveRefusedError naming the row and column).
inline constexpr const char* kPowerLineTemplate = "PDMbook.xltx";
ExcelWorkbook BuildPowerLineWorkbook(const std::string& templatePath, const Grid& grid);
