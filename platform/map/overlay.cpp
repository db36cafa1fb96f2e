/*
 * Builds the shapes drawn over the map and gives each a middle and a bounding rectangle. Runs of
 * points are filtered once, when set, and keep their bounds beside the points; a circle keeps its
 * centre and its radius in metres and works out its rectangle on each call.
 */
#include "platform/map/overlay.h"

#include <cmath>

namespace platform::map {

// Converted back from the plane, so a latitude beyond kMaxLatitude comes back clamped.
std::vector<Coordinate> MultiPoint::coordinates() const {
    std::vector<Coordinate> out;
    out.reserve(points_.size());
    for (const MapPoint& p : points_) out.push_back(coordinateForMapPoint(p));
    return out;
}

Coordinate MultiPoint::coordinate() const {
    if (points_.empty()) return {};
    return coordinateForMapPoint(bounds_.center());
}

void MultiPoint::setCoordinates(std::span<const Coordinate> coordinates) {
    std::vector<MapPoint> points;
    points.reserve(coordinates.size());
    for (const Coordinate& c : coordinates)
        if (auto p = mapPointForCoordinate(c)) points.push_back(*p);
    setPoints(std::move(points));
}

void MultiPoint::setPoints(std::vector<MapPoint> points) {
    // withPoints takes points that no projection has checked. A NaN or infinity would spoil the
    // bounds, so it goes before they are computed.
    std::erase_if(points, [](const MapPoint& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
    points_ = std::move(points);
    bounds_ = boundingRect(points_).value_or(MapRect{});
}

std::shared_ptr<Polyline> Polyline::withCoordinates(std::span<const Coordinate> coordinates) {
    auto line = std::make_shared<Polyline>();
    line->setCoordinates(coordinates);
    return line;
}

std::shared_ptr<Polyline> Polyline::withPoints(std::vector<MapPoint> points) {
    auto line = std::make_shared<Polyline>();
    line->setPoints(std::move(points));
    return line;
}

std::shared_ptr<Polygon> Polygon::withCoordinates(std::span<const Coordinate> coordinates) {
    auto shape = std::make_shared<Polygon>();
    shape->setCoordinates(coordinates);
    return shape;
}

std::shared_ptr<Circle> Circle::withCenter(const Coordinate& center, double radiusMeters) {
    if (!isUsable(center) || !std::isfinite(radiusMeters) || radiusMeters < 0) return nullptr;
    auto circle = std::make_shared<Circle>();
    circle->center_ = {center.latitude, normalizedLongitude(center.longitude)};
    circle->radius_ = radiusMeters;
    return circle;
}

// The radius is turned into map points at the centre's latitude: 100 m at 60 degrees is about 1340
// points, twice as many as at the equator. withCenter has already checked the centre, so the
// projection has a value to dereference.
MapRect Circle::boundingMapRect() const {
    const MapPoint c = *mapPointForCoordinate(center_);
    const double r = radius_ / metersPerMapPoint(center_.latitude);
    return {{c.x - r, c.y - r}, {2 * r, 2 * r}};
}

}  // namespace platform::map
