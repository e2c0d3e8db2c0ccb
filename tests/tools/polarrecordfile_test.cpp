/*
 * Checks reading and writing of the polar survey record text file. ReadPolarSurveyRecordFile fills
 * a PolarSurveyRecord and replaces the caller's Grid rows, WritePolarSurveyRecordFile writes them
 * back, and WritePointFile exports a grid through a writer. The files are GBK text with three
 * header lines (modes, backsight, station) ahead of the data rows, so each expected file is built
 * from UTF-8 literals through Gbk. Reads are checked for trimmed modes, surplus fields, short
 * files and a memory limit. Writes are checked for exact bytes, for refusals that keep the old
 * file, and for a round trip.
 */
#include "tools/polarrecordfile.h"

#include "core/errors.h"
#include "core/textfile.h"

#include "../support/temp_dir.h"

#include "../support/grid_rows.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

// Expected bytes are written here as UTF-8 literals and turned into the GBK that the record file
// holds.
std::string Gbk(const std::string& utf8) {
    return EncodeGbk(utf8);
}

} // namespace

TEST(PolarSurveyRecordFile, ReadsTheHeaderLinesAndTheRows) {
    TempDir dir;
    const std::string path = dir.path("record.txt");
    WriteBytes(path, Gbk(" 斜距(半站仪) ,垂直角(全站仪/半站仪),后视点坐标\r\n"
                         "100,200,45.3000,后视点坐标\r\n"
                         "1,2,3,1.5,surplus\r\n"
                         "P1,房角,10.2030,55.5,1.2030,1.8\r\n"
                         "P2,,20\n"
                         "\r\n"));
    // The grid starts with five rows and a result in row 4. The read replaces all of them, so that
    // cell is gone once rowCount() is 4: row 0 plus three data rows.
    Grid rows(PolarColumn::Count, 5);
    rows.setCell(PolarColumn::X, 4, "old result");
    const PolarSurveyRecord record = ReadPolarSurveyRecordFile(path, rows);
    // The mode text is trimmed, and a mode must match a whole item, so the bare prefix tested last
    // finds no item and gives -1.
    EXPECT_EQ(record.modes[0], "斜距(半站仪)");
    EXPECT_EQ(PolarModeIndex(kPolarDistanceItems, record.modes[0]), 1);
    EXPECT_EQ(PolarModeIndex(kPolarVerticalItems, record.modes[1]), 1);
    EXPECT_EQ(PolarModeIndex(kPolarOrientationItems, record.modes[2]), 1);
    EXPECT_EQ(PolarModeIndex(kPolarOrientationItems, "后视"), -1);
    const PolarStationTexts& s = record.station;
    EXPECT_EQ((std::vector<std::string>{s.backsightX, s.backsightY, s.backsightBearing}),
              (std::vector<std::string>{"100", "200", "45.3000"}));
    EXPECT_EQ((std::vector<std::string>{s.stationX, s.stationY, s.stationH, s.instrumentHeight}),
              (std::vector<std::string>{"1", "2", "3", "1.5"}));
    ASSERT_EQ(rows.rowCount(), 4);
    // Only the six input columns come from the file; the last three cells of each row read empty.
    EXPECT_EQ(CellRow(rows, 1), (std::vector<std::string>{"P1", "房角", "10.2030", "55.5", "1.2030",
                                                          "1.8", "", "", ""}));
    EXPECT_EQ(CellRow(rows, 2), (std::vector<std::string>{"P2", "", "20", "", "", "", "", "", ""}));
    EXPECT_EQ(CellRow(rows, 3), (std::vector<std::string>(9, "")));
    EXPECT_EQ(rows.row(), 3);
}

TEST(PolarSurveyRecordFile, ShortFilesReadAsEmptyFields) {
    TempDir dir;
    const std::string path = dir.path("short.txt");
    // None of these files has a data line, yet each read leaves one empty data row after row 0.
    // Only the last file, 27 bytes long, has a fourth field on its station line, so its instrument
    // height is 8 and the others' are empty.
    for (const std::string bytes : {"", "a", "a,b\r\n1", "x,y,z\r\n1,2,3,4\r\n5,6,7,8\r\n"}) {
        WriteBytes(path, bytes);
        Grid rows(PolarColumn::Count);
        const PolarSurveyRecord record = ReadPolarSurveyRecordFile(path, rows);
        EXPECT_EQ(rows.rowCount(), 2) << bytes;
        EXPECT_EQ(CellRow(rows, 1), (std::vector<std::string>(9, ""))) << bytes;
        EXPECT_EQ(record.station.instrumentHeight, bytes.size() > 20 ? "8" : "") << bytes;
    }
    Grid rows(PolarColumn::Count);
    // A file that is not there throws FileError rather than reading as empty.
    EXPECT_THROW(ReadPolarSurveyRecordFile(dir.path("missing.txt"), rows), FileError);
}

