// Real readers open the reports: one report of each kind is converted to PDF
// by LibreOffice, and the PDF's text holds the cells' texts in table order
// (top to bottom, each line left to right: a point's cells stand level with
// the middle of its two rows, a leg's cells with the boundary between its
// points).
#include "adjustment/wordreport.h"

#include "core/geodesy.h"
#include "core/numbers.h"

#include "../support/command_output.h"
#include "../support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// An expected text with its vertical place and column; sorting these gives the order in which the
// text should appear in the PDF.
struct Placed {
    double line; // in table rows below the prototype row, at the text's middle
    // Breaks ties between texts on the same line, so they are ordered left to right.
    int column;
    std::string text;
};

TEST(WordReportInLibreOffice, EveryKindShowsItsCellsInTableOrder) {
    // `command -v` fails when a tool is not found, so the test fails here rather than producing
    // empty PDFs later.
    ASSERT_EQ(std::system("command -v soffice >/dev/null && command -v pdftotext >/dev/null"), 0)
        << "LibreOffice (libreoffice-writer-nogui) and pdftotext (poppler-utils) are needed";
    TempDir dir;
    // Four points; each point gets its own value, e.g. point 2 has azimuth 32°, values 2.25 and
    // correction 0.0025.
    const int points = 4;
    std::vector<long double> az, v, corrections;
    for (int i = 0; i < points; ++i) {
        az.push_back((10 + 11 * i) * kPi / 180);
        v.push_back(i + 0.25L);
        corrections.push_back((i + 0.5L) / 1000);
    }
    TraverseResults results;
    results.Azimuths = az;
    results.Lengths = results.IncX = results.IncY = results.IncH = v;
    results.CorrX = results.CorrY = results.CorrH = corrections;
    // An angle correction of -1.5 arc seconds, converted to radians.
    results.AngleCorrection = -1.5L / 3600 * kPi / 180;

    std::map<std::string, std::vector<Placed>> expected;
    std::string files;
    for (const ReportMap& map : ReportMaps()) {
        const AdjustmentKind& kind = *map.kind;
        const int columns = static_cast<int>(kind.columns->columns.size());
        // Row 0 stays empty; points fill rows 1 to 4. Column 0 holds the point name and the others
        // hold p*10+c, e.g. "32" for point 3, column 2.
        Grid grid(columns, points + 1);
        for (int p = 1; p <= points; ++p)
            for (int c = 0; c < columns; ++c)
                grid.setCell(c, p, c == 0 ? "点" + std::to_string(p) : std::to_string(p * 10 + c));
        const ReportSource source{grid, results,
                                  [](std::string_view n) { return std::string(n) + "=7"; }};
        const std::string name = dir.path(std::string(kind.className) + ".docx");
        // One document per kind, named after the kind's className, so its PDF can be found by the
        // same name later.
        BuildWordReport(map, std::string(KARBONEL_TEMPLATES) + "/" + kind.report.templateName,
                        source, {"测试工程", "三等", "甲", "乙", "2024-05-01"}, name);
        files += " '" + name + "'";

        const ReportTableShape shape = ReportShape(kind);
        std::vector<Placed>& placed = expected[kind.className];
        // Replays the writes that BuildWordReport made and places each one as pdftotext should
        // show it.
        ApplyReportMap(
            map, source,
            [&](const ReportWrite& w) {
                // An empty text leaves nothing in the PDF to search for.
                if (w.text.empty()) return;
                // Writes to row 0 are placed after every table line.
                if (w.row == 0) {
                    placed.push_back({1e9, 0, w.text});
                    return;
                }
                const int offset = w.row - shape.prototypeRow;
                const bool between =
                    w.column >= shape.firstBetween && w.column <= shape.lastBetween;
                // A between-cell in the first or last data row covers only that row, so its middle
                // lies half a row in, e.g. the last row of 4 points has offset 7 and is placed at
                // 7.5. Every other cell is centred across two rows, at offset+1.
                const bool half = between && (offset == 0 || offset == 2 * points - 1);
                placed.push_back({offset + (half ? 0.5 : 1.0), w.column, w.text});
            },
            [](int) {});
        // Stable, so texts with the same line and column keep their write order.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
    }

    // Gives soffice its own user installation inside the temp dir.
    const std::string profile = "file://" + dir.path("profile");
    // Converts all documents in one soffice run, with a 600-second limit. A failed conversion
    // shows up later as empty pdftotext output.
    CommandOutput("cd '" + dir.path("") +
                  "' && timeout 600 soffice -env:UserInstallation=" + profile +
                  " --headless --convert-to pdf --outdir '" + dir.path("") + "'" + files + " 2>&1");
    for (const auto& [windowClass, cells] : expected) {
        const std::string pdf = dir.path(windowClass + ".pdf");
        // -layout keeps the rows of a table on one text line each, which is what the table-order
        // check depends on.
        const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' - 2>/dev/null");
        ASSERT_FALSE(text.empty()) << windowClass << ": no PDF";
        EXPECT_NE(text.find("工程名称：测试工程"), std::string::npos) << windowClass;
        EXPECT_NE(text.find("计算者：甲"), std::string::npos) << windowClass;
        // Every text in order; blanks in a text may be spread by the layout.
        std::size_t at = 0;
        // Each search starts where the previous match ended, so the texts must appear in this
        // exact order.
        for (const Placed& cell : cells) {
            std::string token = cell.text;
            // Only the first word after leading blanks is searched, e.g. "  LabK=7 x" becomes
            // "LabK=7".
            token.erase(0, token.find_first_not_of(' '));
            token = token.substr(0, token.find(' '));
            const std::size_t found = text.find(token, at);
            ASSERT_NE(found, std::string::npos) << windowClass << ": \"" << token << "\" (column "
                                                << cell.column << ") not after " << at << " in\n"
                                                << text;
            at = found + token.size();
        }
    }
}

} // namespace
