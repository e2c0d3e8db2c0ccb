// The drawing view with blocks: a block inside itself, attributes.
#include "cad/drawing.h"
#include "cad/forms/drawingview.h"
#include "window_test.h"

#include <QImage>

namespace {

Entity Line(CadPoint a, CadPoint b) {
    Entity e;
    e.kind = EntityKind::Line;
    e.points = {a, b};
    return e;
}

Entity Insert(const std::string& block, CadPoint at) {
    Entity e;
    e.kind = EntityKind::Insert;
    e.block = block;
    e.points = {at};
    return e;
}

Entity Attribute(const std::string& tag, const std::string& text, CadPoint at, int flags = 0) {
    Entity e;
    e.kind = EntityKind::Attribute;
    e.tag = tag;
    e.text = text;
    e.points = {at};
    e.height = 2;
    e.attributeFlags = flags;
    return e;
}

// Whether any pixel of the area (screen pixels about a centre) is lit.
bool Lit(const QImage& image, QPointF centre, int half) {
    for (int y = -half; y <= half; ++y)
        for (int x = -half; x <= half; ++x) {
            const QPoint p(static_cast<int>(centre.x()) + x, static_cast<int>(centre.y()) + y);
            if (image.valid(p) && image.pixelColor(p) != QColor(Qt::black)) return true;
        }
    return false;
}

class DrawingViewTest : public WindowTest {
protected:
    void show(const Drawing& d, double cx, double cy, double scale) {
        view.resize(400, 300);
        view.setDrawing(&d);
        view.setView(cx, cy, scale);
    }
    QImage shown() { return view.grab().toImage(); }

    DrawingView view;
};

} // namespace

TEST_F(DrawingViewTest, ABlockInsideItselfIsDrawnOnceAndThePaintEnds) {
    // The block's line, and ten inserts of the block 5 units above: each
    // would draw ten more, eight levels deep.
    Drawing d;
    Block loop{"LOOP", {0, 0, 0}, {Line({0, 0, 0}, {10, 0, 0})}};
    for (int i = 0; i < 10; ++i)
        loop.entities.push_back(Insert("LOOP", {0, 5, 0}));
    d.blocks.push_back(loop);
    d.entities.push_back(Insert("LOOP", {0, 0, 0}));
    show(d, 5, 2.5, 20);
    const QImage image = shown();
    EXPECT_TRUE(Lit(image, view.toScreen(5, 0), 1));
    EXPECT_FALSE(Lit(image, view.toScreen(5, 5), 2));
}

TEST_F(DrawingViewTest, ABlockInsideItselfThroughAnotherIsDrawnOnceToo) {
    Drawing d;
    d.blocks.push_back({"A", {0, 0, 0}, {Line({0, 0, 0}, {10, 0, 0}), Insert("B", {0, 3, 0})}});
    d.blocks.push_back({"B", {0, 0, 0}, {Line({0, 0, 0}, {10, 0, 0}), Insert("A", {0, 3, 0})}});
    d.entities.push_back(Insert("A", {0, 0, 0}));
    show(d, 5, 4, 20);
    const QImage image = shown();
    EXPECT_TRUE(Lit(image, view.toScreen(5, 0), 1));  // A
    EXPECT_TRUE(Lit(image, view.toScreen(5, 3), 1));  // B in A
    EXPECT_FALSE(Lit(image, view.toScreen(5, 6), 2)); // not A in B in A
}

TEST_F(DrawingViewTest, AnInsertDrawsItsVisibleAttributesAndSnapsToThem) {
    Drawing d;
    d.blocks.push_back({"GC", {0, 0, 0}, {}});
    Entity point = Insert("GC", {0, 0, 12.5});
    point.attributes = {Attribute("点名", "WWW", {2, 2, 12.5}),
                        Attribute("编码", "WWW", {2, -6, 12.5}, 1)}; // invisible
    d.entities.push_back(point);
    show(d, 5, -1, 20);
    const QImage image = shown();
    // A text of 2 units is 40 pixels high, on its baseline from its insertion.
    EXPECT_TRUE(Lit(image, view.toScreen(2, 2) + QPointF(30, -15), 15));
    EXPECT_FALSE(Lit(image, view.toScreen(2, -6) + QPointF(30, -15), 15));
    const auto snapped = view.snapAt(view.toScreen(2, 2) + QPointF(3, 3));
    ASSERT_TRUE(snapped.has_value());
    EXPECT_EQ(*snapped, (CadPoint{2, 2, 12.5}));
    EXPECT_FALSE(view.snapAt(view.toScreen(2, -6)).has_value());
}
