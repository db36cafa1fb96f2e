#pragma once

#include <string>
#include <vector>

#include "platform/map/city_map.h"
#include "platform/map/traffic_source.h"
#include "platform/ui/canvas.h"

namespace ui {

class MapProjector;

// The city's base map as a map view draws it, in layers: the ground, parks
// and water, roads by class (wider and more of them as the zoom grows), the
// traffic of each road's stretches (one lane of colour per direction), and
// labels (water, parks, road names, places) that never overlap.
class BaseMap {
public:
    BaseMap(const platform::map::CityMap& city, const MapProjector& projector, double zoom);

    void drawGround(Canvas& canvas, const Rect& area) const;
    void drawAreas(Canvas& canvas) const;
    void drawRoads(Canvas& canvas) const;
    void drawTraffic(Canvas& canvas, const platform::map::TrafficSource& traffic) const;
    void drawLabels(Canvas& canvas, const Rect& area) const;

    // The names a person would read on the map now: roads, water, parks.
    struct Names {
        std::vector<std::string> streets;
        std::vector<std::string> water;
        std::vector<std::string> parks;
    };
    Names visibleNames(const Rect& area) const;

    static bool showsRoad(platform::map::RoadClass roadClass, double zoom);
    // Points wide.
    static Float roadWidth(platform::map::RoadClass roadClass, double zoom);
    static Color trafficColor(platform::map::TrafficState state);

private:
    bool roadInSight(const platform::map::CityRoad& road) const;
    Path roadPath(const platform::map::CityRoad& road) const;

    const platform::map::CityMap& city_;
    const MapProjector& projector_;
    double zoom_;
};

}  // namespace ui
