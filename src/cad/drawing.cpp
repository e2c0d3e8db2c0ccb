/*
 * Gives a Drawing its named tables and its extents, and supplies helpers for arcs, bulges and text
 * codes. Extents grows a box point by point. ExtentsBuilder measures each entity by kind; for an
 * insert it places a cached, base-relative block box by scale, rotation and insertion point, and
 * it recurses into nested blocks only to a fixed depth. Text is measured from ShownText, so the
 * %%, caret and MText decoders feed the extents as well as the shown text.
 */
#include "cad/drawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace {

// Degrees to radians; the angles this file reads from entities are in degrees.
constexpr double kDeg = std::numbers::pi / 180.0;
// Blocks nested deeper than this (or inserting themselves) add nothing more.
constexpr int kMaxBlockDepth = 16;

template <typename T> T* FindByName(std::vector<T>& items, const std::string& name) {
    for (T& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

// Made fresh for each extents call; it holds pointers into the drawing's block list, so that list
// must not change while the builder is in use.
class ExtentsBuilder {
public:
    explicit ExtentsBuilder(const Drawing& d) : blocks_(d.blocks) {}

    // depth is the number of block levels above e, 0 in model space.
    Extents of(const Entity& e, int depth) {
        Extents box;
        switch (e.kind) {
        case EntityKind::Circle:
        case EntityKind::Arc:
            if (!e.points.empty()) {
                const CadPoint& c = e.points.front();
                box.add(c.x - e.radius, c.y - e.radius);
                box.add(c.x + e.radius, c.y + e.radius);
            }
            break;
        case EntityKind::Text:
        case EntityKind::MText:
        case EntityKind::Attribute:
        case EntityKind::AttributeDefinition:
            if (!e.points.empty()) {
                const CadPoint& p = e.points.front();
                // Takes 0.6 × height per byte of the shown text as the width and spans from the
                // baseline up to height, rotated about the insertion point. Example: "ABC" at
                // height 2.5 and rotation 0 at (10,20) adds x 10 to 14.5 and y 20 to 22.5.
                const double length = static_cast<double>(ShownText(e).size()) * 0.6 * e.height;
                const double c = std::cos(e.rotation * kDeg), s = std::sin(e.rotation * kDeg);
                box.add(p.x, p.y);
                box.add(p.x + c * length, p.y + s * length);
                box.add(p.x - s * e.height, p.y + c * e.height);
                box.add(p.x + c * length - s * e.height, p.y + s * length + c * e.height);
            }
            break;
        case EntityKind::Insert:
            if (!e.points.empty()) addInsert(box, e, depth);
            // Attributes are measured in world coordinates as stored, outside the block transform.
            for (const Entity& a : e.attributes)
                box.add(of(a, depth));
            break;
        case EntityKind::Hatch:
            for (const HatchLoop& loop : e.loops)
                for (const HatchEdge& edge : loop) {
                    // An arc edge adds its whole circle whatever its angles, so the box may be
                    // larger than the arc.
                    if (edge.arc) {
                        box.add(edge.centre.x - edge.radius, edge.centre.y - edge.radius);
                        box.add(edge.centre.x + edge.radius, edge.centre.y + edge.radius);
                    } else {
                        box.add(edge.a.x, edge.a.y);
                        box.add(edge.b.x, edge.b.y);
                    }
                }
            break;
        default:
            for (const CadPoint& p : e.points)
                box.add(p.x, p.y);
            break;
        }
        return box;
    }

private:
    // The block's extents relative to its base point.
    const Extents& blockExtents(const Block& block, int depth) {
        // Each block is measured once per builder; later inserts reuse the cached local box.
        auto it = cache_.find(&block);
        if (it != cache_.end()) return it->second;
        // Marked first, so that a block inserting itself ends the recursion.
        Extents& slot = cache_[&block];
        Extents box;
        // Beyond kMaxBlockDepth the block's content is not measured, so the block counts as empty.
        if (depth < kMaxBlockDepth)
            for (const Entity& e : block.entities)
                box.add(of(e, depth + 1));
        // Makes the box relative to the base point, so the insert can place the base at its
        // insertion point; for example, content x 5 to 15 with base x 5 gives 0 to 10.
        if (!box.empty) {
            box.minX -= block.base.x;
            box.maxX -= block.base.x;
            box.minY -= block.base.y;
            box.maxY -= block.base.y;
        }
        slot = box;
        return cache_[&block];
    }

    // A missing or empty block contributes only the insertion point.
    void addInsert(Extents& box, const Entity& e, int depth) {
        const Block* block = blocks_.find(e.block);
        const CadPoint& p = e.points.front();
        if (!block) {
            box.add(p.x, p.y);
            return;
        }
        const Extents local = blockExtents(*block, depth);
        if (local.empty) {
            box.add(p.x, p.y);
            return;
        }
        const double c = std::cos(e.rotation * kDeg), s = std::sin(e.rotation * kDeg);
        // Scales the four corners of the local box, rotates each about the base and moves it to
        // the insertion point; the box of the four bounds the placed block. Example: local x 0 to
        // 10, y 0 to 4, scale 1, rotation 90 at (100,0) gives x about 96 to 100, y 0 to 10.
        const double xs[2] = {local.minX * e.scaleX, local.maxX * e.scaleX};
        const double ys[2] = {local.minY * e.scaleY, local.maxY * e.scaleY};
        for (double x : xs)
            for (double y : ys)
                box.add(p.x + c * x - s * y, p.y + s * x + c * y);
    }

    BlockNames blocks_;
    std::unordered_map<const Block*, Extents> cache_;
};

} // namespace

// Non-finite points are ignored, so a NaN never enters a box; the first finite point sets both
// corners.
void Extents::add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (empty) {
        minX = maxX = x;
        minY = maxY = y;
        empty = false;
        return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

void Extents::add(const Extents& other) {
    if (other.empty) return;
    add(other.minX, other.minY);
    add(other.maxX, other.maxY);
}

// Each new drawing starts with layer "0" (colour 7, CONTINUOUS), the BYBLOCK, BYLAYER and
// CONTINUOUS linetypes and the Standard style.
Drawing::Drawing() {
    layers.push_back({"0", 7, "CONTINUOUS"});
    linetypes.push_back({"BYBLOCK", "", {}});
    linetypes.push_back({"BYLAYER", "", {}});
    linetypes.push_back({"CONTINUOUS", "Solid line", {}});
    styles.push_back({"Standard", 0, 1, 0, "txt", ""});
}

// Stores pointers into blocks, valid only while that vector is not reallocated; with duplicate
// names emplace keeps the first.
BlockNames::BlockNames(const std::vector<Block>& blocks) {
    byName_.reserve(blocks.size());
    for (const Block& b : blocks)
        byName_.emplace(b.name, &b);
}

const Block* BlockNames::find(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const Block* Drawing::findBlock(const std::string& name) const {
    return FindByName(const_cast<std::vector<Block>&>(blocks), name);
}

Block* Drawing::findBlock(const std::string& name) {
    return FindByName(blocks, name);
}

const Layer* Drawing::findLayer(const std::string& name) const {
    return FindByName(const_cast<std::vector<Layer>&>(layers), name);
}

void Drawing::ensureLayer(const std::string& name) {
    // Adds the layer only when absent, with colour 7 and CONTINUOUS; an existing layer keeps its
    // settings.
    if (!FindByName(layers, name)) layers.push_back({name, 7, "CONTINUOUS"});
}

void Drawing::ensureLinetype(const std::string& name) {
    if (!FindByName(linetypes, name)) linetypes.push_back({name, "", {}});
}

void Drawing::ensureStyle(const std::string& name) {
    if (!FindByName(styles, name)) styles.push_back({name, 0, 1, 0, "txt", ""});
}

Extents Drawing::extents() const {
    return extentsFrom(0);
}

// Measures only the entities from index first on, such as the ones a command has just added; a
// first at or past the end gives an empty box.
Extents Drawing::extentsFrom(std::size_t first) const {
    ExtentsBuilder builder(*this);
    Extents box;
    for (std::size_t i = first; i < entities.size(); ++i)
        box.add(builder.of(entities[i], 0));
    return box;
}

double ArcSweep(double startAngle, double endAngle) {
    // Sweeps counter-clockwise in (0, 360]: 350 to 10 gives fmod -340, plus 360 is 20; equal
    // angles give 360, a full circle.
    double sweep = std::fmod(endAngle - startAngle, 360.0);
    if (!(sweep > 0)) sweep += 360.0;
    return sweep;
}

CadPoint ArcStart(const Entity& arc) {
    const CadPoint& c = arc.points.front();
    return {c.x + arc.radius * std::cos(arc.startAngle * kDeg),
            c.y + arc.radius * std::sin(arc.startAngle * kDeg), c.z};
}

CadPoint ArcEnd(const Entity& arc) {
    const CadPoint& c = arc.points.front();
    return {c.x + arc.radius * std::cos(arc.endAngle * kDeg),
            c.y + arc.radius * std::sin(arc.endAngle * kDeg), c.z};
}

// bulge is the tangent of a quarter of the included angle, so theta is that angle with its sign,
// and h is the centre's offset from the chord midpoint along the left normal. A zero bulge (a
// straight segment), coincident points or non-finite input give nullopt. Example: (0,0) to (2,0)
// with bulge 1 gives theta π, r 1, h about 0, centre (1,0), start 180° and sweep 180°.
std::optional<BulgeArc> ArcOfBulge(const CadPoint& p, const CadPoint& q, double bulge) {
    const double chord = std::hypot(q.x - p.x, q.y - p.y);
    if (bulge == 0 || !std::isfinite(bulge) || chord == 0 || !std::isfinite(chord))
        return std::nullopt;
    const double theta = 4 * std::atan(bulge);
    const double r = chord / (2 * std::sin(theta / 2));
    const double mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
    const double h = r * std::cos(theta / 2);
    const double ux = -(q.y - p.y) / chord, uy = (q.x - p.x) / chord;
    BulgeArc arc;
    arc.centre = {mx + ux * h, my + uy * h, 0};
    arc.radius = std::abs(r);
    arc.startAngle = std::atan2(p.y - arc.centre.y, p.x - arc.centre.x) / kDeg;
    arc.sweep = theta / kDeg;
    return arc;
}

namespace {

// A %% code at text[i] (i at the first %): appends what it shows and
// returns the length of the code, or 0 when there is none.
std::size_t SpecialCode(const std::string& text, std::size_t i, std::string& out) {
    // Needs a third character after the "%"; the letters are case-insensitive, and %%u, %%o and
    // %%k are consumed with nothing shown.
    if (i + 2 >= text.size() || text[i + 1] != '%') return 0;
    switch (std::tolower(static_cast<unsigned char>(text[i + 2]))) {
    case 'd':
        out += "°";
        return 3;
    case 'c':
        out += "⌀";
        return 3;
    case 'p':
        out += "±";
        return 3;
    case '%':
        out += '%';
        return 3;
    case 'u':
    case 'o':
    case 'k':
        return 3;
    default:
        break;
    }
    // Three digits %%nnn from 32 to 126 give that ASCII character, so "%%065" gives "A"; any other
    // value returns 0 and the % is kept as text.
    if (i + 4 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isdigit(static_cast<unsigned char>(text[i + 3])) &&
        std::isdigit(static_cast<unsigned char>(text[i + 4]))) {
        const int code = (text[i + 2] - '0') * 100 + (text[i + 3] - '0') * 10 + (text[i + 4] - '0');
        if (code >= 32 && code < 127) {
            out += static_cast<char>(code);
            return 5;
        }
    }
    return 0;
}

// A caret code at text[i] (a control character as ^ and a letter): ^I a tab,
// ^J a line feed (newline, or a blank where a text has one line), "^ " a caret.
std::size_t CaretCode(const std::string& text, std::size_t i, char newline, std::string& out) {
    // A final caret, or one before any other character, stays literal.
    if (i + 1 >= text.size()) return 0;
    switch (text[i + 1]) {
    case 'I':
        out += '\t';
        return 2;
    case 'J':
        out += newline;
        return 2;
    case ' ':
        out += '^';
        return 2;
    default:
        return 0;
    }
}

} // namespace

std::string TextPlain(const std::string& text) {
    // Text with no % or ^ comes back unchanged; ^J shows as a blank here, since this text has one
    // line. Example: "45%%d" gives "45°".
    if (text.find_first_of("%^") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 0;
        if (text[i] == '%') n = SpecialCode(text, i, out);
        if (text[i] == '^') n = CaretCode(text, i, ' ', out);
        if (n == 0) out += text[i++];
        i += n;
    }
    return out;
}

std::string ShownText(const Entity& e) {
    switch (e.kind) {
    case EntityKind::MText:
        return MTextPlain(e.text);
    case EntityKind::AttributeDefinition:
        return TextPlain(e.tag);
    default:
        return TextPlain(e.text);
    }
}

// Braces are dropped, %% and caret codes are decoded with ^J as a real newline, and backslash
// codes are handled below.
std::string MTextPlain(const std::string& content) {
    std::string out;
    out.reserve(content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char ch = content[i];
        if (ch == '{' || ch == '}') continue;
        if (ch == '%' || ch == '^') {
            const std::size_t n =
                ch == '%' ? SpecialCode(content, i, out) : CaretCode(content, i, '\n', out);
            if (n > 0) {
                // n - 1, since the loop's ++i takes the last step past the code.
                i += n - 1;
                continue;
            }
        }
        if (ch != '\\' || i + 1 >= content.size()) {
            out += ch;
            continue;
        }
        const char code = content[++i];
        switch (code) {
        // \P and \X become newlines, \~ a blank, and an escaped backslash or brace is kept
        // literally.
        case 'P':
        case 'X':
            out += '\n';
            break;
        case '~':
            out += ' ';
            break;
        case '\\':
        case '{':
        case '}':
            out += code;
            break;
        // Formatting toggles without an argument show nothing.
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            break;
        case 'S': { // stacked fraction: "\Sa^b;" shows a/b
            // Example: "\S1^2;" gives "1/2"; without a closing ";" the rest of the content is
            // taken and the loop ends.
            const std::size_t end = content.find(';', i + 1);
            std::string stack =
                content.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            std::replace(stack.begin(), stack.end(), '^', '/');
            std::replace(stack.begin(), stack.end(), '#', '/');
            out += stack;
            i = end == std::string::npos ? content.size() : end;
            break;
        }
        default: { // codes with an argument up to ";": \A1; \C2; \Ffont|b0; \H2.5x; ...
            // Skips through the ";", which the loop's ++i then passes; "\H2.5x;AB" gives "AB", and
            // an unterminated code drops the rest.
            const std::size_t end = content.find(';', i + 1);
            i = end == std::string::npos ? content.size() : end;
            break;
        }
        }
    }
    return out;
}
