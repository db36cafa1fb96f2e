// The city map reader: whatever it keeps is well formed (positions on the
// globe with finite map points, roads through at least two known nodes,
// outlines of at least three points).
#include <cmath>

#include "platform/map/city_map.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool onGlobe(const platform::Coordinate& c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90 &&
           c.longitude >= -180 && c.longitude < 180;
}

bool onPlane(const platform::map::MapPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && p.y >= 0 && p.y <= platform::map::kWorldSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto map = platform::map::CityMap::read(fuzz::text(data, size));
    if (!map) return 0;
    for (const auto& node : map->nodes) FUZZ_CHECK(onGlobe(node.coordinate) && onPlane(node.point));
    for (const auto& road : map->roads) {
        FUZZ_CHECK(road.nodes.size() >= 2);
        for (std::size_t i : road.nodes) FUZZ_CHECK(i < map->nodes.size() && road.bounds.contains(map->nodes[i].point));
    }
    for (const auto* areas : {&map->water, &map->parks, &map->districts})
        for (const auto& area : *areas) {
            FUZZ_CHECK(area.points.size() >= 3 && area.points.size() == area.outline.size());
            for (const auto& c : area.outline) FUZZ_CHECK(onGlobe(c));
        }
    for (const auto& place : map->places) FUZZ_CHECK(onGlobe(place.coordinate) && onPlane(place.point));
    for (const auto& line : map->busLines)
        for (std::size_t i : line.nodes) FUZZ_CHECK(i < map->nodes.size());
    return 0;
}
