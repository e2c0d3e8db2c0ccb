// The data files of the adjustment windows, each input read as every kind
// reads it. Any bytes give the project texts and a
// grid, or the integer conversion error, the refusal of the point count or
// the refusal of a file that is no text; on an error nothing of the caller's
// changes.
#include "adjustment/adjustmentkinds.h"
#include "adjustment/datafiles.h"
#include "core/textfile.h"
#include "fuzz_support.h"

#include <algorithm>

namespace {

const AdjustmentKind* const kKinds[] = {&kConnectingTraverse,
                                        &kSingleSideTraverse,
                                        &kOpenTraverse,
                                        &kNoOrientationTraverse,
                                        &kCoordinateConnectingTraverse,
                                        &kCoordinateSingleSideTraverse,
                                        &kCoordinateNoOrientationTraverse,
                                        &kLevelLine};

// The windows allow ten million points; a short file may name that many and
// the reader then builds that grid, rows it cannot fill left empty. A file of
// `size` bytes fills at most size + 1 of them, so the bound follows the input
// (never above kMaxRows): every count a file can fill is read as it is, a
// larger one still reads empty rows up to the bound and is refused beyond it,
// and each run costs what its input costs instead of a grid of 20 000 rows
// set up and zeroed for a file of a few lines.
constexpr int kMaxRows = 20000;
constexpr int kRowsBeyondInput = 64;

int MaxRowsFor(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(kMaxRows, size + kRowsBeyondInput));
}

void ReadAs(const std::string& path, bool noText, const AdjustmentKind& kind, int maxRows) {
    const int cols = static_cast<int>(kind.columns->columns.size());
    Grid grid(cols, 2);
    grid.setCell(0, 0, "H");
    grid.setCell(0, 1, "old");
    ProjectTexts project{"p", "", "", "", ""};
    try {
        ReadAdjustmentDataFile(path, kind, project, grid, maxRows);
    } catch (const ConversionError&) {
        FUZZ_CHECK(grid.rowCount() == 2 && grid.cell(0, 1) == "old" && project[0] == "p");
        return;
    } catch (const DataFileRefusedError&) {
        FUZZ_CHECK(grid.rowCount() == 2 && grid.cell(0, 1) == "old" && project[0] == "p");
        return;
    } catch (const NotTextFileError&) {
        FUZZ_CHECK(noText);
        FUZZ_CHECK(grid.rowCount() == 2 && grid.cell(0, 1) == "old" && project[0] == "p");
        return;
    }
    FUZZ_CHECK(!noText);
    FUZZ_CHECK(grid.rowCount() >= kind.minimumRows() && grid.rowCount() <= maxRows);
    FUZZ_CHECK(grid.cell(0, 0) == "H");
    for (const std::string& text : project)
        FUZZ_CHECK(IsValidUtf8(text) && text.find_first_of(",\r\n") == std::string::npos);
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 0; c < cols; ++c)
            FUZZ_CHECK(IsValidUtf8(grid.cell(c, r)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzFile file;
    const std::string& path = file.hold(data, size);
    for (const AdjustmentKind* kind : kKinds)
        ReadAs(path, IsNoText(data, size), *kind, MaxRowsFor(size));
    return 0;
}
