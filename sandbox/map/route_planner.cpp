/*
 * Plans driving and walking routes and turns them into steps with instructions. Stops are snapped
 * to graph nodes, leg() searches between each two neighbouring nodes with a cost suited to the
 * mode and strategy, and describe() builds the steps from the edges found. For alternatives,
 * drive() repeats the search with a growing penalty on edges already used. Penalties and
 * congestion weights only steer the choice; the distances and times reported come from describe()
 * without them.
 */
#include "sandbox/map/route_planner.h"

#include <cmath>
#include <numbers>

namespace sandbox::map {

namespace {

// Must not be below the highest freeFlowSpeed of a drivable class, or the time heuristic in leg()
// would overestimate and the search could miss the best path.
constexpr double kFastestSpeed = 50 / 3.6;  // metres a second, the fastest any road allows
constexpr double kWalkingSpeed = 1.2;
constexpr double kSignalSeconds = 20;        // an average wait at a light
constexpr double kAlternativePenalty = 1.7;  // what an edge of an earlier path costs more
constexpr int kMaxPaths = 3;

// Comes on top of the longer travel time that traffic already causes: 100 m of a primary road take
// 7.2 s when free and 14.4 s when slow, and the slow ones are then weighed as 36. No weight may
// fall below 1, or the heuristic would no longer be a lower bound.
double congestionWeight(int state) {
    switch (state) {
        case kTrafficSlow: return 2.5;
        case kTrafficCongested: return 6;
        default: return 1;
    }
}

std::string turnBetween(double inBearing, double outBearing) {
    // Adding 540 keeps the argument of fmod positive, and taking 180 off afterwards centres the
    // result on 0. From 350 to 80 degrees: 270 - 180 = 90, a right turn. From 10 to 280: 810
    // becomes 90, then -90, a left turn.
    double change = std::fmod(outBearing - inBearing + 540.0, 360.0) - 180.0;  // -180..180, clockwise positive
    if (std::abs(change) < 30) return "直行";
    if (std::abs(change) > 150) return "掉头";
    return change > 0 ? "右转" : "左转";
}

std::string metres(double distance) { return std::to_string(static_cast<long long>(std::lround(distance))); }

}  // namespace

// leg() treats every number but 2 and 4 as the fastest strategy, so other values have to be turned
// away with this check beforehand.
bool isDrivingStrategy(long long strategy) { return strategy == 0 || strategy == 2 || strategy == 4; }

// The initial great-circle bearing, clockwise from north. atan2 gives -180 to 180 degrees, which
// the last line shifts into 0 to 360.
double bearingBetween(const platform::Coordinate& a, const platform::Coordinate& b) {
    constexpr double kRad = std::numbers::pi / 180;
    const double y = std::sin((b.longitude - a.longitude) * kRad) * std::cos(b.latitude * kRad);
    const double x = std::cos(a.latitude * kRad) * std::sin(b.latitude * kRad) -
                     std::sin(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::cos((b.longitude - a.longitude) * kRad);
    return std::fmod(std::atan2(y, x) / kRad + 360.0, 360.0);
}

std::string orientationOf(double bearing) {
    static const char* const kWords[] = {"北", "东北", "东", "东南", "南", "西南", "西", "西北"};
    // Each word covers 45 degrees centred on its direction, hence the shift by half a sector. 350
    // becomes 12.5 and falls in sector 0, 北; 100 becomes 122.5 and falls in sector 2, 东.
    return kWords[static_cast<int>(std::floor(std::fmod(bearing + 22.5, 360.0) / 45.0)) % 8];
}

// Running time only: waits at signals are added by leg() and describe(). A blocked edge would
// count as free-flowing here, so leg() refuses it before asking.
double RoutePlanner::edgeSeconds(const RoadEdge& edge, TravelMode mode) const {
    if (mode == TravelMode::Walk) return edge.length / kWalkingSpeed;
    const RoadInfo& road = city_.graph().roads()[edge.road];
    return edge.length / (freeFlowSpeed(road.roadClass) * trafficFactor(traffic_.state(edge, minute_)));
}

// Searches one leg between two nodes. `penalty` holds a factor for each graph edge, or is null for
// none; walking ignores both it and the strategy.
std::optional<std::vector<int>> RoutePlanner::leg(int from, int to, TravelMode mode, int strategy,
                                                  const std::vector<double>* penalty) const {
    const RoadGraph& graph = city_.graph();
    const auto& edges = graph.edges();
    const platform::Coordinate goal = graph.position(to);
    auto weight = [penalty, &edges](const RoadEdge& edge) {
        // The edge's index is worked out from its address, so the cost function must be given a
        // reference into the graph's own edge list, as findPath does. A copy of an edge would give
        // a meaningless index.
        return penalty ? (*penalty)[&edge - edges.data()] : 1.0;
    };
    EdgeCost cost;
    std::function<double(int)> heuristic;
    if (mode == TravelMode::Walk) {
        cost = [](const RoadEdge& edge) -> std::optional<double> { return edge.length; };
        heuristic = [&graph, goal](int node) { return platform::distanceBetween(graph.position(node), goal); };
    } else if (strategy == 2) {
        cost = [this, weight](const RoadEdge& edge) -> std::optional<double> {
            if (traffic_.state(edge, minute_) == kTrafficBlocked) return std::nullopt;
            return edge.length * weight(edge);
        };
        // The straight line stays a lower bound because penalty factors start at 1 and only grow.
        heuristic = [&graph, goal](int node) { return platform::distanceBetween(graph.position(node), goal); };
    } else {
        const bool avoidCongestion = strategy == 4;
        cost = [this, weight, avoidCongestion, &graph](const RoadEdge& edge) -> std::optional<double> {
            const int state = traffic_.state(edge, minute_);
            if (state == kTrafficBlocked) return std::nullopt;
            // The wait is charged to the edge that arrives at the light, the same way describe()
            // counts it, so the time compared here matches the time reported.
            double seconds = edgeSeconds(edge, TravelMode::Drive) + (graph.hasSignal(edge.to) ? kSignalSeconds : 0);
            if (avoidCongestion) seconds *= congestionWeight(state);
            return seconds * weight(edge);
        };
        heuristic = [&graph, goal](int node) {
            return platform::distanceBetween(graph.position(node), goal) / kFastestSpeed;
        };
    }
    return findPath(graph, from, to, mode, cost, heuristic);
}

PlanResult RoutePlanner::drive(const platform::Coordinate& origin, const platform::Coordinate& destination,
                               const std::vector<platform::Coordinate>& waypoints, int strategy) const {
    std::vector<platform::Coordinate> stops{origin};
    stops.insert(stops.end(), waypoints.begin(), waypoints.end());
    stops.push_back(destination);
    PlanResult result;
    // With way points the ends may coincide, as in a round trip, and the route still has to be
    // planned.
    if (waypoints.empty() && platform::distanceBetween(origin, destination) < kSamePlaceMetres) {
        result.paths.push_back({});
        return result;
    }
    std::vector<int> nodes;
    for (const auto& stop : stops) {
        auto node = city_.graph().nearestNode(stop, TravelMode::Drive, kSnapMetres);
        // One stop too far from any drivable node fails the whole plan.
        if (!node) return {{}, PlanFailure::NoRoadNearby};
        nodes.push_back(*node);
    }
    std::vector<double> penalty(city_.graph().edges().size(), 1.0);
    std::vector<std::vector<int>> found;  // every leg's edges joined, one per path
    // Two spare attempts make up for searches that return a path already found. With way points
    // there is a single attempt.
    const int attempts = waypoints.empty() ? kMaxPaths + 2 : 1;
    for (int attempt = 0; attempt < attempts && static_cast<int>(found.size()) < kMaxPaths; ++attempt) {
        std::vector<std::vector<int>> legs;
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
            auto edges = leg(nodes[i], nodes[i + 1], TravelMode::Drive, strategy, attempt ? &penalty : nullptr);
            if (!edges) {
                // Only a failure before any path was found is reported; later the paths collected
                // so far are returned.
                if (found.empty()) return {{}, PlanFailure::NoRoute};
                return result;
            }
            legs.push_back(std::move(*edges));
        }
        std::vector<int> joined;
        for (const auto& l : legs) joined.insert(joined.end(), l.begin(), l.end());
        for (int e : joined) {
            // The factor builds up with every use: 1.7, then 2.89, then 4.913. It is applied
            // before the check for repeats, so a path that comes back again gets dearer still and
            // the next attempt is likelier to leave it.
            penalty[e] *= kAlternativePenalty;
            // Works because RoadGraph::addRoad stores the two directions of a stretch as
            // neighbours, starting at an even index.
            penalty[e ^ 1] *= kAlternativePenalty;  // the same stretch the other way
        }
        bool seen = false;
        for (const auto& earlier : found) seen = seen || earlier == joined;
        if (seen) continue;
        found.push_back(joined);
        result.paths.push_back(describe(legs, stops, TravelMode::Drive));
    }
    return result;
}

PlanResult RoutePlanner::walk(const platform::Coordinate& origin, const platform::Coordinate& destination) const {
    PlanResult result;
    if (platform::distanceBetween(origin, destination) < kSamePlaceMetres) {
        result.paths.push_back({});
        return result;
    }
    const auto from = city_.graph().nearestNode(origin, TravelMode::Walk, kSnapMetres);
    const auto to = city_.graph().nearestNode(destination, TravelMode::Walk, kSnapMetres);
    if (!from || !to) return {{}, PlanFailure::NoRoadNearby};
    auto edges = leg(*from, *to, TravelMode::Walk, 0, nullptr);
    if (!edges) return {{}, PlanFailure::NoRoute};
    result.paths.push_back(describe({*edges}, {origin, destination}, TravelMode::Walk));
    return result;
}

// Joins the legs into one list of edges, groups them into steps, and fills in turns and totals in
// a second pass. The straight bits between the outer stops and the road network count towards the
// first and last step.
RoutePath RoutePlanner::describe(const std::vector<std::vector<int>>& legs,
                                 const std::vector<platform::Coordinate>& stops, TravelMode mode) const {
    const RoadGraph& graph = city_.graph();
    const auto& edges = graph.edges();
    std::vector<int> all;
    for (const auto& l : legs) all.insert(all.end(), l.begin(), l.end());

    RoutePath path;
    const double approach = platform::distanceBetween(stops.front(), all.empty() ? stops.back() : graph.position(edges[all.front()].from));
    const double departure = all.empty() ? 0 : platform::distanceBetween(graph.position(edges[all.back()].to), stops.back());
    const double speedAtEnds = mode == TravelMode::Walk ? kWalkingSpeed : freeFlowSpeed(RoadClass::Residential);

    if (all.empty()) {
        // Both ends by the same node: straight across.
        RouteStep step;
        step.polyline = {stops.front(), stops.back()};
        step.distance = platform::distanceBetween(stops.front(), stops.back());
        step.seconds = step.distance / speedAtEnds;
        step.orientation = orientationOf(bearingBetween(stops.front(), stops.back()));
        if (mode == TravelMode::Drive && step.distance > 0) step.traffic.push_back({step.distance, kTrafficNone});
        path.steps.push_back(std::move(step));
    }
    std::size_t i = 0;
    while (i < all.size()) {
        // A step runs on while the road index stays the same, even across a way point. Two roads
        // that share a name but not an index give two steps.
        const int road = edges[all[i]].road;
        RouteStep step;
        step.road = graph.roads()[road].name;
        if (path.steps.empty()) {
            step.polyline.push_back(stops.front());
            step.distance += approach;
            step.seconds += approach / speedAtEnds;
            // Off the road network to its first node: no traffic known.
            if (mode == TravelMode::Drive && approach > 0) step.traffic.push_back({approach, kTrafficNone});
        }
        // With this node and the end of at least one edge, every polyline has two points or more,
        // which the bearings below depend on.
        step.polyline.push_back(graph.position(edges[all[i]].from));
        for (; i < all.size() && edges[all[i]].road == road; ++i) {
            const RoadEdge& edge = edges[all[i]];
            step.polyline.push_back(graph.position(edge.to));
            step.distance += edge.length;
            step.seconds += edgeSeconds(edge, mode);
            // A light at the very first node is not counted, since no edge arrives there. Walkers
            // have lights counted but no waiting time added.
            if (graph.hasSignal(edge.to)) {
                ++path.lights;
                if (mode == TravelMode::Drive) step.seconds += kSignalSeconds;
            }
            if (mode == TravelMode::Drive) {
                const int state = traffic_.state(edge, minute_);
                // Neighbouring edges in the same state merge: 100 m smooth, 50 m smooth and 80 m
                // slow become 150 m smooth and 80 m slow.
                if (!step.traffic.empty() && step.traffic.back().state == state)
                    step.traffic.back().distance += edge.length;
                else
                    step.traffic.push_back({edge.length, state});
            }
        }
        const auto& line = step.polyline;
        // The heading of the step's last edge, taken before the destination point is appended to
        // the final step.
        step.orientation = orientationOf(bearingBetween(line[line.size() - 2], line.back()));
        path.steps.push_back(std::move(step));
    }
    if (!all.empty()) {
        RouteStep& last = path.steps.back();
        last.polyline.push_back(stops.back());
        last.distance += departure;
        last.seconds += departure / speedAtEnds;
        if (mode == TravelMode::Drive && departure > 0) last.traffic.push_back({departure, kTrafficNone});
    }
    // A separate pass, because a turn compares the last segment of one step with the first segment
    // of the next.
    for (std::size_t s = 0; s < path.steps.size(); ++s) {
        RouteStep& step = path.steps[s];
        if (s + 1 < path.steps.size()) {
            const auto& next = path.steps[s + 1].polyline;
            const auto& line = step.polyline;
            step.action = turnBetween(bearingBetween(line[line.size() - 2], line.back()), bearingBetween(next[0], next[1]));
        } else {
            step.action = "到达目的地";
        }
        // A step on an unnamed road starts at the direction word. Only the text is rounded to
        // whole metres; the totals add up the exact values.
        step.instruction = (step.road.empty() ? "" : "沿" + step.road) + "向" + step.orientation + (mode == TravelMode::Walk ? "步行" : "行驶") +
                           metres(step.distance) + "米" + step.action;
        path.distance += step.distance;
        path.seconds += step.seconds;
    }
    return path;
}

}  // namespace sandbox::map
