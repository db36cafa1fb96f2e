/*
 * Turns server answers into the feature's records by checking the required fields first and
 * building a record only when they have passed. The readers rest on present, which decides whether
 * a value exists, and on usablePoint for coordinates. readRoad and readFollowedRoads share
 * directionRecord, so their direction records have the same keys. They differ in how they treat a
 * bad element: some leave it out, others reject the whole answer. An empty list is a valid result
 * and must not be confused with none.
 */
#include "framework/roads/followed/road_replies.h"

#include "framework/core/shared/framework_values.h"

namespace zk::roads {

namespace {

using platform::Value;

// The value's text, none when it is missing by the framework's rule.
std::optional<std::string> present(const Value& value) {
    auto text = zk::storedText(value);
    if (!text || zk::isNullText(std::string_view(*text))) return std::nullopt;
    return text;
}

// For fields a road can do without: a missing one becomes the fallback, so its key is still in the
// record.
std::string optionalText(const Value& value, const char* fallback = "") {
    return present(value).value_or(fallback);
}

// A speed: the text when its integer value is at least 1, else the fallback.
std::string speedText(const Value& value, const char* fallback) {
    auto text = present(value);
    // The server's own text is returned, not the parsed number. A "limitSpeed" of "0" fails the
    // test, and the record gets the fallback "50".
    return text && Value(*text).integerValue() >= 1 ? *text : fallback;
}

// The same test as in speedText, but failure is reported, so the caller decides: readDirection
// drops the direction, while readRoad can put "0" in its place.
std::optional<std::string> positiveInteger(const Value& value) {
    auto text = present(value);
    if (!text || Value(*text).integerValue() < 1) return std::nullopt;
    return text;
}

// A reference is returned, so the argument must outlive its use; the fallback is static for the
// same reason. A loop over a missing list then simply runs zero times.
const Value& listOrEmpty(const Value& value) {
    static const Value empty = Value::array();
    return value.isArray() ? value : empty;
}

// The direction record of a server direction with its two usable points.
Value directionRecord(const Value& direction, const Value& start, const Value& end, const std::string& code,
                      const std::string& length) {
    // The two points must come from usablePoint, because their "lat" and "lon" are read here
    // without a test. The road names at both ends are optional and become "".
    return Value::object({
        {"startlat", start["lat"]},
        {"startlon", start["lon"]},
        {"endlat", end["lat"]},
        {"endlon", end["lon"]},
        {"dircode", code},
        {"length", length},
        {"startroadname", optionalText(direction["roadDirSName"])},
        {"endroadname", optionalText(direction["roadDirEName"])},
    });
}

// A direction of a road object (similar roads and details): every required
// value and both points usable, or none.
std::optional<Value> readDirection(const Value& direction) {
    const auto start = usablePoint(direction["roadDirS"]);
    const auto end = usablePoint(direction["roadDirE"]);
    const auto code = present(direction["roadDir"]);
    const auto length = positiveInteger(direction["roadLen"]);
    // All four are dereferenced below, so a single missing one has to end the reading here.
    if (!start || !end || !code || !length) return std::nullopt;
    return directionRecord(direction, *start, *end, *code, *length);
}

}  // namespace

std::optional<Value> usablePoint(const Value& pointText) {
    const auto text = present(pointText);
    if (!text) return std::nullopt;
    const auto comma = text->find(',');
    if (comma == std::string::npos) return std::nullopt;
    // Longitude comes first: "116.39,39.90" gives lon "116.39" and lat "39.90", hence the limits
    // 180 and then 90. A further comma stays in the latitude part and is judged by
    // serverCoordinate with it.
    const std::string lon = text->substr(0, comma);
    const std::string lat = text->substr(comma + 1);
    if (!zk::serverCoordinate(Value(lon), 180) || !zk::serverCoordinate(Value(lat), 90)) return std::nullopt;
    return Value::object({{"lon", lon}, {"lat", lat}});
}

std::optional<Value> readRoadKeyList(const Value& outInfo) {
    // Absent and null give an empty list, which is a usable result; an answer of another type
    // gives none.
    if (outInfo.isAbsent() || outInfo.isNull()) return Value::array();
    if (!outInfo.isArray()) return std::nullopt;
    Value roads = Value::array();
    for (const auto& item : outInfo.items()) {
        const auto name = present(item["name"]);
        const auto code = present(item["id"]);
        const auto city = present(item["citycode"]);
        if (!name || !code || !city) continue;
        // The centre and the area name are not read from this reply, but their keys are written so
        // that the record has its full shape.
        roads.push(Value::object({
            {"name", *name},
            {"code", *code},
            {"citycode", *city},
            {"centerlat", ""},
            {"centerlon", ""},
            {"areaname", ""},
        }));
    }
    return roads;
}

std::optional<Value> readRoad(const Value& road, RoadShape shape) {
    const auto name = present(road["name"]);
    const auto code = present(road["code"]);
    const auto dirAttr = present(road["dirAttr"]);
    const auto city = present(road["cityCode"]);
    if (!name || !code || !dirAttr || !city) return std::nullopt;
    auto length = positiveInteger(road["roadLen"]);
    // A "roadLen" of "0" ends the reading of a similar road, while a detail goes on with "0". This
    // holds for the road alone: readDirection still asks for at least 1 in each direction.
    if (!length) {
        if (shape == RoadShape::Similar) return std::nullopt;
        length = "0";
    }
    Value directions = Value::array();
    for (const auto& direction : listOrEmpty(road["lstRoadDir"]).items())
        if (auto record = readDirection(direction)) directions.push(std::move(*record));
    // One usable direction is enough, since the bad ones were just left out.
    if (directions.items().empty()) return std::nullopt;
    // listOrEmpty hands readVideoList an array in any case, so a missing video list gives an empty
    // "movielist" and does not cost the road.
    return Value::object({
        {"name", *name},
        {"code", *code},
        {"dirattr", *dirAttr},
        {"othername", optionalText(road["otherName"])},
        {"citycode", *city},
        {"islike", optionalText(road["favRoad"], "0")},
        {"areacode", optionalText(road["areaCode"])},
        {"areaname", optionalText(road["areaName"])},
        {"length", *length},
        {"limitspeed", speedText(road["limitSpeed"], "50")},
        {"fastspeed", speedText(road["fastSpeed"], "30")},
        {"dirlist", std::move(directions)},
        {"movielist", readVideoList(listOrEmpty(road["lstVideoDto"])).value_or(Value::array())},
    });
}

std::optional<Value> readRoadList(const Value& outInfo) {
    if (outInfo.isAbsent() || outInfo.isNull()) return Value::array();
    if (!outInfo.isArray()) return std::nullopt;
    Value roads = Value::array();
    // A road that fails is left out and the others stay: three roads with one bad one give two
    // records.
    for (const auto& road : outInfo.items())
        if (auto record = readRoad(road, RoadShape::Similar)) roads.push(std::move(*record));
    return roads;
}

std::optional<Value> readRoadStates(const Value& outInfo) {
    if (!outInfo.isObject() || outInfo.members().size() < 5) return std::nullopt;
    const auto name = present(outInfo["roadName"]);
    const auto code = present(outInfo["roadCode"]);
    const auto city = present(outInfo["cityCode"]);
    const auto length = present(outInfo["length"]);
    const auto& statuses = outInfo["lstMStatus"];
    if (!name || !code || !city || !length || !statuses.isArray() || statuses.items().empty()) return std::nullopt;
    Value directions = Value::array();
    for (const auto& status : statuses.items()) {
        const auto speed = present(status["speed"]);
        const auto dir = present(status["roadDir"]);
        const auto level = present(status["status"]);
        const auto delay = present(status["delayTime"]);
        // The directions read so far are local and vanish with this return, so no half-filled
        // record reaches the caller.
        if (!speed || !dir || !level || !delay) return std::nullopt;
        Value segments = Value::array();
        // Segments are judged more mildly than directions: an incomplete one is skipped and a
        // missing list gives an empty one, without rejecting the reply.
        for (const auto& segment : listOrEmpty(status["lstNaviTrafficStatus"]).items()) {
            const auto segmentLength = present(segment["m_Length"]);
            const auto segmentLevel = present(segment["m_Status"]);
            if (segmentLength && segmentLevel)
                segments.push(Value::object({{"length", *segmentLength}, {"states", *segmentLevel}}));
        }
        directions.push(Value::object({
            {"speed", *speed},
            {"dircode", *dir},
            {"states", *level},
            {"delaytime", *delay},
            {"navitrafficstateslist", std::move(segments)},
        }));
    }
    return Value::object({
        {"name", *name},
        {"code", *code},
        {"citycode", *city},
        {"length", *length},
        {"dirlist", std::move(directions)},
    });
}

std::optional<Value> readFollowedRoads(const Value& outInfo) {
    if (outInfo.isAbsent() || outInfo.isNull()) return Value::array();
    if (!outInfo.isObject()) return std::nullopt;
    const auto& favourites = outInfo["roadFav"];
    if (favourites.isAbsent() || favourites.isNull()) return Value::array();
    if (!favourites.isArray()) return std::nullopt;
    // This return stands before the city test, so a user who follows no road gets an empty list
    // even when "cityCode" is missing.
    if (favourites.items().empty()) return Value::array();
    const auto city = present(outInfo["cityCode"]);
    if (!city) return std::nullopt;
    Value roads = Value::array();
    for (const auto& road : favourites.items()) {
        const auto code = present(road["code"]);
        const auto name = present(road["name"]);
        const auto like = present(road["favRoad"]);
        const auto& serverDirections = road["lstRoadDir"];
        if (!code || !name || !like || !serverDirections.isArray() || serverDirections.items().empty())
            return std::nullopt;
        Value directions = Value::array();
        for (const auto& direction : serverDirections.items()) {
            const auto dir = present(direction["roadDir"]);
            // Only presence is asked here, unlike in readDirection, so a length of "0" passes.
            const auto length = present(direction["roadLen"]);
            if (!dir || !length) return std::nullopt;
            const auto start = usablePoint(direction["roadDirS"]);
            const auto end = usablePoint(direction["roadDirE"]);
            // Unusable points cost just this direction. A road whose directions all fail this way
            // is still kept, with an empty "dirlist".
            if (!start || !end) continue;
            directions.push(directionRecord(direction, *start, *end, *dir, *length));
        }
        // The city stands once in the reply, beside the list, and is copied into each road.
        roads.push(Value::object({
            {"name", *name},
            {"code", *code},
            {"othername", optionalText(road["otherName"])},
            {"islike", *like},
            {"citycode", *city},
            {"dirlist", std::move(directions)},
            {"movielist", Value::array()},
        }));
    }
    return roads;
}

std::optional<Value> readVideoList(const Value& videos) {
    if (!videos.isArray()) return std::nullopt;
    Value records = Value::array();
    for (const auto& video : videos.items()) {
        const auto name = present(video["name"]);
        const auto url = present(video["videoUrl"]);
        const auto point = usablePoint(video["coor"]);
        // A list in which every video fails gives an empty array, not none.
        if (!name || !url || !point) continue;
        records.push(Value::object({{"name", *name}, {"url", *url}, {"lat", (*point)["lat"]}, {"lon", (*point)["lon"]}}));
    }
    return records;
}

}  // namespace zk::roads
