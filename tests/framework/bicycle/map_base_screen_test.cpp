// The map base screen: the shared map taken and handed back clean, the
// one-shot locate with its stored points and city code, and route lines
// textured by their traffic status.
#include "framework/bicycle/zk_map_base_view_controller.h"

#include "framework/core/city/zk_city_local_object.h"
#include "framework/core/maps/common_utility.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "platform/location/map_view_state.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/map/overlay_renderer.h"
#include "platform/ui/map_view.h"
#include "tests/framework/roads/navigation/roads_fixture.h"

namespace {

using platform::map::Polyline;

// No screen is a plain map base; the commute's destination screen is its one kind.
class MapBaseScreen : public ZKMapBaseViewController {};

// Builds a new line object at every call. Two calls with the same numbers give lines that look
// equal but are not the same one, and the texture test depends on that difference.
std::shared_ptr<Polyline> line(double lat0, double lon0, double lat1, double lon1) {
    const std::vector<platform::Coordinate> points{{lat0, lon0}, {lat1, lon1}};
    return Polyline::withCoordinates(points);
}

// Brings up the shared map and catches the log in memory. The screen is pushed by open(), not by
// SetUp, so a test can prepare stored values first.
class BicycleMapBaseTest : public RoadsTest {
protected:
    void SetUp() override {
        RoadsTest::SetUp();
        ZKMapViewObject::shared().initZKMapView();
        guard_ = platform::installLogSink(logged);
    }
    void TearDown() override {
        // The guard goes before the base fixture is torn down, which takes the memory sink out of
        // the log while everything else still stands.
        guard_.reset();
        RoadsTest::TearDown();
    }
    void open() {
        navigation->pushViewController(screen, false);
        runUntilIdle();
    }
    const std::shared_ptr<ui::MapView>& map() const { return ZKMapViewObject::shared().zkMapView(); }
    // Asks the screen's map callback directly, without any drawing. The result is null both when
    // the screen gives no renderer and when it gives one that is not for lines.
    std::shared_ptr<ui::PolylineRenderer> renderer(const std::shared_ptr<platform::map::Overlay>& overlay) {
        return std::dynamic_pointer_cast<ui::PolylineRenderer>(screen->mapViewRendererForOverlay(*map(), overlay));
    }
    // The texture a line gets; "" for a renderer without one, "none" for no renderer.
    std::string texture(const std::shared_ptr<platform::map::Overlay>& overlay) {
        auto made = renderer(overlay);
        if (!made) return "none";
        // The width is checked here, so every texture a test asks for also proves its line is 8
        // wide.
        EXPECT_EQ(made->lineWidth(), 8);
        return made->strokeImage() ? made->strokeImage()->name() : "";
    }

