#pragma once

#include <string>
#include <string_view>

// What the community features share: the servlet and the way a house is
// named.
namespace sandbox::city {

inline constexpr std::string_view kCommunity = "/city/community.cw";

// The house identifier ("model.community_house_id") of a room:
// "H<community>-<building>-<unit>-<room>".
std::string houseCode(long long community, std::string_view building, std::string_view unit, std::string_view room);

}  // namespace sandbox::city
