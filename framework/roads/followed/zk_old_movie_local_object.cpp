/*
 * Builds a key from a prefix and a road or city code and hands it to store or load, so that equal
 * road and city codes don't collide and both kinds of list follow the same array-only rule.
 */
#include "framework/roads/followed/zk_old_movie_local_object.h"

#include "platform/store/user_defaults.h"

namespace {

// A value that is present but not an array removes the key just as an absent one does, so an older
// list doesn't survive it.
void store(const std::string& key, const std::optional<platform::Value>& list) {
    auto& defaults = platform::UserDefaults::standard();
    if (list && list->isArray())
        defaults.setObject(key, *list);
    else
        defaults.removeObject(key);
}

// A value of another type under the key reads as none, like a missing one.
std::optional<platform::Value> load(const std::string& key) {
    auto value = platform::UserDefaults::standard().object(key);
    if (!value.isArray()) return std::nullopt;
    return value;
}

}  // namespace

void ZKOldMovieLocalObject::setMovieListByRoadID(const std::string& roadCode,
                                                 const std::optional<platform::Value>& list) {
    store(kRoadKeyPrefix + roadCode, list);
}

std::optional<platform::Value> ZKOldMovieLocalObject::getMovieListByRoadID(const std::string& roadCode) {
    return load(kRoadKeyPrefix + roadCode);
}

void ZKOldMovieLocalObject::setMovieListByCityCode(const std::string& cityCode,
                                                   const std::optional<platform::Value>& list) {
    store(kCityKeyPrefix + cityCode, list);
}

std::optional<platform::Value> ZKOldMovieLocalObject::getMovieListByCityCode(const std::string& cityCode) {
    return load(kCityKeyPrefix + cityCode);
}
