/*
 * Holds the streets as nodes and directed edges and searches them for the cheapest way. Nodes come
 * first, since roads are given as lists of node indices. Each stretch adds a pair of edges, one
 * per direction, and usable() decides for each travel mode which of them count. A caller snaps a
 * point with nearestNode() and hands the node to findPath(), which answers with edge indices.
 */
#include "sandbox/map/road_graph.h"

#include <limits>
#include <queue>

namespace sandbox::map {

std::optional<RoadClass> roadClassNamed(std::string_view name) {
    if (name == "primary") return RoadClass::Primary;
    if (name == "secondary") return RoadClass::Secondary;
    if (name == "tertiary") return RoadClass::Tertiary;
    if (name == "residential") return RoadClass::Residential;
    if (name == "footway") return RoadClass::Footway;
    return std::nullopt;
}

// The position, signal, drivable and outgoing lists run in parallel and must grow together: the
// returned index addresses all four.
int RoadGraph::addNode(const platform::Coordinate& position, bool signal) {
    positions_.push_back(position);
    signals_.push_back(signal);
    drivable_.push_back(false);
    outgoing_.emplace_back();
    return static_cast<int>(positions_.size()) - 1;
}

bool RoadGraph::addRoad(RoadInfo info, const std::vector<int>& nodes) {
    if (nodes.size() < 2) return false;
    // Every index is checked before anything is stored, so a refused road leaves the graph
    // unchanged.
    for (int node : nodes)
        if (node < 0 || node >= static_cast<int>(positions_.size())) return false;
    const int road = static_cast<int>(roads_.size());
    const bool footway = info.roadClass == RoadClass::Footway;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const int a = nodes[i], b = nodes[i + 1];
        const double length = platform::distanceBetween(positions_[a], positions_[b]);
        const int stretch = static_cast<int>(i);
        // The size before the push is the index of the edge about to be added. Edges go in as
        // forward, then backward, so a pair is 0 and 1, 2 and 3, and so on, and `e ^ 1` is the
        // reverse of e. RoutePlanner::drive relies on this order.
        outgoing_[a].push_back(static_cast<int>(edges_.size()));
        edges_.push_back({a, b, road, stretch, true, length});
        // A one-way road is walked both ways but driven only forward; the
        // backward edge is kept for walkers and refused to drivers in usable().
        outgoing_[b].push_back(static_cast<int>(edges_.size()));
        edges_.push_back({b, a, road, stretch, false, length});
        if (!footway) drivable_[a] = drivable_[b] = true;
    }
    roads_.push_back(std::move(info));
    return true;
}

bool RoadGraph::usable(const RoadEdge& edge, TravelMode mode) const {
    const RoadInfo& road = roads_[edge.road];
    if (mode == TravelMode::Walk) return true;
    return road.roadClass != RoadClass::Footway && (edge.forward || !road.oneway);
}

std::optional<int> RoadGraph::nearestNode(const platform::Coordinate& point, TravelMode mode, double limit) const {
    std::optional<int> best;
    // Starting from the limit makes it inclusive and leaves the result empty when no node is close
    // enough. Of equally near nodes the later one wins.
    double bestDistance = limit;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        if (mode == TravelMode::Drive && !drivable_[i]) continue;
        if (outgoing_[i].empty()) continue;
        const double d = platform::distanceBetween(point, positions_[i]);
        if (d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// When `from` equals `to` the result is an empty path, not nullopt. Step costs must not be
// negative.
std::optional<std::vector<int>> findPath(const RoadGraph& graph, int from, int to, TravelMode mode,
                                         const EdgeCost& cost, const std::function<double(int)>& heuristic) {
    const std::size_t n = graph.nodeCount();
    if (from < 0 || to < 0 || static_cast<std::size_t>(from) >= n || static_cast<std::size_t>(to) >= n)
        return std::nullopt;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    std::vector<double> best(n, kInfinity);
    std::vector<int> via(n, -1);  // the edge that reached the node
    struct Entry {
        double estimate;  // cost so far plus the heuristic
        double cost;      // cost so far when queued
        int node;
        bool operator>(const Entry& other) const { return estimate > other.estimate; }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    best[from] = 0;
    open.push({heuristic(from), 0, from});
    while (!open.empty()) {
        const Entry entry = open.top();
        open.pop();
        const int node = entry.node;
        // The search ends when the target is taken from the queue, not when it is first reached,
        // because a cheaper way to it may still be waiting.
        if (node == to) break;
        // Queued entries are not updated when a node gets cheaper; a second one is pushed, and the
        // outdated one is dropped here.
        if (entry.cost > best[node]) continue;  // a better way was found meanwhile
        for (int e : graph.outgoing(node)) {
            const RoadEdge& edge = graph.edges()[e];
            if (!graph.usable(edge, mode)) continue;
            const auto step = cost(edge);
            if (!step) continue;
            const double total = best[node] + *step;
            if (total < best[edge.to]) {
                best[edge.to] = total;
                via[edge.to] = e;
                open.push({total + heuristic(edge.to), total, edge.to});
            }
        }
    }
    if (best[to] == kInfinity) return std::nullopt;
    std::vector<int> path;
    // Follows the arriving edges back from the target, so the path is collected last edge first
    // and reversed on return.
    for (int node = to; node != from; node = graph.edges()[via[node]].from) path.push_back(via[node]);
    return std::vector<int>(path.rbegin(), path.rend());
}

}  // namespace sandbox::map
