/*
 * Answers questions about one road by reading the stored lists anew on each call; nothing is
 * cached here. findRoad takes its list from keptRoads, and findDirection, displayName and
 * recordListsVideo go through findRoad, so a change of city or login shows at the next call. Level
 * texts take a second path that needs no stored data: roundedLevel parses them, band sorts them,
 * and the picture and word tables are indexed by the band.
 */
#include "framework/roads/followed/road_lookup.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/followed/zk_old_road_for_local_object.h"
#include "framework/roads/followed/zk_old_road_models.h"

namespace zk::roads {

namespace {

using platform::Value;

Value keptRoads() {
    // An unknown GPS city asks for the list of "", and a logged-in user without a stored list gets
    // an empty array.
    const std::string city = ZKOldCountryLocalObject::getGPSLocCityCode().value_or("");
    if (ZKOldUserInfoObject::getUserLoginStates())
        return ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode(city).value_or(Value::array());
    return ZKOldRoadForLocalObject::getLikeRoadListByCitycode(city);
}

// The level with one decimal, or none for a text that is no finite number.
std::optional<double> roundedLevel(const std::string& level) {
    const char* begin = level.c_str();
    while (*begin == ' ') ++begin;
    // Without this test an empty text would pass the later checks as 0: strtod converts nothing,
    // leaves end at the closing zero and reports no error.
    if (!*begin) return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it, so an older error would reject a good
    // number.
    errno = 0;
    const double value = std::strtod(begin, &end);
    while (end && *end == ' ') ++end;
    if (errno || !end || *end || !std::isfinite(value)) return std::nullopt;
    // Rounding goes through the decimal text, so the thresholds judge the same number that
    // levelText shows: 1.96 prints as "2.0" and falls in the red band, 1.44 as "1.4" in the green
    // one.
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return std::strtod(text, nullptr);
}

// 0 green, 1 yellow, 2 red, 3 violet, -1 no number.
int band(const std::string& level) {
    const auto value = roundedLevel(level);
    if (!value) return -1;
    if (*value < 1.5) return 0;
    if (*value < 2) return 1;
    if (*value < 4) return 2;
    return 3;
}

}  // namespace

std::optional<Value> findRoad(const std::string& roadCode) {
    const Value roads = keptRoads();
    if (!roads.isArray()) return std::nullopt;
    for (const auto& record : roads.items()) {
        ZKOldRoadAttr road;
        ZKInfSharedObject::dictionaryToEntity(record, &road);
        // The record is copied out, since the list lives only as long as this call.
        if (road.code == roadCode) return record;
    }
    return std::nullopt;
}

std::optional<Value> findDirection(const std::string& roadCode, const std::string& dircode) {
    const auto road = findRoad(roadCode);
    if (!road || !(*road)["dirlist"].isArray()) return std::nullopt;
    for (const auto& record : (*road)["dirlist"].items()) {
        ZKOldRoadDirAttr direction;
        ZKInfSharedObject::dictionaryToEntity(record, &direction);
        if (direction.dircode == dircode) return record;
    }
    return std::nullopt;
}

std::string displayName(const std::string& roadCode) {
    const auto record = findRoad(roadCode);
    if (!record) return "";
    ZKOldRoadAttr road;
    ZKInfSharedObject::dictionaryToEntity(*record, &road);
    if (road.islike == "1" && !ZKOldSharedInterface::checkStringisNULL(road.othername)) return road.othername;
    return road.name;
}

std::string nextRoadText(const std::string& roadCode, const std::string& dircode) {
    const auto record = findDirection(roadCode, dircode);
    if (!record) return "";
    ZKOldRoadDirAttr direction;
    ZKInfSharedObject::dictionaryToEntity(*record, &direction);
    // Tested before the dereference below, because endroadname may hold nothing.
    if (ZKOldSharedInterface::checkStringisNULL(direction.endroadname)) return "";
    return "至" + *direction.endroadname;
}

bool recordListsVideo(const std::string& roadCode) {
    const auto record = findRoad(roadCode);
    return record && (*record)["movielist"].isArray() && !(*record)["movielist"].items().empty();
}

std::string levelImageName(const std::string& level) {
    static const char* const kNames[] = {"RoadStates_green", "RoadStates_yellow", "RoadStates_red",
                                         "RoadStates_violet"};
    const int b = band(level);
    // The table follows the order of band's numbers, and -1 must not reach it as an index.
    return b < 0 ? "RoadStates_unknown" : kNames[b];
}

LevelLook levelLook(const std::string& level) {
    static const LevelLook kLooks[] = {
        {"畅通", "1eaa3c"}, {"缓慢", "ff9500"}, {"拥堵", "ff4500"}, {"严重拥堵", "bc0f53"}};
    const int b = band(level);
    return b < 0 ? LevelLook{"未知", "999999"} : kLooks[b];
}

std::string levelText(const std::string& level) {
    const auto value = roundedLevel(level);
    if (!value) return level;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", *value);
    return text;
}

}  // namespace zk::roads
