#pragma once
// The drawing on screen: black model space as CAD users know it, zoom with the
// wheel about the cursor, pan with the middle button (a double click of it
// or the Home key shows the whole drawing), and, while a point is asked for,
// a click picks a point, snapped to the nearest snap point within a few pixels
// (shown by a marker), with a rubber band from the base point.
#include "cad/drawing.h"
#include "cad/snapindex.h"

#include <QImage>
#include <QWidget>

#include <optional>

class DrawingView : public QWidget {
    Q_OBJECT
public:
    explicit DrawingView(QWidget* parent = nullptr);

    // The drawing shown; call drawingChanged() after changing it.
    void setDrawing(const Drawing* drawing);
    // Entities appended: repaint and index them. Anything else: start over.
    void entitiesAdded(std::size_t first);
    void drawingChanged();

    // Shows the drawing's extents; a drawing of one point alone is centred at
    // the present scale (a point has no size to zoom to).
    void zoomExtents();
    // How much of `e` (drawing units) the view shows, from 0 (nothing) to 1
    // (all of it): the shares of its width and of its height on screen
    // multiplied (a zero width or height counts as shown when it lies on screen).
    double shownShare(const Extents& e) const;
    // Scale in pixels per drawing unit and the drawing point at the centre.
    double scale() const { return scale_; }
    CadPoint centre() const { return {cx_, cy_, 0}; }
    void setView(double cx, double cy, double scale);

    QPointF toScreen(double x, double y) const;
    CadPoint toDrawing(const QPointF& p) const;

    // Picking: clicks become pointPicked; a rubber band runs from base.
    void startPicking(const std::optional<CadPoint>& base);
    void stopPicking();
    bool picking() const { return picking_; }

    // The snap point near a screen position (within kSnapPixels), if any.
    std::optional<CadPoint> snapAt(const QPointF& screen);
    // The point a click at a screen position gives: the snap point or the
    // cursor's drawing position (z 0).
    CadPoint pickAt(const QPointF& screen);
    std::optional<CadPoint> snapMarker() const { return marker_; }

    static constexpr double kSnapPixels = 8;

signals:
    void pointPicked(CadPoint point);
    void cursorMoved(CadPoint point);
    void escapePressed();
    // Typed text meant for the command line.
    void textTyped(QString text);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void render();
    void invalidate();

    const Drawing* drawing_ = nullptr;
    SnapIndex index_;
    QImage cache_;
    bool cacheValid_ = false;
    double cx_ = 0, cy_ = 0, scale_ = 1;
    bool panning_ = false;
    QPointF panStart_;
    QPointF panOffset_;
    bool picking_ = false;
    std::optional<CadPoint> base_;
    std::optional<CadPoint> marker_;
    std::optional<QPointF> cursor_;
};
