// Large grids are saved on every core: each part formats and encodes its rows
// and the parts are written in order, a window of rows at a time. The bytes,
// the refusal (the first refused cell in row order, with its cell) and the
// untouched old file must be those of one core. Small random grids are split here as large ones would be.
#include "core/parallel.h"
#include "core/textfile.h"
#include "grid/cellerror.h"
#include "grid/pointfile.h"

#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr ParallelPolicy kOneCore{.minItems = std::size_t(-1)};

// Cell texts a save meets: numbers, Chinese names (GBK), blanks to trim,
// empty cells, long texts; `bad` adds what refuses a save.
std::string RandomCell(std::mt19937& rng, bool bad) {
    static const char* const kTexts[] = {
        "3456789.123", "-0.5", "", " 12.5 ", "第12号点", "P1", "控制点ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "  ",          "x"};
    static const char* const kBad[] = {"1,5", "A\xF0\x9F\x99\x82", "\xFF"};
    return bad ? kBad[rng() % std::size(kBad)] : kTexts[rng() % std::size(kTexts)];
}

struct Saved {
    std::string bytes; // the file after the save
    std::string error = "none";
    int errorRow = -1, errorCol = -1;
    std::size_t entries = 0; // files in the folder (no temporary file left)
    bool operator==(const Saved&) const = default;
};

// Saves `grid` under `policy` over a file holding "old", as a record with
// header lines of its own does (lines before and after the point lines).
Saved Save(const ParallelPolicy& policy, const Grid& grid, const PointFileWriter& writer,
           const std::string& trailer) {
    const ScopedParallelPolicy scoped(policy);
    TempDir dir;
    const std::string path = dir.path("points.txt");
    WriteBytes(path, "old\r\n");
    Saved s;
    try {
        TextWriter out(path);
        out.writeLine("头,1");
        WritePointLines(out, grid, writer);
        out.writeLine(trailer);
        out.commit();
    } catch (const std::exception& e) {
        s.error = e.what();
        if (const auto* unencodable = dynamic_cast<const UnencodableTextError*>(&e))
            s.error += " line " + std::to_string(unencodable->line());
        if (const CellLocation* at = ErrorCell(e)) {
            s.errorRow = at->row;
            s.errorCol = at->col;
        }
    }
    s.bytes = ReadBytes(path);
    s.entries = dir.entryCount();
    return s;
}

} // namespace

TEST(PointFileSplit, SavesTheBytesAndTheRefusalOfOneCore) {
    std::mt19937 rng(22);
    const PointFileWriter writers[] = {
        {.columns = {0, 1, 2}},
        {.columns = {0, -1, 2, 1}, .trimCells = true},
        {.columns = {1, 0}, .prefix = "点,", .suffix = ",完"},
    };
    for (int trial = 0; trial < 60; ++trial) {
        const int rows = 1 + int(rng() % 2500);
        Grid grid(4, rows + 1);
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < 4; ++c)
                grid.setCell(c, r, RandomCell(rng, false));
        // Refused cells in random rows, every third grid clean; column 3 is
        // written by none of the writers and may hold anything.
        const int bad = trial % 3 == 0 ? 0 : 1 + int(rng() % 3);
        for (int i = 0; i < bad; ++i)
            grid.setCell(int(rng() % 4), 1 + int(rng() % unsigned(rows)), RandomCell(rng, true));
        const PointFileWriter& writer = writers[trial % std::size(writers)];
        // A trailer GBK cannot hold names its line: the point lines were counted.
        const std::string trailer = trial % 5 == 0 ? "\xF0\x9F\x99\x82" : "尾";
        const Saved expected = Save(kOneCore, grid, writer, trailer);
        const Saved got = Save({.minItems = 1, .minItemsPerPart = 1, .workers = 2 + trial % 7},
                               grid, writer, trailer);
        ASSERT_EQ(got, expected) << "trial " << trial << ", " << rows << " rows";
        // A window of rows at a time (one written while the next is formatted): the same.
        const ParallelPolicy windows{.minItems = 1,
                                     .minItemsPerPart = 1,
                                     .workers = 2 + trial % 5,
                                     .window = 1 + std::size_t(trial) * 7 % 61};
        ASSERT_EQ(Save(windows, grid, writer, trailer), expected)
            << "trial " << trial << ", windows of " << windows.window;
        if (expected.error == "none") {
            ASSERT_NE(expected.bytes, "old\r\n");
        } else {
            ASSERT_EQ(expected.bytes, "old\r\n");
            ASSERT_EQ(expected.entries, 1u);
        }
    }
}

// The same refusal whichever part the offending cells fall in: the first in
// row order, also when a later part holds another refusal of another kind.
TEST(PointFileSplit, TheFirstRefusedCellInRowOrder) {
    const PointFileWriter writer{.columns = {0, 1, 2}};
    struct Case {
        int firstRow, firstCol;
        const char* first;
        int laterRow;
        const char* later;
        const char* message;
    };
    const Case cases[] = {
        {1, 0, "1,5", 2000, "\xFF", "第1行第1列含有逗号,无法保存。"},
        {1000, 2, "\xF0\x9F\x99\x82", 1001, "1,5", "第1000行第3列含有GBK编码以外的字符,无法保存。"},
        {1999, 1, "a,b", 1999, "\xFF",
         "第1999行第2列含有逗号,无法保存。"}, // same row: column order
        {2000, 2, "1,5", 0, "", "第2000行第3列含有逗号,无法保存。"},
    };
    for (const Case& k : cases) {
        Grid grid(3, 2001);
        for (int r = 1; r <= 2000; ++r)
            grid.setCell(0, r, "P" + std::to_string(r));
        grid.setCell(k.firstCol, k.firstRow, k.first);
        if (k.laterRow > 0) grid.setCell(2, k.laterRow, k.later);
        for (const int workers : {1, 3, 8}) {
            const Saved s =
                Save({.minItems = 1, .minItemsPerPart = 1, .workers = workers}, grid, writer, "");
            EXPECT_EQ(s.error, k.message) << workers << " parts";
            EXPECT_EQ(s.errorRow, k.firstRow);
            EXPECT_EQ(s.errorCol, k.firstCol);
            EXPECT_EQ(s.bytes, "old\r\n");
            EXPECT_EQ(s.entries, 1u);
        }
    }
}
