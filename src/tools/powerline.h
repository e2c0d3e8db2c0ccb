#pragma once
// The power-line table ("电力线平断表"): its point grid StringGrid1 and the
// point file it imports (name, X, Y into columns 0-2, the height into column 5).
#include "grid/pointfile.h"
#include "grid/rowcommands.h"

inline const RowCommandVariant kPowerLineRows{.captions = {.append = "添加",
                                                           .insert = "插入",
                                                           .import = "",
                                                           .remove = "删除",
                                                           .clear = "清空"},
                                              .clearRowCount = 3};
inline const PointFileReader kPowerLinePointReader{.grid = "StringGrid1", .columns = {0, 1, 2, 5}};
