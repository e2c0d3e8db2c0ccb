#include "cad/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// Blocks nested deeper than this (or inserting themselves) add nothing more.
constexpr int kMaxBlockDepth = 16;

template <typename T> T* FindByName(std::vector<T>& items, const std::string& name) {
    for (T& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

class ExtentsBuilder {
public:
    explicit ExtentsBuilder(const Drawing& d) : drawing_(d) {}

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
            if (!e.points.empty()) {
                const CadPoint& p = e.points.front();
                const double length = static_cast<double>(e.text.size()) * 0.6 * e.height;
                const double c = std::cos(e.rotation * kDeg), s = std::sin(e.rotation * kDeg);
                box.add(p.x, p.y);
                box.add(p.x + c * length, p.y + s * length);
                box.add(p.x - s * e.height, p.y + c * e.height);
                box.add(p.x + c * length - s * e.height, p.y + s * length + c * e.height);
            }
            break;
        case EntityKind::Insert:
            if (!e.points.empty()) addInsert(box, e, depth);
            break;
        case EntityKind::Hatch:
            for (const HatchLoop& loop : e.loops)
                for (const HatchEdge& edge : loop) {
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
        auto it = cache_.find(&block);
        if (it != cache_.end()) return it->second;
        // Marked first, so that a block inserting itself ends the recursion.
        Extents& slot = cache_[&block];
        Extents box;
        if (depth < kMaxBlockDepth)
            for (const Entity& e : block.entities)
                box.add(of(e, depth + 1));
        if (!box.empty) {
            box.minX -= block.base.x;
            box.maxX -= block.base.x;
            box.minY -= block.base.y;
            box.maxY -= block.base.y;
        }
        slot = box;
        return cache_[&block];
    }

    void addInsert(Extents& box, const Entity& e, int depth) {
        const Block* block = drawing_.findBlock(e.block);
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
        const double xs[2] = {local.minX * e.scaleX, local.maxX * e.scaleX};
        const double ys[2] = {local.minY * e.scaleY, local.maxY * e.scaleY};
        for (double x : xs)
            for (double y : ys)
                box.add(p.x + c * x - s * y, p.y + s * x + c * y);
    }

    const Drawing& drawing_;
    std::unordered_map<const Block*, Extents> cache_;
};

} // namespace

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

Drawing::Drawing() {
    layers.push_back({"0", 7, "CONTINUOUS"});
    linetypes.push_back({"BYBLOCK", "", {}});
    linetypes.push_back({"BYLAYER", "", {}});
    linetypes.push_back({"CONTINUOUS", "Solid line", {}});
    styles.push_back({"Standard", 0, 1, 0, "txt", ""});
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
    if (!FindByName(layers, name)) layers.push_back({name, 7, "CONTINUOUS"});
}

void Drawing::ensureLinetype(const std::string& name) {
    if (!FindByName(linetypes, name)) linetypes.push_back({name, "", {}});
}

void Drawing::ensureStyle(const std::string& name) {
    if (!FindByName(styles, name)) styles.push_back({name, 0, 1, 0, "txt", ""});
}

Extents Drawing::extents() const {
    ExtentsBuilder builder(*this);
    Extents box;
    for (const Entity& e : entities)
        box.add(builder.of(e, 0));
    return box;
}

double ArcSweep(double startAngle, double endAngle) {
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

std::string MTextPlain(const std::string& content) {
    std::string out;
    out.reserve(content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char ch = content[i];
        if (ch == '{' || ch == '}') continue;
        if (ch != '\\' || i + 1 >= content.size()) {
            out += ch;
            continue;
        }
        const char code = content[++i];
        switch (code) {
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
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            break;
        case 'S': { // stacked fraction: "\Sa^b;" shows a/b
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
            const std::size_t end = content.find(';', i + 1);
            i = end == std::string::npos ? content.size() : end;
            break;
        }
        }
    }
    return out;
}
