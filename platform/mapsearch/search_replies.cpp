/*
 * Parses the map service's JSON replies into typed responses or a SearchError. Each reply reader
 * first lets answer parse the body and check its status, then walks the tree with a Reader, and
 * ends in finish. The Reader keeps one flag: a fault lowers it while reading goes on with default
 * values, and finish then gives up the whole response, so a caller never gets half a reply.
 * Positions and lines go through readLonLat and readPolyline, which share one strict number
 * reading.
 */
#include "platform/mapsearch/search_replies.h"

#include <charconv>
#include <cmath>

#include "platform/value/value.h"

namespace platform::mapsearch {

namespace {

// The whole text must be one finite number: 12.5 is read, while 12.5m, a leading space or a
// leading plus is refused. from_chars ignores the locale and also accepts inf and nan, hence the
// finite check at the end.
std::optional<double> readDecimal(std::string_view text) {
    if (text.empty() || text.size() > 40) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Walks one reply; the first shape fault ends the reading.
class Reader {
public:
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

    // A field that is missing, null or an empty list reads as empty text; a number or an object is
    // a fault.
    std::string text(const Value& value) {
        if (value.isAbsent() || value.isNull()) return {};
        if (value.isString()) return value.text();
        if (value.isArray() && value.count() == 0) return {};  // the service's empty field
        fail();
        return {};
    }
    // Takes a JSON number or a number written as text, rounded to the nearest whole with halves
    // away from zero: "12.5" gives 13. Missing, null and empty text give 0.
    long long number(const Value& value) {
        if (value.isAbsent() || value.isNull()) return 0;
        if (value.isNumber()) {
            const double d = value.doubleValue();
            // The bound keeps llround well inside the range of long long; anything beyond it falls
            // through to fail.
            if (std::isfinite(d) && std::abs(d) < 1e15) return static_cast<long long>(std::llround(d));
        } else if (value.isString()) {
            if (value.text().empty()) return 0;
            if (auto d = readDecimal(value.text()); d && std::abs(*d) < 1e15) return std::llround(*d);
        }
        fail();
        return 0;
    }
    // A position is required here: a missing or malformed one is a fault, and the default
    // coordinate returned never gets past finish.
    Coordinate location(const Value& value) {
        auto point = value.isString() ? readLonLat(value.text()) : std::nullopt;
        if (!point) fail();
        return point.value_or(Coordinate{});
    }
    // Nothing is fine, but text that is there must still be a valid position.
    std::optional<Coordinate> optionalLocation(const Value& value) {
        if (value.isAbsent() || value.isNull() || (value.isString() && value.text().empty())) return std::nullopt;
        return location(value);
    }
    // Gives back its argument whether or not it is an object, so a lookup can follow in the same
    // expression; the fault is already noted.
    const Value& object(const Value& value) {
        if (!value.isObject()) fail();
        return value;
    }
    // The items of a list; a missing list is empty.
    const Value::Array& list(const Value& value) {
        // Static because the function returns a reference, which must outlive the call.
        static const Value::Array kEmpty;
        if (value.isAbsent() || value.isNull()) return kEmpty;
        if (!value.isArray()) {
            fail();
            return kEmpty;
        }
        return value.items();
    }
    // Keeps the raw text in textOut and returns the points parsed from it. Empty text is no fault
    // and gives no points.
    std::vector<Coordinate> polyline(const Value& value, std::string& textOut) {
        textOut = text(value);
        auto points = readPolyline(textOut);
        if (!points) {
            fail();
            return {};
        }
        return *points;
    }

    // Only the location is required; one entry without it costs the whole reply.
    Poi poi(const Value& item) {
        object(item);
        Poi poi;
        poi.id = text(item["id"]);
        poi.name = text(item["name"]);
        poi.type = text(item["type"]);
        poi.typecode = text(item["typecode"]);
        poi.location = location(item["location"]);
        poi.address = text(item["address"]);
        poi.tel = text(item["tel"]);
        poi.distance = number(item["distance"]);
        poi.postcode = text(item["postcode"]);
        poi.province = text(item["pname"]);
        poi.pcode = text(item["pcode"]);
        poi.city = text(item["cityname"]);
        poi.citycode = text(item["citycode"]);
        poi.district = text(item["adname"]);
        poi.adcode = text(item["adcode"]);
        return poi;
    }

    RouteStep step(const Value& item) {
        object(item);
        RouteStep step;
        step.instruction = text(item["instruction"]);
        step.road = text(item["road"]);
        step.orientation = text(item["orientation"]);
        step.action = text(item["action"]);
        step.distance = number(item["distance"]);
        step.duration = number(item["duration"]);
        step.points = polyline(item["polyline"], step.polyline);
        for (const Value& tmc : list(item["tmcs"])) {
            object(tmc);
            const long long status = number(tmc["status"]);
            // A missing status reads as 0 and passes; 5 would fail the whole reply.
            if (status < 0 || status > 4) fail();
            step.tmcs.push_back({number(tmc["distance"]), static_cast<int>(status)});
        }
        return step;
    }

    // Both ends must be valid positions, while missing steps give an empty list.
    WalkingPart walking(const Value& item) {
        object(item);
        WalkingPart part;
        part.origin = location(item["origin"]);
        part.destination = location(item["destination"]);
        part.distance = number(item["distance"]);
        part.duration = number(item["duration"]);
        for (const Value& s : list(item["steps"])) part.steps.push_back(step(s));
        return part;
    }

    BusStop stop(const Value& item) {
        object(item);
        return {text(item["id"]), text(item["name"]), location(item["location"])};
    }

private:
    bool ok_ = true;
};

// The reply's root when it answered; the error otherwise.
std::variant<Value, SearchError> answer(std::string_view body) {
    auto root = Value::parseJSON(body);
    if (!root || !root->isObject()) return SearchError{SearchErrorCode::BadReply, "not a reply of the map service"};
    const Value& status = (*root)["status"];
    // The status may come as text or as a number, so "1" and 1 are treated alike; any other kind
    // becomes empty and ends as BadReply below.
    const std::string code = status.isString() ? status.text() : status.isNumber() ? std::to_string(status.integerValue()) : "";
    // 0 is the service's own refusal, passed on with its message, unlike a reply that cannot be
    // understood.
    if (code == "0") {
        const Value& info = (*root)["info"];
        return SearchError{SearchErrorCode::Refused, info.isString() ? info.text() : "refused"};
    }
    if (code != "1") return SearchError{SearchErrorCode::BadReply, "a reply without its status"};
    return std::move(*root);
}

template <typename T>
Read<T> finish(Reader& reader, T value) {
    if (!reader.ok()) return SearchError{SearchErrorCode::BadReply, "a reply of the wrong shape"};
    return value;
}

}  // namespace

// The text has the longitude first, Coordinate the latitude: "116.4,39.9" becomes latitude 39.9,
// longitude 116.4. A second comma ends up in the latitude part and is refused there.
std::optional<Coordinate> readLonLat(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto lon = readDecimal(text.substr(0, comma));
    const auto lat = readDecimal(text.substr(comma + 1));
    if (!lon || !lat) return std::nullopt;
    const Coordinate point{*lat, *lon};
    if (!point.isValid()) return std::nullopt;
    return point;
}

// Empty text gives an empty line; nothing at all means a bad point. A trailing semicolon is let
// through, since the loop ends on the empty rest, but an empty piece before or between points is
// refused.
std::optional<std::vector<Coordinate>> readPolyline(std::string_view text) {
    std::vector<Coordinate> points;
    while (!text.empty()) {
        const auto semicolon = text.find(';');
        // Without a semicolon the position is npos, and substr then takes all that is left: the
        // last point.
        auto point = readLonLat(text.substr(0, semicolon));
        if (!point) return std::nullopt;
        points.push_back(*point);
        if (semicolon == std::string_view::npos) break;
        text.remove_prefix(semicolon + 1);
    }
    return points;
}

Read<ReverseGeocodeResponse> readReverseGeocodeReply(std::string_view body) {
    auto root = answer(body);
    if (auto* error = std::get_if<SearchError>(&root)) return *error;
    // reply refers into root, as do the values found under it, so root must stay in place until
    // the last field is read.
    const Value& reply = std::get<Value>(root)["regeocode"];
    Reader r;
    r.object(reply);
    ReverseGeocodeResponse response;
    response.formattedAddress = r.text(reply["formatted_address"]);
    const Value& component = r.object(reply["addressComponent"]);
    AddressComponent& a = response.addressComponent;
    a.province = r.text(component["province"]);
    a.city = r.text(component["city"]);
    a.citycode = r.text(component["citycode"]);
    a.district = r.text(component["district"]);
    a.adcode = r.text(component["adcode"]);
    a.township = r.text(component["township"]);
    a.neighborhood = r.text(component["neighborhood"]["name"]);
    a.building = r.text(component["building"]["name"]);
    const Value& number = component["streetNumber"];
    // A reply without a street number keeps the default one; when there is one, its location may
    // still be empty.
    if (!number.isAbsent()) {
        r.object(number);
        a.streetNumber = {r.text(number["street"]), r.text(number["number"]), r.optionalLocation(number["location"]),
                          r.number(number["distance"])};
    }
    for (const Value& road : r.list(reply["roads"])) {
        r.object(road);
        response.roads.push_back({r.text(road["id"]), r.text(road["name"]), r.number(road["distance"]),
                                  r.location(road["location"])});
    }
    for (const Value& poi : r.list(reply["pois"])) response.pois.push_back(r.poi(poi));
    return finish(r, std::move(response));
}

Read<PoiSearchResponse> readPoiSearchReply(std::string_view body) {
    auto root = answer(body);
    if (auto* error = std::get_if<SearchError>(&root)) return *error;
    const Value& reply = std::get<Value>(root);
    Reader r;
    PoiSearchResponse response;
    // Taken as the service reports it, not compared with the entries that follow.
    response.count = r.number(reply["count"]);
    // list alone would read a missing pois as empty. A search must bring the array, so only an
    // actual [] means nothing was found.
    if (!reply["pois"].isArray()) r.fail();
    for (const Value& poi : r.list(reply["pois"])) response.pois.push_back(r.poi(poi));
    return finish(r, std::move(response));
}

Read<RouteResponse> readRouteReply(std::string_view body) {
    auto root = answer(body);
    if (auto* error = std::get_if<SearchError>(&root)) return *error;
    const Value& reply = std::get<Value>(root);
    Reader r;
    RouteResponse response;
    response.count = r.number(reply["count"]);
    const Value& route = r.object(reply["route"]);
    response.origin = r.location(route["origin"]);
    response.destination = r.location(route["destination"]);
    // Paths and transits are both optional, which lets one reader serve driving, walking and
    // transit replies; a route with neither gives an empty response, not an error.
    for (const Value& item : r.list(route["paths"])) {
        r.object(item);
        RoutePath path;
        path.distance = r.number(item["distance"]);
        path.duration = r.number(item["duration"]);
        path.strategy = r.text(item["strategy"]);
        path.trafficLights = r.number(item["traffic_lights"]);
        for (const Value& s : r.list(item["steps"])) path.steps.push_back(r.step(s));
        response.paths.push_back(std::move(path));
    }
    for (const Value& item : r.list(route["transits"])) {
        r.object(item);
        Transit transit;
        transit.distance = r.number(item["distance"]);
        transit.duration = r.number(item["duration"]);
        transit.walkingDistance = r.number(item["walking_distance"]);
        for (const Value& s : r.list(item["segments"])) {
            r.object(s);
            TransitSegment segment;
            // Each segment must have its walk, while the bus lines may be missing.
            segment.walking = r.walking(s["walking"]);
            for (const Value& l : r.list(s["bus"]["buslines"])) {
                r.object(l);
                BusLine line;
                line.name = r.text(l["name"]);
                line.departureStop = r.stop(l["departure_stop"]);
                line.arrivalStop = r.stop(l["arrival_stop"]);
                for (const Value& via : r.list(l["via_stops"])) line.viaStops.push_back(r.stop(via));
                line.distance = r.number(l["distance"]);
                line.duration = r.number(l["duration"]);
                line.points = r.polyline(l["polyline"], line.polyline);
                segment.buslines.push_back(std::move(line));
            }
            transit.segments.push_back(std::move(segment));
        }
        response.transits.push_back(std::move(transit));
    }
    return finish(r, std::move(response));
}

Read<TrafficResponse> readTrafficReply(std::string_view body) {
    auto root = answer(body);
    if (auto* error = std::get_if<SearchError>(&root)) return *error;
    const Value& info = std::get<Value>(root)["trafficinfo"];
    Reader r;
    r.object(info);
    TrafficResponse response;
    if (!info["roads"].isArray()) r.fail();
    for (const Value& item : r.list(info["roads"])) {
        r.object(item);
        TrafficRoad road;
        road.id = r.text(item["id"]);
        road.name = r.text(item["name"]);
        const std::string direction = r.text(item["direction"]);
        // Checked apart from the assignment below, which would take any unknown word as backward.
        if (direction != "forward" && direction != "backward") r.fail();
        road.forward = direction == "forward";
        const long long status = r.number(item["status"]);
        if (status < 0 || status > 4) r.fail();
        road.status = static_cast<int>(status);
        road.points = r.polyline(item["polyline"], road.polyline);
        // An empty or one-point line is valid for readPolyline but makes no stretch of road.
        if (road.points.size() < 2) r.fail();
        response.roads.push_back(std::move(road));
    }
    return finish(r, std::move(response));
}

}  // namespace platform::mapsearch
