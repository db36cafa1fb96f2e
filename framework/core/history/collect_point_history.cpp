/*
 * Turns a list of map points into an array of text dictionaries in the user-defaults store and
 * back. Writing passes each kept point through collectPointDictionary, reading passes each stored
 * dictionary through collectPointFromDictionary, so a key or text form changed in one must change
 * in the other. Both walk the same two tables for the plain texts and handle the coordinates and
 * the distance by name.
 */
#include "framework/core/history/collect_point_history.h"

#include <string>

#include "framework/core/history/recent_history.h"
#include "framework/core/shared/framework_values.h"
#include "platform/store/user_defaults.h"

namespace zk {

namespace {

// The text fields in their stored order (the coordinates and the distance sit
// between "housenumber" and "buildname").
using TextField = std::string ZKOldCollectPointAttr::*;
// Pairs a stored key with a member pointer, so that one table serves both reading and writing
// through `point.*text.field`.
struct NamedText {
    const char* key;
    TextField field;
};
// A renamed key makes the lists already stored read that text as missing.
constexpr NamedText kRegionTexts[] = {
    {"province", &ZKOldCollectPointAttr::province},   {"provincode", &ZKOldCollectPointAttr::provincode},
    {"cityname", &ZKOldCollectPointAttr::cityname},   {"citycode", &ZKOldCollectPointAttr::citycode},
    {"areaname", &ZKOldCollectPointAttr::areaname},   {"areacode", &ZKOldCollectPointAttr::areacode},
    {"township", &ZKOldCollectPointAttr::township},   {"street", &ZKOldCollectPointAttr::street},
    {"housenumber", &ZKOldCollectPointAttr::housenumber},
};
constexpr NamedText kBuildingTexts[] = {
    {"buildname", &ZKOldCollectPointAttr::buildname},
    {"address", &ZKOldCollectPointAttr::address},
};

}  // namespace

platform::Value collectPointDictionary(const ZKOldCollectPointAttr& point) {
    auto dictionary = platform::Value::object();
    for (const auto& text : kRegionTexts) dictionary.set(text.key, point.*text.field);
    dictionary.set("lat", coordinateText(point.lat));
    dictionary.set("lon", coordinateText(point.lon));
    dictionary.set("distance", std::to_string(point.distance));
    for (const auto& text : kBuildingTexts) dictionary.set(text.key, point.*text.field);
    return dictionary;
}

ZKOldCollectPointAttr collectPointFromDictionary(const platform::Value& dictionary) {
    ZKOldCollectPointAttr point;
    for (const auto& text : kRegionTexts) point.*text.field = replyText(dictionary[text.key]);
    for (const auto& text : kBuildingTexts) point.*text.field = replyText(dictionary[text.key]);
    point.lat = coordinateFromText(replyText(dictionary["lat"]));
    point.lon = coordinateFromText(replyText(dictionary["lon"]));
    point.distance = leadingInteger(replyText(dictionary["distance"]));
    return point;
}

void writeCollectPointHistory(std::string_view key, const std::optional<std::vector<ZKOldCollectPointAttr>>& points) {
    if (!points) return;
    // The size is compared first because the unsigned subtraction would wrap for a short list: 25
    // points give 5, so indexes 5 to 24 are stored, while 3 points give 0.
    const std::size_t first = points->size() > kRecentHistoryLimit ? points->size() - kRecentHistoryLimit : 0;
    auto stored = platform::Value::array();
    for (std::size_t i = first; i < points->size(); ++i) stored.push(collectPointDictionary((*points)[i]));
    platform::UserDefaults::standard().setObject(key, std::move(stored));
}

std::optional<std::vector<ZKOldCollectPointAttr>> readCollectPointHistory(std::string_view key) {
    const auto stored = platform::UserDefaults::standard().object(key);
    if (!stored.isArray()) return std::nullopt;
    std::vector<ZKOldCollectPointAttr> points;
    for (const auto& entry : stored.items())
        if (entry.isObject()) points.push_back(collectPointFromDictionary(entry));
    // Cuts only the list in memory; a longer stored list stays as it is until the next write.
    keepRecent(points);
    return points;
}

}  // namespace zk
