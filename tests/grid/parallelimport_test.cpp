// A large point file is read on every core: its lines are cut into parts,
// each part decoded, split and stored on a thread of its own. The grid must
// be exactly that of one core: every text, the row count, the current row,
// and "Out of memory" (std::bad_alloc, the grid as it was) at the same limit.
// Small random files are split here as large ones would be (the policy
// lowered, blocks of a few bytes), and both are checked against the rules
// written out plainly.
#include "core/parallel.h"
#include "core/textfile.h"
#include "grid/pointfile.h"
#include "grid/splitfields.h"

#include "../support/grid_rows.h"
#include "../support/random_text.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <new>
#include <random>

namespace {

// Every row count the import can be cut at, and one core: the policy that never splits.
const ParallelPolicy kOneCore{.minItems = std::size_t(-1)};

ParallelPolicy Split(int workers, std::size_t blockBytes = ParallelPolicy{}.blockBytes) {
    return {.minItems = 2, .minItemsPerPart = 1, .workers = workers, .blockBytes = blockBytes};
}

// What an import left.
struct Imported {
    Rows rows;
    int current = -1;
    bool outOfMemory = false;
    bool operator==(const Imported&) const = default;
};

void PrintTo(const Imported& i, std::ostream* os) {
    *os << (i.outOfMemory ? "out of memory, " : "") << "current row " << i.current << ", rows "
        << testing::PrintToString(i.rows);
}

constexpr int kCols = 5;

Imported Import(const std::string& path, const PointFileReader& reader,
                const ParallelPolicy& policy, std::size_t memoryLimit = std::size_t(-1)) {
    const ScopedParallelPolicy scoped(policy);
    Grid g(kCols, 3);
    g.setCell(0, 0, "点号");
    g.setCell(0, 1, "old");
    g.setCell(1, 2, "a text too long for a cell");
    g.setRow(1);
    Imported i;
    try {
        ReadPointFile(path, g, reader, memoryLimit);
    } catch (const std::bad_alloc&) {
        i.outOfMemory = true;
    }
    EXPECT_EQ(g.cell(0, 0), "点号");
    i.rows = DataRows(g);
    i.current = g.row();
    return i;
}

// The grid the rules give: line after line (TextReader::readLine), split by SplitFields.
Imported ByTheRules(const std::string& path, const PointFileReader& reader) {
    TextReader in(path);
    Imported i;
    while (!in.atEnd()) {
        const std::vector<std::string> fields =
            SplitFields(in.readLine(), static_cast<int>(reader.columns.size()), reader.fill);
        i.rows.emplace_back(kCols);
        for (std::size_t f = 0; f < fields.size(); ++f)
            i.rows.back()[static_cast<std::size_t>(reader.columns[f])] = fields[f];
    }
    if (i.rows.empty()) i.rows.emplace_back(kCols);
    i.current = static_cast<int>(i.rows.size());
    return i;
}

const PointFileReader kReaders[] = {
    {.columns = {0, 1, 2}},
    {.columns = {3, 0}, .fill = ""},
    {.columns = {0, 1, 2, 3, 4}, .fill = "0.000"},
};

} // namespace

TEST(ParallelImport, SameGridAsOneCoreOnRandomFiles) {
    TempDir dir;
    const std::string path = dir.path("points.txt");
    std::mt19937 random(2022);
    for (int round = 0; round < 300; ++round) {
        WriteBytes(path, RandomTextFile(random, random() % 200));
        const PointFileReader& reader = kReaders[static_cast<std::size_t>(round) % 3];
        const Imported expected = ByTheRules(path, reader);
        ASSERT_EQ(Import(path, reader, kOneCore), expected) << ReadBytes(path);
        const ParallelPolicy policies[] = {
            Split(2), Split(3 + static_cast<int>(random() % 6)),
            Split(4, 1 + random() % 64), // several blocks, each split
            Split(8, 1),                 // a line per block
        };
        for (const ParallelPolicy& policy : policies)
            ASSERT_EQ(Import(path, reader, policy), expected)
                << testing::PrintToString(ReadBytes(path)) << " in " << policy.workers
                << " parts, blocks of " << policy.blockBytes;
    }
}

// The limit falls at the same line however the file is split: what the rows
// take is counted the same way, cells and long texts.
TEST(ParallelImport, OutOfMemoryAtTheSameLimitAsOneCore) {
    TempDir dir;
    const std::string path = dir.path("points.txt");
    std::mt19937 random(7);
    for (int round = 0; round < 100; ++round) {
        WriteBytes(path, RandomTextFile(random, 100 + random() % 300));
        const PointFileReader& reader = kReaders[static_cast<std::size_t>(round) % 3];
        const Imported whole = Import(path, reader, kOneCore);
        ASSERT_FALSE(whole.outOfMemory);
        // Cells of every row, and the long texts: about what the rows take.
        const std::size_t need = (whole.rows.size() + 1) * Grid::rowBytes(kCols);
        for (const std::size_t limit : {need / 2, need, need + random() % 400, need + 400}) {
            const Imported one = Import(path, reader, kOneCore, limit);
            if (one.outOfMemory) {
                ASSERT_EQ(one.rows, (Rows{{"old", "", "", "", ""},
                                          {"", "a text too long for a cell", "", "", ""}}));
                ASSERT_EQ(one.current, 1);
            } else {
                ASSERT_EQ(one, whole);
            }
            for (const ParallelPolicy& policy : {Split(2), Split(5, 1 + random() % 50)})
                ASSERT_EQ(Import(path, reader, policy, limit), one)
                    << testing::PrintToString(ReadBytes(path)) << " limit " << limit;
        }
    }
}

// Parts of a large file on every core, a Chinese name in every tenth line,
// and a last line without its line end.
TEST(ParallelImport, LargeFileOnEveryCore) {
    TempDir dir;
    const std::string path = dir.path("points.txt");
    std::string bytes;
    for (int i = 0; i < 60000; ++i)
        bytes += (i % 10 == 0 ? "\xB5\xE3" : "P") + std::to_string(i) + "," +
                 std::to_string(3300000 + i) + ".125,38500000.5" + (i % 7 ? "\r\n" : "\n");
    bytes += "last,1";
    WriteBytes(path, bytes);
    const Imported expected = ByTheRules(path, kReaders[0]);
    ASSERT_EQ(expected.rows.size(), 60001u);
    EXPECT_EQ(expected.rows[10][0], "点10");
    for (const ParallelPolicy& policy : {kOneCore, ParallelPolicy{}, ParallelPolicy{.workers = 8},
                                         ParallelPolicy{.workers = 3, .blockBytes = 100000}})
        EXPECT_EQ(Import(path, kReaders[0], policy), expected);
}