    std::shared_ptr<MapBaseScreen> screen = std::make_shared<MapBaseScreen>();
    std::shared_ptr<platform::MemoryLogSink> logged = std::make_shared<platform::MemoryLogSink>();

private:
    platform::LogSinkGuard guard_;
};

TEST(BicycleMapBaseTextures, EveryStatusHasAPictureOfItsOwnAndUnknownOnesNoData) {
    const std::vector<std::pair<long long, const char*>> table = {
        {1, "changtong"}, {2, "huanman"}, {3, "yongdu"}, {4, "duse"}, {0, "weizhi"}, {5, "weizhi"}, {-1, "weizhi"}};
    for (const auto& [status, name] : table) {
        EXPECT_STREQ(ZKMapBaseViewController::textureNameForStatus(status), name) << status;
        // A right name is not enough: the picture must also be found under it, or the line would
        // be drawn without a texture.
        EXPECT_TRUE(ui::Image::named(name)) << name;
    }
}

TEST_F(BicycleMapBaseTest, TakesTheSharedMapAndHandsItBackClean) {
    open();
    ASSERT_TRUE(map());
    EXPECT_EQ(screen->mapView(), map());
    EXPECT_EQ(map()->superview(), screen->view());
    const ui::Rect bounds = screen->view()->bounds();
    // The map is 20 points taller than the view that holds it.
    EXPECT_EQ(map()->frame(), ui::Rect(0, 0, bounds.width(), bounds.height() + 20));
    // The plain pointer may be used after the screen is popped, because the state belongs to the
    // shared map, and that stays.
    auto* state = map()->state().get();
    EXPECT_TRUE(state->showsUserLocation());
    EXPECT_FALSE(state->showTraffic());
    EXPECT_FALSE(state->showsScale());
    EXPECT_FALSE(state->showsCompass());
    EXPECT_DOUBLE_EQ(map()->zoomLevel(), 16.5);
    // The cast picks the delegate part of the screen. A class with several bases can have them at
    // different addresses, so the pointers are compared as the same base type.
    EXPECT_EQ(state->delegate().lock().get(), static_cast<platform::MapViewStateDelegate*>(screen.get()));
    EXPECT_EQ(ZKMapSearchObject::sharedSearch()->delegate().get(), static_cast<ZKMapSearchObjectDelegate*>(screen.get()));
    EXPECT_EQ(ZKMapNaviSearchObject::shared().delegate().get(), static_cast<ZKMapNaviSearchObjectDelegate*>(screen.get()));

    // Pins and lines, whoever put them there, go with the screen.
    auto pin = std::make_shared<platform::map::PointAnnotation>();
    pin->coordinate = kFrom;
    state->addAnnotation(pin);
    state->addOverlay(line(30.27, 120.15, 30.28, 120.16));
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_FALSE(map()->superview());
    EXPECT_TRUE(state->annotations().empty());
    EXPECT_TRUE(state->overlays().empty());
    // The fixture still holds the screen, so this weak pointer cannot be empty merely because the
    // screen died: leaving has to clear it.
    EXPECT_FALSE(state->delegate().lock());
    EXPECT_FALSE(screen->mapView());
    EXPECT_FALSE(ZKMapSearchObject::sharedSearch()->delegate());
    EXPECT_FALSE(ZKMapNaviSearchObject::shared().delegate());
    EXPECT_FALSE(screen->zkMapSearchObject());
    EXPECT_FALSE(screen->zkMapNaviSearchObj());
}

TEST_F(BicycleMapBaseTest, TheFirstFixIsStoredTwiceCentredAndItsCityCodeKept) {
    // Starts from another code, so that the wait for 0571 below ends by the lookup and not by a
    // value already there.
    ZKCityLocalObject::setLastCityCode(std::string("9999"));
    open();
    // Heading updates and updates without a fix change nothing.
    platform::map::UserLocationAnnotation noFix;
    // Has the updating flag but no location; the next update has a location but not the flag. It
    // takes both for a position to be stored.
    screen->mapViewDidUpdateUserLocationUpdating(*map()->state(), noFix, true);
    platform::map::UserLocationAnnotation heading;
    heading.location = platform::Location{};
    heading.location->coordinate = kTo;
    screen->mapViewDidUpdateUserLocationUpdating(*map()->state(), heading, false);
    runUntilIdle();
    EXPECT_FALSE(ZKCityLocalObject::getGPSLocation());

    platform::LocationDevice::setCoordinate(kFrom);
    // The city code is looked up from the position and arrives later, so the test waits for it.
    // Both points must be stored by then.
    ASSERT_TRUE(waitFor([] { return ZKCityLocalObject::getLastCityCode() == std::optional<std::string>("0571"); }));
    for (const auto& stored : {ZKCityLocalObject::getGPSLocation(), ZKCityLocalObject::getLastLocation()}) {
        ASSERT_TRUE(stored);
        // The stored points hold floats, so the expected double is narrowed in the same way before
        // it is compared.
        EXPECT_FLOAT_EQ(stored->lat, static_cast<float>(kFrom.latitude));
        EXPECT_FLOAT_EQ(stored->lon, static_cast<float>(kFrom.longitude));
        EXPECT_EQ(stored->name, "当前位置");
        EXPECT_EQ(stored->pointType, 0u);
    }
    // Locating ended with that fix; the map sits on it.
    EXPECT_FALSE(map()->state()->showsUserLocation());
    // The map is centred on the narrowed coordinates, which is why the expected centre is cast to
    // float as well.
    EXPECT_NEAR(map()->centerCoordinate().latitude, static_cast<float>(kFrom.latitude), 1e-6);
    EXPECT_NEAR(map()->centerCoordinate().longitude, static_cast<float>(kFrom.longitude), 1e-6);
    EXPECT_TRUE(logged->contains("维萨市=0571,澄岚区=380702,"));

    // A later fix is not taken: the map no longer locates.
    platform::LocationDevice::setCoordinate(kTo);
    runUntilIdle();
    // Still the first position, although the device has moved on to another one.
    EXPECT_FLOAT_EQ(ZKCityLocalObject::getGPSLocation()->lat, static_cast<float>(kFrom.latitude));
}

TEST_F(BicycleMapBaseTest, LinesAreTexturedByTheFirstKeyThatNamesThatVeryLine) {
    open();
    const auto a = line(30.270, 120.150, 30.271, 120.151);
    const auto b = line(30.271, 120.151, 30.272, 120.152);
    const auto c = line(30.272, 120.152, 30.273, 120.153);
    const auto d = line(30.273, 120.153, 30.274, 120.154);
    const auto unnamed = line(30.274, 120.154, 30.275, 120.155);
    // Has the coordinates of d but is another object, so it must not get d's texture.
    const auto equalToD = line(30.273, 120.153, 30.274, 120.154);

    // Before any route the screen renders no line at all.
    EXPECT_EQ(texture(a), "none");

    ZKMapNaviRouteResult route;
    // a is listed twice, at index 0 and at index 4, so two keys in the table below lead to it.
    route.trafficLines = {a, b, c, d, a};
    // -1 and 9 name no line; a's first key (0) wins over its second (4).
    route.trafficStates = {{-1, 3}, {0, 0}, {1, 5}, {2, -1}, {3, 1}, {4, 2}, {9, 4}};
    route.polylines = {line(30.270, 120.150, 30.274, 120.154)};
    screen->ZKMapNaviSearchObject_naviRouteSuccess(route);
    // The empty name means a renderer without a picture: the line is known to be a line, but no
    // key leads to it.
    const std::vector<std::pair<std::shared_ptr<platform::map::Overlay>, std::string>> expected = {
        {a, "weizhi"}, {b, "weizhi"}, {c, "weizhi"}, {d, "changtong"}, {unnamed, ""}, {equalToD, ""}};
    for (const auto& [overlay, name] : expected) EXPECT_EQ(texture(overlay), name);
    // Only lines get this screen's renderer.
    EXPECT_FALSE(screen->mapViewRendererForOverlay(*map(), platform::map::Circle::withCenter(kFrom, 100)));

    // Status 2 through the first key of its line.
    route.trafficLines = {b, c};
    route.trafficStates = {{0, 2}, {1, 3}};
    screen->ZKMapNaviSearchObject_naviRouteSuccess(route);
    EXPECT_EQ(texture(b), "huanman");
    EXPECT_EQ(texture(c), "yongdu");
    EXPECT_EQ(texture(d), "");
}

TEST_F(BicycleMapBaseTest, ARouteShowsItsLinesOverTheWholeRouteHalfALevelOut) {
    open();
    const auto a = line(30.270, 120.150, 30.275, 120.155);
    const auto b = line(30.275, 120.155, 30.280, 120.150);
    const auto whole = line(30.270, 120.150, 30.280, 120.150);
    ZKMapNaviRouteResult route;
    route.trafficLines = {a, b};
    route.trafficStates = {{0, 1}, {1, 4}};
    route.polylines = {whole};
    const auto rect = CommonUtility::mapRectForOverlays({whole});
    // A separate map state of the same size is fitted to the same rectangle and serves as the
    // measure. The size has to match, because the zoom level that fits a rectangle depends on it.
    auto fitted = platform::MapViewState::create(map()->state()->width(), map()->state()->height());
    fitted->setVisibleMapRect(rect);

    // An overlay from before the route, which must be gone when the route's lines are drawn.
    map()->state()->addOverlay(line(30.26, 120.14, 30.27, 120.15));
    screen->ZKMapNaviSearchObject_naviRouteSuccess(route);
    const auto& overlays = map()->state()->overlays();
    // Two overlays are the two traffic lines. The line of the whole route is used to place the map
    // and is not drawn itself.
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays[0], a);
    EXPECT_EQ(overlays[1], b);
    EXPECT_EQ(map()->state()->levelOf(*a), platform::map::OverlayLevel::AboveRoads);
    // The route is fitted first and then moved out by half a level, which leaves a margin around
    // it and does not move the centre.
    EXPECT_DOUBLE_EQ(map()->zoomLevel(), fitted->zoomLevel() - 0.5);
    EXPECT_NEAR(map()->centerCoordinate().latitude, fitted->centerCoordinate().latitude, 1e-9);

