#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// The video lists of the framework API server ("/zk-inf"), through the older
// signed GET with the old store's account type (class operations only; each
// blocks the calling thread for its request).
class ZKOldMovieServerObject {
public:
    ZKOldMovieServerObject() = delete;

    static constexpr const char* kContext = "/zk-inf";

    // "/video/one" for a road: its video records in reply order, possibly
    // none. None when the server did not answer, answered no list, or the
    // code is missing (nothing sent): the caller keeps what it had.
    static std::optional<platform::Value> getMovielistByRoadID(const std::optional<std::string>& roadCode);
    // "/video/list" for a city, by the same rules.
    static std::optional<platform::Value> getMovieListByCityCode(const std::optional<std::string>& cityCode);
};
