#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/location/location.h"
#include "platform/map/map_geometry.h"

namespace platform::map {

// Where an overlay is drawn among the base map's layers.
enum class OverlayLevel { AboveRoads = 0, AboveLabels = 1 };

// A shape drawn over the map; identity is the object. Every overlay knows a
// coordinate (its middle) and the map rectangle that holds it.
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual Coordinate coordinate() const = 0;
    virtual MapRect boundingMapRect() const = 0;
};

// A run of points. Coordinates that are not usable are left out when the
// shape is made, so what is drawn is what remains.
class MultiPoint : public Overlay {
public:
    const std::vector<MapPoint>& points() const { return points_; }
    std::vector<Coordinate> coordinates() const;
    // The middle of the bounding rectangle (the zero coordinate when empty).
    Coordinate coordinate() const override;
    // The zero rectangle when empty.
    MapRect boundingMapRect() const override { return bounds_; }

protected:
    void setCoordinates(std::span<const Coordinate> coordinates);
    void setPoints(std::vector<MapPoint> points);

private:
    std::vector<MapPoint> points_;
    MapRect bounds_;
};

class Polyline : public MultiPoint {
public:
    static std::shared_ptr<Polyline> withCoordinates(std::span<const Coordinate> coordinates);
    static std::shared_ptr<Polyline> withPoints(std::vector<MapPoint> points);
};

// A closed outline; the last point joins the first.
class Polygon : public MultiPoint {
public:
    static std::shared_ptr<Polygon> withCoordinates(std::span<const Coordinate> coordinates);
};

// A circle on the ground (the accuracy of a position, an area around a point).
class Circle : public Overlay {
public:
    // Nothing for a centre that is not usable or a radius that is negative
    // or not finite.
    static std::shared_ptr<Circle> withCenter(const Coordinate& center, double radiusMeters);

    Coordinate coordinate() const override { return center_; }
    double radius() const { return radius_; }
    MapRect boundingMapRect() const override;

private:
    Coordinate center_;
    double radius_ = 0;
};

}  // namespace platform::map
