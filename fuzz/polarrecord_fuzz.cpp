// The field record of the polar survey window: three header lines and the
// data rows. Any bytes give the header texts and the rows, read to the end,
// or the refusal of a file that is no text with the rows as they were.
#include "core/textfile.h"
#include "fuzz_support.h"
#include "tools/polarrecordfile.h"

#include <new>

// The rows take at most this much; beyond it the read ends in std::bad_alloc
// (as it would on a machine with that much free), whatever this machine has
// free at the moment, so an input reads the same on every run.
constexpr std::size_t kMemoryLimit = 256u << 20;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile file;
    Grid rows(PolarColumn::Count);
    rows.setCell(0, 0, "H");
    rows.setCell(0, 1, "old");
    PolarSurveyRecord record;
    const bool noText = IsNoText(data, size);
    try {
        record = ReadPolarSurveyRecordFile(file.hold(data, size), rows, kMemoryLimit);
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const NotTextFileError&) {
        FUZZ_CHECK(noText && rows.rowCount() == 2 && rows.cell(0, 1) == "old");
        return 0;
    }
    FUZZ_CHECK(!noText);
    FUZZ_CHECK(rows.cell(0, 0) == "H" && rows.rowCount() >= 2);
    for (const std::string& mode : record.modes)
        FUZZ_CHECK(IsValidUtf8(mode) && mode.find_first_of(",\r\n") == std::string::npos);
    for (const std::string* text :
         {&record.station.backsightX, &record.station.backsightY, &record.station.backsightBearing,
          &record.station.stationX, &record.station.stationY, &record.station.stationH,
          &record.station.instrumentHeight})
        FUZZ_CHECK(IsValidUtf8(*text) && text->find_first_of(",\r\n") == std::string::npos);
    for (int r = 1; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.colCount(); ++c)
            FUZZ_CHECK(IsValidUtf8(rows.cell(c, r)));
    return 0;
}
