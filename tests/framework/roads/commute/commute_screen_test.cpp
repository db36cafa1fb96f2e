// The car commute against the sandbox: the panel when points or the login
// are missing, the favourites fetched from the server, three drives with
// their tabs, the direction, failures, guidance and its end.
#include <algorithm>

#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/roads/commute/zk_old_dowork_view_controller.h"
#include "platform/location/location_service.h"
#include "platform/location/map_view_state.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/map/overlay_renderer.h"
#include "tests/framework/roads/commute/commute_fixture.h"

namespace {

class CarCommuteScreen : public CarCommuteTest {
protected:
    void SetUp() override {
        CarCommuteTest::SetUp();
        signIn("13800000003");  // 陈默: no points on the server
        screen = std::make_shared<ZKOldDoworkViewController>();
    }
    void open() {
        navigation->pushViewController(screen, false);
        runUntilIdle();
    }
    bool routesDone() {
        return waitFor([&] { return screen->routPlan().size() == 3 && !screen->isWaiting(); });
    }
    bool shown() const { return navigation->topViewController() == screen; }

    std::shared_ptr<ZKOldDoworkViewController> screen;
};

TEST_F(CarCommuteScreen, ThreeDrivesFillTheTabsAndTheSecondIsShown) {
    storeHome();
    storeCompany();
    advanceToLocal(8, 0);  // no position: the morning goes to work
    open();
    EXPECT_TRUE(screen->isWaiting());
    EXPECT_EQ(screen->doworkNaviMode(), 1);
    EXPECT_TRUE(screen->workButton()->isSelected());
    EXPECT_FALSE(screen->homeButton()->isSelected());
    ASSERT_TRUE(routesDone());
    EXPECT_FALSE(screen->doworkSetView() && screen->doworkSetView()->superview());

    for (std::size_t tab = 0; tab < 3; ++tab) {
        ZKOldDoworkObject summary;
        ZKInfSharedObject::dictionaryToEntity(screen->routPlan()[tab], &summary);
        EXPECT_EQ(screen->tabTitle(tab)->text(), *summary.time + "分钟");
        EXPECT_EQ(screen->tabSubtitle(tab)->text(), *summary.length + "公里");
        EXPECT_EQ(screen->tabButton(tab)->isSelected(), tab == 1);
        EXPECT_EQ(screen->tabTitle(tab)->textColor(), zk::colourFromHex(tab == 1 ? "ff4500" : "999999"));
    }
    // The routes differ, and the shown one's roads, lights and speed.
    EXPECT_NE(screen->routPlan()[0], screen->routPlan()[1]);
    EXPECT_NE(screen->routPlan()[1], screen->routPlan()[2]);
    EXPECT_NE(screen->routeLabel()->text().find("→"), std::string::npos);
    EXPECT_EQ(screen->redLightLabel()->text().rfind("红绿灯", 0), 0u);
    EXPECT_NE(screen->redLightLabel()->text().find("个，时速:"), std::string::npos);

    // Pins 家 and 公司, the second route's lines in traffic textures.
    ASSERT_EQ(screen->pins().size(), 2u);
    EXPECT_EQ(screen->pins()[0]->title, "家");
    EXPECT_EQ(screen->pins()[0]->subtitle, "阳光花园");
    EXPECT_EQ(screen->pins()[1]->title, "公司");
    const zk::TrafficLines& second = screen->routeLines(1);
    ASSERT_FALSE(second.lines.empty());
    EXPECT_EQ(map()->state()->overlays().size(), second.lines.size());
    auto renderer = std::dynamic_pointer_cast<ui::PolylineRenderer>(
        screen->mapViewRendererForOverlay(*map(), second.lines.front()));
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->lineWidth(), 8);

