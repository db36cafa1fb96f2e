#pragma once

#include <optional>
#include <span>

#include "platform/location/location.h"

namespace platform::map {

// The projected plane of every map: Web Mercator over a square world
// kWorldSize map points wide and tall, x growing east from the antimeridian,
// y growing south from the northern edge (latitude kMaxLatitude).
inline constexpr double kWorldSize = 268435456.0;  // 2^28
inline constexpr double kMaxLatitude = 85.0511287798;

struct MapPoint {
    double x = 0;
    double y = 0;
    bool operator==(const MapPoint&) const = default;
};

struct MapSize {
    double width = 0;
    double height = 0;
    bool operator==(const MapSize&) const = default;
};

// A rectangle of the plane. Rectangles never wrap around the antimeridian:
// one that holds points on both sides of it spans the world between them.
struct MapRect {
    MapPoint origin;
    MapSize size;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    MapPoint center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
    // Both sides 0 (a point, or the zero rectangle).
    bool isEmpty() const { return size.width <= 0 && size.height <= 0; }
    // Finite, with no negative side.
    bool isWellFormed() const;
    bool contains(const MapPoint& point) const;
    bool intersects(const MapRect& other) const;
    bool operator==(const MapRect&) const = default;
};

// Finite, with a latitude within ±90. Longitudes of any finite value are
// usable: they are taken round the world into [-180, 180).
bool isUsable(const Coordinate& coordinate);
// Into [-180, 180).
double normalizedLongitude(double longitude);

// The point of a usable coordinate (latitudes clamped at ±kMaxLatitude,
// longitudes normalised); nothing for any other.
std::optional<MapPoint> mapPointForCoordinate(const Coordinate& coordinate);
// x taken round the world, y clamped to the plane.
Coordinate coordinateForMapPoint(const MapPoint& point);

// The smallest rectangle holding both.
MapRect unionOf(const MapRect& a, const MapRect& b);
// The smallest rectangle around the points; nothing for none.
std::optional<MapRect> boundingRect(std::span<const MapPoint> points);

// Metres on the ground that one map point spans at the latitude.
double metersPerMapPoint(double latitude);

}  // namespace platform::map
