#pragma once
// The points a click snaps to, in a k-d tree: the nearest one within a radius
// is found without looking at every entity. Entities added after the tree was
// built wait in a short list that is scanned, and are taken into the tree on
// the next query once the list has grown.
#include "cad/drawing.h"

#include <cstddef>
#include <optional>
#include <vector>

class SnapIndex {
public:
    // Indexes every model-space entity of the drawing.
    void rebuild(const Drawing& drawing);
    // Takes the model-space entities from `first` on (appended since).
    void addFrom(const Drawing& drawing, std::size_t first);
    std::size_t indexedEntities() const { return entities_; }

    // The snap point nearest to (x, y) no farther than radius, if any.
    // Where snap points coincide (a surveyed point and the circle marking it),
    // a POINT entity's wins: its z is the point's height.
    std::optional<CadPoint> nearest(double x, double y, double radius);

    struct Entry {
        CadPoint p;
        int rank; // 0 for POINT entities, 1 for the others
    };

private:
    void build();
    void search(std::size_t lo, std::size_t hi, int axis, double x, double y, double& best2,
                const Entry*& best) const;

    std::vector<Entry> tree_;    // k-d tree order: median at the middle of each range
    std::vector<Entry> pending_; // added since the last build
    std::size_t entities_ = 0;
};
