#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/ui/geometry.h"

namespace ui {

class View;

// A cubic timing curve through (0,0), two control points and (1,1).
struct TimingCurve {
    Float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    static TimingCurve controlPoints(Float x1, Float y1, Float x2, Float y2) { return {x1, y1, x2, y2}; }
    bool operator==(const TimingCurve&) const = default;
};

// One basic animation of a view's layer property: "position" (the view's
// centre, Points) or "opacity" (its alpha, numbers). As everywhere in the
// toolkit there are no frames in between: the animation only tells when it
// starts (after its begin delay) and when it stops (after its duration), and
// at the stop the property is left at what the view's model holds, which
// the start callback may set.
struct LayerAnimation {
    using Value = std::variant<Point, Float>;
    std::string keyPath;
    Value fromValue = Float{0};
    Value toValue = Float{0};
    double duration = 0.25;
    double beginDelay = 0;  // after the moment it is added
    TimingCurve timing;
    // Values the owner keeps with the animation ("which item").
    std::map<std::string, long long> values;
    std::function<void(const LayerAnimation&)> didStart;
    std::function<void(const LayerAnimation&, bool finished)> didStop;
};

// Adds animations to views under a key; an animation added under a key that
// already runs on the view replaces it (the earlier one stops unfinished).
// Main thread; times on the main loop's clock.
class LayerAnimator {
public:
    static void add(const std::shared_ptr<View>& view, LayerAnimation animation, const std::string& key);
    // The animation running on the view under the key, if any.
    static const LayerAnimation* animation(const View& view, const std::string& key);
    static void removeAll(View& view);
};

}  // namespace ui
