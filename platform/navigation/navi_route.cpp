/*
 * Turns a path of the map service into the route record that guidance works on, and does the
 * geometry against its polyline. routeFromPath joins the points, manoeuvres and traffic stretches
 * of the steps into flat lists that share one order. The polyline functions then walk the line
 * from its first point, adding up segment lengths in the same flat approximation, so a distance
 * from projectOnto can be compared with distancesAlong or handed to pointAlong. Nothing is kept
 * between calls.
 */
#include "platform/navigation/navi_route.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::navigation {

namespace {

constexpr double kEarthRadius = 6371008.8;
constexpr double kDegree = 3.14159265358979323846 / 180;

// Metres east and north of `origin`: flat enough over a city.
struct Local {
    double x = 0;
    double y = 0;
};
// A degree east shrinks with the cosine of the origin's latitude, so at 60° it counts half as much
// as a degree north. The callers pass a segment's first point as origin; another choice would give
// slightly different lengths and break the agreement between them.
Local local(const Coordinate& origin, const Coordinate& point) {
    return {(point.longitude - origin.longitude) * kDegree * kEarthRadius * std::cos(origin.latitude * kDegree),
            (point.latitude - origin.latitude) * kDegree * kEarthRadius};
}

}  // namespace

std::vector<NaviTrafficStatus> NaviRoute::trafficStatuses(long long startPosition, long long length) const {
    std::vector<NaviTrafficStatus> out;
    if (length <= 0) return out;
    const long long end = startPosition + length;
    long long at = 0;
    for (const auto& stretch : statuses) {
        // `at` is where the stretch begins. With stretches of 100, 200 and 300 m, a start of 50
        // and a length of 150, `end` is 200 and the result is 50 m of the first and 100 m of the
        // second.
        const long long from = std::max(at, startPosition);
        const long long to = std::min(at + stretch.length, end);
        if (to > from) out.push_back({to - from, stretch.status});
        at += stretch.length;
        if (at >= end) break;
    }
    return out;
}

NaviRoute routeFromPath(const mapsearch::RoutePath& path, const Coordinate& start, const Coordinate& destination,
                        NaviKind kind, int strategy) {
    NaviRoute route;
    route.kind = kind;
    route.strategy = strategy;
    route.routeLength = std::max(0LL, path.distance);
    route.routeTime = std::max(0LL, path.duration);
    route.routeTrafficLightCount = std::max(0LL, path.trafficLights);
    route.start = start;
    route.destination = destination;
    for (const auto& step : path.steps) {
        // Steps [A,B] and [B,C] give A, B, C, with their guides ending at index 1 and 2. A step
        // without points ends where the one before it did.
        for (const auto& point : step.points)
            if (route.routeCoordinates.empty() || !(route.routeCoordinates.back() == point))
                route.routeCoordinates.push_back(point);
        NaviGuide guide{step.road, std::max(0LL, step.distance), step.action, step.instruction, 0};
        guide.lastCoordinate = route.routeCoordinates.empty() ? 0 : route.routeCoordinates.size() - 1;
        route.routeGuides.push_back(std::move(guide));
        for (const auto& stretch : step.tmcs)
            if (stretch.distance > 0) route.statuses.push_back({stretch.distance, stretch.status});
    }
    return route;
}

RouteProjection projectOnto(const std::vector<Coordinate>& line, const Coordinate& position) {
    if (line.empty()) return {std::numeric_limits<double>::infinity(), 0};
    if (line.size() == 1) return {distanceBetween(line.front(), position), 0};
    RouteProjection best{std::numeric_limits<double>::infinity(), 0};
    double walked = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Local b = local(line[i], line[i + 1]);
        const Local p = local(line[i], position);
        const double length = std::hypot(b.x, b.y);
        // The share of the segment at which the nearest point lies; a segment of no length counts
        // as its start. For b = (100, 0) and p = (30, 40), t is 0.3, the offset 40 m, and 30 m are
        // added to `walked`.
        double t = length > 0 ? (p.x * b.x + p.y * b.y) / (length * length) : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double off = std::hypot(p.x - t * b.x, p.y - t * b.y);
        // Strictly less, so of two equally near places the earlier one along the line wins.
        if (off < best.offDistance) best = {off, walked + t * length};
        walked += length;
    }
    return best;
}

std::vector<double> distancesAlong(const std::vector<Coordinate>& line) {
    std::vector<double> out;
    out.reserve(line.size());
    double walked = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i > 0) {
            const Local b = local(line[i - 1], line[i]);
            walked += std::hypot(b.x, b.y);
        }
        out.push_back(walked);
    }
    return out;
}

Coordinate pointAlong(const std::vector<Coordinate>& line, double along) {
    if (line.empty()) return {};
    double walked = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Local b = local(line[i], line[i + 1]);
        const double length = std::hypot(b.x, b.y);
        // Segments of no length are passed over, which also keeps the division below from zero.
        // With segments of 100 and 50 m, 120 m along gives t = 0.4 in the second; a negative
        // distance gives t = 0.
        if (length > 0 && walked + length >= along) {
            const double t = std::max(0.0, along - walked) / length;
            return {line[i].latitude + t * (line[i + 1].latitude - line[i].latitude),
                    line[i].longitude + t * (line[i + 1].longitude - line[i].longitude)};
        }
        walked += length;
    }
    return line.back();
}

}  // namespace platform::navigation