    // Tab 3: strategy 4's lines; tapping it again changes nothing.
    screen->threeNaviBtnAction();
    EXPECT_EQ(screen->selectStrategy(), 4);
    EXPECT_TRUE(screen->tabButton(2)->isSelected());
    EXPECT_EQ(map()->state()->overlays().size(), screen->routeLines(2).lines.size());
    const std::string route = screen->routeLabel()->text();
    screen->threeNaviBtnAction();
    EXPECT_EQ(screen->routeLabel()->text(), route);
}

TEST_F(CarCommuteScreen, AHeldScreenShownAgainPlansAgain) {
    // As the traffic home page does: one screen, pushed at every opening.
    storeHome();
    storeCompany();
    advanceToLocal(8, 0);
    open();
    ASSERT_TRUE(routesDone());
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_FALSE(map()->superview());
    EXPECT_FALSE(manager()->delegate());
    EXPECT_FALSE(screen->detailView()->superview());
    open();
    EXPECT_TRUE(screen->isWaiting());
    EXPECT_TRUE(screen->routPlan().empty());
    ASSERT_TRUE(routesDone());
    EXPECT_TRUE(screen->detailView()->superview());
    EXPECT_FALSE(screen->doworkSetView() && screen->doworkSetView()->superview());
    EXPECT_EQ(map()->state()->annotations().size(), 2u);
}

TEST_F(CarCommuteScreen, TheHomeButtonPlansAgainAndASupersededAnswerIsDropped) {
    storeHome();
    storeCompany();
    advanceToLocal(8, 0);
    open();
    // Strategy 0 came, strategy 2 is on its way: the direction changes.
    ASSERT_TRUE(waitFor([&] { return screen->routPlan().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return screen->naviStrategy() == 2; }));
    screen->gohomeBtnAction();
    ASSERT_EQ(screen->doworkNaviMode(), 0);
    EXPECT_TRUE(screen->routPlan().empty());
    EXPECT_EQ(screen->naviStrategy(), 0);
    ASSERT_TRUE(routesDone());
    EXPECT_EQ(screen->pins()[0]->title, "公司");
    EXPECT_EQ(screen->pins()[1]->title, "家");
    // Tab 1 holds strategy 0's route home, not the drive to work's second:
    // a planning of its own finds the same.
    const std::vector<platform::Value> home = screen->routPlan();
    screen->createNaviRoute();
    ASSERT_TRUE(routesDone());
    EXPECT_EQ(screen->routPlan(), home);
    // The selected direction again: nothing planned.
    screen->gohomeBtnAction();
    EXPECT_EQ(screen->routPlan().size(), 3u);
}

TEST_F(CarCommuteScreen, TheDirectionFollowsThePositionAndTheHour) {
    storeHome();
    storeCompany();
    open();
    struct Case {
        std::optional<platform::Coordinate> gps;
        int hour;
        int expected;
    };
    const Case cases[] = {
        {std::nullopt, 11, 1}, {std::nullopt, 12, 0},
        {kHome, 20, 1},                       // at home in the evening: to work
        {kCompany, 8, 0},                     // at the company in the morning: home
        {platform::Coordinate{30.40, 120.30}, 9, 1}, {platform::Coordinate{30.40, 120.30}, 18, 0},
    };
    for (const auto& c : cases) {
        if (c.gps) storeGps(*c.gps);
        else ZKOldUserInfoObject::setUserGpsLocation(platform::Value());
        advanceToLocal(c.hour, c.hour == 11 ? 59 : 0);
        screen->checkCurNaviMode();
        EXPECT_EQ(screen->doworkNaviMode(), c.expected) << c.hour;
        EXPECT_EQ(screen->homeButton()->isSelected(), c.expected == 0);
    }
    // Without the company nothing changes.
    const int before = screen->doworkNaviMode();
    ZKOldUserInfoObject::setUserCompanyAddressForUserAccount(kCity, platform::Value());
    advanceToLocal(before == 1 ? 18 : 8, 0);
    screen->checkCurNaviMode();
    EXPECT_EQ(screen->doworkNaviMode(), before);
}

