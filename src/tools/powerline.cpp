/*
 * Fills the spacing and cumulative columns of a power line grid, keeps a clamped sketch ratio
 * setting, and builds an Excel workbook from a template. ComputeMainLineDistances measures each
 * leg from X and Y. At each "ZJ" row and at the last row, it scales the legs since the previous
 * such point so they sum to the straight distance between the two points. It writes both columns
 * only after all the arithmetic has passed. BuildPowerLineWorkbook checks the row count and the
 * cell text lengths before opening the template, then writes one sheet row per data row.
 */
#include "tools/powerline.h"

#include "core/fpguard.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "grid/cellerror.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// This setting is shared by the whole module and is read and written only through SketchMaxRatio
// and SetSketchMaxRatio.
int gSketchMaxRatio = kDefaultSketchMaxRatio;

// Sheet row of grid row 1, and the sheet columns of the grid columns written.
constexpr int kFirstSheetRow = 4;
// The bordered range runs from A to M, wider than the ten columns written, so that it includes the
// merged L and M.
constexpr int kLastSheetColumn = 13; // M
struct SheetColumn {
    int sheet;
    int grid;
};
constexpr SheetColumn kSheetColumns[] = {
    {1, PowerLineColumn::Name},         {2, PowerLineColumn::Cumulative},
    {3, PowerLineColumn::Spacing},      {4, PowerLineColumn::Elevation},
    {5, PowerLineColumn::Ground},       {6, PowerLineColumn::AboveGround},
    {7, PowerLineColumn::FeatureAngle}, {8, PowerLineColumn::LineAngle},
    {9, PowerLineColumn::CrossLeft},    {10, PowerLineColumn::CrossRight},
};
// The texts go into A, B, ... in turn (one call a row).
static_assert([] {
    // setRowTexts fills consecutive columns from A, so the sheet numbers must run 1, 2, … in array
    // order.
    for (std::size_t k = 0; k < std::size(kSheetColumns); ++k)
        if (kSheetColumns[k].sheet != static_cast<int>(k) + 1) return false;
    return true;
}());
constexpr int kMergedColumns[] = {12, 13}; // L, M

long double Distance(long double x1, long double y1, long double x2, long double y2) {
    const long double dx = x2 - x1;
    const long double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

// A fault of row r's arithmetic, shown at its X cell.
void CheckRow(FpGuard& guard, const Grid& grid, int row) {
    try {
        // A floating-point fault is reported as a cell error at the X cell of the row being
        // computed.
        guard.check();
    } catch (const ArithmeticError& e) {
        throw CellError<ArithmeticError>(e, grid, PowerLineColumn::X, row);
    }
}

bool TooLongForASheetCell(std::string_view text) {
    // The cheap byte count is tested first; CellTextLength is computed only for texts longer than
    // the limit in bytes.
    return text.size() > Worksheet::kMaxTextLength &&
           CellTextLength(text) > Worksheet::kMaxTextLength;
}

} // namespace

void ComputeMainLineDistances(Grid& grid) {
    using namespace PowerLineColumn;
    const int last = grid.rowCount() - 1;
    // Row 0 is the heading row; without a data row, nothing changes.
    if (last < 1) return;
    // Row 1 starts the line at "0" (every row starts there until it is computed).
    std::vector<std::string> spacing(static_cast<std::size_t>(last) + 1, std::string(1, '0'));
    std::vector<std::string> cumulative = spacing;
    if (last > 1) {
        FpGuard guard;
        long double previousX = ReadCell(grid, X, 1);
        long double previousY = ReadCell(grid, Y, 1);
        long double startX = previousX, startY = previousY; // S
        int start = 1;                                      // a
        long double sum = 0;                                // L
        long double total = 0;                              // C
        for (int r = 2; r <= last; ++r) {
            const long double x = ReadCell(grid, X, r);
            const long double y = ReadCell(grid, Y, r);
            const long double d = Distance(previousX, previousY, x, y);
            CheckRow(guard, grid, r);
            spacing[r] = FormatGeneral(d);
            sum += d;
            // A remark starting with "ZJ" ends a section, and so does the last row.
            if (grid.cell(Remark, r).starts_with("ZJ") || r == last) {
                const long double straight = Distance(startX, startY, x, y); // D
                for (int k = start + 1; k <= r; ++k) {
                    const long double scaled =
                        RoundHalfEven(StrToNum(spacing[k]) * 1000 * straight / sum) / 1000;
                    CheckRow(guard, grid, r);
                    total += scaled;
                    spacing[k] = FormatGeneral(scaled);
                    cumulative[k] = FormatGeneral(total);
                }
                startX = x;
                startY = y;
                // The next section starts at this point.
                start = r;
                sum = 0;
            }
            previousX = x;
            previousY = y;
        }
    }
    // Writing begins only after every row has been computed, so a fault leaves both columns
    // untouched.
    Grid::Batch batch(grid);
    for (int r = 1; r <= last; ++r) {
        grid.setCell(Cumulative, r, cumulative[r]);
        grid.setCell(Spacing, r, spacing[r]);
    }
}

int SketchMaxRatio() {
    return gSketchMaxRatio;
}

void SetSketchMaxRatio(int ratio) {
    // Values outside the allowed range are pulled to its nearest end.
    gSketchMaxRatio = std::clamp(ratio, kMinSketchMaxRatio, kMaxSketchMaxRatio);
}

ExcelWorkbook BuildPowerLineWorkbook(const std::string& templatePath, const Grid& grid) {
    const int rows = grid.rowCount();
    // Grid row 1 goes to sheet row 4, so with 11 rows (10 data) the last is sheet row 13.
    const int lastSheetRow = rows + kFirstSheetRow - 2;
    if (lastSheetRow > Worksheet::kMaxRows)
        throw SaveRefusedError("数据行数超过Excel工作表的最大行数" +
                               std::to_string(Worksheet::kMaxRows) + ",无法生成Excel表。");
    // All refusals happen before the template is opened.
    for (int r = 1; r < rows; ++r)
        for (const SheetColumn& c : kSheetColumns)
            if (TooLongForASheetCell(grid.cell(c.grid, r)))
                throw CellError<SaveRefusedError>(
                    SaveRefusedError(CellPlace(r, c.grid) + "的文字超过" +
                                     std::to_string(Worksheet::kMaxTextLength) +
                                     "个字符,无法写入Excel表。"),
                    grid, c.grid, r);

    // What the template holds shows only as it is edited: a fault found then names it too.
    return WithTemplateErrors(templatePath, [&] {
        ExcelWorkbook book = ExcelWorkbook::open(templatePath);
        // Without data rows, the template is returned unchanged.
        if (rows < 2) return book;
        Worksheet& sheet = book.activeSheet();
        const CellRange data{kFirstSheetRow, 1, lastSheetRow, kLastSheetColumn};
        sheet.setRowHeight(data, 25);
        sheet.setThinBorders(data);
        // L and M each become one cell spanning all the data rows.
        for (const int column : kMergedColumns)
            sheet.merge({kFirstSheetRow, column, lastSheetRow, column});
        // The views refer into the grid's cells, which stay unchanged while each row is written.
        std::string_view texts[std::size(kSheetColumns)];
        for (int r = 1; r < rows; ++r) {
            for (std::size_t k = 0; k < std::size(kSheetColumns); ++k)
                texts[k] = grid.cell(kSheetColumns[k].grid, r);
            sheet.setRowTexts(r + kFirstSheetRow - 1, 1, texts);
        }
        return book;
    });
}