// Rows beyond the memory the read may take end it in "Out of memory"
// (std::bad_alloc) with the caller's rows as they were; within it the same
// file reads whole.
TEST(PolarSurveyRecordFile, RowsBeyondTheMemoryLimitLeaveTheGridAsItWas) {
    TempDir dir;
    const std::string path = dir.path("record.txt");
    // The 1000 data rows follow the three header lines, so with row 0 the grid ends with 1001
    // rows.
    std::string bytes = "a,b,c\r\n1,2,3,x\r\n4,5,6,7\r\n";
    for (int i = 0; i < 1000; ++i)
        bytes += "P" + std::to_string(i) + ",,10.2030,55.5,1.2030,1.8\r\n";
    WriteBytes(path, bytes);
    Grid rows(PolarColumn::Count, 3);
    rows.setCell(0, 2, "old");
    // A limit of 64 << 10 (65536 bytes) is too small for 1000 rows; the second read's 64 << 20 is
    // enough.
    EXPECT_THROW(ReadPolarSurveyRecordFile(path, rows, 64 << 10), std::bad_alloc);
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.cell(0, 2), "old");
    ReadPolarSurveyRecordFile(path, rows, 64 << 20);
    EXPECT_EQ(rows.rowCount(), 1001);
    EXPECT_EQ(rows.cell(0, 1000), "P999");
}

TEST(PolarSurveyRecordFile, SavedAndReadAgainGivesTheSameTexts) {
    TempDir dir;
    const std::string path = dir.path("round.txt");
    PolarSurveyRecord record;
    record.modes = {kPolarDistanceItems[2], kPolarVerticalItems[2], kPolarOrientationItems[0]};
    record.station.stationX = " 3512345.678";
    record.station.stationY = "39512345.6";
    record.station.stationH = "";
    record.station.instrumentHeight = "1.45";
    record.station.backsightX = "";
    record.station.backsightY = "7";
    record.station.backsightBearing = "123.4530";
    // The result cells of row 1 (1.000, 2.000, 3.000) are not written, because the file keeps six
    // columns. Row 2, all empty, is written as five commas.
    Grid grid(PolarColumn::Count, 3);
    const char* first[] = {"K1",  "电杆",  "0.0010", "12.3", "90.1020",
                           "1.8", "1.000", "2.000",  "3.000"};
    for (int c = 0; c < PolarColumn::Count; ++c)
        grid.setCell(c, 1, first[c]);
    WritePolarSurveyRecordFile(path, record, grid);
    EXPECT_EQ(ReadBytes(path), Gbk("视距(经纬仪),天顶角(经纬仪),后视方位角\r\n"
                                   ",7,123.4530,后视方位角\r\n"
                                   " 3512345.678,39512345.6,,1.45\r\n"
                                   "K1,电杆,0.0010,12.3,90.1020,1.8\r\n"
                                   ",,,,,\r\n"));
    Grid rows(PolarColumn::Count);
    const PolarSurveyRecord back = ReadPolarSurveyRecordFile(path, rows);
    EXPECT_EQ(back.modes, record.modes);
    const PolarStationTexts& s = back.station;
    EXPECT_EQ(
        (std::vector<std::string>{s.stationX, s.stationY, s.stationH, s.instrumentHeight,
                                  s.backsightX, s.backsightY, s.backsightBearing}),
        (std::vector<std::string>{" 3512345.678", "39512345.6", "", "1.45", "", "7", "123.4530"}));
    EXPECT_EQ(CellRow(rows, 1), (std::vector<std::string>{"K1", "电杆", "0.0010", "12.3", "90.1020",
                                                          "1.8", "", "", ""}));
    // The grid ends with row 0, K1 and the empty row, so the empty row survives the round trip.
    EXPECT_EQ(rows.rowCount(), 3);
}

TEST(PolarSurveyRecordFile, ASaveThatWouldNotReadBackIsRefusedAndKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.path("old.txt");
    WriteBytes(path, "old");
    struct Case {
        const char* stationX;
        const char* code;
        const char* message;
    };
    // A comma in a text would split its field on reading, and GBK cannot hold a four-byte UTF-8
    // character. Each case therefore throws SaveRefusedError naming its cell, with the code
    // reported as row 1, column 2.
    const Case cases[] = {
        {"1,5", "", "测站点X含有逗号,无法保存。"},
        {"1", "a,b", "第1行第2列含有逗号,无法保存。"},
        {"\xF0\x9F\x98\x80", "", "测站点X含有GBK编码以外的字符,无法保存。"},
    };
    for (const Case& c : cases) {
        PolarSurveyRecord record;
        record.station.stationX = c.stationX;
        Grid grid(PolarColumn::Count);
        grid.setCell(PolarColumn::Code, 1, c.code);
        try {
            WritePolarSurveyRecordFile(path, record, grid);
            ADD_FAILURE() << c.message;
        } catch (const SaveRefusedError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The old bytes stay, and the directory still holds that single file, so a refused save
        // leaves nothing else behind.
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_EQ(dir.entryCount(), 1u);
    }
}

TEST(PolarSurveyRecordFile, CassExportHasNameCodeYXH) {
    TempDir dir;
    const std::string path = dir.path("points.dat");
    Grid grid(PolarColumn::Count, 2);
    // Grid columns 6, 7 and 8 hold the coordinates. The export writes name and code, then column 7
    // before column 6, then column 8, and it writes only data rows, not row 0.
    const char* row[] = {"A1", "路灯", "", "", "", "", "1100.000", "2020.000", "7.000"};
    for (int c = 0; c < PolarColumn::Count; ++c)
        grid.setCell(c, 1, row[c]);
    WritePointFile(path, grid, kPolarSurveyCassWriter);
    EXPECT_EQ(ReadBytes(path), Gbk("A1,路灯,2020.000,1100.000,7.000\r\n"));
}