TEST_F(CarCommuteScreen, AFarPositionPlansFromHomeButGuidanceStartsThere) {
    storeHome();
    storeCompany();
    storeGps({32.40, 120.20});  // about 250 km away
    advanceToLocal(8, 0);
    open();
    ASSERT_TRUE(routesDone());
    EXPECT_EQ(screen->pins()[0]->title, "家");
    // Guidance from the position: no road within reach there, so it fails
    // and the map gets its pins, lines and position back with the warning.
    const std::size_t lines = map()->state()->overlays().size();
    screen->startNaviBtnAction();
    EXPECT_TRUE(map()->state()->annotations().empty());
    EXPECT_FALSE(map()->state()->showsUserLocation());
    ASSERT_TRUE(waitFor([&] { return !screen->isOpenNaviView(); }));
    EXPECT_EQ(screen->warningLabel()->text(), ZKOldDoworkViewController::kRouteFailedText);
    EXPECT_EQ(map()->state()->overlays().size(), lines);
    EXPECT_EQ(map()->state()->annotations().size(), 2u);
    EXPECT_TRUE(map()->state()->showsUserLocation());
}

TEST_F(CarCommuteScreen, FailedSecondAndThirdRoutesLeaveWhatCameUsable) {
    storeHome();
    storeCompany();
    advanceToLocal(8, 0);
    open();
    const platform::navigation::NaviError error{platform::navigation::NaviErrorCode::RouteFailed, "none"};
    // The second route fails: tab 1 filled, the cover gone, the warning.
    ASSERT_TRUE(waitFor([&] { return screen->routPlan().size() == 1; }));
    screen->naviManagerOnCalculateRouteFailure(*manager(), error);
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_EQ(screen->warningLabel()->text(), ZKOldDoworkViewController::kRouteFailedText);
    EXPECT_FALSE(screen->tabTitle(0)->text().empty());
    EXPECT_TRUE(screen->tabTitle(1)->text().empty());
    // The late real answer is no longer waited for.
    advance(1);
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(screen->routPlan().size(), 1u);
    // Tab 1 is usable.
    screen->firstNaviBtnAction();
    EXPECT_EQ(map()->state()->overlays().size(), screen->routeLines(0).lines.size());

    // The third fails: routes 1 and 2 stay with the selected tab's lines.
    screen->secondNaviBtnAction();
    screen->createNaviRoute();
    ASSERT_TRUE(waitFor([&] { return screen->routPlan().size() == 2; }));
    EXPECT_FALSE(screen->isWaiting());
    screen->naviManagerOnCalculateRouteFailure(*manager(), error);
    EXPECT_TRUE(screen->tabTitle(2)->text().empty());
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_EQ(map()->state()->overlays().size(), screen->routeLines(1).lines.size());
}

TEST_F(CarCommuteScreen, ARefusedPlanningTakesTheCoverAwayAndWarns) {
    // A stored home that is no position: the manager refuses at once.
    platform::Value home = record(kHome, "阳光花园", "1");
    home.set("lat", platform::Value("abc"));
    ZKOldUserInfoObject::setUserHomeAddressForUserAccount(kCity, home);
    ZKOldUserInfoObject::setUserHomeBuildNameForUserAccount(kCity, std::string("阳光花园"));
    storeCompany();
    advanceToLocal(8, 0);
    open();
    EXPECT_FALSE(screen->isWaiting());
    ASSERT_TRUE(screen->warningLabel());
    EXPECT_EQ(screen->warningLabel()->text(), ZKOldDoworkViewController::kRouteFailedText);
    EXPECT_TRUE(screen->routPlan().empty());
    // Guidance refused too: the other warning, nothing left asked.
    screen->startNaviBtnAction();
    EXPECT_FALSE(screen->isOpenNaviView());
    EXPECT_EQ(screen->warningLabel()->text(), ZKOldDoworkViewController::kNaviRefusedText);
    EXPECT_TRUE(map()->state()->showsUserLocation());
}

