// The framework's road and video replies as the followed-road services read
// them: the first byte picks the reply shape, the rest is the "outInfo" JSON
// (a point text when the shape is the point). Whatever is accepted carries
// every key of its record kind, all texts, and only usable points.
#include <string>
#include <string_view>

#include "framework/core/shared/framework_values.h"
#include "framework/roads/followed/road_replies.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using platform::Value;

// The fuzz target hands the bytes after the first to one reader, and the check helpers walk
// whatever that reader accepted; a refusal passes without a check. The helpers nest as the records
// do: checkRoad calls checkDirection and checkVideos, and both end in isUsable, which wants text
// coordinates that serverCoordinate accepts with a limit of 180 for longitude and 90 for latitude.
// The readers differ in strictness, so the two flags say which records also need a length of at
// least 1. No state is kept between runs.
bool isUsable(const Value& lon, const Value& lat) {
    return lon.isString() && lat.isString() && zk::serverCoordinate(lon, 180) && zk::serverCoordinate(lat, 90);
}

// A missing key fails just as a number does, since neither is a string; a null text still passes
// here, so callers that forbid it check isNullText themselves.
void checkTexts(const Value& record, std::initializer_list<const char*> keys) {
    FUZZ_CHECK(record.isObject());
    for (const char* key : keys) FUZZ_CHECK(record[key].isString());
}

// checkRoad passes true; followed roads pass false, so their length must be a text that is not
// null but may read as less than 1.
void checkDirection(const Value& direction, bool lengthAtLeastOne) {
    checkTexts(direction, {"startlat", "startlon", "endlat", "endlon", "dircode", "length", "startroadname", "endroadname"});
    FUZZ_CHECK(isUsable(direction["startlon"], direction["startlat"]));
    FUZZ_CHECK(isUsable(direction["endlon"], direction["endlat"]));
    FUZZ_CHECK(!zk::isNullText(direction["dircode"]) && !zk::isNullText(direction["length"]));
    if (lengthAtLeastOne) FUZZ_CHECK(direction["length"].integerValue() >= 1);
}

void checkVideos(const Value& videos) {
    FUZZ_CHECK(videos.isArray());
    for (const auto& video : videos.items()) {
        checkTexts(video, {"name", "url", "lat", "lon"});
        FUZZ_CHECK(isUsable(video["lon"], video["lat"]));
    }
}

void checkRoad(const Value& road, bool similar) {
    checkTexts(road, {"name", "code", "dirattr", "othername", "citycode", "islike", "areacode", "areaname", "length",
                      "limitspeed", "fastspeed"});
    // The other seven texts may be null texts; only these four must hold a real value.
    for (const char* key : {"name", "code", "dirattr", "citycode"}) FUZZ_CHECK(!zk::isNullText(road[key]));
    // Roads from readRoadList must have a length of 1 or more, while a Detail road only needs its
    // length to be a text.
    if (similar) FUZZ_CHECK(road["length"].integerValue() >= 1);
    FUZZ_CHECK(road["limitspeed"].integerValue() >= 1 && road["fastspeed"].integerValue() >= 1);
    FUZZ_CHECK(road["dirlist"].isArray() && !road["dirlist"].items().empty());
    for (const auto& direction : road["dirlist"].items()) checkDirection(direction, true);
    checkVideos(road["movielist"]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto text = fuzz::text(data + 1, size - 1);
    // Shape 6 is handled before the JSON parse because its input is the bare point text, which
    // parseJSON could refuse. Bytes 6, 13 and 20 all select it.
    if (data[0] % 7 == 6) {
        if (auto point = zk::roads::usablePoint(Value(std::string(text)))) {
            FUZZ_CHECK(isUsable((*point)["lon"], (*point)["lat"]));
            // Longitude comes first, and joining the halves must give back the input byte for
            // byte, so usablePoint may not trim or reformat: "120.10,30.20" must not come back as
            // "120.1,30.2".
            FUZZ_CHECK((*point)["lon"].text() + "," + (*point)["lat"].text() == text);
        }
        return 0;
    }
    const auto parsed = Value::parseJSON(text);
    if (!parsed) return 0;
    const Value& outInfo = *parsed;
    switch (data[0] % 7) {
        case 0:
            if (auto roads = zk::roads::readRoadKeyList(outInfo))
                for (const auto& road : roads->items()) {
                    // The centre coordinates are only required to be texts here; they do not go
                    // through isUsable.
                    checkTexts(road, {"name", "code", "citycode", "centerlat", "centerlon", "areaname"});
                    for (const char* key : {"name", "code", "citycode"}) FUZZ_CHECK(!zk::isNullText(road[key]));
                }
            break;
        case 1:
            if (auto roads = zk::roads::readRoadList(outInfo))
                for (const auto& road : roads->items()) checkRoad(road, true);
            break;
        case 2:
            if (auto road = zk::roads::readRoad(outInfo, zk::roads::RoadShape::Detail)) checkRoad(*road, false);
            break;
        case 3:
            if (auto states = zk::roads::readRoadStates(outInfo)) {
                checkTexts(*states, {"name", "code", "citycode", "length"});
                FUZZ_CHECK(!(*states)["dirlist"].items().empty());
                for (const auto& direction : (*states)["dirlist"].items()) {
                    checkTexts(direction, {"speed", "dircode", "states", "delaytime"});
                    for (const auto& segment : direction["navitrafficstateslist"].items())
                        checkTexts(segment, {"length", "states"});
                }
            }
            break;
        case 4:
            if (auto roads = zk::roads::readFollowedRoads(outInfo))
                for (const auto& road : roads->items()) {
                    checkTexts(road, {"name", "code", "othername", "islike", "citycode"});
                    for (const auto& direction : road["dirlist"].items()) checkDirection(direction, false);
                    // Only the list itself is checked for followed roads; its entries are not held
                    // to the rules of checkVideos.
                    FUZZ_CHECK(road["movielist"].isArray());
                }
            break;
        case 5:
            if (auto videos = zk::roads::readVideoList(outInfo)) checkVideos(*videos);
            break;
    }
    return 0;
}
