// What the parking finder will do, on a test screen against the sandbox:
// the shared map around 阳光花园, the parking places around it as pins with
// the first one's bubble, and a walking route to 翠苑一区 framed on the map.
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "framework/core/maps/common_utility.h"
#include "framework/core/maps/zk_map_search_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/maps/zk_old_map_search_object.h"
#include "framework/core/maps/zk_oldcustom_annotation_view.h"
#include "framework/core/zk_pub_shared_service.h"
#include "platform/bundle/settings.h"
#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/map/overlay_renderer.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"
#include "tests/support/ui_reset.h"

using namespace platform::mapsearch;

namespace {

// The centre of the map and of the parking search, and the start of the walk. The second point
// lies nearly 3 km away in a straight line, well outside the 1000 m parking radius.
const platform::Coordinate kSunshineGarden{30.2741, 120.1551};
const platform::Coordinate kCuiyuanOne{30.2890, 120.1320};

// A map screen as the framework's parking finder builds one.
class ParkingTestScreen : public ui::ViewController,
                          public ui::MapViewDelegate,
                          public ZKOldMapSearchObjectDelegate,
                          public SearchDelegate {
public:
    std::vector<ZKParkPointAttr> parks;
    std::vector<std::shared_ptr<platform::map::Annotation>> pins;
    CommonUtility::Overlays route;
    std::vector<std::string> failures;

    // The map is shared by the whole process and arrives as its last user left it, so frame,
    // delegate, traffic, zoom and centre are all set again here.
    void viewDidLoad() override {
        ui::ViewController::viewDidLoad();
        map_ = ZKMapViewObject::shared().zkMapView();
        map_->setFrame(view()->bounds());
        // shared_from_this yields a base pointer, hence the cast. It also means the screen must be
        // owned by a shared_ptr before its view loads.
        map_->setDelegate(std::dynamic_pointer_cast<ParkingTestScreen>(shared_from_this()));
        map_->setShowsUserLocation(false);
        map_->state()->setShowTraffic(false);
        map_->setZoomLevel(16);
        map_->setCenterCoordinate(kSunshineGarden);
        view()->addSubview(map_);
        search_->setDelegate(std::dynamic_pointer_cast<ParkingTestScreen>(shared_from_this()));
        // Makes the wrapper the delegate of the process-wide search object, which it stays until
        // walkTo takes that role over.
        search_->initZKSearch(ZKMapSearchObject::sharedSearch()->zkMapSearch());
    }

    // Searches around wherever the map is centred now, not around a fixed point. Returns the
    // wrapper's status, where 0 means the search was started.
    std::uint64_t findParking() {
        auto request = std::make_shared<ZKOldMapSearchAttr>();
        request->cityName = platform::Settings::shared().string("frameworkCityName");
        request->keyWord = "停车";
        request->lat = static_cast<float>(map_->centerCoordinate().latitude);
        request->lon = static_cast<float>(map_->centerCoordinate().longitude);
        request->radius = 1000;
        return search_->searchParkInfo(request);
    }

    // Takes the delegate role from the parking wrapper, because the route answer has to come to
    // the screen itself. A parking search still under way would no longer reach its wrapper, so
    // call this after the parking answer has arrived.
    bool walkTo(const platform::Coordinate& destination) {
        const auto& api = ZKMapSearchObject::sharedSearch()->zkMapSearch();
        api->setDelegate(std::dynamic_pointer_cast<ParkingTestScreen>(shared_from_this()));
        WalkingRouteRequest request;
        request.origin = kSunshineGarden;
        request.destination = destination;
        return api->walkingRouteSearch(request);
    }

    const std::shared_ptr<ui::MapView>& map() const { return map_; }

    // ZKOldMapSearchObjectDelegate
    void ZKOldMapSearchObject_didParkSearchInfo(const std::vector<ZKParkPointAttr>& found) override {
        parks = found;
        // Old pins leave the map before the list is cleared, so a repeated search does not pile
        // them up.
        map_->state()->removeAllAnnotations();
        pins.clear();
        // Pins follow the order of parks, so pins.front() belongs to parks.front(); the test
        // relies on this when it compares the bubble's title.
        for (const auto& park : parks) {
            auto pin = std::make_shared<platform::map::PointAnnotation>();
            pin->coordinate = {park.lat, park.lon};
            pin->title = park.parkname;
            pins.push_back(pin);
        }
        map_->state()->addAnnotations(pins);
        // Selected after the pins are on the map; the guard is needed because front() of an empty
        // vector is undefined.
        if (!pins.empty()) map_->state()->selectAnnotation(pins.front());
    }
    void ZKOldMapSearchObject_didSearchFailInfo(const std::string& text) override { failures.push_back(text); }

    // SearchDelegate: the walking route.
    void onRouteSearchDone(const SearchRequest&, const RouteResponse& response) override {
        // Without this exit, front() below would be called on an empty list. The message also ends
        // the test's wait early.
        if (response.paths.empty()) return failures.push_back("no route");
        // Draws the first path and ignores alternatives. The pointer refers into the response and
        // is used during this call alone.
        route = CommonUtility::polylinesForWalking(&response.paths.front());
        map_->state()->addOverlays(route, platform::map::OverlayLevel::AboveRoads);
        map_->state()->setVisibleMapRect(CommonUtility::mapRectForOverlays(route));
        // The rectangle fits the route tightly; half a level out shows about 1.4 times as much in
        // each direction and leaves a margin around both ends.
        map_->setZoomLevel(map_->zoomLevel() - 0.5);
    }
    void onSearchFailed(const SearchRequest&, const SearchError& error) override { failures.push_back(error.info); }

    // ui::MapViewDelegate
    std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
        ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) override {
        // A recycled view comes back with its former annotation, or the cast gives null when there
        // is none to reuse. The annotation is therefore set in both cases below.
        auto view = std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(
            map.dequeueReusableAnnotationViewWithIdentifier("parkPin"));
        if (!view) view = std::make_shared<ZKOldcustomAnnotationView>(annotation, "parkPin");
        view->setAnnotation(annotation);
        view->setImage(ui::Image::named("icon_redPin_lift"));
        // The map's own callout is switched off because this annotation view shows a bubble
        // itself.
        view->setCanShowCallout(false);
        view->setCenterOffset({0, -18});
        return view;
    }
    std::shared_ptr<ui::OverlayRenderer> mapViewRendererForOverlay(
        ui::MapView&, const std::shared_ptr<platform::map::Overlay>& overlay) override {
        std::shared_ptr<platform::map::Polyline> line = std::dynamic_pointer_cast<platform::map::Polyline>(overlay);
        // Must be taken before the next step, which fills line for a dashed overlay as well;
        // afterwards the two kinds could not be told apart.
        const bool gap = !line;
        if (auto dash = std::dynamic_pointer_cast<LineDashPolyline>(overlay)) line = dash->polyline();
        // An overlay of any other kind gets no renderer.
        if (!line) return nullptr;
        auto renderer = std::make_shared<ui::PolylineRenderer>(line);
        renderer->setLineWidth(6);
        renderer->setStrokeColor(ui::Color::rgb(40, 120, 230));
        renderer->setLineJoin(ui::OverlayLineJoin::Round);
        // Solid and dashed parts share width and colour; the dash alone marks the stretches that
        // came as a LineDashPolyline.
        renderer->setLineDash(gap);
        return renderer;
    }

private:
    std::shared_ptr<ui::MapView> map_;
    std::shared_ptr<ZKOldMapSearchObject> search_ = ZKOldMapSearchObject::create();
};

class FrameworkMapsSandboxTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // Windows and views are process-wide state, so they are reset before the test and again
        // after it.
        resetUi();
        ASSERT_TRUE(server.started());
        // Comes before the key is read, so that key and service address are taken from the
        // settings as they stand for the sandbox.
        server.pointSettingsHere();
        // The framework's key, as the shared map and search objects give it
        // at their first use in the process.
        const std::string key = platform::Settings::shared().string("frameworkMapKey");
        SearchServices::reset();
        SearchServices::setApiKey(key);
        ZKPubSharedService::setZKMapViewkey(key);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The screen goes first, then the window, and the idle run lets work they had queued
        // finish before the UI is reset.
        window->setRootViewController(nullptr);
        window.reset();
        runUntilIdle();
        resetUi();
        SearchServices::reset();
        MainLoopTest::TearDown();
    }

    // Declared before the server and so destroyed after it, which keeps the home directory in
    // place while the server shuts down.
    SandboxHome home;
    SandboxServer server;
    std::shared_ptr<ui::Window> window;
};

TEST_F(FrameworkMapsSandboxTest, ParkingAroundSunshineGardenWithTheWalkToCuiyuan) {
    auto screen = std::make_shared<ParkingTestScreen>();
    window->setRootViewController(screen);
    runUntilIdle();
    // Proves that the shared map was moved into this screen, wherever it was shown before.
    ASSERT_EQ(screen->map()->superview().get(), screen->view().get());

    ASSERT_EQ(screen->findParking(), 0u);
    // Waits for either outcome, so a failure ends the wait at once and its text is printed below,
    // not a bare timeout.
    ASSERT_TRUE(runUntil([&] { return !screen->parks.empty() || !screen->failures.empty(); }, 15));
    ASSERT_TRUE(screen->failures.empty()) << screen->failures.front();
    ASSERT_EQ(screen->parks.size(), 3u);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < screen->parks.size(); ++i) {
        const auto& park = screen->parks[i];
        // The running number again, not metres; the real distance is checked below from the
        // coordinates.
        EXPECT_EQ(park.distance, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(park.cityname, "维萨市");
        EXPECT_EQ(park.state, "未知");
        EXPECT_LT(platform::distanceBetween({park.lat, park.lon}, kSunshineGarden), 1000);
        names.push_back(park.parkname);
    }
    // The reply's order is not part of this check, so names are compared sorted. The expected list
    // is in byte order, which puts 文 before 阳 and 东 before 地.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"文三路公共停车场", "阳光花园东门停车场", "阳光花园地下停车场"}));

    // Our pins, the first one's bubble with its name.
    runUntilIdle();
    // Forces a layout pass so that the pins' views and the selected one's bubble exist before they
    // are inspected.
    screen->map()->layoutIfNeeded();
    const auto views = screen->map()->annotationViews();
    ASSERT_EQ(views.size(), 3u);
    for (const auto& view : views) EXPECT_TRUE(std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(view));
    auto first = std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(screen->map()->viewForAnnotation(screen->pins.front()));
    // The bubble appears because the screen selected this pin; the loop below makes sure that no
    // other pin has one.
    ASSERT_TRUE(first && first->calloutView());
    EXPECT_EQ(first->calloutView()->titleLabel()->text(), screen->parks.front().parkname);
    for (const auto& view : views)
        if (view != first) {
            EXPECT_FALSE(std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(view)->calloutView());
        }

    // The walk, drawn and framed.
    ASSERT_TRUE(screen->walkTo(kCuiyuanOne));
    ASSERT_TRUE(runUntil([&] { return !screen->route.empty() || !screen->failures.empty(); }, 15));
    ASSERT_TRUE(screen->failures.empty()) << screen->failures.front();
    const auto routeRect = CommonUtility::mapRectForOverlays(screen->route);
    const auto shown = screen->map()->state()->visibleMapRect();
    // Two opposite corners suffice: an upright rectangle that contains both contains the whole
    // route.
    EXPECT_TRUE(shown.contains(routeRect.origin) && shown.contains({routeRect.maxX(), routeRect.maxY()}));
    // Equal counts mean that the route's pieces were all added and that no overlay of an earlier
    // user is left on the shared map.
    EXPECT_EQ(screen->map()->state()->overlays().size(), screen->route.size());
    for (const auto& overlay : screen->route) EXPECT_TRUE(screen->map()->rendererForOverlay(overlay));

    runUntilIdle();
    const auto png = ui::ViewRenderer::screenPNG();
    // Has to stop the test on failure, since the next line dereferences the result.
    ASSERT_TRUE(png);
    const auto bitmap = platform::decodePNG(*png);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 640);
    // Goes into the test's own home directory.
    ASSERT_TRUE(platform::writeFileAtomically(home.file("parking.png"), std::string(png->begin(), png->end())));
    // Kept for a person to look at when asked.
    if (const char* folder = std::getenv("VIMBO_KEEP_SCREENSHOTS"))
        platform::writeFileAtomically(std::string(folder) + "/framework_parking_map.png",
                                      std::string(png->begin(), png->end()));
}

}  // namespace
