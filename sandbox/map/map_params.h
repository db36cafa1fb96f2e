#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/location/location.h"

namespace sandbox::map {

// Readers of the map service's query values. Each is strict: a value it
// cannot read whole is refused (nullopt), never guessed, and no coordinate
// it gives is non-finite or out of range.

// "lon,lat" in decimal degrees (longitude first, as the service's clients
// write it).
std::optional<platform::Coordinate> readLocation(std::string_view text);
// "lon,lat;lon,lat;…", at most `limit` points; an empty text is an empty list.
std::optional<std::vector<platform::Coordinate>> readLocationList(std::string_view text, std::size_t limit);
// A whole decimal number within [min, max]; `fallback` for an empty text.
std::optional<long long> readInteger(std::string_view text, long long min, long long max, long long fallback);
// The "|"-separated list of a types value; empty entries are dropped.
std::vector<std::string_view> readTypes(std::string_view text);

}  // namespace sandbox::map
