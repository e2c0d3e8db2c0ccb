/*
 * Shows a Drawing in a widget and lets the user pick points in it. render() paints the drawing
 * once into a cached image through Painter, which walks the entities and descends into block
 * inserts with composed transforms, skipping anything outside the view. The centre cx_, cy_ and
 * scale_ map drawing coordinates to pixels, and every change to them invalidates the cache. A
 * middle-button pan only shifts the cached image until the button is released. index_ holds the
 * drawing's points for snapping, so setDrawing, drawingChanged or entitiesAdded must follow any
 * change to the drawing.
 */
#include "cad/forms/drawingview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// Inserts nested deeper than this are not drawn.
constexpr int kMaxBlockDepth = 8;

// The ACI colours 1..9; others shown grey. 7 is white on the black model space.
QColor AciColor(int aci) {
    static const QColor base[] = {Qt::white,
                                  QColor(255, 0, 0),
                                  QColor(255, 255, 0),
                                  QColor(0, 255, 0),
                                  QColor(0, 255, 255),
                                  QColor(0, 0, 255),
                                  QColor(255, 0, 255),
                                  Qt::white,
                                  QColor(128, 128, 128),
                                  QColor(192, 192, 192)};
    // Colour 0 (by block) and by-layer colours are resolved by colorOf before this is called.
    if (aci >= 1 && aci <= 9) return base[aci];
    return QColor(160, 160, 160);
}

// Drawing -> screen for the entities of a block at an insertion.
struct Transform {
    // Example: a=0, b=1, c=-1, d=0 turns (1,0) into (0,1), a 90° turn.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0; // x' = a x + c y + e, y' = b x + d y + f
    CadPoint apply(const CadPoint& p) const {
        return {a * p.x + c * p.y + e, b * p.x + d * p.y + f, p.z};
    }
    Transform then(const Transform& o) const { // o after this
        // Example: this scales by 2 (a=d=2) and o moves by e=5. The result has a=2 and
        // e=1·0+0+5=5, so x maps to 2x+5.
        return {o.a * a + o.c * b, o.b * a + o.d * b,       o.a * c + o.c * d,
                o.b * c + o.d * d, o.a * e + o.c * f + o.e, o.b * e + o.d * f + o.f};
    }
    // The square root of |det| is the mean of the axis scales: scaleX 2 with scaleY 8 gives 4.
    // Radii and text heights use it, so non-uniform inserts still draw round circles.
    double scale() const { return std::sqrt(std::abs(a * d - b * c)); }
    double angle() const { return std::atan2(b, a); }
};

class Painter {
public:
    Painter(QPainter& p, const DrawingView& v, const Drawing& d, const QRectF& area)
        : p_(p), v_(v), d_(d), blocks_(d.blocks), area_(area.adjusted(-4, -4, 4, 4)) {}

    void entities(const std::vector<Entity>& list, const Transform& t, int depth, int blockColor) {
        for (const Entity& e : list)
            entity(e, t, depth, blockColor);
    }

private:
    QPointF at(const Transform& t, const CadPoint& p) const {
        const CadPoint w = t.apply(p);
        return v_.toScreen(w.x, w.y);
    }

    int colorOf(const Entity& e, int blockColor) const {
        // Colour 0 takes the enclosing insert's colour, which is 7 at the top level. By-layer
        // takes the layer's colour, or 7 when the layer is unknown.
        if (e.color == 0) return blockColor;
        if (e.color != kColorByLayer) return e.color;
        const Layer* l = d_.findLayer(e.layer);
        return l ? l->color : 7;
    }

    bool visible(const Entity& e) const {
        const Layer* l = d_.findLayer(e.layer);
        // An entity on an unknown layer is drawn.
        return !l || (!l->off && !l->frozen);
    }

    void polyline(const std::vector<QPointF>& pts, bool closed) {
        if (pts.size() < 2) return;
        double x0 = pts.front().x(), x1 = x0, y0 = pts.front().y(), y1 = y0;
        for (const QPointF& q : pts) {
            x0 = std::min(x0, q.x());
            x1 = std::max(x1, q.x());
            y0 = std::min(y0, q.y());
            y1 = std::max(y1, q.y());
        }
        // The whole polyline is skipped when its bounding box misses the area.
        if (x1 < area_.left() || x0 > area_.right() || y1 < area_.top() || y0 > area_.bottom())
            return;
        if (closed)
            p_.drawPolygon(pts.data(), static_cast<int>(pts.size()));
        else
            p_.drawPolyline(pts.data(), static_cast<int>(pts.size()));
    }

