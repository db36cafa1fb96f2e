// Redrawing a map view after a small pan: the base map of a city the size
// of ours (a 20 × 20 grid of 400 nodes, 40 roads, a lake and parks), 500
// pins in sight and a 2,000-point route. Recording the view tree into a
// canvas, and recording and painting it at screen scale. Goal: 10 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/map/city_map.h"
#include "platform/ui/map_view.h"
#include "platform/ui/painter.h"
#include "platform/ui/render/view_renderer.h"

namespace {

// Pins, route and pans are all offsets from this point, which lies inside the lake's polygon in
// gridCity(), so moving it means moving the city's data too.
constexpr platform::Coordinate kCentre{30.2750, 120.1250};

std::string gridCity() {
    std::string nodes, roads;
    const char* classes[] = {"primary", "secondary", "tertiary", "residential", "footway"};
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) {
            if (!nodes.empty()) nodes += ",";
            // Node ids run from 1 to 400 row by row: r = 1, c = 0 gives 21. The road loop below
            // rebuilds ids by the same formula, so the two must change together.
            nodes += "{\"id\":" + std::to_string(r * 20 + c + 1) + ",\"lat\":" + std::to_string(30.25 + r * 0.0025) +
                     ",\"lon\":" + std::to_string(120.07 + c * 0.0055) + "}";
        }
    for (int line = 0; line < 40; ++line) {
        std::string ids;
        for (int i = 0; i < 20; ++i) {
            const int id = line < 20 ? line * 20 + i + 1 : i * 20 + (line - 20) + 1;
            ids += (i ? "," : "") + std::to_string(id);
        }
        if (line) roads += ",";
        roads += "{\"id\":" + std::to_string(line + 1) + ",\"name\":\"路" + std::to_string(line) + "\",\"class\":\"" +
                 classes[line % 5] + "\",\"nodes\":[" + ids + "]}";
    }
    return "{\"nodes\":[" + nodes + "],\"roads\":[" + roads +
           "],\"water\":[{\"name\":\"湖\",\"kind\":\"lake\",\"polygon\":[[30.270,120.115],[30.280,120.115],[30.280,120.130],"
           "[30.270,120.130]]}],\"parks\":[{\"name\":\"园\",\"polygon\":[[30.276,120.132],[30.279,120.132],[30.279,120.138],"
           "[30.276,120.138]]}]}";
}

class RouteDelegate : public ui::MapViewDelegate {
public:
    std::shared_ptr<ui::OverlayRenderer> mapViewRendererForOverlay(
        ui::MapView&, const std::shared_ptr<platform::map::Overlay>& overlay) override {
        // The cast gives null for an overlay that isn't a Polyline; Scene adds just the one
        // polyline.
        auto renderer = std::make_shared<ui::PolylineRenderer>(std::dynamic_pointer_cast<platform::map::Polyline>(overlay));
        renderer->setLineWidth(8);
        renderer->setLineJoin(ui::OverlayLineJoin::Round);
        renderer->setLineCap(ui::OverlayLineCap::Arrow);
        return renderer;
    }
};

struct Scene {
    // Declared before the map so that it is destroyed after it.
    std::shared_ptr<RouteDelegate> delegate = std::make_shared<RouteDelegate>();
    std::shared_ptr<ui::MapView> map = std::make_shared<ui::MapView>(ui::Rect(0, 0, 320, 568));

    Scene() {
        // Replaces the process-wide city, and read()'s result is dereferenced at once, so
        // gridCity() must stay valid input for it.
        platform::map::CityMap::setShared(
            std::make_shared<const platform::map::CityMap>(*platform::map::CityMap::read(gridCity())));
        map->setDelegate(delegate);
        map->setZoomLevel(15);
        map->setCenterCoordinate(kCentre);
        std::vector<std::shared_ptr<platform::map::Annotation>> pins;
        for (int i = 0; i < 500; ++i) {
            auto pin = std::make_shared<platform::PointAnnotation>();
            pin->title = "站" + std::to_string(i);
            // Twenty rows of 25 pins: i = 26 is row 1, column 1. Latitudes span -0.008 to +0.0072
            // and longitudes -0.005 to +0.0046 around the centre.
            pin->coordinate = {kCentre.latitude - 0.008 + (i / 25) * 0.0008, kCentre.longitude - 0.005 + (i % 25) * 0.0004};
            pins.push_back(pin);
        }
        map->state()->addAnnotations(pins);
        std::vector<platform::Coordinate> route;
        // Climbs about 0.016 degrees of latitude while swinging 0.004 to either side, a little
        // over three full waves (1999 × 0.01 ≈ 20 radians).
        for (int i = 0; i < 2000; ++i)
            route.push_back({kCentre.latitude - 0.008 + i * 0.000008, kCentre.longitude + 0.004 * std::sin(i * 0.01)});
        map->state()->addOverlay(platform::map::Polyline::withCoordinates(route), platform::map::OverlayLevel::AboveRoads);
        // A first drawing outside the timed loop, so that the loops measure redraws only.
        ui::ViewRenderer::renderView(*map);
    }
    // A step to the east and back, so that every pin is placed again.
    void pan(int step) {
        // The offset is taken from kCentre, not from the last position, so the map never drifts.
        // Callers start at step 1, which differs from the centre drawn by the constructor.
        map->setCenterCoordinate({kCentre.latitude, kCentre.longitude + (step % 2 ? 0.0001 : 0)});
    }
};

void BM_MapRedrawRecorded(benchmark::State& state) {
    Scene scene;
    int step = 0;
    for (auto _ : state) {
        scene.pan(++step);
        benchmark::DoNotOptimize(ui::ViewRenderer::renderView(*scene.map));
    }
}
BENCHMARK(BM_MapRedrawRecorded)->Unit(benchmark::kMillisecond);

void BM_MapRedrawPainted(benchmark::State& state) {
    Scene scene;
    int step = 0;
    for (auto _ : state) {
        scene.pan(++step);
        const ui::Canvas canvas = ui::ViewRenderer::renderView(*scene.map);
        // A new painter on each pass, so its set-up and release are timed along with the painting.
        ui::Painter painter(scene.map->bounds().size, 2);
        painter.paint(canvas);
        benchmark::DoNotOptimize(painter.pixelWidth());
    }
}
BENCHMARK(BM_MapRedrawPainted)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main(), so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
