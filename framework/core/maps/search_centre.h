#pragma once

#include <optional>

#include "platform/location/location.h"

namespace zk {

// The centre a map search is made around, from a request's single-precision
// degrees; nothing for a latitude or longitude that is not finite or out of
// range, which no search is sent for.
std::optional<platform::Coordinate> searchCentre(float lat, float lon);

}  // namespace zk
