/*
 * Builds journeys of a walk, one bus ride and another walk, without changes between lines. For
 * each line it picks the stops nearest to both ends, has the planner work out the two walks, and
 * follows the line's nodes for the ride. The quickest few are returned; an empty list means that
 * no line serves the trip.
 */
#include "sandbox/map/transit.h"

#include <algorithm>
#include <functional>

namespace sandbox::map {

namespace {

constexpr double kMaxWalkToStop = 1500;  // metres
constexpr double kBusSpeed = 20 / 3.6;   // metres a second
constexpr double kSecondsPerStop = 30;
constexpr std::size_t kMaxTransits = 3;

// Returns a position within `indices`, not the value stored there. The first of equally near
// entries wins, and an empty list gives 0.
std::size_t nearestIndex(const std::vector<int>& indices, const std::function<platform::Coordinate(int)>& at,
                         const platform::Coordinate& point) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < indices.size(); ++i)
        if (platform::distanceBetween(at(indices[i]), point) < platform::distanceBetween(at(indices[best]), point)) best = i;
    return best;
}

}  // namespace

std::vector<Transit> planTransit(const CityMap& city, const RoutePlanner& planner, const platform::Coordinate& origin,
                                 const platform::Coordinate& destination) {
    std::vector<Transit> transits;
    const auto placeAt = [&city](int place) { return city.places()[place].location; };
    const auto nodeAt = [&city](int node) { return city.graph().position(node); };
    for (const BusLine& line : city.busLines()) {
        const std::size_t board = nearestIndex(line.stops, placeAt, origin);
        const std::size_t alight = nearestIndex(line.stops, placeAt, destination);
        // One stop is nearest to both ends, so riding this line would lead nowhere. A line without
        // stops is skipped here too.
        if (board == alight) continue;
        const platform::Coordinate boardAt = placeAt(line.stops[board]), alightAt = placeAt(line.stops[alight]);
        // A cheap straight-line check that spares two path searches. The actual walk can turn out
        // longer than the limit.
        if (platform::distanceBetween(origin, boardAt) > kMaxWalkToStop ||
            platform::distanceBetween(alightAt, destination) > kMaxWalkToStop)
            continue;
        auto toStop = planner.walk(origin, boardAt);
        auto fromStop = planner.walk(alightAt, destination);
        if (toStop.failure || fromStop.failure) continue;

        Transit transit;
        // A walk that succeeds has exactly one path, even between ends a few metres apart, where
        // it has no steps.
        transit.walkToStop = toStop.paths.front();
        transit.walkFromStop = fromStop.paths.front();
        BusRide& ride = transit.ride;
        // A pointer, not a copy: the line has to outlive the result.
        ride.line = &line;
        ride.boardStop = line.stops[board];
        ride.alightStop = line.stops[alight];
        // Lines are ridden both ways. Boarding at 5 and alighting at 2 passes 4 and 3; the counter
        // is signed so that it can run downwards.
        const int step = board < alight ? 1 : -1;
        for (auto i = static_cast<long>(board) + step; i != static_cast<long>(alight); i += step) ride.viaStops.push_back(line.stops[i]);
        // Stops and nodes are separate lists, so the ends of the ride are looked up again among
        // the nodes, with a direction of their own.
        std::size_t from = nearestIndex(line.nodes, nodeAt, boardAt), to = nearestIndex(line.nodes, nodeAt, alightAt);
        const long nodeStep = from <= to ? 1 : -1;
        for (auto i = static_cast<long>(from);; i += nodeStep) {
            ride.polyline.push_back(nodeAt(line.nodes[i]));
            // Leaving only after the push keeps the last node in the polyline, also when both ends
            // share one node.
            if (i == static_cast<long>(to)) break;
        }
        for (std::size_t i = 1; i < ride.polyline.size(); ++i)
            ride.distance += platform::distanceBetween(ride.polyline[i - 1], ride.polyline[i]);
        // The added 1 is the stop where the rider gets off. 3000 m with two stops between take 540
        // + 3 * 30 = 630 seconds; waiting for the bus is not included.
        ride.seconds = ride.distance / kBusSpeed + kSecondsPerStop * static_cast<double>(ride.viaStops.size() + 1);
        transit.walkingDistance = transit.walkToStop.distance + transit.walkFromStop.distance;
        transit.distance = transit.walkingDistance + ride.distance;
        transit.seconds = transit.walkToStop.seconds + ride.seconds + transit.walkFromStop.seconds;
        transits.push_back(std::move(transit));
    }
    // Stable, so equally quick journeys keep the order of the city's lines.
    std::stable_sort(transits.begin(), transits.end(), [](const Transit& a, const Transit& b) { return a.seconds < b.seconds; });
    if (transits.size() > kMaxTransits) transits.resize(kMaxTransits);
    return transits;
}

}  // namespace sandbox::map
