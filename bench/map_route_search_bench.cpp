// Route searches of the sandbox's map service: A* over the city's streets
// (goal 1 ms a search) and over a 10,000-node grid (goal 20 ms), plus the
// whole driving plan (three paths, described) and a walk in the city.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/bundle/bundle.h"
#include "platform/location/location.h"
#include "sandbox/map/city_map.h"
#include "sandbox/map/road_graph.h"
#include "sandbox/map/route_planner.h"

namespace {

using sandbox::map::RoadGraph;
using sandbox::map::TravelMode;

const platform::Coordinate kFrom{30.2741, 120.1551};  // a community in the east of the city
const platform::Coordinate kTo{30.2890, 120.1320};

std::shared_ptr<const sandbox::map::CityMap> city() {
    static auto shipped = sandbox::map::CityMap::shipped(platform::Bundle::main().resourcePath());
    return shipped;
}

// Metres as the crow flies to `to`: a lower bound of any way's length.
std::function<double(int)> crowFlies(const RoadGraph& graph, int to) {
    return [&graph, to](int node) { return platform::distanceBetween(graph.position(node), graph.position(to)); };
}

void cityAStar(benchmark::State& state) {
    const RoadGraph& graph = city()->graph();
    const int from = *graph.nearestNode(kFrom, TravelMode::Drive, 2000);
    const int to = *graph.nearestNode(kTo, TravelMode::Drive, 2000);
    const auto length = [](const sandbox::map::RoadEdge& e) { return std::optional<double>(e.length); };
    for (auto _ : state) benchmark::DoNotOptimize(sandbox::map::findPath(graph, from, to, TravelMode::Drive, length,
                                                                         crowFlies(graph, to)));
    state.counters["nodes"] = static_cast<double>(graph.nodeCount());
}
BENCHMARK(cityAStar)->Unit(benchmark::kMicrosecond);

void cityDrivingPlan(benchmark::State& state) {
    const sandbox::map::RoutePlanner planner(*city(), 8 * 60);
    for (auto _ : state) benchmark::DoNotOptimize(planner.drive(kFrom, kTo, {}, 0));
}
BENCHMARK(cityDrivingPlan)->Unit(benchmark::kMicrosecond);

void cityWalk(benchmark::State& state) {
    const sandbox::map::RoutePlanner planner(*city(), 8 * 60);
    for (auto _ : state) benchmark::DoNotOptimize(planner.walk(kFrom, kTo));
}
BENCHMARK(cityWalk)->Unit(benchmark::kMicrosecond);

// 100 × 100 crossings 100 m apart, two-way streets between neighbours.
const RoadGraph& grid() {
    static const RoadGraph graph = [] {
        RoadGraph g;
        constexpr int kSide = 100;
        const double step = 100.0 / 111195.0;
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column)
                g.addNode({30.20 + row * step, 120.00 + column * step / std::cos(30.25 * 3.14159265358979 / 180)});
        int id = 0;
        for (int row = 0; row < kSide; ++row) {
            std::vector<int> across, down;
            for (int i = 0; i < kSide; ++i) {
                across.push_back(row * kSide + i);
                down.push_back(i * kSide + row);
            }
            g.addRoad({++id, "东西" + std::to_string(row), sandbox::map::RoadClass::Secondary, false}, across);
            g.addRoad({++id, "南北" + std::to_string(row), sandbox::map::RoadClass::Secondary, false}, down);
        }
        return g;
    }();
    return graph;
}

void gridAStarCornerToCorner(benchmark::State& state) {
    const RoadGraph& graph = grid();
    const int from = 0, to = static_cast<int>(graph.nodeCount()) - 1;
    // Longer streets in one part of the grid, so that the search has to weigh ways.
    const auto cost = [&graph](const sandbox::map::RoadEdge& e) {
        const bool slow = graph.position(e.from).latitude < 30.2045;
        return std::optional<double>(e.length * (slow ? 1.6 : 1.0));
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(sandbox::map::findPath(graph, from, to, TravelMode::Drive, cost, crowFlies(graph, to)));
    state.counters["nodes"] = static_cast<double>(graph.nodeCount());
}
BENCHMARK(gridAStarCornerToCorner)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
