/*
 * Empties the output cells of rows that a failed run leaves without results.
 */
#include "grid/computerows.h"

void compute_rows_detail::ClearOutputRows(Grid::PartWriter& writer, int from, std::size_t outCount,
                                          const RowColumns& columns) {
    // A grid holding inputs beside results keeps its input columns.
    for (int r = from; r < writer.end(); ++r) {
        if (columns.copyName) writer.setCell(0, r, "");
        for (std::size_t i = 0; i < outCount; ++i)
            writer.setCell(columns.firstOutput + static_cast<int>(i), r, "");
    }
}
