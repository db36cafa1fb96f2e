/*
 * Keeps two road lists per city in user defaults and prunes the stored video lists that depend on
 * them. Both setters go through replaceList, which compares the codes before and after the write
 * and clears the videos of roads that dropped out. The getters treat a stored value that is not an
 * array as nothing stored.
 */
#include "framework/roads/followed/zk_old_road_for_local_object.h"

#include <set>

#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/followed/zk_old_movie_local_object.h"
#include "platform/store/user_defaults.h"

namespace {

using platform::Value;

// Records without a text code are skipped, and a code that occurs twice counts once.
std::set<std::string> codesOf(const Value& roads) {
    std::set<std::string> codes;
    for (const auto& road : roads.items())
        if (road["code"].isString()) codes.insert(road["code"].text());
    return codes;
}

// Stores `roads` under `key` (none removes) and drops the video lists of the
// roads the old list held that neither of the city's lists holds now.
void replaceList(const std::string& cityCode, const std::string& key, const std::optional<Value>& roads) {
    auto& defaults = platform::UserDefaults::standard();
    // The old codes have to be taken before the write below replaces them.
    const auto before = codesOf(defaults.object(key));
    if (roads && roads->isArray())
        defaults.setObject(key, *roads);
    else
        defaults.removeObject(key);
    // Both lists are read back after the write, so it does not matter which one was replaced.
    // Example: the old list holds A and B, the new one B and C. If the other list holds A, nothing
    // is dropped; if it is empty, A's videos are removed.
    auto kept = codesOf(ZKOldRoadForLocalObject::getLikeRoadListByCitycode(cityCode));
    kept.merge(codesOf(ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode(cityCode).value_or(Value::array())));
    for (const auto& code : before)
        if (!kept.contains(code)) ZKOldMovieLocalObject::setMovieListByRoadID(code, std::nullopt);
}

}  // namespace

std::string ZKOldRoadForLocalObject::collectKey(const std::string& cityCode) {
    // The user name is read at each call, so another account reaches its own list.
    return kCollectKeyPrefix + cityCode + "_" + ZKOldUserInfoObject::getUserName().value_or("(null)");
}

void ZKOldRoadForLocalObject::setLikeRoadListByCitycode(const std::string& cityCode,
                                                        const std::optional<Value>& roads) {
    replaceList(cityCode, kLikeKeyPrefix + cityCode, roads);
}

Value ZKOldRoadForLocalObject::getLikeRoadListByCitycode(const std::string& cityCode) {
    auto roads = platform::UserDefaults::standard().object(kLikeKeyPrefix + cityCode);
    return roads.isArray() ? roads : Value::array();
}

void ZKOldRoadForLocalObject::setUserCollectRoadListByCitycode(const std::string& cityCode,
                                                               const std::optional<Value>& roads) {
    replaceList(cityCode, collectKey(cityCode), roads);
}

std::optional<Value> ZKOldRoadForLocalObject::getUserCollectRoadListByCitycode(const std::string& cityCode) {
    auto roads = platform::UserDefaults::standard().object(collectKey(cityCode));
    // A stored empty array is returned as an empty list, which callers can tell from none.
    if (!roads.isArray()) return std::nullopt;
    return roads;
}