    void arcPoints(std::vector<QPointF>& out, const Transform& t, const CadPoint& c, double r,
                   double start, double sweep) const {
        const double pixels = r * t.scale() * v_.scale();
        // About one segment per 90 px·degrees of arc, clamped to 4..128. A 50 px circle gives 200,
        // clamped to 128; a 2 px quarter arc gives 2, raised to 4. n+1 points are pushed, both
        // ends included, and a negative sweep runs clockwise.
        const int n = std::clamp(static_cast<int>(pixels * std::abs(sweep) / 90.0), 4, 128);
        for (int i = 0; i <= n; ++i) {
            const double a = (start + sweep * i / n) * kDeg;
            out.push_back(at(t, {c.x + r * std::cos(a), c.y + r * std::sin(a), 0}));
        }
    }

    void vertices(std::vector<QPointF>& out, const Transform& t, const Entity& e) const {
        const std::size_t n = e.points.size();
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back(at(t, e.points[i]));
            const double bulge = i < e.bulges.size() ? e.bulges[i] : 0;
            // An open polyline's last bulge has no next vertex to reach, so it is ignored.
            if (bulge == 0 || (i + 1 == n && !e.closed)) continue;
            const auto arc = ArcOfBulge(e.points[i], e.points[(i + 1) % n], bulge);
            // When ArcOfBulge yields nothing, the segment stays straight.
            if (!arc) continue;
            arcPoints(out, t, arc->centre, arc->radius, arc->startAngle, arc->sweep);
            // The arc's last point equals the next vertex, which the loop pushes itself.
            out.pop_back();
        }
    }

    void entity(const Entity& e, const Transform& t, int depth, int blockColor) {
        // Every kind except hatch has at least one point past this check, so the points[0] reads
        // below are in range.
        if (!visible(e) || (e.points.empty() && e.kind != EntityKind::Hatch)) return;
        const int aci = colorOf(e, blockColor);
        const QColor color = AciColor(aci);
        // Width 0 is a cosmetic one-pixel pen at every scale.
        p_.setPen(QPen(color, 0));
        p_.setBrush(Qt::NoBrush);
        std::vector<QPointF> pts;
        switch (e.kind) {
        case EntityKind::Point: {
            const QPointF q = at(t, e.points[0]);
            if (area_.contains(q)) p_.drawRect(QRectF(q.x() - 0.5, q.y() - 0.5, 1, 1));
            break;
        }
        case EntityKind::Line:
            if (e.points.size() >= 2) polyline({at(t, e.points[0]), at(t, e.points[1])}, false);
            break;
        case EntityKind::LwPolyline:
        case EntityKind::Polyline:
            vertices(pts, t, e);
            polyline(pts, e.closed);
            break;
        case EntityKind::Circle:
        case EntityKind::Arc: {
            const double sweep =
                e.kind == EntityKind::Circle ? 360 : ArcSweep(e.startAngle, e.endAngle);
            const QPointF c = at(t, e.points[0]);
            const double r = e.radius * t.scale() * v_.scale();
            if (!area_.intersects(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r))) break;
            // Circles under 0.75 px across are drawn as a single pixel.
            if (r < 0.75) {
                p_.drawPoint(c);
                break;
            }
            arcPoints(pts, t, e.points[0], e.radius,
                      e.kind == EntityKind::Circle ? 0 : e.startAngle, sweep);
            polyline(pts, false);
            break;
        }
        case EntityKind::Text:
        case EntityKind::MText:
            text(e, ShownText(e), t, color);
            break;
        case EntityKind::Attribute:
            // An attribute with flag bit 1 set is not drawn.
            if (!(e.attributeFlags & 1)) text(e, ShownText(e), t, color);
            break;
        case EntityKind::AttributeDefinition:
            // In model space its tag; in an insert only a constant one shows,
            // with its value (the others come with the insert's attributes).
            if (depth == 0)
                text(e, ShownText(e), t, color);
            else if ((e.attributeFlags & 3) == 2)
                text(e, TextPlain(e.text), t, color);
            break;
        case EntityKind::Insert: {
            // Attributes use the insert's own transform, not the block's, and take the insert's
            // colour for colour 0.
            for (const Entity& a : e.attributes)
                entity(a, t, depth, aci);
            const Block* b = blocks_.find(e.block);
            // A block inside itself (directly or through others) is not
            // drawn again: once is what it shows.
            if (!b || depth >= kMaxBlockDepth ||
                std::find(open_.begin(), open_.end(), b) != open_.end())
                break;
            const double c = std::cos(e.rotation * kDeg), s = std::sin(e.rotation * kDeg);
            const CadPoint& ip = e.points[0];
            // Block coordinates: minus base, scaled, rotated, moved to the insertion.
            Transform local{c * e.scaleX,
                            s * e.scaleX,
                            -s * e.scaleY,
                            c * e.scaleY,
                            ip.x - (c * e.scaleX * b->base.x - s * e.scaleY * b->base.y),
                            ip.y - (s * e.scaleX * b->base.x + c * e.scaleY * b->base.y)};
            open_.push_back(b);
            // Block coordinates pass through local first and then through the enclosing transform.
            entities(b->entities, local.then(t), depth + 1, aci);
            open_.pop_back();
            break;
        }
        case EntityKind::Hatch: {
            QPainterPath path;
            for (const HatchLoop& loop : e.loops) {
                std::vector<QPointF> ring;
                for (const HatchEdge& edge : loop) {
                    if (edge.arc) {
                        double sweep = ArcSweep(edge.startAngle, edge.endAngle);
                        // A span of 360° or more is drawn as a full circle, whatever ArcSweep
                        // gives for it.
                        if (edge.endAngle - edge.startAngle >= 360) sweep = 360;
                        if (edge.ccw)
                            arcPoints(ring, t, edge.centre, edge.radius, edge.startAngle, sweep);
                        else
                            arcPoints(ring, t, edge.centre, edge.radius, -edge.startAngle, -sweep);
                    } else {
                        ring.push_back(at(t, edge.a));
                        ring.push_back(at(t, edge.b));
                    }
                }
                // Rings with fewer than three points enclose nothing and are skipped.
                if (ring.size() >= 3)
                    path.addPolygon(QPolygonF(QList<QPointF>(ring.begin(), ring.end())));
            }
            // Odd-even filling lets inner loops cut holes in outer ones.
            path.setFillRule(Qt::OddEvenFill);
            if (path.boundingRect().intersects(area_)) p_.fillPath(path, color);
            break;
        }
        }
    }

    void text(const Entity& e, std::string shown, const Transform& t, const QColor& color) {
        const double pixels = e.height * t.scale() * v_.scale();
        const QPointF q = at(t, e.points[0]);
        for (std::size_t tab; (tab = shown.find('\t')) != std::string::npos;)
            shown.replace(tab, 1, "    ");
        // The width is estimated at 0.8 of the height per UTF-8 byte. The culling square extends
        // width plus height on every side of the insertion point, so it covers any rotation.
        const double width = pixels * 0.8 * static_cast<double>(shown.size());
        if (!QRectF(q.x() - width - pixels, q.y() - width - pixels, 2 * (width + pixels),
                    2 * (width + pixels))
                 .intersects(area_))
            return;
        if (pixels < 3) {
            // Text under 3 px is not lettered. From 0.5 px up, a line at most 40 px long stands in
            // for it.
            if (pixels >= 0.5) p_.drawLine(q, q + QPointF(std::min(width * 0.5, 40.0), 0));
            return;
        }
        QFont font(QStringLiteral("WenQuanYi Zen Hei"));
        // The pixel size is kept between 1 and 2000.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(pixels, 2000.0)))));
        p_.save();
        p_.setFont(font);
        p_.setPen(color);
        p_.translate(q);
        // Screen y points down, so the counter-clockwise drawing angle is negated. The transform's
        // angle is added in degrees.
        p_.rotate(-(e.rotation + t.angle() / kDeg));
        const QStringList lines = QString::fromStdString(shown).split('\n');
        const double lineStep = pixels * 1.6;
        // MTEXT hangs below its insertion point (top-left attachment); TEXT sits on its baseline.
        double y = e.kind == EntityKind::MText ? pixels : 0;
        for (const QString& line : lines) {
            p_.drawText(QPointF(0, y), line);
            y += lineStep;
        }
        p_.restore();
    }

    QPainter& p_;
    const DrawingView& v_;
    const Drawing& d_;
    // A lookup of the drawing's blocks by name, built once for each render.
    BlockNames blocks_;
    std::vector<const Block*> open_; // the blocks being drawn, outermost first
    QRectF area_;
};

} // namespace

