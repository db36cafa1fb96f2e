/*
 * Turns two floats into a coordinate or nothing; the bounds themselves, such as 90 and -180, pass.
 */
#include "framework/core/maps/search_centre.h"

#include <cmath>

namespace zk {

std::optional<platform::Coordinate> searchCentre(float lat, float lon) {
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180) return std::nullopt;
    return platform::Coordinate{lat, lon};
}

}  // namespace zk
