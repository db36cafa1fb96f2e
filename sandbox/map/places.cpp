/*
 * Finds places by text, type and distance, and describes a point by what lies around it. A search
 * filters the city's places in file order, then sorts the hits stably. The address lookup scans
 * places and road edges for the nearest of each kind and calls the same search for its list of
 * nearby places. Results hold indices and pointers into the city, so they must not outlive it.
 */
#include "sandbox/map/places.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sandbox::map {

namespace {

constexpr double kNeighbourhoodMetres = 300;
constexpr double kBuildingMetres = 50;
// Roads and nearby places are cut to these sizes after sorting, so the nearest ones remain.
constexpr std::size_t kMaxRoads = 5;
constexpr std::size_t kMaxNearbyPlaces = 20;

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Ranks a name match: 3 for equal, 2 for a prefix, 1 for inside. A place found only through its
// type gets 0 and sorts last.
int weightOf(const Place& place, const std::string& keywords) {
    if (keywords.empty()) return 0;
    if (place.name == keywords) return 3;
    if (place.name.starts_with(keywords)) return 2;
    if (contains(place.name, keywords)) return 1;
    return 0;
}

// Metres on a local plane around `origin`, good enough within a city.
struct Local {
    double x, y;
};
// A degree of longitude shrinks with the cosine of the latitude: about 96.4 km at 30 degrees,
// against 110.54 km for latitude.
Local project(const platform::Coordinate& origin, const platform::Coordinate& p) {
    constexpr double kRad = std::numbers::pi / 180;
    return {(p.longitude - origin.longitude) * 111320.0 * std::cos(origin.latitude * kRad),
            (p.latitude - origin.latitude) * 110540.0};
}

// The point of segment a–b nearest to `point`, and its distance.
std::pair<platform::Coordinate, double> nearestOnSegment(const platform::Coordinate& point,
                                                         const platform::Coordinate& a,
                                                         const platform::Coordinate& b) {
    const Local pa = project(point, a), pb = project(point, b);
    const double dx = pb.x - pa.x, dy = pb.y - pa.y;
    const double lengthSquared = dx * dx + dy * dy;
    // The point itself is the plane's origin. With pa (-3, 4) and pb (7, 4), t is 30 / 100 = 0.3
    // and the nearest point is (0, 4), 4 metres away. A segment of no length takes t = 0 to avoid
    // dividing by zero.
    double t = lengthSquared > 0 ? -(pa.x * dx + pa.y * dy) / lengthSquared : 0;
    // Keeps the result between the two ends when the perpendicular falls outside the segment.
    t = std::clamp(t, 0.0, 1.0);
    const platform::Coordinate at{a.latitude + (b.latitude - a.latitude) * t,
                                  a.longitude + (b.longitude - a.longitude) * t};
    return {at, std::hypot(pa.x + dx * t, pa.y + dy * t)};
}

// "文三路 88 号" → street and number.
std::optional<std::pair<std::string, std::string>> splitAddress(const std::string& address) {
    const auto space = address.find(' ');
    if (space == std::string::npos || !address.ends_with(" 号")) return std::nullopt;
    // The suffix is measured in bytes through size(), since the character takes more than one.
    const std::string number = address.substr(space + 1, address.size() - space - 1 - std::string(" 号").size());
    if (!allDigits(number)) return std::nullopt;
    return std::make_pair(address.substr(0, space), number + "号");
}

}  // namespace

bool matchesTypes(const Place& place, const std::vector<std::string_view>& types) {
    if (types.empty()) return true;
    for (std::string_view type : types) {
        // Codes match by level: "120000" takes all codes starting with "12", "120300" those
        // starting with "1203", and "120302" only itself. Other text is looked for inside the type
        // name.
        if (allDigits(type)) {
            if (place.typecode == type) return true;
            if (type.size() == 6 && type.ends_with("0000") && place.typecode.starts_with(type.substr(0, 2))) return true;
            if (type.size() == 6 && type.ends_with("00") && place.typecode.starts_with(type.substr(0, 4))) return true;
        } else if (contains(place.type, type)) {
            return true;
        }
    }
    return false;
}

