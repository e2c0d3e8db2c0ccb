#pragma once
// The point list of "CAD取点坐标": StringGrid1 without a fixed heading row
// (row 0 holds the headings as an ordinary row; delete and clear keep it
// alone), its picking loop in the CAD, and its three files, cells trimmed:
// the point file (name,X,Y,H), the South RTK stake-out file ".ptb"
// (0,name,X,Y,H,0, with the trailing comma) and the TOPCON stake-out file
// (name,Y,X,H).
#include "cad/autocad.h"
#include "grid/pointfile.h"
#include "grid/rowcommands.h"

#include <array>
#include <string>
#include <string_view>

inline const RowCommandVariant kAutoCadPointRows{
    .captions = {.append = "", .insert = "", .import = "", .remove = "删除", .clear = "清空"},
    .clearRowCount = 1,
    .deleteKeepsRows = 1};
inline const PointFileWriter kAutoCadPointWriter{
    .grid = "StringGrid1", .columns = {0, 1, 2, 3}, .trimCells = true};
inline const PointFileWriter kSouthStakeoutWriter{.grid = "StringGrid1",
                                                  .columns = {0, 1, 2, 3},
                                                  .trimCells = true,
                                                  .prefix = "0,",
                                                  .suffix = ",0,"};
inline const PointFileWriter kTopconStakeoutWriter{
    .grid = "StringGrid1", .columns = {0, 2, 1, 3}, .trimCells = true};

inline constexpr std::array<const char*, 4> kAutoCadPointHeadings{"点号", "纵坐标X", "横坐标Y",
                                                                  "高程H"};

// The default name after `name`: its trailing decimal digits counted up by
// one as a decimal number of any length, without leading zeros (J1 -> J2,
// B07 -> B8, K099 -> K100, 007 -> 8); a name without trailing digits gets a
// "1" (A -> A1, P- -> P-1, A1B -> A1B1).
std::string NextDefaultPointName(std::string_view name);

// The cells of a picked point (east, north, height): the name, X = north in
// 11 characters, Y = east in 12, H in 8, each with 3 decimals and right-aligned
// with leading blanks (wider numbers take the room they need).
std::array<std::string, 4> AutoCadPointCells(const std::string& name, const CadPoint3& p);

// "CAD取点": asks once whether the points are to be plotted (the question's
// error, a cancel among them, ends the command), then picks point after point
// until a prompt is cancelled: a name (the default when the answer is empty;
// a name holding "," is asked for again), a point; when plotting a POINT, a
// CIRCLE of radius 0.5·LtScale and the name as a TEXT 3·LtScale high at
// (east + LtScale, north + LtScale); then the point's row below the grid's
// rows. What was drawn and listed stays.
void PickAutoCadPoints(CadDocument& document, Grid& grid);
