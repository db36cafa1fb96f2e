/*
 * Draws map overlays as paths in view points. The shared draw asks the subclass for its shape, its
 * line colour and whether it is closed, then fills, strokes and, for open lines with the arrow
 * cap, adds a head. Shapes are projected anew on each draw, so a renderer holds no state of the
 * view.
 */
#include "platform/ui/map/overlay_renderer.h"

#include <cmath>

#include "platform/ui/map/map_projector.h"

namespace ui {

namespace {

LineJoin canvasJoin(OverlayLineJoin join) {
    switch (join) {
        case OverlayLineJoin::Miter: return LineJoin::Miter;
        case OverlayLineJoin::Round: return LineJoin::Round;
        case OverlayLineJoin::Bevel: break;
    }
    return LineJoin::Bevel;
}

LineCap canvasCap(OverlayLineCap cap) {
    switch (cap) {
        case OverlayLineCap::Square: return LineCap::Square;
        case OverlayLineCap::Round:
        case OverlayLineCap::Arrow: return LineCap::Round;
        case OverlayLineCap::Butt: break;
    }
    return LineCap::Butt;
}

// The last point of the path that differs from the one before it, with
// that one: the direction the line ends in.
bool lastStretch(const Path& path, Point& from, Point& to) {
    const auto& elements = path.elements();
    // Stops at 1 because each step also reads the element before; a path with fewer than two
    // elements gives false.
    for (std::size_t i = elements.size(); i-- > 1;) {
        const Point end = elements[i].points[0];
        const Point before = elements[i - 1].points[0];
        if (end != before) {
            from = before;
            to = end;
            return true;
        }
    }
    return false;
}

}  // namespace

void OverlayPathRenderer::draw(Canvas& canvas, const MapProjector& projector) const {
    const Path path = shape(projector);
    if (path.empty()) return;
    const bool faded = alpha() < 1;
    // The layer fades the overlay as a whole; otherwise the stroke would show darker where it
    // overlaps the fill or the arrowhead.
    if (faded) canvas.beginTransparencyLayer(alpha());
    canvas.save();
    if (closed()) {
        canvas.setFillColor(fillColor_);
        canvas.fillPath(path);
    }
    const Color colour = lineColor();
    if (lineWidth_ > 0) {
        canvas.setStrokeColor(colour);
        canvas.setLineWidth(lineWidth_);
        canvas.setLineJoin(canvasJoin(lineJoin_));
        canvas.setLineCap(canvasCap(lineCap_));
        canvas.setLineDash(dashes_);
        canvas.strokePath(path);
    }
    Point from, to;
    if (lineCap_ == OverlayLineCap::Arrow && !closed() && lastStretch(path, from, to)) {
        const double angle = std::atan2(to.y - from.y, to.x - from.x);
        const double size = std::max<double>(lineWidth_ * 1.6, 6);
        auto corner = [&](double turn, double length) {
            return Point{to.x + length * std::cos(angle + turn), to.y + length * std::sin(angle + turn)};
        };
        Path head;
        head.moveTo(corner(0, size));
        head.lineTo(corner(2.5, size));
        head.lineTo(corner(-2.5, size));
        head.close();
        canvas.setFillColor(colour);
        canvas.fillPath(head);
    }
    canvas.restore();
    if (faded) canvas.endTransparencyLayer();
}

// The base class is initialised first and copies the pointer before the member takes it by move.
// The other two constructors rely on the same order.
PolylineRenderer::PolylineRenderer(std::shared_ptr<platform::map::Polyline> polyline)
    : OverlayPathRenderer(polyline), polyline_(std::move(polyline)) {}

Color PolylineRenderer::lineColor() const {
    if (!strokeImage_ || strokeImage_->pixelWidth() == 0 || strokeImage_->pixelHeight() == 0) return strokeColor();
    return strokeImage_->pixelColor(strokeImage_->pixelWidth() / 2, strokeImage_->pixelHeight() / 2);
}

Path PolylineRenderer::shape(const MapProjector& projector) const {
    return polyline_ ? projector.path(polyline_->points(), false) : Path();
}

PolygonRenderer::PolygonRenderer(std::shared_ptr<platform::map::Polygon> polygon)
    : OverlayPathRenderer(polygon), polygon_(std::move(polygon)) {}

Path PolygonRenderer::shape(const MapProjector& projector) const {
    return polygon_ ? projector.path(polygon_->points(), true) : Path();
}

CircleRenderer::CircleRenderer(std::shared_ptr<platform::map::Circle> circle)
    : OverlayPathRenderer(circle), circle_(std::move(circle)) {}

Path CircleRenderer::shape(const MapProjector& projector) const {
    if (!circle_) return {};
    const Point c = projector(*platform::map::mapPointForCoordinate(circle_->coordinate()));
    // Metres become map points at the circle's latitude, then view points: 100 m at 0.5 m per map
    // point and scale 0.25 gives a radius of 50.
    const double r = circle_->radius() / platform::map::metersPerMapPoint(circle_->coordinate().latitude) * projector.scale();
    return Path::ellipse(Rect(c.x - r, c.y - r, 2 * r, 2 * r));
}

}  // namespace ui
