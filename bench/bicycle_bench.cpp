// The bicycle screens' two loops over outside data: a "/bicycle" answer of
// 10,000 stations parsed, read and filtered to 1 km around the query point;
// and the map base screen's renderers for a route of 1,000 traffic lines,
// each line's texture found among the route's statuses (the statuses are
// indexed once per route; the plain walk of every key for every line, as
// the screen was first described, is timed beside it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/bicycle/stations/bicycle_stations_reader.h"
#include "framework/bicycle/zk_map_base_view_controller.h"
#include "platform/ui/map/overlay_renderer.h"
#include "platform/ui/map_view.h"
#include "platform/value/value.h"

namespace {

// Stations on a 100 × 100 grid 50 m apart around the point: about 1,250
// of them lie within 1 km.
std::string stationsAnswer() {
    std::string json = "[";
    char row[256];
    for (int i = 0; i < 10000; ++i) {
        const double lat = 30.2741 + (i / 100 - 50) * 0.00045, lon = 120.1551 + (i % 100 - 50) * 0.00052;
        std::snprintf(row, sizeof row,
                      R"(%s{"id":%d,"name":"站点%d","address":"文三路 %d 号","lat":"%.6f","lng":"%.6f","availbike":%d,"capacity":30})",
                      i ? "," : "", 1000 + i, i, i, lat, lon, i % 31);
        json += row;
    }
    return json + "]";
}

void readTenThousandStations(benchmark::State& state) {
    const std::string answer = stationsAnswer();
    std::size_t kept = 0;
    for (auto _ : state) {
        const auto data = platform::Value::parseJSON(answer);
        const auto stations = zk::bicycle::readBikeStations(*data, 30.2741f, 120.1551f);
        kept = stations->size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * answer.size()));
}
BENCHMARK(readTenThousandStations)->Unit(benchmark::kMillisecond);

class RouteScreen : public ZKMapBaseViewController {};

ZKMapNaviRouteResult thousandLines() {
    ZKMapNaviRouteResult route;
    double lat = 30.2741, lon = 120.1551;
    for (int i = 0; i < 1000; ++i) {
        const std::vector<platform::Coordinate> points{{lat, lon}, {lat + 0.0002, lon + 0.0002}};
        route.trafficLines.push_back(platform::map::Polyline::withCoordinates(points));
        route.trafficStates[i] = i % 5;
        lat += 0.0002;
        lon += 0.0002;
    }
    return route;
}

void renderersForAThousandLines(benchmark::State& state) {
    auto screen = std::make_shared<RouteScreen>();
    ui::MapView map;
    const ZKMapNaviRouteResult route = thousandLines();
    for (auto _ : state) {
        screen->ZKMapNaviSearchObject_naviRouteSuccess(route);
        for (const auto& line : route.trafficLines) benchmark::DoNotOptimize(screen->mapViewRendererForOverlay(map, line));
    }
}
BENCHMARK(renderersForAThousandLines)->Unit(benchmark::kMillisecond);

// Every key walked for every line until the one naming it.
void keyWalkForAThousandLines(benchmark::State& state) {
    const ZKMapNaviRouteResult route = thousandLines();
    for (auto _ : state) {
        for (const auto& line : route.trafficLines) {
            auto renderer = std::make_shared<ui::PolylineRenderer>(line);
            for (const auto& [index, status] : route.trafficStates) {
                if (index < 0 || static_cast<std::size_t>(index) >= route.trafficLines.size()) continue;
                if (route.trafficLines[static_cast<std::size_t>(index)] != line) continue;
                renderer->setStrokeImage(ui::Image::named(ZKMapBaseViewController::textureNameForStatus(status)));
                break;
            }
            benchmark::DoNotOptimize(renderer);
        }
    }
}
BENCHMARK(keyWalkForAThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
