#pragma once

#include <mutex>

#include "platform/ui/geometry.h"

namespace ui {

// The device's screen: bounds in points and the pixels per point. Tests and
// the console may change them; the defaults are a 320 × 568 point screen at
// scale 2 with a 20-point status bar.
class Screen {
public:
    static constexpr Rect kDefaultBounds{0, 0, 320, 568};
    static constexpr Float kDefaultScale = 2;
    static constexpr Float kStatusBarHeight = 20;

    static Screen& main();

    Rect bounds() const;
    Float scale() const;
    Float statusBarHeight() const { return kStatusBarHeight; }
    // The bounds less the status bar at the top.
    Rect applicationFrame() const;

    // Only the size counts; the origin is always (0, 0). Sizes that are not
    // positive and finite are ignored.
    void setBounds(const Rect& bounds);
    // Ignored unless positive and finite.
    void setScale(Float scale);
    // Back to the defaults.
    void reset();

private:
    Screen() = default;
    mutable std::mutex mutex_;
    Rect bounds_ = kDefaultBounds;
    Float scale_ = kDefaultScale;
};

}  // namespace ui
