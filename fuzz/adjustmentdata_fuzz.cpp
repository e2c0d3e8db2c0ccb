// The data files of the adjustment windows, each input read as every kind
// reads it. Any bytes give the project texts and a
// grid, or the integer conversion error or the refusal of the point count;
// on an error nothing of the caller's changes.
#include "adjustment/adjustmentkinds.h"
#include "adjustment/datafiles.h"
#include "fuzz_support.h"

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
// the reader then builds that grid. A smaller bound keeps each run short.
constexpr int kMaxRows = 20000;

void ReadAs(const std::string& path, const AdjustmentKind& kind) {
    const int cols = static_cast<int>(kind.columns->columns.size());
    Grid grid(cols, 2);
    grid.setCell(0, 0, "H");
    grid.setCell(0, 1, "old");
    ProjectTexts project{"p", "", "", "", ""};
    try {
        ReadAdjustmentDataFile(path, kind, project, grid, kMaxRows);
    } catch (const ConversionError&) {
        FUZZ_CHECK(grid.rowCount() == 2 && grid.cell(0, 1) == "old" && project[0] == "p");
        return;
    } catch (const DataFileRefusedError&) {
        FUZZ_CHECK(grid.rowCount() == 2 && grid.cell(0, 1) == "old" && project[0] == "p");
        return;
    }
    FUZZ_CHECK(grid.rowCount() >= kind.minimumRows() && grid.rowCount() <= kMaxRows);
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
        ReadAs(path, *kind);
    return 0;
}
