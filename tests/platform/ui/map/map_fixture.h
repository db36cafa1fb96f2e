/*
 * Gives map tests a live map view on a screen and a delegate that records what the map asks and
 * reports. Set-up publishes the shared city first, then builds the window, then the map, and runs
 * the loop until idle, so a test body starts with a settled map. The delegate reads its switches
 * at each question, so a test can change its answers before it adds pins or lines. Tear-down takes
 * the map and the screen away before it clears the shared city.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/map/city_map.h"
#include "platform/ui/map_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/platform/map/city_fixture.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/ui_reset.h"

// What a map view asks its delegate and tells it, recorded; pins of the
// "station" kind are made and reused as a screen would.
class RecordingMapDelegate : public ui::MapViewDelegate {
public:
    std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
        ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) override {
        // Noted before the switch is read, so `asked` also holds the annotations that were
        // answered with null.
        asked.push_back(annotation);
        if (!makeStations) return nullptr;
        // The map's own queue is tried first and a view is made only on a miss, so made.size() +
        // reused is the number of views handed out.
        auto view = map.dequeueReusableAnnotationViewWithIdentifier("station");
        if (view) {
            ++reused;
        } else {
            view = std::make_shared<ui::AnnotationView>(annotation, "station");
            view->setImage(ui::Image::fromColor(ui::Color::rgb(0, 160, 0), {20, 20}));
            view->setCanShowCallout(true);
            // This list shares ownership, so a view the map has let go stays alive and can still
            // be compared.
            made.push_back(view);
        }
        return view;
    }
    void mapViewDidAddAnnotationViews(ui::MapView&, const std::vector<std::shared_ptr<ui::AnnotationView>>& views) override {
        added.insert(added.end(), views.begin(), views.end());
    }
    void mapViewDidSelectAnnotationView(ui::MapView&, ui::AnnotationView& view) override {
        reports.push_back("select " + view.annotation()->title);
    }
    void mapViewDidDeselectAnnotationView(ui::MapView&, ui::AnnotationView& view) override {
        reports.push_back("deselect " + view.annotation()->title);
    }
    std::shared_ptr<ui::OverlayRenderer> mapViewRendererForOverlay(
        ui::MapView&, const std::shared_ptr<platform::map::Overlay>& overlay) override {
        // Counted before the type is looked at: an overlay that is no polyline, or one refused
        // through drawLines, counts too.
        ++rendererRequests;
        auto line = std::dynamic_pointer_cast<platform::map::Polyline>(overlay);
        if (!line || !drawLines) return nullptr;
        auto renderer = std::make_shared<ui::PolylineRenderer>(line);
        renderer->setLineWidth(6);
        renderer->setStrokeColor(ui::Color::rgb(230, 0, 230));
        return renderer;
    }

    bool makeStations = true;
    bool drawLines = true;
    std::vector<std::shared_ptr<platform::map::Annotation>> asked;
    std::vector<std::shared_ptr<ui::AnnotationView>> made;
    std::vector<std::shared_ptr<ui::AnnotationView>> added;
    std::vector<std::string> reports;
    int reused = 0;
    int rendererRequests = 0;
};

// A map of the fixture city on a screen of its own, 320 × 480.
class MapViewFixture : public MainLoopTest {
protected:
    static constexpr platform::Coordinate kCentre{30.2760, 120.1520};

    void SetUp() override {
        MainLoopTest::SetUp();
        resetUi();
        platform::map::CityMap::setShared(
            std::make_shared<const platform::map::CityMap>(*platform::map::CityMap::read(kCityFixture)));
        window = std::make_shared<ui::Window>();
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        map = std::make_shared<ui::MapView>(ui::Rect(0, 0, 320, 480));
        // Set before the map joins the window, so that questions from its first pass already reach
        // the recorder.
        map->setDelegate(delegate);
        map->setZoomLevel(16);
        map->setCenterCoordinate(kCentre);
        screen->view()->addSubview(map);
        runUntilIdle();
    }
    void TearDown() override {
        map.reset();
        resetUi();
        screen.reset();
        window.reset();
        // The shared city outlives a single test unless cleared, and the next one would start with
        // it.
        platform::map::CityMap::setShared(nullptr);
        MainLoopTest::TearDown();
    }

    // Only makes the pin; the test adds it to the map itself.
    std::shared_ptr<platform::PointAnnotation> pin(const std::string& title, platform::Coordinate where) {
        auto p = std::make_shared<platform::PointAnnotation>();
        p->title = title;
        p->coordinate = where;
        return p;
    }

    SandboxHome home;
    std::shared_ptr<RecordingMapDelegate> delegate = std::make_shared<RecordingMapDelegate>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::MapView> map;
};
