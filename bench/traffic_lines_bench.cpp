// The route planner's work on three drives of 5,000 points and 200 traffic
// statuses each: the lines of one status cut along each route, then every
// line's colour looked up as the map's renderer asks for it.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "framework/roads/navigation/traffic_lines.h"
#include "framework/roads/navigation/zk_old_navi_rout_plan_view_controller.h"

namespace {

// 5,000 points about 11 m apart going north-east, 200 statuses of 275 m
// each in turn 1–4 (a little longer in total than the route).
platform::navigation::NaviRoute drive(int offset) {
    platform::navigation::NaviRoute route;
    double lat = 30.2741 + 0.001 * offset, lon = 120.1551;
    for (int i = 0; i < 5000; ++i) {
        route.routeCoordinates.push_back({lat, lon});
        lat += 0.00007;
        lon += 0.00007;
    }
    for (int s = 0; s < 200; ++s) route.statuses.push_back({275, 1 + (s + offset) % 4});
    route.routeLength = 200 * 275;
    return route;
}

void trafficLinesOfThreeDrives(benchmark::State& state) {
    const std::vector<platform::navigation::NaviRoute> routes = {drive(0), drive(1), drive(2)};
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const auto& route : routes) {
            const zk::TrafficLines traffic = zk::analyseTraffic(route);
            std::map<const platform::map::Overlay*, int> statusOf;
            for (std::size_t n = 0; n < traffic.lines.size(); ++n) statusOf[traffic.lines[n].get()] = traffic.statuses[n];
            for (const auto& line : traffic.lines)
                benchmark::DoNotOptimize(ZKOldNaviRoutPlanViewController::colourForStatus(statusOf.at(line.get())));
            lines += traffic.lines.size();
        }
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(trafficLinesOfThreeDrives)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
