/*
 * Turns the JSON text of a city map into vectors of nodes, roads, areas, places and bus lines, and
 * holds one such map for the whole process. The small readers at the top return nothing for a
 * malformed value, and the loops in read() drop the element or point concerned. Order matters in
 * read(): nodes come before roads and bus lines, which refer to them by id, and places come before
 * bus lines, whose stops may name a place. shared() fills the process-wide pointer on first use
 * and setShared() replaces it.
 */
#include "platform/map/city_map.h"

#include <cmath>

#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "platform/store/atomic_file.h"
#include "platform/value/value.h"

namespace platform::map {

namespace {

constexpr std::string_view kResource = "map/city_map.json";

std::optional<Coordinate> coordinateOf(const Value& lat, const Value& lon) {
    // Booleans are refused by name, so a true or false in the file never passes for a coordinate.
    if (!lat.isNumber() || !lon.isNumber() || lat.isBoolean() || lon.isBoolean()) return std::nullopt;
    Coordinate c{lat.doubleValue(), lon.doubleValue()};
    if (!isUsable(c)) return std::nullopt;
    c.longitude = normalizedLongitude(c.longitude);
    return c;
}

// [lat, lon]
std::optional<Coordinate> pairOf(const Value& pair) {
    if (!pair.isArray() || pair.count() != 2) return std::nullopt;
    return coordinateOf(pair[0], pair[1]);
}

std::string textOf(const Value& v) { return v.isString() ? v.text() : std::string(); }

std::optional<RoadClass> roadClassOf(const std::string& text) {
    if (text == "primary") return RoadClass::Primary;
    if (text == "secondary") return RoadClass::Secondary;
    if (text == "tertiary") return RoadClass::Tertiary;
    if (text == "residential") return RoadClass::Residential;
    if (text == "footway") return RoadClass::Footway;
    return std::nullopt;
}

// The key for the kind is a parameter because districts keep it under "code", water and parks
// under "kind".
std::optional<CityArea> areaOf(const Value& item, const char* kindKey) {
    if (!item.isObject()) return std::nullopt;
    CityArea area;
    area.name = textOf(item["name"]);
    area.kind = textOf(item[kindKey]);
    for (const Value& pair : item["polygon"].items())
        if (auto c = pairOf(pair)) {
            area.outline.push_back(*c);
            // coordinateOf() has already checked the position with isUsable(), which is why the
            // projection is dereferenced untested. Both vectors grow together, so outline[i] and
            // points[i] are the same corner.
            area.points.push_back(*mapPointForCoordinate(*c));
        }
    // The count is taken after bad corners are dropped: five pairs with one malformed still make
    // an area of four, three with one malformed make none.
    if (area.points.size() < 3) return std::nullopt;
    area.bounds = *boundingRect(area.points);
    return area;
}

std::vector<CityArea> areasOf(const Value& list, const char* kindKey) {
    std::vector<CityArea> out;
    for (const Value& item : list.items())
        if (auto area = areaOf(item, kindKey)) out.push_back(std::move(*area));
    return out;
}

std::optional<long long> idOf(const Value& v) {
    if (!v.isNumber() || v.isBoolean()) return std::nullopt;
    const double d = v.doubleValue();
    // Up to 9e15 a double holds every whole number exactly and the cast cannot overflow. So 12.0
    // reads as 12, while 12.5 gives nothing.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return std::nullopt;
    return static_cast<long long>(d);
}

// Returned by reference so that shared() and setShared() assign to the same static pointer.
// Nothing here locks it.
std::shared_ptr<const CityMap>& sharedMap() {
    static std::shared_ptr<const CityMap> map;
    return map;
}

}  // namespace

std::optional<std::size_t> CityMap::nodeIndex(long long id) const {
    auto it = nodeIndex_.find(id);
    if (it == nodeIndex_.end()) return std::nullopt;
    return it->second;
}

std::optional<CityMap> CityMap::read(std::string_view json, std::string* error) {
    auto root = Value::parseJSON(json, error);
    if (!root) return std::nullopt;
    if (!root->isObject()) {
        if (error) *error = "the city map is not a JSON object";
        return std::nullopt;
    }
    CityMap map;
    const Value& city = (*root)["city"];
    map.name = textOf(city["name"]);
    map.code = textOf(city["code"]);
    map.center = pairOf(city["center"]);
    map.districts = areasOf((*root)["districts"], "code");

    for (const Value& item : (*root)["nodes"].items()) {
        auto id = idOf(item["id"]);
        auto c = coordinateOf(item["lat"], item["lon"]);
        // The first node with an id wins. Ids 7, 9, 7 give indices 0 and 1, and the third entry is
        // skipped.
        if (!id || !c || map.nodeIndex_.count(*id)) continue;
        map.nodeIndex_[*id] = map.nodes.size();
        map.nodes.push_back({*id, *c, *mapPointForCoordinate(*c), item["signal"].isBoolean() && item["signal"].boolValue()});
    }
    // Turns node ids into indices in the listed order, leaving out ids that are unreadable or
    // unknown. With nodes 7 and 9 at 0 and 1, the list 7, 50, 9 becomes 0, 1.
    auto nodeList = [&map](const Value& ids) {
        std::vector<std::size_t> out;
        for (const Value& v : ids.items())
            if (auto id = idOf(v))
                if (auto index = map.nodeIndex(*id)) out.push_back(*index);
        return out;
    };
    for (const Value& item : (*root)["roads"].items()) {
        auto roadClass = roadClassOf(textOf(item["class"]));
        auto id = idOf(item["id"]);
        if (!roadClass || !id) continue;
        CityRoad road{*id, textOf(item["name"]), *roadClass, item["oneway"].isBoolean() && item["oneway"].boolValue(),
                      nodeList(item["nodes"]), {}};
        // Counted after unknown ids are gone; it also ensures that the bounding rectangle below
        // has points to enclose.
        if (road.nodes.size() < 2) continue;
        std::vector<MapPoint> points;
        for (std::size_t i : road.nodes) points.push_back(map.nodes[i].point);
        road.bounds = *boundingRect(points);
        map.roads.push_back(std::move(road));
    }
    map.water = areasOf((*root)["water"], "kind");
    map.parks = areasOf((*root)["parks"], "kind");
    for (const Value& item : (*root)["places"].items()) {
        auto c = coordinateOf(item["lat"], item["lon"]);
        if (!c || textOf(item["name"]).empty()) continue;
        map.places.push_back({textOf(item["id"]), textOf(item["name"]), textOf(item["category"]),
                              textOf(item["typecode"]), *c, *mapPointForCoordinate(*c), textOf(item["address"]),
                              textOf(item["tel"]), textOf(item["district"])});
    }
    for (const Value& item : (*root)["bus_lines"].items()) {
        if (!item.isObject()) continue;
        CityBusLine line{textOf(item["name"]), {}, nodeList(item["nodes"])};
        for (const Value& stop : item["stops"].items()) {
            // A stop is either the id of a place already read or an object with its own position.
            // An id that matches no place adds no stop.
            if (stop.isString()) {
                for (const CityPlace& place : map.places)
                    if (place.id == stop.text()) line.stops.push_back({place.id, place.name, place.coordinate});
            } else if (auto c = coordinateOf(stop["lat"], stop["lon"])) {
                line.stops.push_back({{}, textOf(stop["name"]), *c});
            }
        }
        // Unlike a road, a line is kept even if no stop or node of it could be resolved.
        map.busLines.push_back(std::move(line));
    }
    return map;
}

std::shared_ptr<const CityMap> CityMap::shared() {
    auto& map = sharedMap();
    if (map) return map;
    // This text stays in place when the resource has no path or its file cannot be read; only
    // parsing can replace it.
    std::string error = "no such resource";
    std::optional<CityMap> read;
    if (auto path = Bundle::main().pathForResource(kResource))
        if (auto text = readFile(*path)) read = CityMap::read(*text, &error);
    if (!read) logError("the city map cannot be read: " + error);
    // A failed read stores an empty map, so callers get a non-null pointer and later calls neither
    // retry nor log again.
    map = std::make_shared<const CityMap>(read ? std::move(*read) : CityMap{});
    return map;
}

// Holders of the previous map keep it alive through their own pointers. After a null pointer is
// set, the next shared() call loads from the bundle again.
void CityMap::setShared(std::shared_ptr<const CityMap> map) { sharedMap() = std::move(map); }

}  // namespace platform::map
