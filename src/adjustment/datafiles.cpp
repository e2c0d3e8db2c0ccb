#include "adjustment/datafiles.h"

#include "core/numbers.h"
#include "core/textfile.h"
#include "grid/pointfile.h"
#include "grid/splitfields.h"

#include <climits>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

std::string DataRows(int count) {
    return std::to_string(count) + "行数据";
}

// "每个已知点一行": the reason every refusal gives.
std::string NeedsRows(const AdjustmentKind& kind) {
    return "本窗口至少需要" + DataRows(kind.knownPointCount()) + "(每个已知点一行)";
}

// The value is checked as a long long, so neither the int range test nor n + rowOffset can
// overflow. For example, with maxRows 1000, TFormBJFH (rowOffset 5) accepts N up to 995.
int ReadPointCount(const std::string& line, const AdjustmentKind& kind, int maxRows) {
    const long long n = StrToInt(line);
    if (n < INT_MIN || n > INT_MAX) throw ConversionError::notInteger(line);
    if (n < 0)
        throw DataFileRefusedError("文件第2行的待定点数为" + std::to_string(n) + ":" +
                                   NeedsRows(kind) + ",无法导入。");
    if (n + kind.rowOffset > maxRows)
        throw DataFileRefusedError("文件第2行的待定点数为" + std::to_string(n) +
                                   ",超出表格的容量(最多" + DataRows(maxRows - 1) + "),无法导入。");
    return static_cast<int>(n);
}

// Every line of one group, in row order: fn(row, columns).
template <typename Fn> void ForEachLine(const AdjustmentKind& kind, int n, Fn fn) {
    for (const AdjustmentRows& rows : kind.knownLines)
        for (int row = rows.first.at(n); row <= rows.last.at(n); ++row)
            fn(row, kind.columns->knownColumns);
    const AdjustmentRows& rows = kind.observationLines;
    for (int row = rows.first.at(n); row <= rows.last.at(n); ++row)
        fn(row, kind.columns->observationColumns);
}

} // namespace

void ReadAdjustmentDataFile(const std::string& path, const AdjustmentKind& kind,
                            ProjectTexts& project, Grid& grid, int maxRows) {
    if (grid.colCount() != static_cast<int>(kind.columns->columns.size()))
        throw std::invalid_argument("data file read into a grid of another kind");
    TextReader in(path);
    std::string line;
    // At end of file this yields an empty line instead of failing, so a short project or count
    // line reads as blank.
    auto next = [&]() -> const std::string& {
        if (in.atEnd())
            line.clear();
        else
            in.readLine(line);
        return line;
    };

    ProjectTexts texts;
    std::vector<std::string_view> fields;
    SplitFields(next(), static_cast<int>(texts.size()), "", fields);
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = fields[i];
    const int n = ReadPointCount(next(), kind, maxRows);

    // Sized for exactly N + rowOffset rows; any cell no line writes stays empty.
    Grid staged(grid.colCount(), n + kind.rowOffset);
    ForEachLine(kind, n, [&](int row, const std::vector<int>& columns) {
        if (in.atEnd()) return; // a missing line: its cells stay empty
        SplitFields(next(), static_cast<int>(columns.size()), "", fields);
        for (std::size_t i = 0; i < columns.size(); ++i)
            staged.setCell(columns[i], row, fields[i]);
    });

    // Committing only here means every throw above leaves project and grid untouched.
    project = std::move(texts);
    grid.swapDataRows(staged);
}

void WriteAdjustmentDataFile(TextWriter& out, const AdjustmentKind& kind,
                             const ProjectTexts& project, const Grid& grid) {
    if (grid.colCount() != static_cast<int>(kind.columns->columns.size()))
        throw std::invalid_argument("data file written from a grid of another kind");
    // Fewer than rowOffset rows would make N negative; TFormBJFH, for example, needs 5 rows,
    // heading included.
    if (grid.rowCount() < kind.minimumRows())
        throw SaveRefusedError("表格只有" + DataRows(grid.rowCount() - 1) + "," + NeedsRows(kind) +
                               ",无法保存。");
    const int n = grid.rowCount() - kind.rowOffset;
    for (std::size_t i = 0; i < project.size(); ++i) {
        if (i > 0) out.write(",");
        WriteFileField(out, project[i], kProjectFields[i].caption);
    }
    out.endLine();
    out.writeLine(std::to_string(n));
    // Uses the same ForEachLine order as the reader, so a row appearing in two groups is written
    // twice, once with each group's columns.
    ForEachLine(kind, n, [&](int row, const std::vector<int>& columns) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) out.write(",");
            WriteGridField(out, grid, columns[i], row, grid.cell(columns[i], row));
        }
        out.endLine();
    });
}

void WriteAdjustmentDataFile(const std::string& path, const AdjustmentKind& kind,
                             const ProjectTexts& project, const Grid& grid) {
    WriteTextFile(path,
                  [&](TextWriter& out) { WriteAdjustmentDataFile(out, kind, project, grid); });
}
