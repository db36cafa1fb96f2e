#pragma once

#include <optional>
#include <string>

#include "platform/location/location.h"

namespace platform::map {

// Something placed on a map at a coordinate; identity is the object. A map
// shows an annotation whose coordinate is not usable (isUsable) nowhere.
class Annotation {
public:
    virtual ~Annotation() = default;

    Coordinate coordinate;
    std::string title;
    std::string subtitle;
};

// A pin the application places.
class PointAnnotation : public Annotation {};

// The device's position as the map shows it (the blue dot); the map owns
// the one it shows and keeps it up to date.
class UserLocationAnnotation : public Annotation {
public:
    std::optional<Location> location;
    // Degrees clockwise from north; nothing until the compass reported.
    std::optional<double> heading;
    // Whether positions are arriving (the map shows the user and has a fix).
    bool updating = false;
};

}  // namespace platform::map
