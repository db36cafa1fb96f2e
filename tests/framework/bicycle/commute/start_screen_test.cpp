// The commute's start screen against a fake framework server: the stations
// around the last position, the first one chosen, the card, the start
// station stored, the rental records.
#include "framework/bicycle/commute/zk_bike_dowork_view_start_controller.h"
#include "framework/bicycle/zk_bike_dowork_local_object.h"
#include "framework/bicycle/zk_web_view_controller.h"
#include "framework/core/city/zk_city_local_object.h"
#include "framework/core/log/zk_shared_log_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/roads/home/zk_feature_screens.h"
#include "platform/location/map_view_state.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/map/annotation_view.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "tests/framework/core/framework_fixture.h"
#include "tests/support/ui_reset.h"

namespace {

using platform::Value;

// Runs the whole screen inside a navigation controller against the fake server. A test first sets
// the last position and the server's routes, then calls open(), because the station query goes out
// while the screen opens.
class BikeCommuteStartScreen : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        resetUi();
        ZKSharedLogObject::setZKLogType(1);
        ZKSharedLogObject::setZKLogMode(0);
        // The map is one shared view that map() hands to the tests, so it has to exist before any
        // screen is pushed.
        ZKMapViewObject::shared().initZKMapView();
        ZKUserLocalObject::setCurrentUserType(3);
        ZKUserLocalObject::setCurrentUserAccount(std::string("13800000001"));
        // The screen's own downloads and registration: answered, and not what is tested.
        server.route("GET", "/zk-vimbo/user/register", FakeHttpReply::json(R"({"resultCode":"000000"})"));
        server.route("GET", "/zk-vimbo/user/favpoint/0571", FakeHttpReply::json(R"({"resultCode":"900011"})"));
        window = std::make_shared<ui::Window>();
        // A plain controller lies at the bottom of the stack, so the start screen is pushed onto
        // it as a second page.
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The order matters: the window, the navigation and the fixture let go of the screen
        // first, then its background work is waited for, and then what that work queued is run.
        // The base fixture comes last, so late work does not meet a fixture already torn down.
        window->setRootViewController(nullptr);
        window.reset();
        navigation.reset();
        screen.reset();
        ZKBikeDoworkViewStartController::waitForBackgroundWork();
        runUntilIdle();
        ZKSharedLogObject::setZKLogType(0);
        ZKFeatureScreens::reset();
        resetUi();
        FrameworkTest::TearDown();
    }
    // Stores the position under the name 我的位置. The name counts: an annotation with this title is
    // not a station that can be picked.
    static void placeAt(float lat, float lon) {
        auto here = std::make_shared<ZKMapPointAttrObject>();
        here->name = "我的位置";
        here->lat = lat;
        here->lon = lon;
        ZKCityLocalObject::setLastLocation(here);
    }
    void open() {
        navigation->pushViewController(screen, false);
        runUntilIdle();
        // Waits up to ten seconds for a request to have gone out and the screen to have stopped
        // waiting. Without a last position a time-out is accepted, as there may be nothing to wait
        // for. A failed assertion leaves open() but not the calling test.
        ASSERT_TRUE(runUntil([this] { return !screen->isWaiting() && server.requestCount() > 0; }, 10.0) ||
                    !ZKCityLocalObject::getLastLocation());
        runUntilIdle();
        driver.runLayout();
    }
    size_t bicycleQueries() const {
        // The screen's other downloads reach the same server, so requests are counted by path; the
        // comparison adds 1 or 0.
        size_t n = 0;
        for (const auto& request : server.requests()) n += request.path == "/zk-vimbo/bicycle";
        return n;
    }
    const std::shared_ptr<ui::MapView>& map() const { return ZKMapViewObject::shared().zkMapView(); }

    ui::Driver driver;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    // Created together with the fixture, so before SetUp has made the map and set the account.
    std::shared_ptr<ZKBikeDoworkViewStartController> screen = ZKBikeDoworkViewStartController::create();
};

TEST_F(BikeCommuteStartScreen, WithoutAPositionNothingIsAskedAndTheCardStaysAway) {
    open();
    EXPECT_EQ(bicycleQueries(), 0u);
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_FALSE(screen->isExistBikeInfo());
    EXPECT_TRUE(map()->state()->annotations().empty());
    // The card is hidden by position: its top lies at or below the lower edge of the screen's
    // view.
    EXPECT_GE(screen->cardAddressLabel()->superview()->frame().minY(), screen->view()->bounds().height());
}

