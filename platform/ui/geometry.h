#pragma once

#include <algorithm>
#include <cmath>
#include <iosfwd>
#include <limits>
#include <optional>

namespace ui {

// Geometry of the UI layer, in points; y grows downwards from the top-left
// corner of the screen, as on the phone.
using Float = double;

// "As large as it gets": the bound that means "no limit" in sizes passed to
// text measurement and sizeThatFits.
inline constexpr Float kFloatMax = std::numeric_limits<Float>::max();

struct Point {
    Float x = 0;
    Float y = 0;

    constexpr Point() = default;
    constexpr Point(Float x_, Float y_) : x(x_), y(y_) {}
    static constexpr Point zero() { return {}; }

    constexpr Point offset(Float dx, Float dy) const { return {x + dx, y + dy}; }
    constexpr bool operator==(const Point&) const = default;
};

struct Size {
    Float width = 0;
    Float height = 0;

    constexpr Size() = default;
    constexpr Size(Float w, Float h) : width(w), height(h) {}
    static constexpr Size zero() { return {}; }

    constexpr bool operator==(const Size&) const = default;
};

// Space kept free on each side of a rectangle (positive insets shrink it).
struct EdgeInsets {
    Float top = 0;
    Float left = 0;
    Float bottom = 0;
    Float right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(Float t, Float l, Float b, Float r) : top(t), left(l), bottom(b), right(r) {}
    static constexpr EdgeInsets zero() { return {}; }

    constexpr Float horizontal() const { return left + right; }
    constexpr Float vertical() const { return top + bottom; }
    constexpr bool operator==(const EdgeInsets&) const = default;
};

// A displacement (text positions in bar items, shadow offsets given as one).
struct Offset {
    Float horizontal = 0;
    Float vertical = 0;

    constexpr Offset() = default;
    constexpr Offset(Float h, Float v) : horizontal(h), vertical(v) {}
    static constexpr Offset zero() { return {}; }

    constexpr bool operator==(const Offset&) const = default;
};

// A rectangle given by its origin and size. A negative width or height is
// allowed; minX/maxX etc. and every operation below work on the standardised
// rectangle (non-negative size), as the platform's geometry functions do.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(Float x, Float y, Float w, Float h) : origin(x, y), size(w, h) {}
    static constexpr Rect zero() { return {}; }

    // Same origin and size with the size made non-negative.
    constexpr Rect standardized() const {
        Rect r = *this;
        if (r.size.width < 0) {
            r.origin.x += r.size.width;
            r.size.width = -r.size.width;
        }
        if (r.size.height < 0) {
            r.origin.y += r.size.height;
            r.size.height = -r.size.height;
        }
        return r;
    }

    constexpr Float x() const { return origin.x; }
    constexpr Float y() const { return origin.y; }
    constexpr Float width() const { return size.width < 0 ? -size.width : size.width; }
    constexpr Float height() const { return size.height < 0 ? -size.height : size.height; }
    constexpr Float minX() const { return standardized().origin.x; }
    constexpr Float minY() const { return standardized().origin.y; }
    constexpr Float maxX() const { return minX() + width(); }
    constexpr Float maxY() const { return minY() + height(); }
    constexpr Float midX() const { return minX() + width() / 2; }
    constexpr Float midY() const { return minY() + height() / 2; }
    constexpr Point center() const { return {midX(), midY()}; }

    // True when the width or the height is zero.
    constexpr bool isEmpty() const { return size.width == 0 || size.height == 0; }