DrawingView::DrawingView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("View"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    // paintEvent fills the whole rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

// The drawing is not owned and must outlive its use here. Setting one zooms to its extents.
void DrawingView::setDrawing(const Drawing* drawing) {
    drawing_ = drawing;
    drawingChanged();
    zoomExtents();
}

void DrawingView::drawingChanged() {
    if (drawing_) index_.rebuild(*drawing_);
    invalidate();
}

void DrawingView::entitiesAdded(std::size_t first) {
    if (!drawing_) return;
    // A first index beyond what has been indexed or what exists means the index is out of step, so
    // it is fully rebuilt.
    if (first > index_.indexedEntities() || first > drawing_->entities.size()) {
        drawingChanged();
        return;
    }
    index_.addFrom(*drawing_, first);
    invalidate();
}

void DrawingView::invalidate() {
    cacheValid_ = false;
    update();
}

void DrawingView::setView(double cx, double cy, double scale) {
    // Non-finite values and non-positive scales are ignored. The scale is clamped to 1e-9..1e9.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(scale > 0) || !std::isfinite(scale)) return;
    cx_ = cx;
    cy_ = cy;
    scale_ = std::clamp(scale, 1e-9, 1e9);
    invalidate();
}

void DrawingView::zoomExtents() {
    const Extents ext = drawing_ ? drawing_->extents() : Extents();
    if (ext.empty) {
        setView(0, 0, 1);
        return;
    }
    const double w = ext.maxX - ext.minX;
    const double h = ext.maxY - ext.minY;
    double s = scale_;
    // A drawing with zero width and height keeps the current scale and is only recentred. Example:
    // an 800×600 widget showing 2000×500 gives min(0.4, 1.2)×0.9 = 0.36.
    if (w > 0 || h > 0)
        s = std::min(w > 0 ? width() / w : HUGE_VAL, h > 0 ? height() / h : HUGE_VAL) * 0.9;
    setView((ext.minX + ext.maxX) / 2, (ext.minY + ext.maxY) / 2, s);
}

double DrawingView::shownShare(const Extents& e) const {
    if (e.empty) return 1;
    // Screen y grows downwards, so the bottom-left pixel gives the low drawing corner.
    const CadPoint low = toDrawing(QPointF(0, height()));
    const CadPoint high = toDrawing(QPointF(width(), 0));
    const auto share = [](double from, double to, double shownFrom, double shownTo) {
        // A zero-width span counts as fully shown when it lies inside the view, otherwise not at
        // all.
        if (to <= from) return from >= shownFrom && from <= shownTo ? 1.0 : 0.0;
        return std::clamp((std::min(to, shownTo) - std::max(from, shownFrom)) / (to - from), 0.0,
                          1.0);
    };
    // The product of the shares on each axis. x 0..100 shown as 50..150 with y fully shown gives
    // 0.5.
    return share(e.minX, e.maxX, low.x, high.x) * share(e.minY, e.maxY, low.y, high.y);
}

QPointF DrawingView::toScreen(double x, double y) const {
    return {(x - cx_) * scale_ + width() / 2.0, height() / 2.0 - (y - cy_) * scale_};
}

CadPoint DrawingView::toDrawing(const QPointF& p) const {
    return {cx_ + (p.x() - width() / 2.0) / scale_, cy_ - (p.y() - height() / 2.0) / scale_, 0};
}

void DrawingView::startPicking(const std::optional<CadPoint>& base) {
    picking_ = true;
    base_ = base;
    update();
}

void DrawingView::stopPicking() {
    picking_ = false;
    base_.reset();
    marker_.reset();
    update();
}

std::optional<CadPoint> DrawingView::snapAt(const QPointF& screen) {
    if (!drawing_) return std::nullopt;
    const CadPoint w = toDrawing(screen);
    // The snap tolerance of kSnapPixels is converted to drawing units.
    return index_.nearest(w.x, w.y, kSnapPixels / scale_);
}

CadPoint DrawingView::pickAt(const QPointF& screen) {
    if (auto snapped = snapAt(screen)) return *snapped;
    return toDrawing(screen);
}

void DrawingView::render() {
    // The image is sized in device pixels so it stays sharp on high-density screens.
    cache_ = QImage(size() * devicePixelRatioF(), QImage::Format_RGB32);
    cache_.setDevicePixelRatio(devicePixelRatioF());
    cache_.fill(Qt::black);
    if (drawing_) {
        QPainter p(&cache_);
        p.setRenderHint(QPainter::Antialiasing, false);
        Painter painter(p, *this, *drawing_, QRectF(rect()));
        painter.entities(drawing_->entities, Transform(), 0, 7);
    }
    cacheValid_ = true;
}

void DrawingView::paintEvent(QPaintEvent*) {
    // While panning, the stale image is only shifted. The release invalidates it, so it is
    // rendered again at the new centre.
    if (!cacheValid_ && !panning_) render();
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(panning_ ? panOffset_ : QPointF(0, 0), cache_);
    // Without a cursor in the widget, no overlays are drawn.
    if (!cursor_) return;
    if (picking_ && base_) {
        p.setPen(QPen(QColor(255, 255, 255), 0, Qt::DashLine));
        // The rubber band runs from the base to the snap marker when there is one, otherwise to
        // the cursor.
        p.drawLine(toScreen(base_->x, base_->y),
                   marker_ ? toScreen(marker_->x, marker_->y) : *cursor_);
    }
    if (picking_ && marker_) {
        const QPointF m = toScreen(marker_->x, marker_->y);
        p.setPen(QPen(QColor(255, 220, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(m.x() - 6, m.y() - 6, 12, 12));
    }
}

void DrawingView::resizeEvent(QResizeEvent*) {
    invalidate();
}

void DrawingView::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    const QPointF at = event->position();
    const CadPoint before = toDrawing(at);
    // Each wheel notch of 120 units zooms by 1.25, so two notches give 1.5625.
    const double s = std::clamp(scale_ * std::pow(1.25, steps), 1e-9, 1e9);
    // Keep the drawing point under the cursor where it is.
    cx_ = before.x - (at.x() - width() / 2.0) / s;
    cy_ = before.y + (at.y() - height() / 2.0) / s;
    scale_ = s;
    invalidate();
    event->accept();
}

void DrawingView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (event->button() == Qt::MiddleButton) {
        panning_ = true;
        panStart_ = event->position();
        panOffset_ = {};
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() == Qt::LeftButton && picking_) emit pointPicked(pickAt(event->position()));
}

void DrawingView::mouseMoveEvent(QMouseEvent* event) {
    cursor_ = event->position();
    if (panning_) {
        panOffset_ = event->position() - panStart_;
        update();
        return;
    }
    // The snap marker exists only while picking, and cursorMoved reports the snapped point in
    // place of the raw one.
    marker_ = picking_ ? snapAt(event->position()) : std::nullopt;
    emit cursorMoved(marker_ ? *marker_ : toDrawing(event->position()));
    update();
}

void DrawingView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton || !panning_) return;
    panning_ = false;
    setCursor(Qt::CrossCursor);
    // The pixel offset becomes a drawing shift. The y sign flips because screen y points down.
    cx_ -= panOffset_.x() / scale_;
    cy_ += panOffset_.y() / scale_;
    panOffset_ = {};
    invalidate();
}

void DrawingView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) zoomExtents();
}

void DrawingView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        return;
    }
    if (event->key() == Qt::Key_Home) {
        zoomExtents();
        return;
    }
    // Printable keys are passed on as text, for example typed coordinates. Other keys go to
    // QWidget.
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        emit textTyped(event->text());
        return;
    }
    QWidget::keyPressEvent(event);
}

void DrawingView::leaveEvent(QEvent*) {
    // Clearing the cursor hides the overlays until the mouse comes back.
    cursor_.reset();
    marker_.reset();
    update();
}
