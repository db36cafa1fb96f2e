/*
 * Builds paths from lines and cubic curves, and records drawing calls as a list of ops instead of
 * painting them. The figure methods of Path all end in moveTo, lineTo, curveTo and close, which
 * track the current point and the subpath's start. Canvas keeps a stack of states beside its op
 * list; saves and layers push a copy of the top state, and their ends pop it. Stack and list have
 * to change together, or the recorded ops would not balance. Fills and strokes copy what they need
 * from the top state, so later setter calls leave recorded ops alone.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

constexpr Float kPi = std::numbers::pi;
// Control-point distance of a quarter circle drawn as one cubic curve.
constexpr Float kQuarterKappa = 0.5522847498307936;

// Sine and cosine that are exact at multiples of a quarter turn, so arcs of
// rounded rectangles meet their straight sides without a rounding seam.
Float snapped(Float v) {
    // The computed cosine of a quarter turn is about 6e-17, not 0; values this close to -1, 0 or 1
    // are replaced by the exact number.
    for (Float exact : {-1.0, 0.0, 1.0})
        if (std::abs(v - exact) < 1e-12) return exact;
    return v;
}
Float cosOf(Float angle) { return snapped(std::cos(angle)); }
Float sinOf(Float angle) { return snapped(std::sin(angle)); }

bool finitePoint(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finiteRect(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

}  // namespace

// ---- Path ----

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::roundedRect(const Rect& r, Float cornerRadius) {
    Path p;
    p.addRoundedRect(r, cornerRadius);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

void Path::moveTo(Point p) {
    if (!finitePoint(p)) return;
    elements_.push_back({ElementType::MoveTo, {p, {}, {}}});
    current_ = subpathStart_ = p;
    hasCurrent_ = true;
}

void Path::lineTo(Point p) {
    if (!finitePoint(p)) return;
    if (!hasCurrent_) {
        moveTo(p);
        return;
    }
    elements_.push_back({ElementType::LineTo, {p, {}, {}}});
    current_ = p;
}

void Path::curveTo(Point control1, Point control2, Point end) {
    if (!finitePoint(control1) || !finitePoint(control2) || !finitePoint(end)) return;
    if (!hasCurrent_) moveTo(control1);
    elements_.push_back({ElementType::CurveTo, {control1, control2, end}});
    current_ = end;
}

void Path::quadCurveTo(Point control, Point end) {
    if (!finitePoint(control) || !finitePoint(end)) return;
    if (!hasCurrent_) moveTo(control);
    const Point start = current_;
    // Rewrites the quadratic curve as an equal cubic, each control point two thirds of the way
    // from an end to the single control. From (0, 0) by (3, 3) to (6, 0) this gives (2, 2) and (4,
    // 2).
    const Point c1{start.x + 2.0 / 3 * (control.x - start.x), start.y + 2.0 / 3 * (control.y - start.y)};
    const Point c2{end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y)};
    curveTo(c1, c2, end);
}

void Path::arc(Point center, Float radius, Float startAngle, Float endAngle, bool clockwise) {
    if (!finitePoint(center) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    radius = std::abs(radius);
    Float sweep = endAngle - startAngle;
    // The sign of the sweep carries the direction from here on: positive for clockwise, negative
    // otherwise. Clockwise from 0 to -pi/2 becomes 3pi/2, and counterclockwise from 0 to pi/2
    // becomes -3pi/2. A sweep beyond one turn in the asked direction is cut to one turn.
    if (clockwise) {
        if (sweep >= 2 * kPi)
            sweep = 2 * kPi;
        else
            while (sweep < 0) sweep += 2 * kPi;
    } else {
        if (sweep <= -2 * kPi)
            sweep = -2 * kPi;
        else
            while (sweep > 0) sweep -= 2 * kPi;
    }
    auto at = [&](Float angle) { return Point{center.x + radius * cosOf(angle), center.y + radius * sinOf(angle)}; };
    const Point start = at(startAngle);
    // The joining line is left out when the current point already lies on the start, so
    // addRoundedRect gets no tiny extra lines between its sides and corners.
    if (!hasCurrent_)
        moveTo(start);
    else if (std::abs(current_.x - start.x) > 1e-9 || std::abs(current_.y - start.y) > 1e-9)
        lineTo(start);
    // One curve spans at most a quarter turn, so 3pi/2 takes three. The 1e-9 stops a sweep that
    // rounding left just above a whole number of quarters from costing one more curve.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
    if (sweep == 0) return;
    const Float step = sweep / segments;
    // Distance of the control points along the tangents, as a fraction of the radius. A quarter
    // turn gives 4/3 * tan(pi/8), about 0.5523, the same as kQuarterKappa. A negative step makes k
    // negative, which turns the tangents round for counterclockwise arcs without a separate case.
    const Float k = 4.0 / 3 * std::tan(step / 4);
    Float a0 = startAngle;
    for (int i = 0; i < segments; ++i) {
        const Float a1 = a0 + step;
        const Point p0 = at(a0);
        const Point p3 = at(a1);
        const Point c1{p0.x - k * radius * sinOf(a0), p0.y + k * radius * cosOf(a0)};
        const Point c2{p3.x + k * radius * sinOf(a1), p3.y - k * radius * cosOf(a1)};
        curveTo(c1, c2, p3);
        a0 = a1;
    }
}

void Path::addRect(const Rect& rect) {
    if (!finiteRect(rect)) return;
    const Rect r = rect.standardized();
    // The corners run clockwise on the y-down screen, as in addRoundedRect and addEllipse. Under
    // the NonZero rule, figures nested this way therefore add up instead of cutting holes.
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& rect, Float cornerRadius) {
    if (!finiteRect(rect)) return;
    const Rect r = rect.standardized();
    // A 20 by 10 rectangle asked for radius 8 gets 5, so the arcs on a short side meet and do not
    // overlap. A non-finite radius counts as 0 and gives plain corners.
    const Float radius = std::min({std::isfinite(cornerRadius) ? cornerRadius : 0, r.width() / 2, r.height() / 2});
    if (radius <= 0) {
        addRect(r);
        return;
    }
    moveTo({r.minX() + radius, r.minY()});
    lineTo({r.maxX() - radius, r.minY()});
    arc({r.maxX() - radius, r.minY() + radius}, radius, -kPi / 2, 0, true);
    lineTo({r.maxX(), r.maxY() - radius});
    arc({r.maxX() - radius, r.maxY() - radius}, radius, 0, kPi / 2, true);
    lineTo({r.minX() + radius, r.maxY()});
    arc({r.minX() + radius, r.maxY() - radius}, radius, kPi / 2, kPi, true);
    lineTo({r.minX(), r.minY() + radius});
    arc({r.minX() + radius, r.minY() + radius}, radius, kPi, 3 * kPi / 2, true);
    close();
}

void Path::addEllipse(const Rect& rect) {
    if (!finiteRect(rect)) return;
    const Rect r = rect.standardized();
    const Float cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    const Float kx = rx * kQuarterKappa, ky = ry * kQuarterKappa;
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

void Path::close() {
    if (!hasCurrent_) return;
    elements_.push_back({ElementType::Close, {}});
    // The current point stays valid after closing, so a following lineTo goes on from the
    // subpath's start without a new MoveTo.
    current_ = subpathStart_;
}

Path Path::transformed(const AffineTransform& t) const {
    Path out = *this;
    for (Element& e : out.elements_)
        for (Point& p : e.points) p = t.apply(p);
    // The tracked points move too, so that elements added to the result continue from the mapped
    // position.
    out.current_ = t.apply(current_);
    out.subpathStart_ = t.apply(subpathStart_);
    return out;
}

Rect Path::bounds() const {
    bool any = false;
    Float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Element& e : elements_) {
        // Only the slots an element really uses may count; the spare ones would stretch the box to
        // points outside the figure.
        const int count = e.type == ElementType::CurveTo ? 3 : e.type == ElementType::Close ? 0 : 1;
        for (int i = 0; i < count; ++i) {
            const Point p = e.points[i];
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect::zero();
}

// ---- Canvas ----

Canvas::Canvas() { states_.emplace_back(); }

void Canvas::save() {
    State s = states_.back();
    // The copy must not inherit the layer mark. Otherwise restore would refuse to pop this save,
    // and endTransparencyLayer would take it for the layer's own state.
    s.layer = false;
    states_.push_back(std::move(s));
    ops_.push_back(SaveOp{});
}

void Canvas::restore() {
    // The bottom state has to stay, since states_.back() is read without a check. A layer's state
    // is left to endTransparencyLayer, so a surplus restore inside a layer cannot close it.
    if (states_.size() <= 1 || states_.back().layer) return;
    states_.pop_back();
    ops_.push_back(RestoreOp{});
}

void Canvas::translate(Float dx, Float dy) { concat(AffineTransform::makeTranslation(dx, dy)); }
void Canvas::scale(Float sx, Float sy) { concat(AffineTransform::makeScale(sx, sy)); }
void Canvas::rotate(Float angle) { concat(AffineTransform::makeRotation(angle)); }

void Canvas::concat(const AffineTransform& t) {
    if (t.isIdentity()) return;
    // The new transform acts on points before the earlier ones: after translate(10, 0), scale(2,
    // 2) takes x = 3 to 6 and then to 16.
    states_.back().transform = t.concat(states_.back().transform);
    ops_.push_back(ConcatOp{t});
}

void Canvas::clipToRect(const Rect& rect) {
    if (!finiteRect(rect)) return;
    // An empty rectangle is recorded, unlike in the fills, because clipping to nothing hides what
    // follows. Clips exist only as ops and have no counterpart in State.
    ops_.push_back(ClipRectOp{rect.standardized()});
}

void Canvas::clipToPath(const Path& path, FillRule rule) { ops_.push_back(ClipPathOp{path, rule}); }

void Canvas::beginTransparencyLayer(Float alpha) {
    State s = states_.back();
    s.layer = true;
    states_.push_back(std::move(s));
    ++openLayers_;
    // The layer op stands in for a SaveOp, as the state was pushed above. A non-finite alpha
    // becomes 0, since clamp would pass NaN through.
    ops_.push_back(BeginLayerOp{std::isfinite(alpha) ? std::clamp<Float>(alpha, 0, 1) : 0});
}

void Canvas::endTransparencyLayer() {
    if (openLayers_ == 0) return;
    // Saves left open inside the layer are closed first, each with its own RestoreOp. A non-zero
    // openLayers_ means a layer state is on the stack, so the loop stops before the bottom state.
    while (!states_.back().layer) {
        states_.pop_back();
        ops_.push_back(RestoreOp{});
    }
    states_.pop_back();
    --openLayers_;
    ops_.push_back(EndLayerOp{});
}

void Canvas::setFillColor(const Color& color) { states_.back().fill = color; }
void Canvas::setStrokeColor(const Color& color) { states_.back().stroke = color; }
void Canvas::setLineWidth(Float width) {
    if (std::isfinite(width) && width >= 0) states_.back().lineWidth = width;
}
void Canvas::setLineCap(LineCap cap) { states_.back().cap = cap; }
void Canvas::setLineJoin(LineJoin join) { states_.back().join = join; }
void Canvas::setLineDash(std::vector<Float> dashes) {
    // A pattern with a negative, non-finite or all-zero length would stop the
    // stroke from showing at all; such a pattern means solid.
    bool usable = !dashes.empty();
    Float total = 0;
    for (Float d : dashes) {
        if (!std::isfinite(d) || d < 0) usable = false;
        total += d;
    }
    if (!usable || total <= 0) dashes.clear();
    states_.back().dashes = std::move(dashes);
}

void Canvas::fillRect(const Rect& rect) { fillRect(rect, states_.back().fill); }

void Canvas::fillRect(const Rect& rect, const Color& color) {
    if (!finiteRect(rect) || rect.isEmpty() || color.isClear()) return;
    ops_.push_back(FillRectOp{rect.standardized(), color});
}

void Canvas::strokeRect(const Rect& rect) { strokePath(Path::rect(rect)); }

void Canvas::fillPath(const Path& path, FillRule rule) {
    if (path.empty() || states_.back().fill.isClear()) return;
    ops_.push_back(FillPathOp{path, states_.back().fill, rule});
}

void Canvas::strokePath(const Path& path) {
    const State& s = states_.back();
    if (path.empty() || s.stroke.isClear() || s.lineWidth <= 0) return;
    ops_.push_back(StrokePathOp{path, s.stroke, s.lineWidth, s.cap, s.join, s.dashes});
}

void Canvas::strokeBorder(const Rect& rect, Float width, const Color& color, Float cornerRadius) {
    if (!finiteRect(rect) || !std::isfinite(width) || width <= 0 || color.isClear() || rect.isEmpty()) return;
    const Rect r = rect.standardized();
    // A border wider than half the rectangle fills it.
    const Float w = std::min({width, r.width() / 2, r.height() / 2});
    // A stroke is centred on its path, so the path moves in by half the width to keep the border
    // inside. For 100 by 40 with width 4 the path is 96 by 36, and a corner radius of 10 becomes
    // 8, which leaves the outer edge at 10.
    const Rect inner = r.inset(w / 2, w / 2);
    const Float radius = std::max<Float>(0, (std::isfinite(cornerRadius) ? cornerRadius : 0) - w / 2);
    ops_.push_back(StrokePathOp{Path::roundedRect(inner, radius), color, w, LineCap::Butt, LineJoin::Miter, {}});
}

void Canvas::drawImage(const ImagePtr& image, const Rect& rect, Float alpha) {
    drawImage(image, rect, alpha, Color::clear());
}

void Canvas::drawImage(const ImagePtr& image, const Rect& rect, Float alpha, const Color& tint) {
    // Written as !(alpha > 0) so that NaN is refused too; alpha <= 0 would let it pass.
    if (!image || !finiteRect(rect) || rect.isEmpty() || !(alpha > 0)) return;
    ops_.push_back(DrawImageOp{image, rect.standardized(), std::min<Float>(alpha, 1), tint});
}

void Canvas::drawText(std::string_view text, const Rect& rect, const Font& font, const Color& color,
                      TextAlignment alignment, LineBreakMode mode, int numberOfLines) {
    drawText(AttributedString(std::string(text)), rect, font, color, alignment, mode, numberOfLines);
}

void Canvas::drawText(const AttributedString& text, const Rect& rect, const Font& defaultFont,
                      const Color& defaultColor, TextAlignment alignment, LineBreakMode mode, int numberOfLines) {
    if (text.empty() || !finiteRect(rect) || rect.isEmpty()) return;
    ops_.push_back(DrawTextOp{text, rect.standardized(), defaultFont, defaultColor, alignment, mode,
                              std::max(0, numberOfLines)});
}

void Canvas::append(const Canvas& other) {
    if (other.ops_.empty()) return;
    ops_.push_back(SaveOp{});
    ops_.insert(ops_.end(), other.ops_.begin(), other.ops_.end());
    // Closes whatever the other canvas left open, innermost first: a save inside a layer yields a
    // RestoreOp, then an EndLayerOp. Index 0 is the base state, which no op opened. As the added
    // ops balance, this canvas's own state stack needs no change.
    for (std::size_t i = other.states_.size(); i-- > 1;)
        ops_.push_back(other.states_[i].layer ? DrawOp{EndLayerOp{}} : DrawOp{RestoreOp{}});
    ops_.push_back(RestoreOp{});
}

void Canvas::clear() {
    // One default state must remain, because the setters and draws read the top of the stack
    // unchecked.
    states_.assign(1, State{});
    ops_.clear();
    openLayers_ = 0;
}

}  // namespace ui
