#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/location.h"

namespace sandbox::map {

enum class RoadClass { Primary, Secondary, Tertiary, Residential, Footway };
std::optional<RoadClass> roadClassNamed(std::string_view name);

enum class TravelMode { Drive, Walk };

// One direction of one stretch between two neighbouring nodes of a road.
struct RoadEdge {
    int from = 0;
    int to = 0;
    int road = 0;       // index into the graph's roads
    int stretch = 0;    // position of the stretch along its road, from 0
    bool forward = true;  // in the order the road lists its nodes
    double length = 0;  // metres
};

struct RoadInfo {
    int id = 0;
    std::string name;
    RoadClass roadClass = RoadClass::Residential;
    bool oneway = false;
};

// The streets as a directed graph: nodes with their positions, and for each
// road one edge per stretch and direction that may be travelled. A one-way
// road has only its forward edges; footways carry walkers only.
class RoadGraph {
public:
    int addNode(const platform::Coordinate& position, bool signal = false);
    // `nodes` are indices from addNode; false (nothing added) when one is
    // unknown or the road has fewer than two.
    bool addRoad(RoadInfo info, const std::vector<int>& nodes);

    std::size_t nodeCount() const { return positions_.size(); }
    const platform::Coordinate& position(int node) const { return positions_[node]; }
    bool hasSignal(int node) const { return signals_[node]; }
    const std::vector<RoadInfo>& roads() const { return roads_; }
    const std::vector<RoadEdge>& edges() const { return edges_; }
    const std::vector<int>& outgoing(int node) const { return outgoing_[node]; }
    bool usable(const RoadEdge& edge, TravelMode mode) const;

    // The nearest node that the mode can leave or reach, within `limit`
    // metres; nullopt when none is.
    std::optional<int> nearestNode(const platform::Coordinate& point, TravelMode mode, double limit) const;

private:
    std::vector<platform::Coordinate> positions_;
    std::vector<bool> signals_;
    std::vector<bool> drivable_;  // on a road that is not a footway
    std::vector<RoadInfo> roads_;
    std::vector<RoadEdge> edges_;
    std::vector<std::vector<int>> outgoing_;
};

// What an edge costs to travel (any unit, the same the heuristic uses);
// nullopt: it cannot be travelled now (a blocked stretch).
using EdgeCost = std::function<std::optional<double>(const RoadEdge&)>;

// The cheapest way from one node to another over the edges the mode may
// use, by A* with `heuristic(node)` a lower bound of the cost to `to` (0
// makes it Dijkstra). The edges in order; nullopt when `to` cannot be
// reached. Work is O(E log V).
std::optional<std::vector<int>> findPath(const RoadGraph& graph, int from, int to, TravelMode mode,
                                         const EdgeCost& cost, const std::function<double(int)>& heuristic);

}  // namespace sandbox::map
