// The point-file reader with every reader spec:
// any bytes read to the end without a crash or a hang, or refused as no text
// (a NUL before the end) with the grid as it was; the heading row stays,
// one row per line, every cell well-formed UTF-8 without a line end; a grid
// that saves reads back cell for cell; read in parts on several threads, the
// grid is that of one core, and saved so, the file (or refusal) too.
#include "asan_options.h"
#include "conversion/compensation.h"
#include "conversion/gauss.h"
#include "conversion/parameterfiles.h"
#include "conversion/planesimilarity.h"
#include "conversion/sevenparameters.h"
#include "conversion/twopoint.h"
#include "core/parallel.h"
#include "core/textfile.h"
#include "fuzz_support.h"
#include "grid/pointfile.h"
#include "tools/powerline.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

namespace {

const PointFileReader* const kReaders[] = {
    &kGaussPointReader,     &kCompensationSurfacePointReader, &kBetweenEllipsoidPointReader,
    &kTwoPointReader,       &kTwoPointReaderSwapped,          &kPlaneSimilarityPointReader,
    &kPowerLinePointReader, &kPowerLineTableReader,           &kCommonPointReader};

// The rows of one grid take at most this much; beyond it the import ends in
// "Out of memory" (as it would on a machine with that much free).
constexpr std::size_t kMemoryLimit = 256u << 20;

const std::string& SavePath() {
    static const std::string path = [] {
        // In memory where the system has a folder for it: a save per input
        // then costs no writes to disk.
        const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        std::string pattern = (folder / "karbonel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern + "/saved.txt";
    }();
    return path;
}

// What an import left in the grid: every cell, the current row, "Out of memory"
// or the refusal of a file that is no text.
struct Imported {
    bool outOfMemory = false;
    bool noText = false;
    int current = 0;
    std::vector<std::string> cells;
    bool operator==(const Imported&) const = default;
};

struct ImportEnd {
    bool outOfMemory = false;
    bool noText = false;
};

ImportEnd Import(const std::string& path, Grid& grid, const PointFileReader& reader) {
    try {
        ReadPointFile(path, grid, reader, kMemoryLimit);
    } catch (const std::bad_alloc&) {
        return {.outOfMemory = true};
    } catch (const NotTextFileError&) {
        return {.noText = true};
    }
    return {};
}

Imported Snapshot(const Grid& grid, ImportEnd end) {
    Imported i{.outOfMemory = end.outOfMemory, .noText = end.noText, .current = grid.row()};
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.colCount(); ++c)
            i.cells.emplace_back(grid.cell(c, r));
    return i;
}

// A save's file, or its refusal.
struct Save {
    bool refused = false;
    std::string text; // the bytes saved, or the refusal's message
    bool operator==(const Save&) const = default;
};

Save SaveOf(const Grid& grid, const PointFileWriter& writer) {
    try {
        WritePointFile(SavePath(), grid, writer);
    } catch (const SaveRefusedError& e) {
        return {.refused = true, .text = e.what()};
    }
    std::ifstream in(SavePath(), std::ios::binary);
    return {.text = std::string(std::istreambuf_iterator<char>(in), {})};
}

Grid OldGrid(int cols) {
    Grid grid(cols, 3);
    for (int c = 0; c < cols; ++c)
        grid.setCell(c, 0, "H" + std::to_string(c));
    grid.setCell(0, 1, "old");
    return grid;
}

// The lines cut into parts on threads, as a large file is read (split from
// two lines on): the grid must be exactly that of one core. Mostly two
// parts; for a quarter of the inputs three or four, and for one small input
// in sixteen blocks of a few dozen bytes, each block cut again. Every split
// block starts threads (costly under the sanitizers), hence not always.
ParallelPolicy SplitPolicy(const std::uint8_t* data, std::size_t size) {
    ParallelPolicy policy{.minItems = 2, .minItemsPerPart = 1, .workers = 2};
    if (size == 0) return policy;
    if (data[size / 2] % 4 == 0) policy.workers = 3 + data[size - 1] % 2;
    if (size < 1024 && data[0] % 16 == 0) policy.blockBytes = 64 + data[size - 1] % 128;
    return policy;
}

void ReadWithSpec(const std::string& path, const std::uint8_t* data, std::size_t size,
                  const PointFileReader& reader, bool saveAndReread, bool split) {
    const int cols = *std::max_element(reader.columns.begin(), reader.columns.end()) + 2;
    Grid grid = OldGrid(cols);
    const ImportEnd end = Import(path, grid, reader);
    if (split) {
        const ScopedParallelPolicy splitting(SplitPolicy(data, size));
        Grid parts = OldGrid(cols);
        FUZZ_CHECK(Snapshot(parts, Import(path, parts, reader)) == Snapshot(grid, end));
    }
    FUZZ_CHECK(end.noText == IsNoText(data, size));
    if (end.outOfMemory || end.noText) {
        FUZZ_CHECK(grid.rowCount() == 3 && grid.cell(0, 1) == "old");
        return;
    }
    const auto lineEnds = static_cast<int>(std::count(data, data + size, '\n'));
    FUZZ_CHECK(grid.rowCount() >= 2 && grid.rowCount() <= lineEnds + 2);
    FUZZ_CHECK(grid.row() == grid.rowCount() - 1);
    for (int c = 0; c < cols; ++c)
        FUZZ_CHECK(grid.cell(c, 0) == "H" + std::to_string(c));
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 0; c < cols; ++c) {
            const std::string_view cell = grid.cell(c, r);
            FUZZ_CHECK(IsValidUtf8(cell));
            FUZZ_CHECK(cell.find_first_of("\r\n\x1a") == std::string_view::npos);
        }

    // Saved through the matching columns, the rows read back as they were;
    // saved in runs of a few rows on threads, the same bytes or refusal.
    if (!saveAndReread && !split) return;
    const PointFileWriter writer{.columns = reader.columns};
    const Save saved = SaveOf(grid, writer);
    if (split) {
        const ScopedParallelPolicy splitting({.minItems = 2,
                                              .minItemsPerPart = 1,
                                              .workers = 2 + static_cast<int>(size % 3),
                                              .window = 1 + size % 13});
        FUZZ_CHECK(SaveOf(grid, writer) == saved);
    }
    // A "," in the last field or U+FFFD, which GBK cannot hold, refuses the save.
    if (!saveAndReread || saved.refused) return;
    Grid back(cols, 2);
    ReadPointFile(SavePath(), back, reader, kMemoryLimit);
    FUZZ_CHECK(back.rowCount() == grid.rowCount());
    for (int r = 1; r < grid.rowCount(); ++r)
        for (const int c : reader.columns)
            FUZZ_CHECK(back.cell(c, r) == grid.cell(c, r));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile file;
    // One core unless a read asks for parts (an input of 50 000 lines would split).
    static const ScopedParallelPolicy oneCore({.minItems = std::size_t(-1)});
    const std::string& path = file.hold(data, size);
    // Every spec reads the input; one of them (by the input's length) also
    // saves and reads again, which costs as much as all the reads, and for
    // one input in eight one reads it again in parts on threads (under the
    // sanitizers a thread's start costs far more than reading a small input:
    // split every other input, the target ran at a twentieth of its rate).
    const std::size_t n = std::size(kReaders);
    const bool split = size % 8 == 0;
    for (std::size_t i = 0; i < n; ++i)
        ReadWithSpec(path, data, size, *kReaders[i], i == size % n, split && i == (size / 2) % n);
    return 0;
}
