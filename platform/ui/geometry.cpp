/*
 * Prints points, sizes, rectangles, insets and transforms as short one-line text and hands back
 * the stream, so calls can be chained.
 */
#include "platform/ui/geometry.h"

#include <ostream>

namespace ui {

std::ostream& operator<<(std::ostream& out, const Point& p) { return out << "(" << p.x << ", " << p.y << ")"; }

std::ostream& operator<<(std::ostream& out, const Size& s) { return out << "(" << s.width << " x " << s.height << ")"; }

// Prints the fields as stored, not standardised: a width of -5 shows as -5, although width() would
// give 5.
std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
}

std::ostream& operator<<(std::ostream& out, const EdgeInsets& e) {
    return out << "{top " << e.top << ", left " << e.left << ", bottom " << e.bottom << ", right " << e.right << "}";
}

std::ostream& operator<<(std::ostream& out, const AffineTransform& t) {
    return out << "[" << t.a << " " << t.b << " " << t.c << " " << t.d << " " << t.tx << " " << t.ty << "]";
}

}  // namespace ui
