/*
 * Reads and writes the polar survey field record. Three comma-separated header lines hold the mode
 * texts, the backsight texts and the station texts, and the data rows go through the shared
 * point-line reader and writer over grid columns 0-5. Writing tests each header field as it goes,
 * raising SaveRefusedError for a comma or a character GBK cannot hold.
 */
#include "tools/polarrecordfile.h"

#include "core/textfile.h"
#include "grid/splitfields.h"

#include <string_view>
#include <vector>

namespace {

// Columns 0-5 run from name to prism height; fields missing from a line become "".
const PointFileReader kRecordRowReader{
    .grid = "StringGrid1", .columns = {0, 1, 2, 3, 4, 5}, .fill = ""};
const PointFileWriter kRecordRowWriter{.grid = "StringGrid1", .columns = {0, 1, 2, 3, 4, 5}};

std::vector<std::string> HeaderLine(TextReader& in, int fields) {
    std::string line;
    in.readLine(line);
    // The fixed indexing in the reader relies on getting `fields` entries, with missing ones as
    // "".
    return SplitFields(line, fields, "");
}

struct HeaderField {
    const char* label; // for the refusal message
    const std::string* text;
};

void WriteHeaderLine(TextWriter& out, std::initializer_list<HeaderField> fields) {
    bool first = true;
    for (const HeaderField& f : fields) {
        // A comma inside a field would split it into two fields when the file is read back.
        if (f.text->find(',') != std::string::npos)
            throw SaveRefusedError(std::string(f.label) + "含有逗号,无法保存。");
        if (!first) out.write(",");
        first = false;
        try {
            out.write(*f.text);
        } catch (const UnencodableTextError&) {
            throw SaveRefusedError(std::string(f.label) + "含有GBK编码以外的字符,无法保存。");
        }
    }
    out.endLine();
}

} // namespace

PolarSurveyRecord ReadPolarSurveyRecordFile(const std::string& path, Grid& rows,
                                            std::size_t memoryLimit) {
    TextReader in(path);
    PolarSurveyRecord record;
    const std::vector<std::string> modes = HeaderLine(in, 3);
    for (int i = 0; i < 3; ++i)
        record.modes[i] = TrimBlanks(modes[i]);
    const std::vector<std::string> backsight = HeaderLine(in, 4);
    record.station.backsightX = backsight[0];
    record.station.backsightY = backsight[1];
    // The fourth field, the orientation item repeated, is not read.
    record.station.backsightBearing = backsight[2];
    const std::vector<std::string> station = HeaderLine(in, 4);
    record.station.stationX = station[0];
    record.station.stationY = station[1];
    record.station.stationH = station[2];
    record.station.instrumentHeight = station[3];
    ReadPointLines(in, rows, kRecordRowReader, memoryLimit);
    return record;
}

void WritePolarSurveyRecordFile(TextWriter& out, const PolarSurveyRecord& record,
                                const Grid& grid) {
    const PolarStationTexts& s = record.station;
    WriteHeaderLine(out, {{"测距方式", &record.modes[0]},
                          {"竖角方式", &record.modes[1]},
                          {"定向方式", &record.modes[2]}});
    WriteHeaderLine(out, {{"后视点X", &s.backsightX},
                          {"后视点Y", &s.backsightY},
                          {"后视方位角", &s.backsightBearing},
                          {"定向方式", &record.modes[2]}});
    WriteHeaderLine(out, {{"测站点X", &s.stationX},
                          {"测站点Y", &s.stationY},
                          {"测站点H", &s.stationH},
                          {"仪器高", &s.instrumentHeight}});
    WritePointLines(out, grid, kRecordRowWriter);
}

void WritePolarSurveyRecordFile(const std::string& path, const PolarSurveyRecord& record,
                                const Grid& grid) {
    // The same writer body serves both forms; this form only supplies the file's TextWriter.
    WriteTextFile(path, [&](TextWriter& out) { WritePolarSurveyRecordFile(out, record, grid); });
}
