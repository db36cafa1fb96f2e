// The station map against an in-process sandbox on the virtual clock: when
// it searches, its pins and panel, the destination list, the walk with its
// spoken prompts, and the map it hands back.
#include "framework/bicycle/stations/zk_bike_view_controller.h"

#include <cmath>

#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/maps/zk_oldcustom_annotation_view.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/users/zk_old_pub_interface.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/navigation/zk_map_navi_search_object.h"
#include "platform/bundle/settings.h"
#include "platform/location/map_view_state.h"
#include "platform/ui/button.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"
#include "platform/ui/table_view_cell.h"
#include "tests/framework/roads/navigation/roads_fixture.h"

namespace {

// Both coordinates go in as text, the form the stored point is given in, so a test can also pass
// one too small to count ("0.5") or none at all ("").
platform::Value pointAt(const std::string& lat, const std::string& lon) {
    return platform::Value::object({{"build", platform::Value("当前位置")}, {"address", platform::Value("")},
                                    {"lat", platform::Value(lat)}, {"lon", platform::Value(lon)},
                                    {"type", platform::Value("0")}});
}

// The bundle is asked for the image and its own name is returned, so a pin is compared with
// whatever name the bundle gives that picture.
std::string chosenPin() { return ZKInfSharedObject::getImageFromBundle(0, std::string("ZKBike_weizhi_pre"), 0)->name(); }
std::string plainPin() { return ZKInfSharedObject::getImageFromBundle(0, std::string("ZKBike_weizhi"), 0)->name(); }

// A point `metres` north of `from`.
platform::Coordinate north(const platform::Coordinate& from, double metres) {
    // One degree of latitude is about 111320 m, so 600 m adds 0.00539 degrees. The longitude stays
    // as it is, which spares a cosine for the latitude.
    return {from.latitude + metres / 111320.0, from.longitude};
}

// The screen is new for each test, but the map view and the walk manager are shared objects that
// outlive it. Tests therefore open through open(), move the map through drag(), let time pass by
// hand, and check at the end that the shared objects were given back. The navigation controller
// and the record of spoken prompts come from RoadsTest.
class BicycleStationScreen : public RoadsTest {
protected:
    void SetUp() override {
        RoadsTest::SetUp();
        ZKMapViewObject::shared().initZKMapView();
        ZKOldPubInterface::setLoginAccount(std::string("13800000002"));
        // The host app's signed-in account signs the older layer's requests.
        platform::UserDefaults::standard().setString("vimboLoginAccount", "13800000002");
        // This is the start that the distances below are measured from; the test of the 500 m rule
        // repeats it as numbers. Tests that need another position overwrite it before opening.
        ZKOldUserInfoObject::setUserGpsLocation(pointAt("30.274100", "120.155100"));
    }
    void TearDown() override {
        // The manager is shared, so a walk left running by a failed assertion would go on into the
        // next test. It can be null, hence the check, and it is stopped while the base fixture is
        // still up.
        if (auto manager = ZKMapNaviSearchObject::shared().zkNaviManager()) manager->stopNavi();
        RoadsTest::TearDown();
    }
    void open(bool searching) {
        // The flag has to be in place before the push, since opening the screen acts on it. No
        // time is advanced here, so after open(true) the search is still ahead.
        screen->setPushOrPopView(searching);
        navigation->pushViewController(screen, false);
        runUntilIdle();
    }
    // Past the rest second, then the query's real-time answer.
    bool searched() {
        // The second must pass first: isWaiting() is also false before a search begins, so waiting
        // for it straight away would succeed without any query having been sent.
        advance(1.0);
        runUntilIdle();
        return waitFor([&] { return !screen->isWaiting(); });
    }
    void drag(const platform::Coordinate& to) {
        // The pan is reported as the user's own. The clock stands still, so a timer started by the
        // move is still pending when this returns.
        map()->state()->userPan(to);
        runUntilIdle();
    }
    const std::shared_ptr<ui::MapView>& map() const { return ZKMapViewObject::shared().zkMapView(); }
    // A pin carries its station number in the annotation's subtitle. The result is null when no
    // view has that number or the view is of another type, so callers that dereference it must ask
    // for a pin known to be on the map.
    std::shared_ptr<ZKOldcustomAnnotationView> pinView(const std::string& number) {
        for (const auto& view : map()->annotationViews())
            if (view->annotation() && view->annotation()->subtitle == number)
                return std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(view);
        return nullptr;
    }
    double height() const { return screen->view()->bounds().height(); }

