/*
 * Projects coordinates onto the flat world square and back, and does the rectangle arithmetic of
 * that plane. The forward path checks the coordinate, clamps the latitude and wraps the longitude
 * before projecting; the way back wraps and clamps too, so a point outside the plane still gives a
 * coordinate. The functions share no state.
 */
#include "platform/map/map_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::map {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEarthRadius = 6378137.0;  // metres, the projection's sphere

}  // namespace

bool MapRect::isWellFormed() const {
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(size.width) &&
           std::isfinite(size.height) && size.width >= 0 && size.height >= 0;
}

bool MapRect::contains(const MapPoint& p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }

bool MapRect::intersects(const MapRect& o) const {
    // Edges count, so rectangles that merely touch intersect.
    return o.minX() <= maxX() && o.maxX() >= minX() && o.minY() <= maxY() && o.maxY() >= minY();
}

bool isUsable(const Coordinate& c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90;
}

double normalizedLongitude(double longitude) {
    if (longitude >= -180 && longitude < 180) return longitude;
    // fmod keeps the sign of its input, so a negative remainder needs one more turn: 190 gives 10
    // and then -170, while -190 gives -10, 350 and then 170.
    double wrapped = std::fmod(longitude + 180, 360);
    if (wrapped < 0) wrapped += 360;
    return wrapped - 180;
}

std::optional<MapPoint> mapPointForCoordinate(const Coordinate& c) {
    if (!isUsable(c)) return std::nullopt;
    const double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude) * kPi / 180;
    const double x = (normalizedLongitude(c.longitude) + 180) / 360 * kWorldSize;
    const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / kPi) / 2 * kWorldSize;
    // Rounding at the clamped latitude could push y just past an edge, hence the second clamp.
    // Latitude 0, longitude 0 lands in the middle, 134217728 both ways.
    return MapPoint{x, std::clamp(y, 0.0, kWorldSize)};
}

Coordinate coordinateForMapPoint(const MapPoint& p) {
    // A non-finite x falls back to the western edge (longitude -180), a non-finite y to the
    // equator.
    const double x = std::isfinite(p.x) ? p.x : 0;
    const double y = std::clamp(std::isfinite(p.y) ? p.y : kWorldSize / 2, 0.0, kWorldSize);
    const double longitude = normalizedLongitude(x / kWorldSize * 360 - 180);
    const double latitude = std::atan(std::sinh(kPi * (1 - 2 * y / kWorldSize))) * 180 / kPi;
    return {latitude, longitude};
}

MapRect unionOf(const MapRect& a, const MapRect& b) {
    const double minX = std::min(a.minX(), b.minX());
    const double minY = std::min(a.minY(), b.minY());
    const double maxX = std::max(a.maxX(), b.maxX());
    const double maxY = std::max(a.maxY(), b.maxY());
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

std::optional<MapRect> boundingRect(std::span<const MapPoint> points) {
    if (points.empty()) return std::nullopt;
    // Starting from the first point rather than 0 keeps the plane's corner out of the result.
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const MapPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return MapRect{{minX, minY}, {maxX - minX, maxY - minY}};
}

// The span shrinks with the cosine of the latitude: about 0.149 m at the equator, 0.075 m at 60
// degrees. The clamp stops short of the poles, where the result would reach zero and could not be
// divided by.
double metersPerMapPoint(double latitude) {
    const double lat = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * kPi / 180;
    return 2 * kPi * kEarthRadius * std::cos(lat) / kWorldSize;
}

}  // namespace platform::map
