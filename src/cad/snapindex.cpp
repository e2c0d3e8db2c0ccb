/*
 * Keeps the snap points of drawing entities in a vector ordered as an implicit 2-d tree and finds
 * the nearest one within a radius. rebuild collects every point and builds the tree. addFrom
 * appends the points of newer entities to pending_, which nearest scans linearly and folds into
 * the tree once it holds more than kPendingLimit entries. The tree search and the pending scan
 * share best2 and best, so a pending point replaces the tree's result only if it is nearer, or
 * equally near and of a better rank.
 */
#include "cad/snapindex.h"

#include <algorithm>
#include <cmath>

namespace {

using Entry = SnapIndex::Entry;

// Once pending_ exceeds this many entries, the next query rebuilds the whole tree.
constexpr std::size_t kPendingLimit = 4096;

// Nearer, or as near and of a better rank.
bool Better(double d2, int rank, double best2, const Entry* best) {
    // With no candidate yet, best2 is the radius squared, so a point exactly on the radius is
    // accepted.
    if (!best) return d2 <= best2;
    // At equal distance the lower rank wins; at equal distance and rank the first point found
    // stays.
    return d2 < best2 || (d2 == best2 && rank < best->rank);
}

void Build(std::vector<Entry>& pts, std::size_t lo, std::size_t hi, int axis) {
    // Ranges of zero or one entry are already in tree order.
    if (hi - lo < 2) return;
    const std::size_t mid = lo + (hi - lo) / 2;
    // nth_element places the median on this axis at mid, with nothing larger before it and nothing
    // smaller after it. Levels alternate between x and y, starting with x at the root; search
    // depends on this order.
    std::nth_element(pts.begin() + static_cast<std::ptrdiff_t>(lo),
                     pts.begin() + static_cast<std::ptrdiff_t>(mid),
                     pts.begin() + static_cast<std::ptrdiff_t>(hi),
                     [axis](const Entry& a, const Entry& b) {
                         return axis == 0 ? a.p.x < b.p.x : a.p.y < b.p.y;
                     });
    Build(pts, lo, mid, 1 - axis);
    Build(pts, mid + 1, hi, 1 - axis);
}

void Collect(const Entity& e, std::vector<Entry>& out) {
    // POINT entities get rank 0, so they win ties against other snap points at the same place.
    const int rank = e.kind == EntityKind::Point ? 0 : 1;
    ForEachSnapPoint(e, [&](const CadPoint& p) {
        // Non-finite points are skipped so that no distance comparison sees a NaN.
        if (std::isfinite(p.x) && std::isfinite(p.y)) out.push_back({p, rank});
    });
}

} // namespace

void SnapIndex::rebuild(const Drawing& drawing) {
    tree_.clear();
    pending_.clear();
    for (const Entity& e : drawing.entities)
        Collect(e, tree_);
    // This count tells the caller where a later addFrom should start.
    entities_ = drawing.entities.size();
    build();
}

void SnapIndex::addFrom(const Drawing& drawing, std::size_t first) {
    for (std::size_t i = first; i < drawing.entities.size(); ++i)
        Collect(drawing.entities[i], pending_);
    // The max keeps the count from dropping when a shorter drawing is passed.
    entities_ = std::max(entities_, drawing.entities.size());
}

void SnapIndex::build() {
    Build(tree_, 0, tree_.size(), 0);
}

void SnapIndex::search(std::size_t lo, std::size_t hi, int axis, double x, double y, double& best2,
                       const Entry*& best) const {
    while (hi > lo) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const Entry& entry = tree_[mid];
        const double dx = entry.p.x - x, dy = entry.p.y - y;
        const double d2 = dx * dx + dy * dy;
        if (Better(d2, entry.rank, best2, best)) {
            best2 = d2;
            best = &entry;
        }
        // diff is the signed offset from the splitting line. With query x = 10 and entry x = 12,
        // diff is -2 and the near half is [lo, mid).
        const double diff = axis == 0 ? x - entry.p.x : y - entry.p.y;
        // Nearer half first; the farther half only when the circle reaches it.
        const std::size_t nearLo = diff < 0 ? lo : mid + 1;
        const std::size_t nearHi = diff < 0 ? mid : hi;
        const std::size_t farLo = diff < 0 ? mid + 1 : lo;
        const std::size_t farHi = diff < 0 ? hi : mid;
        // The far half is searched recursively only when the splitting line lies within the best
        // distance. Using <= keeps equally distant, better-ranked points reachable. The near half
        // continues in the loop.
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
    // A radius of 0 still finds a point exactly at (x, y), since d2 = 0 passes the <= test.
    double best2 = radius * radius;
    const Entry* best = nullptr;
    search(0, tree_.size(), 0, x, y, best2, best);
    for (const Entry& entry : pending_) {
        const double dx = entry.p.x - x, dy = entry.p.y - y;
        const double d2 = dx * dx + dy * dy;
        if (Better(d2, entry.rank, best2, best)) {
            best2 = d2;
            best = &entry;
        }
    }
    // No snap point lay within the radius.
    if (!best) return std::nullopt;
    return best->p;
}