TEST_F(CarCommuteScreen, GuidanceSpeaksAndClosingPlansAgain) {
    storeHome();
    storeCompany();
    advanceToLocal(8, 0);
    open();
    ASSERT_TRUE(routesDone());
    screen->firstNaviBtnAction();
    screen->startNaviBtnAction();
    ASSERT_TRUE(waitFor([&] { return manager()->naviViewController() != nullptr; }));
    EXPECT_EQ(manager()->naviRoute()->strategy, 0);
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_TRUE(manager()->isNavigating());
    EXPECT_EQ(manager()->detectedMode(), 3);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userCurView").value_or(""), "mapNaviView");
    // The screen below kept the manager: no disappear steps ran.
    EXPECT_EQ(manager()->delegate(), screen);
    ASSERT_TRUE(waitFor([&] { return !spoken.empty(); }));

    ui::Driver driver;
    ASSERT_TRUE(driver.tap("关闭"));
    advance(ui::ViewController::kTransitionDuration);
    ASSERT_TRUE(waitFor([&] { return said(ZKOldDoworkViewController::kCloseText); }));
    EXPECT_EQ(spoken.back(), ZKOldDoworkViewController::kCloseText);
    EXPECT_FALSE(manager()->isNavigating());
    EXPECT_EQ(manager()->detectedMode(), 0);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("userCurView").value_or(""), "firstView");
    // Planned anew.
    ASSERT_TRUE(routesDone());
    EXPECT_FALSE(screen->isOpenNaviView());
    EXPECT_TRUE(screen->detailView()->superview());
}

TEST_F(CarCommuteScreen, LoggedOutThePanelHasEmptyFieldsAndTheCoverLeaves) {
    signIn("13800000003", false);
    storeHome();
    storeCompany();
    open();
    auto panel = screen->doworkSetView();
    ASSERT_TRUE(panel && panel->superview());
    EXPECT_EQ(panel->homeField()->text(), "");
    EXPECT_EQ(panel->companyField()->text(), "");
    EXPECT_FALSE(panel->isWaiting());
    EXPECT_NEAR(panel->frame().height(), 320 * ZKOldSharedInterface::getScaleForViewHeight(), 1e-3);
    EXPECT_TRUE(screen->routPlan().empty());
    // The field opens the picker even so.
    screen->ZKOldDoworkSetView_didCompanyTextFiled();
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), screen->pointPicker());
    EXPECT_EQ(screen->pointPicker()->pointType(), 2u);
    navigation->popViewController(false);
    runUntilIdle();
    // A tap on the grey cover leaves the screen.
    screen->touchGrayBackViewAction();
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_FALSE(shown());
}

TEST_F(CarCommuteScreen, PointsOnTheServerOnlyAreFetchedBehindTheCover) {
    signIn("13800000001");  // 林晓: home and company on the server only
    open();
    auto panel = screen->doworkSetView();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isWaiting());
    ASSERT_TRUE(waitFor([&] { return !screen->isFetchingPoints(); }));
    EXPECT_EQ(ZKOldUserInfoObject::getUserHomeBuildNameForUserAccount(kCity), std::optional<std::string>("阳光花园"));
    EXPECT_EQ(ZKOldUserInfoObject::getUserCompanyBuildNameForUserAccount(kCity), std::optional<std::string>("望舒科技园"));
    ASSERT_TRUE(routesDone());
    EXPECT_FALSE(panel->superview());
    // "设置" now shows the short panel with the names, no reminder.
    screen->setBtnAction();
    EXPECT_NEAR(panel->frame().height(), 256 * ZKOldSharedInterface::getScaleForViewHeight(), 1e-3);
    EXPECT_FALSE(panel->reminderView()->superview());
    EXPECT_EQ(panel->homeField()->text(), "阳光花园");
    EXPECT_FALSE(panel->isWaiting());
    screen->touchGrayBackViewAction();
    EXPECT_TRUE(shown());
}