    // The fixture keeps its own reference, so the screen can still be questioned after it has been
    // popped, and can be pushed again.
    std::shared_ptr<ZKBikeViewController> screen = std::make_shared<ZKBikeViewController>();
};

TEST_F(BicycleStationScreen, OpenedSearchingItFindsTheStationsAroundTheStartWithoutAMove) {
    open(true);
    EXPECT_FALSE(screen->isWaiting());
    advance(1.0);
    EXPECT_TRUE(screen->isWaiting());
    ASSERT_TRUE(searched());
    // Three stations within 1 km of 阳光花园, numbered in the server's order.
    const auto& stations = screen->bikeList();
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[0].name, "阳光花园自行车站");
    EXPECT_EQ(stations[2].number, "3");
    // open(true) set this flag; the screen has cleared it by the time the first search is over.
    EXPECT_FALSE(screen->pushOrPopView());
    EXPECT_EQ(map()->state()->annotations().size(), 3u);
    EXPECT_DOUBLE_EQ(map()->zoomLevel(), 15);

    // Station 1 chosen: its bubble and picture, the panel filled and shown.
    ASSERT_TRUE(screen->selectBikeAttr());
    // No pin was tapped: the first station of the answer is chosen by the screen itself.
    EXPECT_EQ(screen->selectBikeAttr()->number, "1");
    auto first = pinView("1");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->calloutView());
    EXPECT_EQ(first->image()->name(), chosenPin());
    EXPECT_EQ(pinView("2")->image()->name(), plainPin());
    EXPECT_EQ(screen->nameLabel()->text(), "阳光花园自行车站");
    // rfind with position 0 matches only at the start, so this checks the distance and the label
    // and leaves the changing counts out.
    EXPECT_EQ(screen->countsLabel()->attributedText()->string().rfind("0.1km    可借", 0), 0u);
    // Showing the panel lifts the button by the same 78 points: it stands 56 above the bottom edge
    // without the panel and 134 with it. In a view 800 high the panel is at 722 and the button at
    // 666.
    EXPECT_EQ(screen->detailView()->frame().y(), height() - 78);
    EXPECT_EQ(screen->gpsButton()->frame().y(), height() - 134);

    // Choosing 3 moves the chosen picture and fills the panel with it.
    map()->state()->selectAnnotation(pinView("3")->annotation(), true);
    runUntilIdle();
    EXPECT_EQ(screen->selectBikeAttr()->number, "3");
    EXPECT_EQ(pinView("3")->image()->name(), chosenPin());
    EXPECT_EQ(pinView("1")->image()->name(), plainPin());
    EXPECT_FALSE(pinView("1")->calloutView());
    EXPECT_EQ(screen->nameLabel()->text(), stations[2].name);
}

TEST_F(BicycleStationScreen, OpenedWaitingItSearchesOnlyAfterAMoveOfMoreThan500Metres) {
    // Float rounding moves this point by less than a metre, far too little to matter against the
    // 400 and 600 m drags.
    const platform::Coordinate start{30.2741f, 120.1551f};
    open(false);
    advance(5);
    EXPECT_TRUE(screen->bikeList().empty());
    EXPECT_FALSE(screen->isWaiting());

    // 400 m is under the limit, so no timer starts and even two seconds later nothing is being
    // asked.
    drag(north(start, 400));
    advance(2);
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_FALSE(screen->isUpdatePoint());

    // 600 m: one search a second after the map rests; a second drag within
    // that second starts the second again.
    drag(north(start, 600));
    EXPECT_TRUE(screen->searchPending());
    advance(0.9);
    drag(north(start, 650));
    // 1.8 s have passed since the first drag but only 0.9 s since the second. A timer that had not
    // been restarted would have fired by now and the screen would be waiting.
    advance(0.9);
    EXPECT_FALSE(screen->isWaiting());
    ASSERT_TRUE(searched());
    // The search used the centre at rest, not the one that first started the timer. The two are 50
    // m or 0.00045 degrees apart, and the tolerance is about 0.1 m.
    EXPECT_NEAR(screen->lastCenterCoord().latitude, north(start, 650).latitude, 1e-6);
    EXPECT_FALSE(screen->bikeList().empty());

    // Leaving with a timer pending: no search later, the map handed back clean.
    drag(north(start, 1400));
    EXPECT_TRUE(screen->searchPending());
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_FALSE(screen->searchPending());
    advance(3);
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_TRUE(map()->state()->annotations().empty());
    // The map is shared, so it must be left with no delegate, no pins and no parent view before
    // another screen can take it over.
    EXPECT_FALSE(map()->state()->delegate().lock());
    EXPECT_FALSE(map()->superview());
}

