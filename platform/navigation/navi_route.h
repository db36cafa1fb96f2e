#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/location/location.h"
#include "platform/mapsearch/search_types.h"

namespace platform::navigation {

enum class NaviKind { Drive, Walk };

// One manoeuvre of a route: the stretch along `road` and what to do at its
// end ("左转", "到达目的地", …).
struct NaviGuide {
    std::string road;
    long long length = 0;  // metres
    std::string action;
    std::string instruction;
    std::size_t lastCoordinate = 0;  // index in the route's coordinates where it ends
};

// A stretch of the route with one traffic status: 0 none, 1 smooth,
// 2 slow, 3 congested, 4 blocked.
struct NaviTrafficStatus {
    long long length = 0;  // metres
    int status = 0;
};

// A calculated route.
struct NaviRoute {
    NaviKind kind = NaviKind::Walk;
    int strategy = 0;               // driving only
    long long routeLength = 0;      // metres
    long long routeTime = 0;        // seconds
    long long routeTrafficLightCount = 0;
    Coordinate start;
    Coordinate destination;
    std::vector<Coordinate> routeCoordinates;  // along the route, no point twice in a row
    std::vector<NaviGuide> routeGuides;
    std::vector<NaviTrafficStatus> statuses;   // along the whole route; empty when the service gave none

    // The statuses of the stretch from `startPosition` metres for `length`
    // metres, each clipped to it; empty when the route has none there.
    std::vector<NaviTrafficStatus> trafficStatuses(long long startPosition, long long length) const;
};

// A route of the map service made into the navigation's record.
NaviRoute routeFromPath(const mapsearch::RoutePath& path, const Coordinate& start, const Coordinate& destination,
                        NaviKind kind, int strategy);

// Where a position lies against a polyline: how far off it is, and how far
// along the line its nearest point is (metres).
struct RouteProjection {
    double offDistance = 0;
    double along = 0;
};
// An empty line projects to its start distance 0 and an infinite offset.
RouteProjection projectOnto(const std::vector<Coordinate>& line, const Coordinate& position);

// How far along the line each of its points is (metres; the first 0).
std::vector<double> distancesAlong(const std::vector<Coordinate>& line);

// The point `along` metres down the line (its end beyond its length).
Coordinate pointAlong(const std::vector<Coordinate>& line, double along);

}  // namespace platform::navigation
