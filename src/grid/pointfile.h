#pragma once
// PointFile: a grid's data rows as a comma-separated text file (TextFileRules,
// core/textfile.h): no heading line, one line per data row 1 .. last, the cell
// texts as they stand joined by ",". Readers and writers are data: a window
// declares its reader and writer constants beside its computation (kGaussPointReader
// in conversion/gauss.h), and the file pattern is written once, here.
//
//   ReadPointFile(path, StringGrid1->grid(), kGaussPointReader);   // "文件导入"
//   WritePointFile(path, StringGrid2->grid(), kGaussPointWriter);  // "数据另存"
//
// Reading: the file is opened first (FileError "File not found" / "I/O error %d"
// leaves the grid as it was; only regular files open); then every data row is
// emptied (all columns), the row count becomes 2 and each line, until the end
// of the file, fills the next row from row 1: SplitFields(line,
// columns.size(), fill), field i into column columns[i], as it is (no
// trimming, no number check). The row count follows the last filled row; the
// last row becomes current. An empty file leaves one empty data row; an empty
// line gives a row of "" and then the fill. A file whose rows would take more
// than memoryLimit bytes (by default the memory available when the import
// starts), or more than 2^30 rows, ends the import with std::bad_alloc ("Out
// of memory" in the error box) and the grid as it was.
//
// Writing: one line per data row 1 .. last: prefix, the texts of `columns`
// (-1 writes an empty field; trimmed of leading and trailing blanks when
// trimCells) joined by ",", suffix. The save is refused (SaveRefusedError,
// nothing written, the old file kept) when a written cell holds "," (it would
// read back as extra fields) or a character GBK cannot hold; the message names
// the row and the column: "第3行第2列含有逗号,无法保存。", and carries the cell.
// A large grid (core/parallel.h) is formatted and encoded on every core, with
// the same bytes and the same refusal (the first refused cell in row order).
#include "core/memory.h"
#include "grid/grid.h"

#include <string>
#include <string_view>
#include <vector>

struct PointFileReader {
    const char* grid = "";         // the designer's grid it fills
    std::vector<int> columns = {}; // target column of each field (as many fields as columns)
    const char* fill = "0";        // text of a missing field
};

struct PointFileWriter {
    const char* grid = "";         // the designer's grid it writes
    std::vector<int> columns = {}; // source column of each field; -1 an empty field
    bool trimCells = false;
    const char* prefix = ""; // written before / after the fields of each line
    const char* suffix = "";
};

class TextLines;

// "第3行第2列": a cell as the save refusals name it (row, 0-based column).
std::string CellPlace(int row, int col);
// Appends one field to the line being written. Refuses the save
// (SaveRefusedError) when the text holds "," or a character GBK cannot hold:
// "<where>含有逗号,无法保存。", "<where>含有GBK编码以外的字符,无法保存。".
void WriteFileField(TextLines& out, std::string_view text, const std::string& where);
// WriteFileField of the text of cell (col, row) of `grid` (as it stands, or
// trimmed); a refusal names the cell and carries it (CellError,
// grid/cellerror.h), so the window can show the user where it is.
void WriteGridField(TextLines& out, const Grid& grid, int col, int row, std::string_view text);

void ReadPointFile(const std::string& path, Grid& grid, const PointFileReader& reader,
                   std::size_t memoryLimit = AvailableMemory());
void WritePointFile(const std::string& path, const Grid& grid, const PointFileWriter& writer);

// The same for files with header lines of their own (the polar survey record):
// the point lines from where the reader or writer stands to the end.
class TextReader;
class TextWriter;
void ReadPointLines(TextReader& in, Grid& grid, const PointFileReader& reader,
                    std::size_t memoryLimit = AvailableMemory());
void WritePointLines(TextWriter& out, const Grid& grid, const PointFileWriter& writer);