TEST_F(BikeCommuteStartScreen, TheFirstStationInTheServersOrderIsChosenAndStoredAsTheStart) {
    placeAt(30.2741f, 120.1551f);
    // s2 is about 0.0029 degrees north of the position, roughly 0.3 km, while s1 is only some 11 m
    // away. Putting s2 first therefore tells the server's order from the order by distance. The
    // third entry bears the name of the position itself.
    server.route("GET", "/zk-vimbo/bicycle",
                 FakeHttpReply::json(R"({"resultCode":"000000","data":[)"
                                     R"({"id":"s2","name":"文三路口","address":"文三路","lat":"30.2770","lng":"120.1551","availbike":"3","capacity":"10"},)"
                                     R"({"id":"s1","name":"阳光花园东门","address":"学院路","lat":"30.2742","lng":"120.1551","availbike":"8","capacity":"9"},)"
                                     R"({"id":"me","name":"我的位置","address":"","lat":"30.2741","lng":"120.1552","availbike":"1","capacity":"1"}]})"));
    open();
    EXPECT_EQ(bicycleQueries(), 1u);
    ASSERT_TRUE(screen->selectedStation());
    EXPECT_EQ(screen->selectedStation()->code, "s2") << "the first, not the nearest";
    EXPECT_EQ(screen->cardAddressLabel()->text(), "文三路口 0.3km");
    EXPECT_EQ(screen->cardBorrowLabel()->text(), "  可借 3 辆");
    // Free places are the capacity less the bicycles present: 10 - 3 = 7.
    EXPECT_EQ(screen->cardReturnLabel()->text(), "  可还 7 辆");
    EXPECT_LT(screen->cardAddressLabel()->superview()->frame().minY(), screen->view()->bounds().height());
    // The position and the station named like it are not stations to pick.
    for (const auto& annotation : map()->state()->annotations()) {
        if (annotation->title != "我的位置") continue;
        auto view = map()->viewForAnnotation(annotation);
        // Hands the selection straight to the screen's map callback instead of tapping the map. An
        // annotation that has no view at the moment is passed over.
        if (view) screen->mapViewDidSelectAnnotationView(*map(), *view);
    }
    EXPECT_EQ(screen->selectedStation()->code, "s2");
    // One tap must do both: store the chosen station as the start and try to go on to the
    // destination screen.
    ASSERT_TRUE(driver.tap("设为出发地").ok());
    runUntilIdle();
    const auto stored = ZKBikeDoworkLocalObject::getBikeDoworkStartPoint();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->code, "s2");
    EXPECT_TRUE(log->contains("ZKBikeDoworkEndViewController is not built yet"));
}

TEST_F(BikeCommuteStartScreen, TheRentalRecordsAreTheCurrentAccountsOrNothing) {
    // No position is set here; the rental records depend on the account alone.
    open();
    ASSERT_TRUE(driver.tap("租车记录").ok());
    runUntilIdle();
    auto page = std::dynamic_pointer_cast<ZKWebViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->webUrl().value_or(""),
              setting("bikeBackOfficeBase") + "/morlask/bike.php?s=/home/BikeLendRevert/revertBike/phone/13800000001");
    navigation->popViewController(false);
    runUntilIdle();
    // The account is percent-encoded before it joins the address: "/" becomes %2F and "?" becomes
    // %3F, so it stays one piece of the path and cannot begin a query.
    ZKUserLocalObject::setCurrentUserAccount(std::string("a/b?c"));
    EXPECT_EQ(ZKBikeDoworkViewStartController::rentalRecordsAddress().value_or(""),
              setting("bikeBackOfficeBase") + "/morlask/bike.php?s=/home/BikeLendRevert/revertBike/phone/a%2Fb%3Fc");
    // The account is read when the button is tapped, so clearing it while the screen is open takes
    // effect at once.
    ZKUserLocalObject::setCurrentUserAccount(std::nullopt);
    driver.runLayout();
    ASSERT_TRUE(driver.tap("租车记录").ok());
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), screen) << "no account opens nothing";
    EXPECT_TRUE(log->contains("Lumetra：用户帐号不存在"));
}

}  // namespace
