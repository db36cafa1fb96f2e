/*
 * Turns a JSON description of a city into a read-only map of districts, road graph, places and bus
 * lines, and answers questions about its districts and name. The shipped map is cached per
 * resource folder; a first request reads and parses the file and passes the tree on to be checked.
 * Nodes are read before roads, and nodes and places before bus lines, because the later parts
 * refer to the earlier by id. The first flaw refuses the whole map with a reason, so callers get a
 * complete map or null.
 */
#include "sandbox/map/city_map.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/log/log.h"
#include "platform/store/atomic_file.h"

namespace sandbox::map {

namespace {

// The array is latitude, then longitude, the order in which the nodes below fill a Coordinate.
std::optional<platform::Coordinate> pair(const platform::Value& value) {
    if (!value.isArray() || value.count() != 2 || !value[0].isNumber() || !value[1].isNumber()) return std::nullopt;
    const platform::Coordinate point{value[0].doubleValue(), value[1].doubleValue()};
    if (!point.isValid()) return std::nullopt;
    return point;
}

// One bad corner discards the whole polygon, since leaving it out would silently change the shape.
std::optional<std::vector<platform::Coordinate>> polygon(const platform::Value& value) {
    if (!value.isArray()) return std::nullopt;
    std::vector<platform::Coordinate> points;
    for (const auto& item : value.items()) {
        auto point = pair(item);
        if (!point) return std::nullopt;
        points.push_back(*point);
    }
    if (points.size() < 3) return std::nullopt;
    return points;
}

std::string text(const platform::Value& value) { return value.isString() ? value.text() : std::string(); }

// Lets a check store its reason and return null in one statement; why may be null when the caller
// does not want the reason.
std::shared_ptr<const CityMap> refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return nullptr;
}

}  // namespace

// Counts the edges crossed by a ray from the point towards greater longitudes; an odd count means
// inside. In a square from 0 to 2 both ways, the point (1, 1) has the side at longitude 2 ahead of
// it and the one at 0 behind, so one crossing: inside. At longitude 3 there is none.
bool pointInPolygon(const platform::Coordinate& point, const std::vector<platform::Coordinate>& polygon) {
    bool inside = false;
    // j trails i by one and starts at the last corner, so the closing edge is tested without
    // repeating the first corner. For an empty polygon the subtraction wraps round, but the body
    // never runs.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const auto& a = polygon[i];
        const auto& b = polygon[j];
        // An edge counts only if its ends lie on different sides of the point's latitude. That
        // rules out level edges, whose equal latitudes would make the division below one by zero.
        if ((a.latitude > point.latitude) != (b.latitude > point.latitude) &&
            point.longitude < (b.longitude - a.longitude) * (point.latitude - a.latitude) / (b.latitude - a.latitude) +
                                  a.longitude)
            inside = !inside;
    }
    return inside;
}

std::shared_ptr<const CityMap> CityMap::load(const std::string& path, std::string* why) {
    const auto bytes = platform::readFile(path);
    if (!bytes) return refuse(why, "cannot read " + path);
    const auto root = platform::Value::parseJSON(*bytes);
    if (!root) return refuse(why, path + " is not JSON");
    return fromValue(*root, why);
}

