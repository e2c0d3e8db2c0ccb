#pragma once
// The point list of "CAD取点坐标": StringGrid1 without a fixed heading row
// (row 0 holds the headings as an ordinary row; delete and clear keep it
// alone), and its point file, cells trimmed.
#include "grid/pointfile.h"
#include "grid/rowcommands.h"

inline const RowCommandVariant kAutoCadPointRows{
    .captions = {.append = "", .insert = "", .import = "", .remove = "删除", .clear = "清空"},
    .clearRowCount = 1,
    .deleteKeepsRows = 1};
inline const PointFileWriter kAutoCadPointWriter{
    .grid = "StringGrid1", .columns = {0, 1, 2, 3}, .trimCells = true};
