#include "grid/pointfile.h"

#include "core/textfile.h"
#include "grid/splitfields.h"

#include <algorithm>
#include <stdexcept>

namespace {

void CheckColumns(const std::vector<int>& columns, int colCount, int lowest) {
    for (const int c : columns)
        if (c < lowest || c >= colCount)
            throw std::invalid_argument("point file column outside the grid");
}

} // namespace

std::string CellPlace(int row, int col) {
    return "第" + std::to_string(row) + "行第" + std::to_string(col + 1) + "列";
}

void WriteFileField(TextWriter& out, std::string_view text, const std::string& where) {
    if (text.find(',') != std::string_view::npos)
        throw SaveRefusedError(where + "含有逗号,无法保存。");
    try {
        out.write(text);
    } catch (const UnencodableTextError&) {
        throw SaveRefusedError(where + "含有GBK编码以外的字符,无法保存。");
    }
}

void ReadPointFile(const std::string& path, Grid& grid, const PointFileReader& reader) {
    CheckColumns(reader.columns, grid.colCount(), 0);
    // Open and read the first block before the grid is touched: a file that
    // cannot be opened or read changes nothing.
    TextReader in(path);
    ReadPointLines(in, grid, reader);
}

void ReadPointLines(TextReader& in, Grid& grid, const PointFileReader& reader) {
    CheckColumns(reader.columns, grid.colCount(), 0);
    const std::size_t lines = in.estimatedLineCount();
    Grid::Batch batch(grid);
    grid.clearRows(1, grid.rowCount() - 1);
    grid.setRowCount(2);
    // One allocation for the whole file instead of a doubling table.
    grid.reserveRows(static_cast<int>(std::min<std::size_t>(lines + 2, 1u << 30)));
    const int count = static_cast<int>(reader.columns.size());
    std::string line;
    std::vector<std::string_view> fields;
    int row = 1;
    while (!in.atEnd()) {
        in.readLine(line);
        SplitFields(line, count, reader.fill, fields);
        if (row >= grid.rowCount()) grid.setRowCount(row + 1);
        for (int i = 0; i < count; ++i)
            grid.setCell(reader.columns[i], row, fields[i]);
        ++row;
    }
    grid.setRow(grid.rowCount() - 1);
}

void WritePointFile(const std::string& path, const Grid& grid, const PointFileWriter& writer) {
    CheckColumns(writer.columns, grid.colCount(), -1);
    TextWriter out(path);
    WritePointLines(out, grid, writer);
    out.commit();
}

void WritePointLines(TextWriter& out, const Grid& grid, const PointFileWriter& writer) {
    CheckColumns(writer.columns, grid.colCount(), -1);
    for (int row = 1; row < grid.rowCount(); ++row) {
        out.write(writer.prefix);
        bool first = true;
        for (const int col : writer.columns) {
            if (!first) out.write(",");
            first = false;
            if (col < 0) continue;
            std::string_view text = grid.cell(col, row);
            if (writer.trimCells) text = TrimBlanks(text);
            WriteFileField(out, text, CellPlace(row, col));
        }
        out.write(writer.suffix);
        out.endLine();
    }
}