    // Without traffic data nothing is drawn, yet the map still goes to the route.
    map()->setCenterCoordinate(kTo);
    ZKMapNaviRouteResult bare;
    bare.polylines = {whole};
    screen->ZKMapNaviSearchObject_naviRouteSuccess(bare);
    // The lines of the route before are removed even when the new route brings none to replace
    // them.
    EXPECT_TRUE(map()->state()->overlays().empty());
    ASSERT_TRUE(screen->trafficLines() && screen->trafficStates());
    EXPECT_TRUE(screen->trafficLines()->empty());
    // The traffic data is now present but empty, so a line gets a renderer without a picture, not
    // the missing one from before any route.
    EXPECT_EQ(texture(a), "");
    EXPECT_NEAR(map()->centerCoordinate().latitude, fitted->centerCoordinate().latitude, 1e-9);

    // A route while the screen is away only keeps its fields.
    navigation->popViewController(false);
    runUntilIdle();
    // Put there by hand after the screen has left. The route that follows must neither remove it
    // nor add its own two lines, so the count stays at one.
    map()->state()->addOverlay(whole);
    screen->ZKMapNaviSearchObject_naviRouteSuccess(route);
    EXPECT_EQ(screen->trafficLines()->size(), 2u);
    ASSERT_EQ(map()->state()->overlays().size(), 1u);
    // The map is shared beyond this screen, and with the screen gone nothing else here would clear
    // it.
    map()->state()->removeAllOverlays();
}

TEST_F(BicycleMapBaseTest, NavigationErrorsAreLoggedAndAClosedViewGivesTheMapBackWithoutLocating) {
    open();
    screen->ZKMapNaviSearchObject_error("导航路线规划失败");
    EXPECT_TRUE(logged->contains("导航路线规划失败"));
    // The error goes to the log alone; the user is shown no message.
    EXPECT_TRUE(ui::Toast::visibleToasts().empty());

    // Stands in for a navigation view that has taken the map out of the screen.
    map()->removeFromSuperview();
    screen->ZKMapNaviSearchObject_didCloseNaviView();
    EXPECT_EQ(map()->superview(), screen->view());
    // Opening the screen turns locating on, but getting the map back does not, so the position is
    // not taken a second time.
    EXPECT_FALSE(map()->state()->showsUserLocation());
    // The screen must be the map's delegate again, or the map would no longer ask it for
    // renderers.
    EXPECT_EQ(map()->state()->delegate().lock().get(), static_cast<platform::MapViewStateDelegate*>(screen.get()));
}

}  // namespace
