#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/mapsearch/search_types.h"

namespace platform::mapsearch {

// The readers of the map service's replies. A reply is JSON with "status":
// "1" carries the answer, "0" a refusal with "info". Anything else (not
// JSON, a missing part, a wrong type, a coordinate that is not finite or
// not on the globe) is a BadReply: no partial answer ever passes.
template <typename T>
using Read = std::variant<T, SearchError>;

Read<ReverseGeocodeResponse> readReverseGeocodeReply(std::string_view body);
Read<PoiSearchResponse> readPoiSearchReply(std::string_view body);
Read<RouteResponse> readRouteReply(std::string_view body);
Read<TrafficResponse> readTrafficReply(std::string_view body);

// "lon,lat" → a coordinate on the globe; nullopt for anything else.
std::optional<Coordinate> readLonLat(std::string_view text);
// "lon,lat;lon,lat;…"; nullopt when any point is not one.
std::optional<std::vector<Coordinate>> readPolyline(std::string_view text);

}  // namespace platform::mapsearch
