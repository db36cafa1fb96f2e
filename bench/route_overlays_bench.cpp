// A walking route of 10,000 points, as the search service sends it, turned
// into the map's lines: every step's geometry text parsed and every gap
// between steps that do not meet joined by a dash (goal under 2 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "framework/core/maps/common_utility.h"

namespace {

// 100 steps of 100 points each, going north-east; every other step starts a
// little beside the end of the one before it.
platform::mapsearch::RoutePath tenThousandPoints() {
    platform::mapsearch::RoutePath path;
    double lat = 30.2741, lon = 120.1551;
    for (int s = 0; s < 100; ++s) {
        platform::mapsearch::RouteStep step;
        if (s % 2 == 1) lon += 0.00002;
        for (int p = 0; p < 100; ++p) {
            char pair[48];
            std::snprintf(pair, sizeof pair, "%s%.6f,%.6f", p == 0 ? "" : ";", lon, lat);
            step.polyline += pair;
            if (p < 99) {
                lat += 0.00001;
                lon += 0.00001;
            }
        }
        path.steps.push_back(std::move(step));
    }
    return path;
}

void walkingRouteOverlays(benchmark::State& state) {
    const auto path = tenThousandPoints();
    std::size_t overlays = 0;
    for (auto _ : state) {
        auto lines = CommonUtility::polylinesForWalking(&path);
        overlays = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["overlays"] = static_cast<double>(overlays);  // 100 lines and 50 gaps
    state.counters["points"] = 10000;
}
BENCHMARK(walkingRouteOverlays)->Unit(benchmark::kMillisecond);

void coordinateTextOnly(benchmark::State& state) {
    std::string text;
    for (const auto& step : tenThousandPoints().steps) text += (text.empty() ? "" : ";") + step.polyline;
    for (auto _ : state) benchmark::DoNotOptimize(CommonUtility::coordinatesForString(text, nullptr, ";"));
}
BENCHMARK(coordinateTextOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
