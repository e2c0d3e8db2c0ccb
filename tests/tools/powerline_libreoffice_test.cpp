// A real reader opens the power-line workbook: LibreOffice converts it to CSV
// (UTF-8) and every cell reads as the table wrote it, as text, under the
// template's title and column heads.
#include "tools/powerline.h"

#include "../support/command_output.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// The CSV lines without the quotes around texts (LibreOffice quotes some; no
// cell here holds a quote or a comma).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::erase(line, '\r');
        std::erase(line, '"');
        lines.push_back(line);
    }
    return lines;
}

TEST(PowerLineWorkbookInLibreOffice, EveryCellReadsAsWritten) {
    ASSERT_EQ(std::system("command -v soffice >/dev/null"), 0)
        << "LibreOffice Calc (libreoffice-calc-nogui) is needed";
    TempDir dir;
    Grid grid(PowerLineColumn::Count, 4);
    const std::vector<std::vector<std::string>> rows = {
        {"J1", "3512345.678", "39512345.678", "0", "0", "12.50", "水田", "10kV线", "45.3000",
         "左12°30′", "塘", "路", "ZJ1"},
        {"Z2", "1", "2", "63.008", "63.008", "0012", "_x0041_", "", "", "", "", "", ""},
        {"Z3", "1", "2", "126.016", "1E5", "-3", "a b", "", "", "", "", "", ""},
    };
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < PowerLineColumn::Count; ++c)
            grid.setCell(c, r, rows[r - 1][c]);
    const std::string xlsx = dir.path("table.xlsx");
    BuildPowerLineWorkbook(std::string(KARBONEL_TEMPLATES) + "/" + kPowerLineTemplate, grid)
        .save(xlsx);

    const std::string profile = "file://" + dir.path("profile");
    CommandOutput(
        "cd '" + dir.path("") + "' && timeout 600 soffice -env:UserInstallation=" + profile +
        " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir '" +
        dir.path("") + "' '" + xlsx + "' 2>&1");
    const std::vector<std::string> lines = Lines(ReadBytes(dir.path("table.csv")));
    ASSERT_EQ(lines.size(), 6u) << ReadBytes(dir.path("table.csv"));
    EXPECT_EQ(lines[0], "电力线平纵断面成果表,,,,,,,,,,,,");
    EXPECT_EQ(lines[1],
              "点名,累距,间距,高程,地面情况,地上情况,地物转角,路线转角,横断面,,设计备注,,");
    EXPECT_EQ(lines[2], ",,,,,,,,横断左,横断右,杆塔号,设计说明,备注");
    // Texts stay texts: "12.50", "0012" and "1E5" keep their digits.
    EXPECT_EQ(lines[3], "J1,0,0,12.50,水田,10kV线,45.3000,左12°30′,塘,路,,,");
    EXPECT_EQ(lines[4], "Z2,63.008,63.008,0012,_x0041_,,,,,,,,");
    EXPECT_EQ(lines[5], "Z3,126.016,1E5,-3,a b,,,,,,,,");
}

} // namespace
