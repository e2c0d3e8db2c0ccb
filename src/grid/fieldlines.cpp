/*
 * Reads and writes files of short comma-separated lines. Reading takes one line from TextReader
 * for each requested field count and splits it with SplitFields. Writing checks every text for a
 * comma before anything is written, then joins the texts through TextWriter. The parameter-line
 * functions are the one-line case of the field-line ones, and the path forms hand the writing to
 * WriteTextFile.
 */
#include "grid/fieldlines.h"

#include "core/errors.h"
#include "core/textfile.h"
#include "grid/splitfields.h"

namespace {

// A text holding "," would read back as extra fields: refuse the save before
// the file is touched. message(line, field) names the place, both 1-based.
template <typename Message>
void WriteLines(TextWriter& out, const std::vector<std::vector<std::string>>& lines,
                Message message) {
    // All texts are checked before the first write, so a refused save writes none of these lines
    // into `out`.
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (std::size_t f = 0; f < lines[l].size(); ++f)
            if (lines[l][f].find(',') != std::string::npos)
                throw SaveRefusedError(message(l + 1, f + 1));
    for (const std::vector<std::string>& fields : lines) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i) out.write(",");
            out.write(fields[i]);
        }
        out.endLine();
    }
}

} // namespace

std::vector<std::vector<std::string>>
ReadFieldLines(const std::string& path, const std::vector<int>& counts, std::string_view fill) {
    TextReader in(path);
    std::vector<std::vector<std::string>> lines;
    std::string line;
    for (const int count : counts) {
        line.clear();
        // Past the file's end the line stays cleared, so it reads as an empty line and its fields
        // are all `fill`; an empty file with counts {3} and fill "0" gives three "0" texts.
        if (!in.atEnd()) in.readLine(line);
        lines.push_back(SplitFields(line, count, fill));
    }
    return lines;
}

std::vector<std::string> ReadParameterLine(const std::string& path, int fieldCount) {
    return ReadFieldLines(path, {fieldCount}, "0").front();
}

std::vector<std::string> ImportParameterLine(const std::string& path, int fieldCount,
                                             long double (*number)(std::string_view)) {
    std::vector<std::string> fields = ReadParameterLine(path, fieldCount);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        try {
            // The value is discarded: the call only tests that the text reads as a number, and the
            // first failing field is named 1-based.
            number(fields[i]);
        } catch (const ConversionError&) {
            throw ConversionError("第" + std::to_string(i + 1) + "个参数“" + fields[i] +
                                  "”不是数值,无法导入。");
        }
    }
    return fields;
}

void WriteParameterLine(TextWriter& out, const std::vector<std::string>& fields) {
    WriteLines(out, {fields}, [](std::size_t, std::size_t field) {
        return "第" + std::to_string(field) + "个参数含有逗号,无法保存。";
    });
}

void WriteParameterLine(const std::string& path, const std::vector<std::string>& fields) {
    WriteTextFile(path, [&](TextWriter& out) { WriteParameterLine(out, fields); });
}

void WriteFieldLines(TextWriter& out, const std::vector<std::vector<std::string>>& lines) {
    WriteLines(out, lines, [](std::size_t line, std::size_t field) {
        return "第" + std::to_string(line) + "行第" + std::to_string(field) +
               "个数据含有逗号,无法保存。";
    });
}

void WriteFieldLines(const std::string& path, const std::vector<std::vector<std::string>>& lines) {
    WriteTextFile(path, [&](TextWriter& out) { WriteFieldLines(out, lines); });
}
