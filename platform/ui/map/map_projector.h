#pragma once

#include <cmath>
#include <span>

#include "platform/location/map_view_state.h"
#include "platform/map/map_geometry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/geometry.h"

namespace ui {

// Map points to a map view's points for one drawing: the state's centre,
// zoom and rotation taken once, so that thousands of points cost a few
// multiplications each.
class MapProjector {
public:
    explicit MapProjector(const platform::MapViewState& state);

    Point operator()(const platform::map::MapPoint& p) const {
        double dx = p.x - centre_.x;
        if (dx > kHalfWorld) dx -= platform::map::kWorldSize;
        if (dx < -kHalfWorld) dx += platform::map::kWorldSize;
        dx *= scale_;
        const double dy = (p.y - centre_.y) * scale_;
        return {halfWidth_ + dx * cos_ - dy * sin_, halfHeight_ + dx * sin_ + dy * cos_};
    }
    // View points per map point.
    double scale() const { return scale_; }
    // Degrees the map is turned clockwise.
    double rotation() const { return rotation_; }
    // A map rectangle that holds everything the view shows, whatever the
    // rotation (for culling).
    const platform::map::MapRect& cullRect() const { return cull_; }

    Path path(std::span<const platform::map::MapPoint> points, bool closed) const;

private:
    static constexpr double kHalfWorld = platform::map::kWorldSize / 2;
    platform::map::MapPoint centre_;
    double scale_ = 1;
    double rotation_ = 0;
    double cos_ = 1;
    double sin_ = 0;
    double halfWidth_ = 0;
    double halfHeight_ = 0;
    platform::map::MapRect cull_;
};

}  // namespace ui
