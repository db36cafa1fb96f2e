/*
 * Builds the stage for one parking screen at a time, points the map search at a local server and
 * puts the process-wide map, location and search state back afterwards. A test pushes its screen
 * with open(), shifts the shared map with moveMap(), lets the search delay run out with settle(),
 * and then feeds results in through answerParks() or answerKeyword(). The answer helpers need a
 * request the screen has already made, so they come after settle() or a typed search. northOf()
 * and metresBetween() measure with the framework's own distance function, so that limits in tests
 * fall exactly where the screens see them.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/maps/zk_map_search_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/zk_pub_shared_service.h"
#include "framework/violations/parking/zk_old_map_select_point_view_controller.h"
#include "platform/bundle/settings.h"
#include "platform/location/location_service.h"
#include "platform/mapsearch/search_api.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

// A fresh home on the virtual clock, a key window with a navigation
// controller, and a map service that never answers: the test gives each
// answer itself through the screen's search wrapper.
class ParkingTest : public uitest::ControllersTest {
protected:
    static constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
    static constexpr platform::Coordinate kSunshine{30.2741, 120.1551};  // 阳光花园, the city centre

    void SetUp() override {
        ControllersTest::SetUp();
        home_ = std::make_unique<SandboxHome>();
        for (const char* path : {"/map/v1/place/around", "/map/v1/place/text", "/map/v1/geocode/regeo"})
            mapServer.route("GET", path, FakeHttpReply::neverAnswer());
        // The override's "/map" and the service's own "/v1/..." paths together form the routes
        // registered above.
        platform::Settings::shared().setOverride("mapServiceBase", platform::Value(mapServer.url("/map")));
        // The reset comes before the key is set, so that it cannot undo the key.
        platform::mapsearch::SearchServices::reset();
        platform::mapsearch::SearchServices::setApiKey(kKey);
        ZKPubSharedService::setZKMapViewkey(std::string(kKey));
        platform::LocationDevice::reset();
        window = std::make_shared<ui::Window>();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        runUntilIdle();
    }
    void TearDown() override {
        // The routes never reply, so a request still open would outlive the test unless it is
        // cancelled here.
        if (auto search = ZKMapSearchObject::sharedSearch()->zkMapSearch()) search->cancelAllRequests();
        // The window lets go of its root first; the fixture holds its own reference to the
        // navigation controller and drops that separately.
        window->setRootViewController(nullptr);
        window.reset();
        navigation.reset();
        runUntilIdle();
        // The one map view lives on: leave it as the next test expects it.
        if (const auto& map = ZKMapViewObject::shared().zkMapView()) {
            map->state()->removeAllAnnotations();
            map->setDelegate({});
            map->removeFromSuperview();
            // The centre moves only after the delegate is cleared, so no screen of the finished
            // test hears of this move.
            map->setCenterCoordinate(kSunshine);
        }
        platform::LocationDevice::reset();
        platform::mapsearch::SearchServices::reset();
        // The home was made after the base SetUp, so it goes before the base TearDown.
        home_.reset();
        ControllersTest::TearDown();
    }

    static const std::shared_ptr<ui::MapView>& map() { return ZKMapViewObject::shared().zkMapView(); }

    // The stored current position as the map screens write it.
    static void storePosition(const std::string& lat, const std::string& lon, const char* key = "zkDeviceGPSLocation") {
        // Latitude and longitude are stored as texts, just as the caller wrote them.
        const auto point = platform::Value::object(
            {{"build", "当前位置"}, {"address", ""}, {"lat", lat}, {"lon", lon}, {"type", "0"}});
        // Wrapping the key in a string compares its characters and not the pointers. Any other key
        // stores the last location instead.
        if (std::string(key) == "zkDeviceGPSLocation") ZKOldUserInfoObject::setUserGpsLocation(point);
        else ZKOldUserInfoObject::setUserLastLocation(point);
    }

    // The float latitude north of `from` whose framework distance comes
    // closest to `metres` without passing it (the screens compare floats).
    static platform::Coordinate northOf(const platform::Coordinate& from, double metres) {
        // The first guess turns metres into degrees: 1000 metres give about 0.00899. The loops
        // then correct what rounding to float has shifted.
        const float lat0 = static_cast<float>(from.latitude);
        const float lon = static_cast<float>(from.longitude);
        // The framework's sphere and its pi of 3.14.
        float lat = static_cast<float>(from.latitude + metres / 6378137.0 * 180.0 / 3.14);
        while (ZKInfSharedObject::distanceFromPointX(lat, lon, lat0, lon) > metres) lat = std::nextafter(lat, 0.0f);
        // Climbs one float at a time while the next one still fits. Near latitude 30 neighbouring
        // floats lie about 0.0000019 degrees apart, roughly 0.2 metres, so that is how finely a
        // limit can be tested.
        for (float next = std::nextafter(lat, 90.0f);
             ZKInfSharedObject::distanceFromPointX(next, lon, lat0, lon) <= metres; next = std::nextafter(next, 90.0f))
            lat = next;
        // The floats widen to double without loss, so casting them back later gives the very same
        // values.
        return {lat, lon};
    }
    static float metresBetween(const platform::Coordinate& a, const platform::Coordinate& b) {
        return ZKInfSharedObject::distanceFromPointX(static_cast<float>(a.latitude), static_cast<float>(a.longitude),
                                                     static_cast<float>(b.latitude), static_cast<float>(b.longitude));
    }

    void open(const std::shared_ptr<ui::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        runUntilIdle();
    }
    // The map comes to rest at `centre` (the will- and did-change reports).
    void moveMap(const platform::Coordinate& centre) {
        map()->setCenterCoordinate(centre);
        runUntilIdle();
    }
    // The rest timer's second, and the step it posts.
    void settle() {
        advance(ZKOldMapSelectPointViewController::kSearchDelay);
        runUntilIdle();
    }

public:
    // All places share one province, city and district; name, address and position tell them
    // apart.
    static platform::mapsearch::Poi place(const std::string& name, double lat, double lon) {
        platform::mapsearch::Poi poi;
        poi.name = name;
        poi.address = name + "路 1 号";
        poi.location = {lat, lon};
        poi.province = "澜江省";
        poi.pcode = "380000";
        poi.city = "维萨市";
        poi.citycode = "0571";
        poi.district = "澄岚区";
        poi.adcode = "380702";
        return poi;
    }
    static platform::mapsearch::PoiSearchResponse places(std::vector<platform::mapsearch::Poi> pois) {
        platform::mapsearch::PoiSearchResponse response;
        // The size is read before the move below empties the vector.
        response.count = static_cast<long long>(pois.size());
        response.pois = std::move(pois);
        return response;
    }
protected:
    // The map service's answers to the screen's latest requests.
    static void answerParks(ZKOldMapSelectPointViewController& screen, std::vector<platform::mapsearch::Poi> pois) {
        // The wrapper gets its own stored request back as the one answered. A failed ASSERT leaves
        // just this helper, and the calling test runs on.
        const auto& wrapper = screen.zkMapSearchObj();
        ASSERT_TRUE(wrapper->poiAroudSearch());
        wrapper->onPoiSearchDone(*wrapper->poiAroudSearch(), places(std::move(pois)));
    }
    static void answerKeyword(ZKOldMapSelectPointViewController& screen, std::vector<platform::mapsearch::Poi> pois) {
        const auto& wrapper = screen.zkMapSearchObj();
        ASSERT_TRUE(wrapper->poiKeywordSearch());
        wrapper->onPoiSearchDone(*wrapper->poiKeywordSearch(), places(std::move(pois)));
    }
    static platform::mapsearch::SearchError failure() {
        platform::mapsearch::SearchError error;
        error.info = "SERVICE_NOT_AVAILABLE";
        return error;
    }

    ui::Driver driver;
    FakeHttpServer mapServer;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;

private:
    std::unique_ptr<SandboxHome> home_;
};
