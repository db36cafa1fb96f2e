#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sandbox/map/city_map.h"
#include "sandbox/map/traffic.h"

namespace sandbox::map {

// A stretch of one traffic state along a step.
struct TrafficStretch {
    double distance = 0;
    int state = kTrafficNone;
};

// Travel along one road, ended by a manoeuvre.
struct RouteStep {
    std::string instruction;  // "沿文三路向东行驶320米右转"
    std::string road;
    std::string orientation;  // "东", "东北", …
    std::string action;       // "左转", "右转", "直行", "掉头", "到达目的地"
    double distance = 0;
    double seconds = 0;
    std::vector<platform::Coordinate> polyline;
    std::vector<TrafficStretch> traffic;
};

struct RoutePath {
    double distance = 0;  // metres
    double seconds = 0;
    int lights = 0;       // signals passed
    std::vector<RouteStep> steps;
};

enum class PlanFailure { NoRoadNearby, NoRoute };

// Ends closer than this are the same place: a path of 0 m without steps.
inline constexpr double kSamePlaceMetres = 5;
// An end is snapped to the nearest road node within this distance.
inline constexpr double kSnapMetres = 2000;

struct PlanResult {
    std::vector<RoutePath> paths;
    std::optional<PlanFailure> failure;
};

// Driving strategies of the service: 0 fastest, 2 shortest, 4 least congested.
bool isDrivingStrategy(long long strategy);

// Plans over the city's streets at the given minute of the day.
class RoutePlanner {
public:
    RoutePlanner(const CityMap& city, int minuteOfDay) : city_(city), traffic_(city), minute_(minuteOfDay) {}

    // Up to three different paths (the best first) without way points, one
    // through them with way points.
    PlanResult drive(const platform::Coordinate& origin, const platform::Coordinate& destination,
                     const std::vector<platform::Coordinate>& waypoints, int strategy) const;
    PlanResult walk(const platform::Coordinate& origin, const platform::Coordinate& destination) const;

    const TrafficSchedule& traffic() const { return traffic_; }

private:
    std::optional<std::vector<int>> leg(int from, int to, TravelMode mode, int strategy,
                                        const std::vector<double>* penalty) const;
    RoutePath describe(const std::vector<std::vector<int>>& legs, const std::vector<platform::Coordinate>& stops,
                       TravelMode mode) const;
    double edgeSeconds(const RoadEdge& edge, TravelMode mode) const;

    const CityMap& city_;
    TrafficSchedule traffic_;
    int minute_;
};

// Compass words of a bearing in degrees.
std::string orientationOf(double bearing);
double bearingBetween(const platform::Coordinate& a, const platform::Coordinate& b);

}  // namespace sandbox::map