TEST_F(CarCommuteScreen, NoPointsOnTheServerLeaveThePanelOpenWithoutAnotherFetch) {
    open();  // 陈默: logged in, nothing stored, nothing on the server
    auto panel = screen->doworkSetView();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isWaiting());
    ASSERT_TRUE(waitFor([&] { return !screen->isFetchingPoints(); }));
    EXPECT_FALSE(panel->isWaiting());
    EXPECT_TRUE(panel->superview());
    EXPECT_TRUE(panel->homeField()->isShowingPlaceholder());
    advance(ZKOldDoworkViewController::kGpsTimeout);
    runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(screen->isFetchingPoints());
    EXPECT_TRUE(screen->routPlan().empty());
    EXPECT_TRUE(shown());
}

TEST_F(CarCommuteScreen, FavouritesOfOtherTypesOrNoPlaceAreNotStored) {
    ZKOldDoworkViewController::analyUserCollectPoint(platform::Value::array(
        {record(kHome, "零号", "0"), record(kCompany, "又是零号", "0")}));
    platform::Value nowhere = record(kHome, "无处", "1");
    nowhere.set("lat", platform::Value("north"));
    platform::Value wrong = record(kCompany, "错", "2");
    wrong.set("lon", platform::Value(platform::Value::array()));
    ZKOldDoworkViewController::analyUserCollectPoint(
        platform::Value::array({nowhere, wrong, platform::Value("text"), platform::Value::null()}));
    ZKOldDoworkViewController::analyUserCollectPoint(platform::Value("no list"));
    EXPECT_FALSE(ZKOldUserInfoObject::getUserHomeAddressForUserAccount(kCity).isObject());
    EXPECT_FALSE(ZKOldUserInfoObject::getUserCompanyAddressForUserAccount(kCity).isObject());
    // A later record of a type replaces an earlier one.
    ZKOldDoworkViewController::analyUserCollectPoint(
        platform::Value::array({record(kHome, "旧家", "1"), record(kHome, "新家", "1")}));
    EXPECT_EQ(ZKOldUserInfoObject::getUserHomeBuildNameForUserAccount(kCity), std::optional<std::string>("新家"));
}

TEST_F(CarCommuteScreen, NoFixInTenSecondsWarnsAndTheLatitudeHalfCentresOnTheCity) {
    storeHome();
    storeCompany();
    open();
    EXPECT_TRUE(screen->hasGpsTimer());
    advance(ZKOldDoworkViewController::kGpsTimeout);
    ASSERT_TRUE(screen->warningLabel());
    EXPECT_EQ(screen->warningLabel()->text(), ZKOldDoworkViewController::kGpsTimeoutText);
    EXPECT_FALSE(screen->hasGpsTimer());
    advance(ZKOldDoworkViewController::kWarningSeconds);
    EXPECT_EQ(screen->warningLabel()->alpha(), 0);

    // A stored fix at latitude 0.5: the city's centre, not the last location.
    storeGps({0.5, 120.2});
    ZKOldUserInfoObject::setUserLastLocation(record({30.3, 120.1}, "上次", "0"));
    screen->createMapView();
    const zk::settings::CityCenter city = zk::settings::defaultCityCenter();
    EXPECT_NEAR(map()->centerCoordinate().latitude, city.lat, 1e-4);
    EXPECT_NEAR(map()->centerCoordinate().longitude, city.lon, 1e-4);

    // Positioning off: the locate button alerts.
    platform::LocationDevice::setAuthorization(platform::LocationAuthorization::Denied);
    screen->gpsLocationBtnAction();
    EXPECT_FALSE(ui::Dialog::visibleDialogs().empty());
}

}  // namespace
