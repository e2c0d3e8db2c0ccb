#include "grid/computerows.h"

void compute_rows_detail::ClearOutputRows(Grid& output, int from, std::size_t outCount,
                                          const RowColumns& columns) {
    for (int r = from; r < output.rowCount(); ++r) {
        if (columns.copyName) output.setCell(0, r, "");
        for (std::size_t i = 0; i < outCount; ++i)
            output.setCell(columns.firstOutput + static_cast<int>(i), r, "");
    }
}