TEST_F(BicycleStationScreen, AStoredPointUnderOneDegreeGivesTheCityCentre) {
    ZKOldUserInfoObject::setUserGpsLocation(pointAt("0.5", "120.155100"));
    // A usable last location is stored as well, to show that it is not the fallback: the city
    // centre wins over it.
    ZKOldUserInfoObject::setUserLastLocation(pointAt("30.290000", "120.130000"));
    open(false);
    const zk::settings::CityCenter city = zk::settings::defaultCityCenter();
    EXPECT_FLOAT_EQ(static_cast<float>(screen->lastCenterCoord().latitude), city.lat);
    EXPECT_FLOAT_EQ(static_cast<float>(screen->lastCenterCoord().longitude), city.lon);
}

TEST_F(BicycleStationScreen, NoStationsAndAFailedQueryHaveTheirOwnWarnings) {
    // This is roughly 20 km from the usual start, so the query succeeds but no station is near
    // enough.
    ZKOldUserInfoObject::setUserGpsLocation(pointAt("30.400000", "120.300000"));
    open(true);
    ASSERT_TRUE(searched());
    // The whole list is compared, so a second warning beside the expected one would fail too.
    EXPECT_EQ(screen->warnings(), std::vector<std::string>{ZKBikeViewController::kNoStations});
    EXPECT_EQ(screen->detailView()->frame().y(), height());
    EXPECT_EQ(screen->gpsButton()->frame().y(), height() - 56);
    advance(4);
    EXPECT_TRUE(screen->warnings().empty());

    navigation->popViewController(false);
    runUntilIdle();
    // Nothing is expected to listen on this port, so the connection itself fails. The override
    // comes between two openings of the same screen object, and the search must still end its
    // waiting.
    platform::Settings::shared().setOverride("frameworkApiHost", platform::Value("127.0.0.1:1"));
    open(true);
    ASSERT_TRUE(searched());
    EXPECT_EQ(screen->warnings(), std::vector<std::string>{ZKBikeViewController::kQueryFailed});
}

