#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// The video lists of roads and cities in the user-defaults store (class
// operations only). A write replaces the list; none removes it.
class ZKOldMovieLocalObject {
public:
    ZKOldMovieLocalObject() = delete;

    static constexpr const char* kRoadKeyPrefix = "localMovieListByRoadID_";
    static constexpr const char* kCityKeyPrefix = "localMovieListByCityCode_";

    static void setMovieListByRoadID(const std::string& roadCode, const std::optional<platform::Value>& list);
    // None when nothing is stored.
    static std::optional<platform::Value> getMovieListByRoadID(const std::string& roadCode);
    static void setMovieListByCityCode(const std::string& cityCode, const std::optional<platform::Value>& list);
    static std::optional<platform::Value> getMovieListByCityCode(const std::string& cityCode);
};
