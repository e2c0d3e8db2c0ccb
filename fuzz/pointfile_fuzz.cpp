// The point-file reader with every reader spec:
// any bytes read to the end without a crash or a hang; the heading row stays,
// one row per line, every cell well-formed UTF-8 without a line end; a grid
// that saves reads back cell for cell.
#include "conversion/compensation.h"
#include "conversion/gauss.h"
#include "conversion/parameterfiles.h"
#include "conversion/planesimilarity.h"
#include "conversion/sevenparameters.h"
#include "conversion/twopoint.h"
#include "core/textfile.h"
#include "fuzz_support.h"
#include "grid/pointfile.h"
#include "tools/powerline.h"

#include <algorithm>
#include <filesystem>
#include <new>

namespace {

const PointFileReader* const kReaders[] = {&kGaussPointReader,
                                           &kCompensationSurfacePointReader,
                                           &kBetweenEllipsoidPointReader,
                                           &kTwoPointReader,
                                           &kTwoPointReaderSwapped,
                                           &kPlaneSimilarityPointReader,
                                           &kPowerLinePointReader,
                                           &kPowerLineTableReader,
                                           &kCommonPointReader};

// The rows of one grid take at most this much; beyond it the import ends in
// "Out of memory" (as it would on a machine with that much free).
constexpr std::size_t kMemoryLimit = 256u << 20;

const std::string& SavePath() {
    static const std::string path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "karbonel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern + "/saved.txt";
    }();
    return path;
}

void ReadWithSpec(const std::string& path, const std::uint8_t* data, std::size_t size,
                  const PointFileReader& reader, bool saveAndReread) {
    const int cols = *std::max_element(reader.columns.begin(), reader.columns.end()) + 2;
    Grid grid(cols, 3);
    for (int c = 0; c < cols; ++c)
        grid.setCell(c, 0, "H" + std::to_string(c));
    grid.setCell(0, 1, "old");
    try {
        ReadPointFile(path, grid, reader, kMemoryLimit);
    } catch (const std::bad_alloc&) {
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

    // Saved through the matching columns, the rows read back as they were.
    if (!saveAndReread) return;
    const PointFileWriter writer{.columns = reader.columns};
    try {
        WritePointFile(SavePath(), grid, writer);
    } catch (const SaveRefusedError&) {
        return; // a "," in the last field or U+FFFD, which GBK cannot hold
    }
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
    const std::string& path = file.hold(data, size);
    // Every spec reads the input; one of them (by the input's length) also
    // saves and reads again, which costs as much as all the reads.
    for (std::size_t i = 0; i < std::size(kReaders); ++i)
        ReadWithSpec(path, data, size, *kReaders[i], i == size % std::size(kReaders));
    return 0;
}