std::vector<PlaceHit> searchPlaces(const CityMap& city, const PlaceQuery& query) {
    std::vector<PlaceHit> hits;
    const auto& places = city.places();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& place = places[i];
        if (!query.keywords.empty() && !contains(place.name, query.keywords) && !contains(place.type, query.keywords))
            continue;
        if (!matchesTypes(place, query.types)) continue;
        // Without a centre every distance is 0, so a radius would exclude nothing.
        const double distance = query.center ? platform::distanceBetween(*query.center, place.location) : 0;
        if (query.radius && distance > *query.radius) continue;
        hits.push_back({static_cast<int>(i), distance});
    }
    // Stable sorting keeps file order among equals. Sort 1 ranks by name match and uses distance
    // only to break ties.
    if (query.sort == 1) {
        std::stable_sort(hits.begin(), hits.end(), [&](const PlaceHit& a, const PlaceHit& b) {
            const int wa = weightOf(places[a.place], query.keywords), wb = weightOf(places[b.place], query.keywords);
            return wa != wb ? wa > wb : a.distance < b.distance;
        });
    } else if (query.center) {
        std::stable_sort(hits.begin(), hits.end(), [](const PlaceHit& a, const PlaceHit& b) { return a.distance < b.distance; });
    }
    return hits;
}

AddressAt addressAt(const CityMap& city, const platform::Coordinate& point, double radius) {
    AddressAt at;
    at.district = city.districtAt(point);
    // Outside every district nothing else is looked up, and the caller gets an empty result.
    if (!at.district) return at;
    const std::string& name = at.district->name;
    // A district named "西湖区" gives "西湖街道".
    at.township = (name.ends_with("区") ? name.substr(0, name.size() - std::string("区").size()) : name) + "街道";

    // Each value starts as the search limit and then becomes the best distance so far, so one
    // comparison serves both.
    double nearestCommunity = kNeighbourhoodMetres, nearestBuilding = kBuildingMetres, nearestNumber = radius;
    for (const Place& place : city.places()) {
        const double d = platform::distanceBetween(point, place.location);
        if (place.category == "community" && d <= nearestCommunity) {
            nearestCommunity = d;
            at.neighbourhood = &place;
        } else if (place.category != "community" && place.category != "bus_stop" && d <= nearestBuilding) {
            nearestBuilding = d;
            at.building = &place;
        }
        if (d <= nearestNumber) {
            // The distance is lowered only for an address that splits, so a nearer place without a
            // number cannot hide a numbered one.
            if (auto parts = splitAddress(place.address)) {
                nearestNumber = d;
                at.streetNumber = StreetNumber{parts->first, parts->second, place.location, d};
            }
        }
    }
    const RoadGraph& graph = city.graph();
    // Starting beyond the radius makes the filter below drop roads for which nothing nearer was
    // found.
    std::vector<NearRoad> roads(graph.roads().size(), NearRoad{0, radius + 1, {}});
    for (const RoadEdge& edge : graph.edges()) {
        // A stretch with an edge in each direction needs measuring only once.
        if (!edge.forward) continue;
        const auto [location, d] = nearestOnSegment(point, graph.position(edge.from), graph.position(edge.to));
        if (d < roads[edge.road].distance) roads[edge.road] = {edge.road, d, location};
    }
    for (const auto& road : roads)
        if (road.distance <= radius) at.roads.push_back(road);
    std::stable_sort(at.roads.begin(), at.roads.end(), [](const NearRoad& a, const NearRoad& b) { return a.distance < b.distance; });
    if (at.roads.size() > kMaxRoads) at.roads.resize(kMaxRoads);

    // With no keywords or types, only the radius filters.
    PlaceQuery nearby;
    nearby.center = point;
    nearby.radius = radius;
    at.places = searchPlaces(city, nearby);
    if (at.places.size() > kMaxNearbyPlaces) at.places.resize(kMaxNearbyPlaces);

    at.formatted = city.city().province + city.city().name + name;
    // A numbered address wins over the nearest road, and below, a neighbourhood over a building.
    if (at.streetNumber)
        at.formatted += at.streetNumber->street + at.streetNumber->number;
    else if (!at.roads.empty())
        at.formatted += graph.roads()[at.roads.front().road].name;
    if (at.neighbourhood)
        at.formatted += at.neighbourhood->name;
    else if (at.building)
        at.formatted += at.building->name;
    return at;
}

}  // namespace sandbox::map
