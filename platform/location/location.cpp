/*
 * Checks coordinates, measures the ground between two of them with the haversine formula, and
 * builds the texts that go with a location error code. The functions keep no state of their own.
 */
#include "platform/location/location.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

bool Coordinate::isValid() const {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
           std::fabs(longitude) <= 180;
}

double distanceBetween(const Coordinate& a, const Coordinate& b) {
    // Mean Earth radius in metres; with it one degree of latitude comes to about 111,195 m.
    constexpr double kEarthRadius = 6371008.8;
    constexpr double kRad = std::numbers::pi / 180;
    const double dLat = (b.latitude - a.latitude) * kRad;
    const double dLon = (b.longitude - a.longitude) * kRad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // For nearly opposite points rounding can lift h a hair above 1, where asin would give NaN, so
    // the root is capped.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

LocationError LocationError::make(LocationErrorCode code) {
    switch (code) {
    case LocationErrorCode::LocationUnknown:
        return {code, "The position could not be found.", "Move to a place with a clearer view of the sky."};
    case LocationErrorCode::Denied:
        return {code, "Location access is not allowed.", "Turn on location services for this application in Settings."};
    case LocationErrorCode::Network:
        return {code, "The positioning service could not be reached.", "Check the network connection."};
    }
    return {code, "Unknown location error.", ""};
}

}  // namespace platform
