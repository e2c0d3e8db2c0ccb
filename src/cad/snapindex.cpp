#include "cad/snapindex.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kPendingLimit = 4096;

void Build(std::vector<CadPoint>& pts, std::size_t lo, std::size_t hi, int axis) {
    if (hi - lo < 2) return;
    const std::size_t mid = lo + (hi - lo) / 2;
    std::nth_element(
        pts.begin() + static_cast<std::ptrdiff_t>(lo),
        pts.begin() + static_cast<std::ptrdiff_t>(mid),
        pts.begin() + static_cast<std::ptrdiff_t>(hi),
        [axis](const CadPoint& a, const CadPoint& b) { return axis == 0 ? a.x < b.x : a.y < b.y; });
    Build(pts, lo, mid, 1 - axis);
    Build(pts, mid + 1, hi, 1 - axis);
}

void Collect(const Entity& e, std::vector<CadPoint>& out) {
    ForEachSnapPoint(e, [&](const CadPoint& p) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) out.push_back(p);
    });
}

} // namespace

void SnapIndex::rebuild(const Drawing& drawing) {
    tree_.clear();
    pending_.clear();
    for (const Entity& e : drawing.entities)
        Collect(e, tree_);
    entities_ = drawing.entities.size();
    build();
}

void SnapIndex::addFrom(const Drawing& drawing, std::size_t first) {
    for (std::size_t i = first; i < drawing.entities.size(); ++i)
        Collect(drawing.entities[i], pending_);
    entities_ = std::max(entities_, drawing.entities.size());
}

void SnapIndex::build() {
    Build(tree_, 0, tree_.size(), 0);
}

void SnapIndex::search(std::size_t lo, std::size_t hi, int axis, double x, double y, double& best2,
                       const CadPoint*& best) const {
    while (hi > lo) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const CadPoint& p = tree_[mid];
        const double dx = p.x - x, dy = p.y - y;
        const double d2 = dx * dx + dy * dy;
        if (d2 <= best2) {
            best2 = d2;
            best = &p;
        }
        const double diff = axis == 0 ? x - p.x : y - p.y;
        // Nearer half first; the farther half only when the circle reaches it.
        const std::size_t nearLo = diff < 0 ? lo : mid + 1;
        const std::size_t nearHi = diff < 0 ? mid : hi;
        const std::size_t farLo = diff < 0 ? mid + 1 : lo;
        const std::size_t farHi = diff < 0 ? hi : mid;
        if (diff * diff <= best2) search(farLo, farHi, 1 - axis, x, y, best2, best);
        lo = nearLo;
        hi = nearHi;
        axis = 1 - axis;
    }
}

std::optional<CadPoint> SnapIndex::nearest(double x, double y, double radius) {
    if (pending_.size() > kPendingLimit) {
        tree_.insert(tree_.end(), pending_.begin(), pending_.end());
        pending_.clear();
        build();
    }
    double best2 = radius * radius;
    const CadPoint* best = nullptr;
    search(0, tree_.size(), 0, x, y, best2, best);
    for (const CadPoint& p : pending_) {
        const double dx = p.x - x, dy = p.y - y;
        const double d2 = dx * dx + dy * dy;
        if (d2 <= best2) {
            best2 = d2;
            best = &p;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}