TEST_F(BicycleStationScreen, TheDestinationListShowsTheHistoryAndKeywordResults) {
    open(true);
    ASSERT_TRUE(searched());
    ui::Driver driver;
    ASSERT_TRUE(driver.tap(screen->searchBar()).ok());
    EXPECT_EQ(screen->bikeListType(), ZKBikeViewController::kListHistory);
    const double w = screen->view()->bounds().width();
    // While the bar is empty the list stops 216 points above the bottom; once text is typed it
    // runs to the bottom edge. In a view 800 high that is 476 points against 692.
    EXPECT_EQ(screen->tableView()->frame(), ui::Rect(0, 108, w, height() - 108 - 216));
    // With no history the clear button may be off the view or squeezed to nothing; either counts
    // as hidden.
    EXPECT_FALSE(screen->clearButton()->superview() && screen->clearButton()->frame().height() > 1);

    ASSERT_TRUE(driver.type(screen->searchBar(), "阳光").ok());
    EXPECT_EQ(screen->bikeListType(), ZKBikeViewController::kListKeyword);
    ASSERT_TRUE(waitFor([&] { return !screen->keywordList().empty(); }));
    EXPECT_EQ(screen->tableView()->frame(), ui::Rect(0, 108, w, height() - 108));
    auto row = screen->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel()->text(), screen->keywordList()[0].buildname);

    // A pick moves the map, closes the list and is remembered once.
    const ZKOldCollectPointAttr picked = screen->keywordList()[0];
    ASSERT_TRUE(driver.selectRow(screen->tableView(), {0, 0}).ok());
    EXPECT_EQ(screen->bikeListType(), ZKBikeViewController::kListNone);
    // The picked latitude is compared to within about a metre, which leaves room for float
    // rounding.
    EXPECT_NEAR(map()->centerCoordinate().latitude, picked.lat, 1e-5);
    ASSERT_EQ(screen->historyList().size(), 1u);
    EXPECT_EQ(screen->historyList()[0].buildname, picked.buildname);
    EXPECT_TRUE(screen->searchBar()->text().empty());

    // Back in the bar: the history with its header and clear button.
    ASSERT_TRUE(driver.tap(screen->searchBar()).ok());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    // The button fills the 44 points just above the free 216: in a view 800 high it starts at 540.
    EXPECT_EQ(screen->clearButton()->frame(), ui::Rect(0, height() - 216 - 44, w, 44));
    ASSERT_TRUE(driver.tap(screen->clearButton()).ok());
    EXPECT_TRUE(screen->historyList().empty());
    // The back button closes the list and the screen stays.
    ASSERT_TRUE(driver.tap("返回").ok());
    EXPECT_EQ(screen->bikeListType(), ZKBikeViewController::kListNone);
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(BicycleStationScreen, AWalkToTheChosenStationIsSpokenInOrderAndClosingLeaves) {
    ui::Driver driver;
    open(true);
    // Before a search the button does nothing.
    screen->bikeNaviBtnAction();
    EXPECT_FALSE(screen->naviView());
    ASSERT_TRUE(searched());
    // The farthest of the three, a walk along the streets.
    map()->state()->selectAnnotation(pinView("3")->annotation(), true);
    runUntilIdle();
    screen->bikeNaviBtnAction();
    // The route is worked out in real time, so the view is waited for and not reached by advancing
    // the clock.
    ASSERT_TRUE(waitFor([&] { return screen->naviView() != nullptr; }));
    // The panel went before the view showed; the pins stay.
    EXPECT_FALSE(screen->detailView()->superview());
    // The station list is emptied although the pins remain, so during a walk a pin can't be looked
    // up in bikeList().
    EXPECT_TRUE(screen->bikeList().empty());
    EXPECT_FALSE(map()->state()->annotations().empty());
    advance(ui::ViewController::kTransitionDuration);
    auto manager = ZKMapNaviSearchObject::shared().zkNaviManager();
    ASSERT_TRUE(manager->isNavigating());
    ASSERT_TRUE(waitFor([&] { return !spoken.empty(); }));
    EXPECT_EQ(spoken[0].rfind("开始导航，全程", 0), 0u) << spoken[0];

    // Walk the route: prompts on the way, the arrival without closing.
    const auto route = manager->naviRoute()->routeCoordinates;
    for (const auto& point : route) {
        manager->takeFix(point);
        advance(1);
    }
    ASSERT_TRUE(waitFor([&] { return said(ZKBikeViewController::kArrivalText); }));
    // Being last matters as much as being said: no prompt may follow the arrival.
    EXPECT_EQ(spoken.back(), ZKBikeViewController::kArrivalText);
    EXPECT_TRUE(screen->naviView());

    ASSERT_TRUE(driver.tap("关闭").ok());
    advance(ui::ViewController::kTransitionDuration);
    ASSERT_TRUE(waitFor([&] { return said(ZKBikeViewController::kCloseText); }));
    EXPECT_EQ(spoken.back(), ZKBikeViewController::kCloseText);
    EXPECT_FALSE(manager->isNavigating());
    // Closing leaves the station screen as well, not just the walk view on top of it.
    EXPECT_NE(navigation->topViewController(), screen);
    EXPECT_FALSE(map()->superview());
    EXPECT_TRUE(map()->state()->annotations().empty());
    // The manager outlives the screen, so it must not keep it as its delegate.
    EXPECT_FALSE(manager->delegate());
}

TEST_F(BicycleStationScreen, WithoutAKnownPositionNoRouteIsAsked) {
    open(true);
    ASSERT_TRUE(searched());
    // The position is blanked only after the search, so a station is chosen and the user's own
    // position is the one thing lacking.
    ZKOldUserInfoObject::setUserGpsLocation(pointAt("", ""));
    screen->parkGpsLocationBtnAction();  // reads the stored point again
    screen->bikeNaviBtnAction();
    // Checked without waiting: the refusal comes within the button's action.
    EXPECT_EQ(screen->warnings(), std::vector<std::string>{ZKBikeViewController::kRouteFailed});
    EXPECT_FALSE(screen->naviView());
}

}  // namespace
