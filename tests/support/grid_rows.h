#pragma once
// The texts of a grid's rows (every column), to compare a row or a whole grid
// with a table in one expectation.
#include "grid/grid.h"

#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>;

inline Rows DataRows(const Grid& g) {
    Rows rows;
    for (int r = 1; r < g.rowCount(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < g.colCount(); ++c)
            rows.back().emplace_back(g.cell(c, r));
    }
    return rows;
}

// One row's texts.
inline std::vector<std::string> CellRow(const Grid& g, int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < g.colCount(); ++c)
        cells.emplace_back(g.cell(c, r));
    return cells;
}