std::shared_ptr<const CityMap> CityMap::fromValue(const platform::Value& root, std::string* why) {
    auto map = std::make_shared<CityMap>();
    const auto& city = root["city"];
    const auto center = pair(city["center"]);
    if (!city.isObject() || !center) return refuse(why, "no city");
    map->city_ = {text(city["name"]), text(city["code"]), text(city["adcode"]), text(city["province"]),
                  text(city["pcode"]), *center};

    for (const auto& item : root["districts"].items()) {
        auto shape = polygon(item["polygon"]);
        if (!shape) return refuse(why, "a district without a polygon");
        map->districts_.push_back({text(item["name"]), text(item["code"]), std::move(*shape)});
    }

    std::unordered_map<long long, int> nodeIndex;
    for (const auto& item : root["nodes"].items()) {
        const platform::Coordinate point{item["lat"].doubleValue(), item["lon"].doubleValue()};
        if (!item["id"].isNumber() || !item["lat"].isNumber() || !item["lon"].isNumber() || !point.isValid())
            return refuse(why, "a node without an id or a position");
        // Translates the file's node ids into graph indexes. If an id occurs twice, later
        // references go to the last node bearing it.
        nodeIndex[item["id"].integerValue()] = map->graph_.addNode(point, item["signal"].boolValue());
    }
    for (const auto& item : root["roads"].items()) {
        const auto roadClass = roadClassNamed(text(item["class"]));
        if (!item["id"].isNumber() || !roadClass) return refuse(why, "a road without an id or a class");
        std::vector<int> nodes;
        for (const auto& id : item["nodes"].items()) {
            auto found = nodeIndex.find(id.integerValue());
            if (found == nodeIndex.end()) return refuse(why, "a road through an unknown node");
            nodes.push_back(found->second);
        }
        RoadInfo info{static_cast<int>(item["id"].integerValue()), text(item["name"]), *roadClass,
                      item["oneway"].boolValue()};
        if (!map->graph_.addRoad(std::move(info), nodes)) return refuse(why, "a road of fewer than two nodes");
    }

    std::unordered_map<std::string, int> placeIndex;
    for (const auto& item : root["places"].items()) {
        const platform::Coordinate point{item["lat"].doubleValue(), item["lon"].doubleValue()};
        if (!item["lat"].isNumber() || !item["lon"].isNumber() || !point.isValid() || text(item["id"]).empty())
            return refuse(why, "a place without an id or a position");
        // Taken before the push, so the size is the index the place is about to get: 0 for the
        // first.
        placeIndex[text(item["id"])] = static_cast<int>(map->places_.size());
        map->places_.push_back({text(item["id"]), text(item["name"]), text(item["category"]), text(item["type"]),
                                text(item["typecode"]), point, text(item["address"]), text(item["tel"]),
                                text(item["district"])});
    }
    for (const auto& item : root["bus_lines"].items()) {
        BusLine line{text(item["name"]), {}, {}};
        for (const auto& stop : item["stops"].items()) {
            auto found = placeIndex.find(text(stop));
            if (found == placeIndex.end()) return refuse(why, "a bus stop that is no place");
            line.stops.push_back(found->second);
        }
        for (const auto& id : item["nodes"].items()) {
            auto found = nodeIndex.find(id.integerValue());
            if (found == nodeIndex.end()) return refuse(why, "a bus line through an unknown node");
            line.nodes.push_back(found->second);
        }
        if (line.stops.size() < 2 || line.nodes.size() < 2) return refuse(why, "a bus line of fewer than two stops");
        map->busLines_.push_back(std::move(line));
    }
    return map;
}

std::shared_ptr<const CityMap> CityMap::shipped(const std::string& resourceDir) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const CityMap>> loaded;
    // Held during the load as well, so callers arriving together wait for one read and share its
    // map.
    std::lock_guard lock(mutex);
    auto& slot = loaded[resourceDir];
    if (!slot) {
        std::string why;
        slot = load((std::filesystem::path(resourceDir) / "map" / "city_map.json").string(), &why);
        // A failed load leaves the slot null, so the next call tries the file again.
        if (!slot) platform::logError("sandbox: the city map cannot be used: " + why);
    }
    return slot;
}

// Where districts overlap, the first in file order wins. The pointer leads into this map and is
// valid only while the map lives.
const District* CityMap::districtAt(const platform::Coordinate& point) const {
    for (const auto& district : districts_)
        if (pointInPolygon(point, district.polygon)) return &district;
    return nullptr;
}

const District* CityMap::districtByCode(const std::string& code) const {
    for (const auto& district : districts_)
        if (district.code == code) return &district;
    return nullptr;
}

bool CityMap::isCity(const std::string& text) const {
    // The empty text is excluded first, because a name or code absent from the file is stored as
    // an empty string and would match it.
    return !text.empty() && (text == city_.name || text == city_.code || text == city_.adcode);
}

}  // namespace sandbox::map
