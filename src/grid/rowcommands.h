#pragma once
// GridRowCommands: the row commands of the point grids, written once. What a
// window does differently is data: it declares its RowCommandVariant beside
// its computation (kGaussRows in conversion/gauss.h) and passes it (or a copy
// with its hooks set).
//
//   GridRowCommands::Append(grid, kGaussRows);                       // " 追加 "
//   GridRowCommands::Insert(grid, kGaussRows);                       // " 插入 "
//   GridRowCommands::Delete(grid, kGaussRows);                       // " 删除 "
//   GridRowCommands::Clear(input, kBetweenEllipsoidPointRows, &output); // " 清空 "
//
// Row 0 holds the headings in every variant and no command changes it.
// - Append: the row count grows by one; the new last row becomes current; then afterAppend.
// - Insert (only on a data row r >= 1): the row count grows by one, rows r.. move
//   one down, row r is emptied and stays current; then afterInsert.
// - Delete (only on a data row r >= 1): rows r+1.. move one up; the row count
//   shrinks by one while it is above deleteKeepsRows, otherwise the last row is
//   left empty (deleting the only data row empties it).
// - Clear: rows 1.. are emptied and the row count becomes clearRowCount; with
//   clearsOtherGrid the other grid passed in is cleared the same way to
//   otherGridRowCount (the output grid of the window).
// The captions are those of the row toolbar; an empty caption means the window
// has no such command. Whether row 0 is a fixed heading row is a property of
// the Grid itself (the AutoCAD point list has none).
#include "grid/grid.h"

#include <functional>

struct RowCommandCaptions {
    const char* append = " 追加 ";
    const char* insert = " 插入 ";
    const char* import = "文件导入";
    const char* remove = " 删除 ";
    const char* clear = " 清空 ";
};

struct RowCommandVariant {
    RowCommandCaptions captions = {}; // toolbar captions
    int clearRowCount = 2;            // row count after " 清空 "
    bool clearsOtherGrid = false;     // " 清空 " also clears the other grid
    int otherGridRowCount = 2;        // ... to this row count
    int deleteKeepsRows = 2;          // " 删除 " never goes below this row count
    // Extras of the polar survey: fill cells of the new row (grid, row).
    std::function<void(Grid&, int)> afterAppend = {};
    std::function<void(Grid&, int)> afterInsert = {};
};

namespace GridRowCommands {
void Append(Grid& grid, const RowCommandVariant& variant);
void Insert(Grid& grid, const RowCommandVariant& variant);
void Delete(Grid& grid, const RowCommandVariant& variant);
void Clear(Grid& grid, const RowCommandVariant& variant, Grid* otherGrid = nullptr);
} // namespace GridRowCommands
