#pragma once

#include <string>

#include "platform/runtime/clock.h"

namespace platform {

// Degrees, WGS-84.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;

    // Latitude within ±90 and longitude within ±180, both finite.
    bool isValid() const;
    bool operator==(const Coordinate&) const = default;
};

// Great-circle distance in metres.
double distanceBetween(const Coordinate& a, const Coordinate& b);

struct Location {
    Coordinate coordinate;
    double altitude = 0;
    double horizontalAccuracy = 10;  // metres; negative: the position is not valid
    double verticalAccuracy = -1;
    double course = -1;  // degrees from north; negative: unknown
    double speed = -1;   // metres a second; negative: unknown
    TimeInterval timestamp = 0;
};

enum class LocationErrorCode {
    LocationUnknown = 0,  // the position cannot be found yet
    Denied = 1,           // location services off or access refused
    Network = 2,          // the positioning service could not be reached
};

struct LocationError {
    LocationErrorCode code = LocationErrorCode::LocationUnknown;
    std::string description;
    std::string recoverySuggestion;

    static LocationError make(LocationErrorCode code);
};

}  // namespace platform
