/*
 * Picks points in the CAD, optionally plots each one, and appends one row per point to a grid:
 * name, north, east and elevation. The next default name is the last name typed with its trailing
 * number counted up. Rows are added after those already in the grid.
 */
#include "tools/cadpoints.h"

#include "core/numbers.h"

#include <algorithm>
#include <cctype>

namespace {

// Pads on the left only; a longer text is returned whole, never cut.
std::string RightAligned(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

} // namespace

std::string NextDefaultPointName(std::string_view name) {
    std::size_t start = name.size();
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9')
        --start;
    // A name without trailing digits gets "1": "J" becomes "J1".
    if (start == name.size()) return std::string(name) + "1";
    std::string digits(name.substr(start));
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    // Leading zeros are dropped, and all zeros leave nothing: "J09" counts from "9" to "J10", and
    // "J0" becomes "J1".
    digits.erase(0, std::min(firstNonZero, digits.size()));
    // Count up from the last digit, carrying; all nines (or nothing left) grow by one digit.
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9')
        digits[--i] = '0';
    // Example: "J99" carries to "00" with i = 0, so a "1" is put in front, giving "J100".
    if (i == 0)
        digits.insert(0, 1, '1');
    else
        ++digits[i - 1];
    return std::string(name.substr(0, start)) + digits;
}

// The north (p[1]) and east (p[0]) columns come before the elevation; the widths 11, 12 and 8
// right-align the three-decimal numbers.
std::array<std::string, 4> AutoCadPointCells(const std::string& name, const CadPoint3& p) {
    return {name, RightAligned(NumToStr(3, p[1]), 11), RightAligned(NumToStr(3, p[0]), 12),
            RightAligned(NumToStr(3, p[2]), 8)};
}

void PickAutoCadPoints(CadDocument& document, Grid& grid) {
    CadModelSpace& space = document.ModelSpace();
    CadUtility& utility = document.Utility();
    const double s = document.GetVariable("LtScale");
    std::string defaultName = "J1";
    int row = grid.rowCount();
    // The answer is uppercased, so "y" plots too; any other answer, an empty one included, means
    // no plotting.
    std::string answer = utility.GetString(1, "展绘点:Y,不展绘:N(N)");
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool plot = answer == "Y";
    RepeatUntilError([&] {
        std::string name;
        for (;;) {
            name = utility.GetString(1, "请输入点名:(" + defaultName + ")");
            if (name.empty()) name = defaultName;
            // A comma would split the point's line in the saved files.
            if (name.find(',') == std::string::npos) break;
            utility.Prompt("点名不能含有逗号,请重新输入。");
        }
        const CadPoint3 p = utility.GetPoint("请从屏幕取点");
        if (plot) {
            space.AddPoint(p);
            space.Update(space.AddCircle(p, 0.5 * s));
            space.AddText(name, {p[0] + s, p[1] + s, p[2]}, 3 * s);
        }
        const std::array<std::string, 4> cells = AutoCadPointCells(name, p);
        // The grid is grown before the four cells of the new row are set.
        grid.setRowCount(row + 1);
        for (int c = 0; c < 4; ++c)
            grid.setCell(c, row, cells[static_cast<std::size_t>(c)]);
        // The default follows the name actually used, so typing "K5" makes the next default "K6".
        defaultName = NextDefaultPointName(name);
        ++row;
    });
}
