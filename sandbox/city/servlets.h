#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

// The city server's servlets (paths below its "/city" base) and its reply
// shapes, shared by the city features.
namespace sandbox::city {

inline constexpr std::string_view kUser = "/city/kqmuser.cw";
inline constexpr std::string_view kUserLink = "/city/kqmuserlink.cw";
inline constexpr std::string_view kGroup = "/city/group.cw";
inline constexpr std::string_view kGroupUser = "/city/groupuser.cw";
inline constexpr std::string_view kWapUser = "/vurizado/mobile/wapuser.cw";

// {"result":"0"} with the given message (often none).
platform::Value success(std::string_view message = {});
// {"result":"1","message":…}.
platform::Value failure(std::string_view message);

// The failure text for a field the request left out.
std::string missingField(std::string_view field);

}  // namespace sandbox::city
