// The map service: reverse geocoding, place search by keyword and around a
// point, and driving, walking and bus routes over the city of
// resources/map/city_map.json, with the traffic of the hour. Every reply is
// JSON with "status" ("1" answered, "0" refused with "info"); every request
// carries a key the deployment knows. Coordinates travel as "lon,lat".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/store/atomic_file.h"
#include "sandbox/core/context.h"
#include "sandbox/core/installer.h"
#include "sandbox/map/city_map.h"
#include "sandbox/map/map_params.h"
#include "sandbox/map/places.h"
#include "sandbox/map/route_planner.h"
#include "sandbox/map/traffic.h"
#include "sandbox/map/transit.h"

namespace sandbox::map {

namespace {

// The pinned traffic minute, or none when the traffic follows the clock.
std::optional<int> pinnedMinute(const Context& context) {
    // Any negative value means unpinned, so minute 0 still counts as a pin.
    const int minute = context.trafficMinute.load();
    return minute >= 0 ? std::optional<int>(minute) : std::nullopt;
}

using platform::Value;

// The deployment's map keys (settings of the application) are the ones the
// service takes.
constexpr const char* kKeySettings[] = {"frameworkMapKey", "appMapKey"};
// Upper limit in metres for the around search only; reverse geocoding has its own limit of 3000.
constexpr long long kMaxRadius = 5000;
// Handed to readLocationList as its limit, so a 17th waypoint refuses the request instead of being
// cut off.
constexpr std::size_t kMaxWaypoints = 16;
// Limit in degrees, applied to the width and the height of the traffic rectangle separately.
constexpr double kMaxRectDegrees = 0.2;

Reply refused(std::string_view info, std::string_view code) {
    return Reply::json(Value::object({{"status", "0"}, {"info", info}, {"infocode", code}}));
}
// Every parameter refusal shares one infocode, so the name in the info text is what tells a client
// which value was refused.
Reply badParameter(std::string_view name) { return refused("INVALID_PARAMS: " + std::string(name), "20000"); }

// Builds a fresh value on each call, because the handlers go on to add their own fields to it with
// set.
Value answered() { return Value::object({{"status", "1"}, {"info", "OK"}, {"infocode", "10000"}}); }

// Writes six fixed decimals, so 120.1 becomes "120.100000". The buffer is ample for degrees:
// "-180.000000" takes 11 characters.
std::string degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}
// Longitude comes first, the order readLocation expects, so a client can send a returned location
// back as a parameter.
std::string location(const platform::Coordinate& point) { return degrees(point.longitude) + "," + degrees(point.latitude); }
// Rounds to the nearest whole number with halves away from zero: 12.5 becomes "13".
std::string whole(double value) { return std::to_string(static_cast<long long>(std::lround(value))); }
std::string polyline(const std::vector<platform::Coordinate>& points) {
    std::string text;
    // The separator goes before every point but the first, giving the same "lon,lat;lon,lat" form
    // that readLocationList reads. An empty line gives an empty text.
    for (const auto& p : points) text += (text.empty() ? "" : ";") + location(p);
    return text;
}

// Reads the settings file again on every request, so a changed key applies without a restart. An
// empty key is refused before the file is touched, and a file that cannot be read or parsed
// refuses every key.
bool keyAccepted(const Request& request, const Context& context) {
    const std::string key = request.text("key");
    if (key.empty()) return false;
    const auto bytes = platform::readFile(context.resourceDir + "/settings.json");
    const auto settings = bytes ? Value::parseJSON(*bytes) : std::nullopt;
    if (!settings) return false;
    // One matching setting is enough; a setting that is absent or not a string is passed over.
    for (const char* name : kKeySettings)
        if ((*settings)[name].isString() && (*settings)[name].text() == key) return true;
    return false;
}

// The common steps of every operation: the key, then the city.
template <typename Handler>
sandbox::Handler operation(Handler handler) {
    // The handler is captured by value because the returned function outlives this call.
    return [handler](const Request& request, Context& context) -> Reply {
        if (!keyAccepted(request, context)) return refused("INVALID_USER_KEY", "10001");
        // This shared pointer keeps the city alive until the handler returns, so handlers may
        // freely use references and pointers into it, but must not store them for later.
        auto city = CityMap::shipped(context.resourceDir);
        if (!city) return refused("SERVICE_NOT_AVAILABLE", "10002");
        return handler(request, context, *city);
    };
}

// Turns a search hit into the client's form. The hit carries an index into city.places(), so it
// must come from a search over this same city. Without a distance the field stays present as an
// empty text.
Value placeValue(const CityMap& city, const PlaceHit& hit, bool withDistance) {
    const Place& place = city.places()[hit.place];
    // Null when no district has the place's code. The name and postcode are then blank, while
    // adcode still passes on the place's own code.
    const District* district = city.districtByCode(place.district);
    // The postcode is "31" followed by the third to sixth characters of the division code:
    // "380702" gives "310702".
    Value item = Value::object({
        {"id", place.id},
        {"name", place.name},
        {"type", place.type},
        {"typecode", place.typecode},
        {"location", location(place.location)},
        {"address", place.address},
        {"tel", place.tel},
        {"distance", withDistance ? whole(hit.distance) : std::string()},
        {"postcode", district ? "31" + district->code.substr(2, 4) : std::string()},
        {"pname", city.city().province},
        {"pcode", city.city().provinceCode},
        {"cityname", city.city().name},
        {"citycode", city.city().code},
        {"adname", district ? district->name : std::string()},
        {"adcode", place.district},
    });
    return item;
}

// Cuts one page out of the full hit list, which must already be sorted. The count is that of all
// hits, not of the page, so a client can work out how many pages there are.
Value pageOf(const CityMap& city, const std::vector<PlaceHit>& hits, long long page, long long size, bool withDistance) {
    Value reply = answered();
    reply.set("count", std::to_string(hits.size()));
    Value pois = Value::array();
    // Pages count from one: page 2 of size 20 starts at index 20 and ends at 39. A page past the
    // end starts beyond the list, so the loop does not run and pois is empty. The subtraction
    // relies on paging() having refused pages below 1.
    const auto first = static_cast<std::size_t>((page - 1) * size);
    for (std::size_t i = first; i < hits.size() && i < first + static_cast<std::size_t>(size); ++i)
        pois.push(placeValue(city, hits[i], withDistance));
    reply.set("pois", pois);
    return reply;
}

// Describes a point by its district, nearest address, neighbourhood and building. Nearly all the
// work is done in addressAt; this handler checks the input and lays out the reply.
Reply reverseGeocode(const Request& request, Context&, const CityMap& city) {
    const auto point = readLocation(request.text("location"));
    if (!point) return badParameter("location");
    // An empty radius means 1000 metres; 0 is allowed here, unlike in the around search.
    const auto radius = readInteger(request.text("radius"), 0, 3000, 1000);
    if (!radius) return badParameter("radius");
    const bool extended = request.text("extensions") == "all";
    const AddressAt at = addressAt(city, *point, static_cast<double>(*radius));

    Value component = Value::object();
    // A point outside every district is still answered with status "1", only with these fields
    // blank. The district pointer must be tested before each use for that reason.
    const bool known = at.district != nullptr;
    component.set("province", known ? city.city().province : "");
    component.set("pcode", known ? city.city().provinceCode : "");
    component.set("city", known ? city.city().name : "");
    component.set("citycode", known ? city.city().code : "");
    component.set("district", known ? at.district->name : "");
    component.set("adcode", known ? at.district->code : "");
    component.set("township", at.township);
    component.set("neighborhood", Value::object({{"name", at.neighbourhood ? at.neighbourhood->name : ""},
                                                 {"type", at.neighbourhood ? at.neighbourhood->type : ""}}));
    component.set("building", Value::object({{"name", at.building ? at.building->name : ""},
                                             {"type", at.building ? at.building->type : ""}}));
    // Stands in when no numbered address lies within the radius, so streetNumber has the same four
    // keys either way.
    Value number = Value::object({{"street", ""}, {"number", ""}, {"location", ""}, {"distance", ""}});
    if (at.streetNumber) {
        number = Value::object({{"street", at.streetNumber->street},
                                {"number", at.streetNumber->number},
                                {"location", location(at.streetNumber->location)},
                                {"distance", whole(at.streetNumber->distance)}});
    }
    component.set("streetNumber", number);

    Value regeocode = Value::object({{"formatted_address", at.formatted}, {"addressComponent", component}});
    // The lists of roads and places go out only for extensions=all; any other value gives the
    // short reply without these keys.
    if (extended) {
        Value roads = Value::array();
        // road.road is the road's index in the graph, used for the name, while roadId turns it
        // into the id from the file, which gets the "R" prefix.
        for (const auto& road : at.roads)
            roads.push(Value::object({{"id", "R" + std::to_string(city.roadId(road.road))},
                                      {"name", city.graph().roads()[road.road].name},
                                      {"distance", whole(road.distance)},
                                      {"location", location(road.location)}}));
        regeocode.set("roads", roads);
        Value pois = Value::array();
        // These hits were measured from the requested point, so their distances are meaningful and
        // are shown.
        for (const auto& hit : at.places) pois.push(placeValue(city, hit, true));
        regeocode.set("pois", pois);
    }
    Value reply = answered();
    reply.set("regeocode", regeocode);
    return Reply::json(reply);
}

// A checked page request: both values are within range once paging() has returned one.
struct Paging {
    // Counted from one.
    long long page = 1;
    // Places per page; the query parameter for it is called "offset", though it skips nothing.
    long long size = 20;
};
// Accepts pages 1 to 100 and sizes 1 to 50. If either value is refused, both are, and callers
// report it under the name "page".
std::optional<Paging> paging(const Request& request) {
    const auto page = readInteger(request.text("page"), 1, 100, 1);
    const auto size = readInteger(request.text("offset"), 1, 50, 20);
    if (!page || !size) return std::nullopt;
    return Paging{*page, *size};
}

// Searches the whole city by name or type. All parameters are checked before the city name is
// looked at, so a bad value is refused even when the search would find nothing.
Reply keywordSearch(const Request& request, Context&, const CityMap& city) {
    const auto pages = paging(request);
    if (!pages) return badParameter("page");
    const auto sort = readInteger(request.text("sortrule"), 0, 1, 0);
    if (!sort) return badParameter("sortrule");
    // Optional here: it adds distances and an order by distance, but shuts no place out because no
    // radius is set.
    std::optional<platform::Coordinate> center;
    if (!request.text("location").empty()) {
        center = readLocation(request.text("location"));
        if (!center) return badParameter("location");
    }
    PlaceQuery query;
    query.keywords = request.text("keywords");
    // At least one of keywords and types must be given.
    if (query.keywords.empty() && request.text("types").empty()) return badParameter("keywords");
    // Needs its own variable: query.types holds views into this string, so it must live until
    // searchPlaces is done.
    const std::string types = request.text("types");
    query.types = readTypes(types);
    query.center = center;
    query.sort = static_cast<int>(*sort);
    // A city that is not this one has no such places; no city is this one.
    const std::string cityName = request.text("city");
    std::vector<PlaceHit> hits;
    // For another city the hits stay empty and the reply is a normal one with count "0", not a
    // refusal.
    if (cityName.empty() || city.isCity(cityName)) hits = searchPlaces(city, query);
    return Reply::json(pageOf(city, hits, pages->page, pages->size, center.has_value()));
}

// Searches within a radius of a required point. Keywords and types may both be empty, in which
// case every place inside the radius is a hit.
Reply aroundSearch(const Request& request, Context&, const CityMap& city) {
    const auto center = readLocation(request.text("location"));
    if (!center) return badParameter("location");
    const auto radius = readInteger(request.text("radius"), 1, kMaxRadius, 3000);
    if (!radius) return badParameter("radius");
    const auto pages = paging(request);
    if (!pages) return badParameter("page");
    const auto sort = readInteger(request.text("sortrule"), 0, 1, 0);
    if (!sort) return badParameter("sortrule");
    PlaceQuery query;
    query.keywords = request.text("keywords");
    // Kept as a named string because the views in query.types point into it during the search.
    const std::string types = request.text("types");
    query.types = readTypes(types);
    query.center = center;
    query.radius = static_cast<double>(*radius);
    query.sort = static_cast<int>(*sort);
    return Reply::json(pageOf(city, searchPlaces(city, query), pages->page, pages->size, true));
}

// Shared by driving and walking steps. Without traffic the tmcs key is left out altogether, rather
// than sent as an empty list.
Value stepValue(const RouteStep& step, bool withTraffic) {
    Value item = Value::object({{"instruction", step.instruction},
                                {"road", step.road},
                                {"orientation", step.orientation},
                                {"action", step.action},
                                {"distance", whole(step.distance)},
                                {"duration", whole(step.seconds)},
                                {"polyline", polyline(step.polyline)}});
    if (withTraffic) {
        Value tmcs = Value::array();
        // The stretches keep the planner's order; state goes out as a number in text form.
        for (const auto& stretch : step.traffic)
            tmcs.push(Value::object({{"distance", whole(stretch.distance)}, {"status", std::to_string(stretch.state)}}));
        item.set("tmcs", tmcs);
    }
    return item;
}

// The strategy name is only a label passed through; it has no effect on the path, which is already
// planned.
Value pathValue(const RoutePath& path, bool withTraffic, const char* strategyName) {
    Value steps = Value::array();
    for (const auto& step : path.steps) steps.push(stepValue(step, withTraffic));
    return Value::object({{"distance", whole(path.distance)},
                          {"duration", whole(path.seconds)},
                          {"strategy", strategyName},
                          {"traffic_lights", std::to_string(path.lights)},
                          {"steps", steps}});
}

// The two checked ends of a route, as the client gave them.
struct Ends {
    platform::Coordinate origin;
    platform::Coordinate destination;
};
// Both ends are required. One nullopt covers either of them, which is why callers name the
// parameter "origin/destination".
std::optional<Ends> ends(const Request& request) {
    const auto origin = readLocation(request.text("origin"));
    const auto destination = readLocation(request.text("destination"));
    if (!origin || !destination) return std::nullopt;
    return Ends{*origin, *destination};
}

// Turns a plan into the route reply shared by driving and walking. Origin and destination are the
// requested points, not positions on the road.
Reply planned(const PlanResult& plan, const Ends& at, bool withTraffic, const char* strategyName) {
    // Has to come before the general test below, which holds for any failure and would otherwise
    // give this one the NO_ROUTE code.
    if (plan.failure == PlanFailure::NoRoadNearby) return refused("NO_ROAD_NEARBY", "20803");
    if (plan.failure) return refused("NO_ROUTE", "20802");
    Value paths = Value::array();
    for (const auto& path : plan.paths) paths.push(pathValue(path, withTraffic, strategyName));
    Value reply = answered();
    reply.set("count", std::to_string(plan.paths.size()));
    reply.set("route", Value::object({{"origin", location(at.origin)}, {"destination", location(at.destination)}, {"paths", paths}}));
    return Reply::json(reply);
}

Reply driving(const Request& request, Context& context, const CityMap& city) {
    const auto at = ends(request);
    if (!at) return badParameter("origin/destination");
    // An empty text gives an empty list, which is valid; nullopt means a point could not be read
    // or there are too many.
    const auto waypoints = readLocationList(request.text("waypoints"), kMaxWaypoints);
    if (!waypoints) return badParameter("waypoints");
    const auto strategy = readInteger(request.text("strategy"), 0, 9, 0);
    // The range only bounds the number; isDrivingStrategy then decides which values from 0 to 9
    // are accepted.
    if (!strategy || !isDrivingStrategy(*strategy)) return badParameter("strategy");
    // The minute is fixed when the planner is built, so one request is planned for a single
    // moment.
    const RoutePlanner planner(city, trafficMinuteNow(pinnedMinute(context)));
    // Only 2 and 4 have labels of their own; every other accepted strategy is reported as the
    // fastest.
    const char* name = *strategy == 2 ? "距离最短" : *strategy == 4 ? "躲避拥堵" : "速度最快";
    return planned(planner.drive(at->origin, at->destination, *waypoints, static_cast<int>(*strategy)), *at, true, name);
}

// Takes no waypoints or strategy, and its steps carry no traffic.
Reply walking(const Request& request, Context& context, const CityMap& city) {
    const auto at = ends(request);
    if (!at) return badParameter("origin/destination");
    const RoutePlanner planner(city, trafficMinuteNow(pinnedMinute(context)));
    return planned(planner.walk(at->origin, at->destination), *at, false, "步行");
}

// A walk to or from a bus stop. Unlike pathValue it states its two ends and leaves out strategy
// and traffic lights.
Value walkingValue(const RoutePath& path, const platform::Coordinate& from, const platform::Coordinate& to) {
    Value steps = Value::array();
    for (const auto& step : path.steps) steps.push(stepValue(step, false));
    return Value::object({{"origin", location(from)},
                          {"destination", location(to)},
                          {"distance", whole(path.distance)},
                          {"duration", whole(path.seconds)},
                          {"steps", steps}});
}

// Bus stops are ordinary places, so the argument is an index into city.places().
Value stopValue(const CityMap& city, int place) {
    const Place& stop = city.places()[place];
    return Value::object({{"id", stop.id}, {"name", stop.name}, {"location", location(stop.location)}});
}

Reply transit(const Request& request, Context& context, const CityMap& city) {
    const auto at = ends(request);
    if (!at) return badParameter("origin/destination");
    const std::string cityName = request.text("city");
    // Another city is refused here, whereas the keyword search answers it with an empty list.
    if (!cityName.empty() && !city.isCity(cityName)) return badParameter("city");
    const RoutePlanner planner(city, trafficMinuteNow(pinnedMinute(context)));
    Value transits = Value::array();
    // One entry per proposed journey, each with a single ride. If planTransit proposes none, the
    // reply is still status "1" with count "0".
    for (const Transit& way : planTransit(city, planner, at->origin, at->destination)) {
        const BusRide& ride = way.ride;
        const platform::Coordinate boardAt = city.places()[ride.boardStop].location;
        const platform::Coordinate alightAt = city.places()[ride.alightStop].location;
        Value via = Value::array();
        // The stops between boarding and alighting, in the ride's order; via_num below is the
        // length of this same list.
        for (int stop : ride.viaStops) via.push(stopValue(city, stop));
        Value line = Value::object({{"name", ride.line->name},
                                    {"departure_stop", stopValue(city, ride.boardStop)},
                                    {"arrival_stop", stopValue(city, ride.alightStop)},
                                    {"via_num", std::to_string(ride.viaStops.size())},
                                    {"via_stops", via},
                                    {"distance", whole(ride.distance)},
                                    {"duration", whole(ride.seconds)},
                                    {"polyline", polyline(ride.polyline)}});
        // A journey has two segments: the walk to the stop with the ride, then the walk from the
        // stop to the destination. The second has an empty buslines list, so clients can read both
        // segments in the same way.
        Value segments = Value::array({
            Value::object({{"walking", walkingValue(way.walkToStop, at->origin, boardAt)},
                           {"bus", Value::object({{"buslines", Value::array({line})}})}}),
            Value::object({{"walking", walkingValue(way.walkFromStop, alightAt, at->destination)},
                           {"bus", Value::object({{"buslines", Value::array()}})}}),
        });
        transits.push(Value::object({{"distance", whole(way.distance)},
                                     {"duration", whole(way.seconds)},
                                     {"walking_distance", whole(way.walkingDistance)},
                                     {"segments", segments}}));
    }
    Value reply = answered();
    reply.set("count", std::to_string(transits.count()));
    reply.set("route", Value::object({{"origin", location(at->origin)}, {"destination", location(at->destination)},
                                      {"transits", transits}}));
    return Reply::json(reply);
}

// The traffic layer: every drivable stretch with an end in the rectangle,
// runs of one road, direction and state joined into one line.
Reply trafficRectangle(const Request& request, Context& context, const CityMap& city) {
    // The limit of 2 refuses a third corner, and the size test refuses an empty text or a lone
    // corner.
    const auto corners = readLocationList(request.text("rectangle"), 2);
    if (!corners || corners->size() != 2) return badParameter("rectangle");
    const platform::Coordinate sw = (*corners)[0], ne = (*corners)[1];
    // The south-west corner must come first; swapped corners are refused, not reordered.
    // Longitudes 120.0 to 120.3 span 0.3 degrees, which is over the limit.
    if (ne.latitude < sw.latitude || ne.longitude < sw.longitude || ne.latitude - sw.latitude > kMaxRectDegrees ||
        ne.longitude - sw.longitude > kMaxRectDegrees)
        return badParameter("rectangle");
    // Points on the border count as inside.
    const auto inside = [&](const platform::Coordinate& p) {
        return p.latitude >= sw.latitude && p.latitude <= ne.latitude && p.longitude >= sw.longitude &&
               p.longitude <= ne.longitude;
    };
    const RoadGraph& graph = city.graph();
    const TrafficSchedule schedule(city);
    // Read once, so that all stretches in the reply show the same moment.
    const int minute = trafficMinuteNow(pinnedMinute(context));
    // Each road's edges per direction, in the order that direction travels.
    std::vector<std::vector<int>> ways(graph.roads().size() * 2);
    // Two lists per road: road 3 puts its forward edges in list 6 and its backward edges in list
    // 7. Edges closed to cars are left out.
    for (std::size_t i = 0; i < graph.edges().size(); ++i) {
        const RoadEdge& edge = graph.edges()[i];
        if (graph.usable(edge, TravelMode::Drive)) ways[edge.road * 2 + (edge.forward ? 0 : 1)].push_back(static_cast<int>(i));
    }
    // The odd lists hold the backward edges. Turning them round lets each edge end where the next
    // one starts, which the joining test below needs to build long lines.
    for (std::size_t w = 1; w < ways.size(); w += 2) std::reverse(ways[w].begin(), ways[w].end());
    Value roads = Value::array();
    struct Run {
        // -1 matches no road, so the first edge after a reset always starts a new run.
        int road = -1;
        bool forward = true;
        int state = 0;
        std::vector<platform::Coordinate> line;
    } run;
    // Emits the current run, if it has a line to draw, and resets it; calling it with no run open
    // is harmless. The id is sent without the "R" prefix used in reverse geocoding.
    const auto flush = [&] {
        if (run.line.size() >= 2) {
            const RoadInfo& info = graph.roads()[run.road];
            roads.push(Value::object({{"id", std::to_string(info.id)},
                                      {"name", info.name},
                                      {"direction", run.forward ? "forward" : "backward"},
                                      {"status", std::to_string(run.state)},
                                      {"polyline", polyline(run.line)}}));
        }
        run = Run{};
    };
    for (const auto& way : ways) {
        for (int index : way) {
            const RoadEdge& edge = graph.edges()[index];
            const auto from = graph.position(edge.from), to = graph.position(edge.to);
            if (!inside(from) && !inside(to)) {
                // Closes the line at the gap; otherwise a road that leaves the rectangle and comes
                // back could be drawn as one run.
                flush();
                continue;
            }
            const int state = schedule.state(edge, minute);
            // Edges A–B and B–C in state 1 followed by C–D in state 2 give the lines A;B;C and
            // C;D. The road comparison must stay first: after a reset it is already true, so
            // line.back() is not called on an empty line.
            if (run.road != edge.road || run.forward != edge.forward || run.state != state || !(run.line.back() == from)) {
                flush();
                // The new run starts with the edge's start point, and the push below adds its end,
                // so a run has at least two points.
                run = Run{edge.road, edge.forward, state, {from}};
            }
            run.line.push_back(to);
        }
        // Without this the last run of the last list would be lost, since nothing follows to close
        // it.
        flush();
    }
    Value reply = answered();
    reply.set("trafficinfo", Value::object({{"roads", roads}}));
    return Reply::json(reply);
}

}  // namespace

// Every route goes through operation(), so the key and the city are checked before a handler runs.
// A new route must be wrapped in the same way, since the handlers make no key check themselves.
void installMapService(Installer& installer) {
    auto& routes = installer.routes(ServerId::Map);
    routes.get("/v1/geocode/regeo", operation(reverseGeocode));
    routes.get("/v1/place/text", operation(keywordSearch));
    routes.get("/v1/place/around", operation(aroundSearch));
    routes.get("/v1/direction/driving", operation(driving));
    routes.get("/v1/direction/walking", operation(walking));
    routes.get("/v1/direction/transit", operation(transit));
    routes.get("/v1/traffic/status/rectangle", operation(trafficRectangle));
}

}  // namespace sandbox::map
