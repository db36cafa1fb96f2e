#pragma once

#include <vector>

#include "sandbox/map/route_planner.h"

namespace sandbox::map {

struct BusRide {
    const BusLine* line = nullptr;
    int boardStop = 0;   // place indices
    int alightStop = 0;
    std::vector<int> viaStops;
    std::vector<platform::Coordinate> polyline;
    double distance = 0;
    double seconds = 0;
};

// One way by bus: a walk to the stop, the ride, and a walk from the stop.
struct Transit {
    RoutePath walkToStop;
    BusRide ride;
    RoutePath walkFromStop;
    double distance = 0;
    double seconds = 0;
    double walkingDistance = 0;
};

// The ways by one bus line (either direction) whose stops lie within a
// walk of both ends, quickest first, at most three; none is no failure.
std::vector<Transit> planTransit(const CityMap& city, const RoutePlanner& planner, const platform::Coordinate& origin,
                                 const platform::Coordinate& destination);

}  // namespace sandbox::map
