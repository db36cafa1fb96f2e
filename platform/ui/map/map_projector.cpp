/*
 * Turns map points into view points by moving, scaling and rotating them about the view's centre,
 * with values computed once in the constructor.
 */
#include "platform/ui/map/map_projector.h"

#include <numbers>

namespace ui {

MapProjector::MapProjector(const platform::MapViewState& state)
    : centre_(*platform::map::mapPointForCoordinate(state.centerCoordinate())),
      scale_(1 / state.mapPointsPerPoint()),
      rotation_(state.rotationDegree()),
      cos_(std::cos(state.rotationDegree() * std::numbers::pi / 180)),
      sin_(std::sin(state.rotationDegree() * std::numbers::pi / 180)),
      halfWidth_(state.width() / 2),
      halfHeight_(state.height() / 2) {
    // The circle round the view holds it at every rotation.
    const double radius = std::hypot(halfWidth_, halfHeight_) / scale_;
    // For a view of 300 by 400 at scale 0.5 the radius is 250 / 0.5 = 500, so the square has sides
    // of 1000 map points.
    cull_ = {{centre_.x - radius, centre_.y - radius}, {2 * radius, 2 * radius}};
}

Path MapProjector::path(std::span<const platform::map::MapPoint> points, bool closed) const {
    Path out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            out.moveTo((*this)(points[i]));
        else
            out.lineTo((*this)(points[i]));
    }
    // Two points or fewer enclose nothing and stay open.
    if (closed && points.size() > 2) out.close();
    return out;
}

}  // namespace ui
