#pragma once
// PolarSurveyRecordFile: the field record of the polar survey window, a text
// file under TextFileRules (core/textfile.h), every field the text of its
// control as it stands:
//   line 1   the three mode items as shown (distance, vertical, orientation)
//   line 2   backsight X, backsight Y, backsight bearing, the orientation item again
//   line 3   station X, station Y, station H, instrument height
//   4 ..     one line per data row: name, code, circle reading, distance,
//            vertical value, prism height
// The results (columns 6-8) and the circle reading on the backsight are not kept.
//
//   Grid rows(PolarColumn::Count);
//   const PolarSurveyRecord record = ReadPolarSurveyRecordFile(path, rows);  // whole file first
//   ... set the modes and edits from record, then StringGrid1->grid().swapDataRows(rows);
//   WritePolarSurveyRecordFile(path, record, StringGrid1->grid());
#include "grid/grid.h"
#include "grid/pointfile.h"
#include "tools/planesurvey.h"

#include <array>
#include <string>

struct PolarSurveyRecord {
    // The mode item texts; as read, trimmed of blanks.
    std::array<std::string, 3> modes;
    // Every field but backsightReading.
    PolarStationTexts station;
};

// Reads the whole file: the three header lines (no end-of-file test: a missing
// line reads as empty; missing fields are empty, the fourth field of line 2
// is ignored) and the data lines into rows 1.. of `rows` (PolarColumn::Count
// columns; every data row emptied first, columns 0-5 filled, fill ""; the last
// row current), as ReadPointFile does, within `memoryLimit` as it is. FileError
// when the file cannot be read; nothing of the caller's is touched until the
// read has succeeded.
PolarSurveyRecord ReadPolarSurveyRecordFile(const std::string& path, Grid& rows,
                                            std::size_t memoryLimit = AvailableMemory());

// Writes the header lines from the record and one line per data row of
// `grid` (all rows, blank ones too). Refused (SaveRefusedError, nothing
// written) when a field holds "," or a character GBK cannot hold. The
// TextWriter form writes into `out` (SaveTextFile, ui/filedialogs.h).
void WritePolarSurveyRecordFile(TextWriter& out, const PolarSurveyRecord& record, const Grid& grid);
void WritePolarSurveyRecordFile(const std::string& path, const PolarSurveyRecord& record,
                                const Grid& grid);

// The index of the item whose text is `text`, or -1.
template <std::size_t N>
int PolarModeIndex(const std::array<const char*, N>& items, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (text == items[i]) return static_cast<int>(i);
    return -1;
}

// CassCoordinateFile of the polar survey: name, code, Y, X, H, as shown.
inline const PointFileWriter kPolarSurveyCassWriter{.grid = "StringGrid1",
                                                    .columns = {PolarColumn::Name,
                                                                PolarColumn::Code, PolarColumn::Y,
                                                                PolarColumn::X, PolarColumn::H}};
