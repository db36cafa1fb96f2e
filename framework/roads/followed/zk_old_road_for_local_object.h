#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// A city's similar roads and the signed-in user's followed roads of a city
// in the user-defaults store (class operations only). Replacing either list
// also drops the video lists of the roads it held that are now in neither,
// so the per-road video cache does not grow with every road ever seen.
class ZKOldRoadForLocalObject {
public:
    ZKOldRoadForLocalObject() = delete;

    static constexpr const char* kLikeKeyPrefix = "localLikeRoadListByCitycode_";
    static constexpr const char* kCollectKeyPrefix = "localUserCollectRoadListBycitycode_";

    // None removes the list.
    static void setLikeRoadListByCitycode(const std::string& cityCode, const std::optional<platform::Value>& roads);
    // Empty when nothing is stored.
    static platform::Value getLikeRoadListByCitycode(const std::string& cityCode);
    static void setUserCollectRoadListByCitycode(const std::string& cityCode,
                                                 const std::optional<platform::Value>& roads);
    // None when nothing is stored.
    static std::optional<platform::Value> getUserCollectRoadListByCitycode(const std::string& cityCode);

    // "localUserCollectRoadListBycitycode_" + city + "_" + the old store's
    // user name, "(null)" while none is stored.
    static std::string collectKey(const std::string& cityCode);
};
