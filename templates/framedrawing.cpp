// Draws the frame of one page of the power-line plan and profile chart and
// writes it as a DXF drawing:
//   framedrawing OUT
// The chart inserts it as a block at (0, 200p) for page p. Page layout, in
// drawing units:
//   - the table, x 0 .. 211: its headings between y = 150 and 160, 15 rows of
//     10 below (the chart writes their texts on baselines 143, 133, .. 3, 3
//     units right of the column lines);
//   - the profile band, x 211 .. 241, about x = 226; the plan band, x 241 ..
//     271, about the plan line at x = 256; their titles in the heading row;
//   - the title block, y 160 .. 175, with the page number's place at (240, 165).
#include "cad/dxf.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>

namespace {

constexpr double kWidth = 271;
constexpr double kTableRight = 211;
constexpr double kPlanLeft = 241;
constexpr double kTableTop = 150;
constexpr double kHeadingTop = 160;
constexpr double kTop = 175;
constexpr double kRowPitch = 10;
constexpr double kHeadingHeight = 3;
constexpr const char* kLayer = "图框";

// The columns of the table: the left edge and the heading.
struct Column {
    double left;
    const char* heading;
};
constexpr Column kColumns[] = {
    {0, "点名"},      {15, "累距"},      {38, "间距"},      {61, "高程"},
    {81, "地面情况"}, {106, "地上情况"}, {131, "地物转角"}, {146, "路线转角"},
    {166, "横断左"},  {181, "横断右"},   {196, "备注"},
};

// Characters of a UTF-8 text (each Chinese character is about as wide as the
// text is high).
int Characters(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

class Frame {
public:
    void line(double x1, double y1, double x2, double y2) {
        Entity e;
        e.kind = EntityKind::Line;
        e.layer = kLayer;
        e.points = {{x1, y1, 0}, {x2, y2, 0}};
        d.entities.push_back(e);
    }
    void text(const std::string& s, double x, double y, double height) {
        Entity e;
        e.kind = EntityKind::Text;
        e.layer = kLayer;
        e.points = {{x, y, 0}};
        e.text = s;
        e.height = height;
        d.entities.push_back(e);
    }
    // A text centred between left and right on the baseline y.
    void centred(const std::string& s, double left, double right, double y, double height) {
        text(s, (left + right - Characters(s) * height) / 2, y, height);
    }

    Drawing d;
};

Drawing FrameDrawing() {
    Frame f;
    f.d.ensureLayer(kLayer);
    // Border.
    f.line(0, 0, kWidth, 0);
    f.line(kWidth, 0, kWidth, kTop);
    f.line(kWidth, kTop, 0, kTop);
    f.line(0, kTop, 0, 0);
    // Title block.
    f.line(0, kHeadingTop, kWidth, kHeadingTop);
    f.line(kTableRight, kHeadingTop, kTableRight, kTop);
    f.centred("电力线平纵断面图", 0, kTableRight, 164.5, 6);
    f.text("第", 235, 165, 3);
    f.text("页", 247, 165, 3);
    // Headings and the column lines of the table, the two bands beside it.
    f.line(0, kTableTop, kWidth, kTableTop);
    const double headingY = kTableTop + (kHeadingTop - kTableTop - kHeadingHeight) / 2;
    const int columns = static_cast<int>(std::size(kColumns));
    for (int c = 0; c < columns; ++c) {
        const double left = kColumns[c].left;
        const double right = c + 1 < columns ? kColumns[c + 1].left : kTableRight;
        if (c > 0) f.line(left, 0, left, kHeadingTop);
        // The four-character headings fill their narrow columns in a smaller size.
        const double room = (right - left - 1) / Characters(kColumns[c].heading);
        const double height = std::min(kHeadingHeight, room);
        f.centred(kColumns[c].heading, left, right, headingY + (kHeadingHeight - height) / 2,
                  height);
    }
    f.line(kTableRight, 0, kTableRight, kHeadingTop);
    f.line(kPlanLeft, 0, kPlanLeft, kHeadingTop);
    f.centred("纵断面图", kTableRight, kPlanLeft, headingY, kHeadingHeight);
    f.centred("平面图", kPlanLeft, kWidth, headingY, kHeadingHeight);
    // Row lines of the 15 table rows.
    for (double y = kRowPitch; y < kTableTop; y += kRowPitch)
        f.line(0, y, kTableRight, y);
    return std::move(f.d);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: framedrawing OUT\n";
        return 2;
    }
    try {
        WriteDxf(FrameDrawing(), argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "framedrawing: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
