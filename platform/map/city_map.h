#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/location/location.h"
#include "platform/map/map_geometry.h"

namespace platform::map {

enum class RoadClass { Primary, Secondary, Tertiary, Residential, Footway };

struct CityNode {
    long long id = 0;
    Coordinate coordinate;
    MapPoint point;
    bool signal = false;  // a traffic light
};

struct CityRoad {
    long long id = 0;
    std::string name;
    RoadClass roadClass = RoadClass::Residential;
    bool oneway = false;
    std::vector<std::size_t> nodes;  // indices into CityMap::nodes, in the road's order
    MapRect bounds;
};

// A named outline: a district, a lake or a river (its banks), a park.
struct CityArea {
    std::string name;
    std::string kind;  // "lake" or "river" for water; the division code for a district
    std::vector<Coordinate> outline;
    std::vector<MapPoint> points;
    MapRect bounds;
};

struct CityPlace {
    std::string id;
    std::string name;
    std::string category;
    std::string typecode;
    Coordinate coordinate;
    MapPoint point;
    std::string address;
    std::string tel;
    std::string district;
};

struct CityBusStop {
    std::string placeId;  // empty for a stop given by name and position
    std::string name;
    Coordinate coordinate;
};

struct CityBusLine {
    std::string name;
    std::vector<CityBusStop> stops;
    std::vector<std::size_t> nodes;
};

// The city's map data (resources/map/city_map.json): nodes, roads by class,
// water, parks, districts, places and bus lines, with every position also
// projected to map points. Reading keeps what is well formed and leaves out
// each element that is not (a position off the globe, a road through fewer
// than two known nodes, an outline of fewer than three points), so one bad
// entry loses nothing else.
class CityMap {
public:
    // Nothing, with the reason in `error`, for text that is not a JSON object.
    static std::optional<CityMap> read(std::string_view json, std::string* error = nullptr);

    // The bundle's map, read once; an empty map when the file is missing or
    // unreadable (logged). Main loop only.
    static std::shared_ptr<const CityMap> shared();
    // Replaces the shared map (tests; nothing restores the bundle's).
    static void setShared(std::shared_ptr<const CityMap> map);

    std::string name;
    std::string code;
    std::optional<Coordinate> center;
    std::vector<CityArea> districts;
    std::vector<CityNode> nodes;
    std::vector<CityRoad> roads;
    std::vector<CityArea> water;
    std::vector<CityArea> parks;
    std::vector<CityPlace> places;
    std::vector<CityBusLine> busLines;

    std::optional<std::size_t> nodeIndex(long long id) const;

private:
    std::unordered_map<long long, std::size_t> nodeIndex_;
};

}  // namespace platform::map