    constexpr Rect offset(Float dx, Float dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    // Shrinks by dx on the left and the right and dy on top and bottom
    // (negative values grow it). A result with a negative size is zero().
    constexpr Rect inset(Float dx, Float dy) const {
        Rect r = standardized();
        r.origin.x += dx;
        r.origin.y += dy;
        r.size.width -= 2 * dx;
        r.size.height -= 2 * dy;
        if (r.size.width < 0 || r.size.height < 0) return zero();
        return r;
    }
    // The rectangle left inside the insets; width and height may become
    // negative, as the platform's edge-insets function lets them.
    constexpr Rect inset(const EdgeInsets& e) const {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }

    // The point lies inside, counting the top and left edges but not the
    // bottom and right ones.
    constexpr bool contains(Point p) const {
        return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    constexpr bool contains(const Rect& r) const {
        return !isEmpty() && !r.isEmpty() && r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() &&
               r.maxY() <= maxY();
    }
    // Overlap with a positive area.
    constexpr bool intersects(const Rect& r) const {
        return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() &&
               r.minY() < maxY();
    }
    // The common part; nullopt when the two do not overlap (touching edges
    // give a zero-area rectangle).
    constexpr std::optional<Rect> intersection(const Rect& r) const {
        const Float x0 = std::max(minX(), r.minX());
        const Float y0 = std::max(minY(), r.minY());
        const Float x1 = std::min(maxX(), r.maxX());
        const Float y1 = std::min(maxY(), r.maxY());
        if (x1 < x0 || y1 < y0) return std::nullopt;
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }
    // The smallest rectangle holding both; an empty (zero-area) rectangle
    // at the origin is ignored, so unions can start from zero().
    constexpr Rect unions(const Rect& r) const {
        const bool selfNothing = isEmpty() && origin == Point{};
        const bool otherNothing = r.isEmpty() && r.origin == Point{};
        if (selfNothing) return r.standardized();
        if (otherNothing) return standardized();
        const Float x0 = std::min(minX(), r.minX());
        const Float y0 = std::min(minY(), r.minY());
        const Float x1 = std::max(maxX(), r.maxX());
        const Float y1 = std::max(maxY(), r.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The smallest rectangle with whole-number edges holding this one.
    Rect integral() const {
        const Float x0 = std::floor(minX());
        const Float y0 = std::floor(minY());
        return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
    }

    constexpr bool operator==(const Rect&) const = default;
};

// An affine map (x', y') = (a·x + c·y + tx, b·x + d·y + ty), the row-vector
// convention of the platform: concat(t1, t2) applies t1 first, then t2.
struct AffineTransform {
    Float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(Float a_, Float b_, Float c_, Float d_, Float tx_, Float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform makeScale(Float sx, Float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static constexpr AffineTransform makeTranslation(Float x, Float y) { return {1, 0, 0, 1, x, y}; }
    // Angle in radians; positive turns clockwise on the y-down screen.
    static AffineTransform makeRotation(Float angle) {
        const Float s = std::sin(angle);
        const Float co = std::cos(angle);
        return {co, s, -s, co, 0, 0};
    }

    constexpr bool isIdentity() const { return *this == identity(); }

    // This transform followed by `then`.
    constexpr AffineTransform concat(const AffineTransform& then) const {
        return {a * then.a + b * then.c,
                a * then.b + b * then.d,
                c * then.a + d * then.c,
                c * then.b + d * then.d,
                tx * then.a + ty * then.c + then.tx,
                tx * then.b + ty * then.d + then.ty};
    }
    // The platform's translate/scale/rotate of a transform: the new step is
    // applied before this transform.
    constexpr AffineTransform translated(Float x, Float y) const { return makeTranslation(x, y).concat(*this); }
    constexpr AffineTransform scaled(Float sx, Float sy) const { return makeScale(sx, sy).concat(*this); }
    AffineTransform rotated(Float angle) const { return makeRotation(angle).concat(*this); }

    constexpr Float determinant() const { return a * d - b * c; }
    // The inverse; nullopt for a singular transform.
    constexpr std::optional<AffineTransform> invert() const {
        const Float det = determinant();
        if (det == 0 || !(det == det)) return std::nullopt;
        const Float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return AffineTransform{ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
    }

    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Sizes are vectors: no translation.
    constexpr Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed corners.
    constexpr Rect apply(const Rect& r) const {
        const Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                            apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
        Float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    constexpr bool operator==(const AffineTransform&) const = default;
};

// For test messages and logs.
std::ostream& operator<<(std::ostream& out, const Point& p);
std::ostream& operator<<(std::ostream& out, const Size& s);
std::ostream& operator<<(std::ostream& out, const Rect& r);
std::ostream& operator<<(std::ostream& out, const EdgeInsets& e);
std::ostream& operator<<(std::ostream& out, const AffineTransform& t);

}  // namespace ui
