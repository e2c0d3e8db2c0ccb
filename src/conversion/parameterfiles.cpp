/*
 * Reads and writes one line of comma-separated parameter fields; reading splits only the file's
 * first line into the requested number of fields.
 */
#include "conversion/parameterfiles.h"

#include "core/textfile.h"
#include "grid/splitfields.h"

std::vector<std::string> ReadParameterLine(const std::string& path, int fieldCount) {
    TextReader in(path);
    std::string line;
    if (!in.atEnd()) in.readLine(line);
    return SplitFields(line, fieldCount, "0");
}

void WriteParameterLine(const std::string& path, const std::vector<std::string>& fields) {
    // Every field is checked before the writer is created, so a refused save leaves the file as it
    // was.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].find(',') != std::string::npos)
            throw SaveRefusedError("第" + std::to_string(i + 1) + "个参数含有逗号,无法保存。");
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        line += fields[i];
    }
    TextWriter out(path);
    out.writeLine(line);
    out.commit();
}
