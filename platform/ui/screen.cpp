/*
 * Holds the size and scale of one process-wide screen behind a mutex; each call is consistent in
 * itself, but another thread may change values between two calls.
 */
#include "platform/ui/screen.h"

#include <cmath>

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const {
    std::lock_guard lock(mutex_);
    return bounds_;
}

Float Screen::scale() const {
    std::lock_guard lock(mutex_);
    return scale_;
}

Rect Screen::applicationFrame() const {
    // Uses the locking getter and takes no lock here, since the mutex is not recursive.
    const Rect b = bounds();
    return {0, kStatusBarHeight, b.size.width, std::max<Float>(0, b.size.height - kStatusBarHeight)};
}

void Screen::setBounds(const Rect& bounds) {
    const Float w = bounds.size.width;
    const Float h = bounds.size.height;
    // The negated form also refuses NaN, which fails every comparison.
    if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return;
    std::lock_guard lock(mutex_);
    bounds_ = Rect{0, 0, w, h};
}

void Screen::setScale(Float scale) {
    if (!(scale > 0 && std::isfinite(scale))) return;
    std::lock_guard lock(mutex_);
    scale_ = scale;
}

void Screen::reset() {
    std::lock_guard lock(mutex_);
    bounds_ = kDefaultBounds;
    scale_ = kDefaultScale;
}

}  // namespace ui
