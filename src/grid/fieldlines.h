#pragma once
// Files of a few short lines of comma-separated fields (TextFileRules,
// core/textfile.h): the one-line parameter files and the two-common-point
// file. Reading splits each line into its fields with a fill for missing ones
// and drops text after the last field; writing joins the texts exactly as
// given with ",".
#include <string>
#include <string_view>
#include <vector>

class TextWriter;

// The first line's `fieldCount` field texts (fill "0"; an empty file reads as
// an empty line). FileError when the file cannot be opened.
std::vector<std::string> ReadParameterLine(const std::string& path, int fieldCount);

// "导入参数": ReadParameterLine, and every field must read as a number by
// `number` (how the window reads its parameters); otherwise the import is
// refused (ConversionError) before anything changes:
// "第1个参数“霸州G1”不是数值,无法导入。" (a point file chosen by mistake).
std::vector<std::string> ImportParameterLine(const std::string& path, int fieldCount,
                                             long double (*number)(std::string_view));

// One line of the texts joined by ",". Refused (SaveRefusedError, nothing
// written) when a text holds "," — it would read back as extra fields. The
// TextWriter form writes into `out` (SaveTextFile, ui/filedialogs.h); the
// path form writes the file.
void WriteParameterLine(TextWriter& out, const std::vector<std::string>& fields);
void WriteParameterLine(const std::string& path, const std::vector<std::string>& fields);

// Line i is split into counts[i] fields with `fill`; a line the file does not
// have reads as an empty line. FileError when the file cannot be opened.
std::vector<std::vector<std::string>>
ReadFieldLines(const std::string& path, const std::vector<int>& counts, std::string_view fill);

// One line per entry, its texts joined by ",". Refused (SaveRefusedError,
// nothing written) when a text holds ",": "第2行第3个数据含有逗号,无法保存。".
void WriteFieldLines(TextWriter& out, const std::vector<std::vector<std::string>>& lines);
void WriteFieldLines(const std::string& path, const std::vector<std::vector<std::string>>& lines);
