// The framework's one navigation manager and its route service, against
// the sandbox's map service.
#include "framework/roads/navigation/zk_map_navi_search_object.h"

#include <cmath>
#include <limits>

#include "framework/core/shared/framework_values.h"
#include "platform/mapsearch/search_api.h"
#include "platform/navigation/navi_manager.h"
#include "platform/navigation/navi_view_controller.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/map_view.h"
#include "tests/framework/roads/navigation/roads_fixture.h"

using platform::Coordinate;
using platform::navigation::NaviTrafficStatus;

namespace {

// Keeps the four callbacks in one list, so a test can compare the whole order of events at once. A
// result is stored before "route" is written, so whoever sees "route" last in calls can read
// routes.back().
struct NaviServiceLog : ZKMapNaviSearchObjectDelegate {
    std::vector<ZKMapNaviRouteResult> routes;
    std::vector<std::string> calls;
    void ZKMapNaviSearchObject_naviRouteSuccess(const ZKMapNaviRouteResult& result) override {
        routes.push_back(result);
        calls.push_back("route");
    }
    void ZKMapNaviSearchObject_error(const std::string& text) override { calls.push_back("error: " + text); }
    void ZKMapNaviSearchObject_didCloseNaviView() override { calls.push_back("closed"); }
    void ZKMapNaviSearchObject_naviArraviedDestination() override { calls.push_back("ended"); }
};

// The service under test is one shared object that outlives each test, so what a test hangs on it
// has to be taken off again in TearDown.
class RoadsNaviServiceTest : public RoadsTest {
protected:
    void SetUp() override {
        RoadsTest::SetUp();
        service.setDelegate(log);
    }
    void TearDown() override {
        // Guidance is stopped while the manager still has its delegate, and the delegate is
        // cleared after that. Both come before the base TearDown, which stops the speech and lets
        // the loop run empty.
        if (service.zkNaviManager()) {
            service.zkNaviManager()->stopNavi();
            service.zkNaviManager()->setDelegate({});
        }
        service.setDelegate({});
        RoadsTest::TearDown();
    }
    // Puts the usual case into the defaults; the strategy comes last here but first in the
    // service's call. The service takes floats, so the points are rounded: near 120° by at most
    // about 0.000004°, which is less than half a metre.
    void request(unsigned mode, const Coordinate& from = kFrom, const Coordinate& to = kTo, int strategy = 0) {
        service.naviSearchDriveStraegy(strategy, map, mode, static_cast<float>(from.latitude),
                                       static_cast<float>(from.longitude), static_cast<float>(to.latitude),
                                       static_cast<float>(to.longitude));
    }

    ZKMapNaviSearchObject& service = ZKMapNaviSearchObject::shared();
    std::shared_ptr<NaviServiceLog> log = std::make_shared<NaviServiceLog>();
    std::shared_ptr<ui::MapView> map = std::make_shared<ui::MapView>(ui::Rect(0, 0, 320, 588));
};

// Points 0.001° of latitude apart: 111 m each.
std::vector<Coordinate> column(int count) {
    std::vector<Coordinate> points;
    // Each latitude is worked out from the index, so rounding does not add up. column(4) gives
    // four points and so three pairs to walk.
    for (int i = 0; i < count; ++i) points.push_back({30.0 + 0.001 * i, 120.0});
    return points;
}

TEST(RoadsTrafficLines, LinesFollowTheStatusesPairByPair) {
    struct Case {
        const char* what;
        std::vector<Coordinate> coordinates;
        std::vector<NaviTrafficStatus> statuses;
        // The status of each expected line, in the order of the lines; pointCounts runs beside it
        // under the same numbers.
        std::vector<int> lineStatuses;
        // A pair adds both its ends, so inner points count twice: the three pairs of column(4)
        // make 6 points, not 4.
        std::vector<std::size_t> pointCounts;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A status lasts for its length in metres, and the pair that walks past that length still
    // belongs to it. With {150, 1} the first pair reaches 111 m and the second 222 m, so two
    // pairs, 4 points, are drawn and the third has no status left. With {100, 1} the first pair
    // already passes the length, so the next status starts at pair 1.
    const std::vector<Case> cases = {
        {"one status: one line under number 0", column(4), {{1000, 2}}, {2}, {6}},
        {"statuses run out: the lines stop", column(4), {{150, 1}}, {1}, {4}},
        {"a change at pair 1 closes the line before it", column(4), {{100, 1}, {1000, 3}}, {1, 3}, {2, 4}},
        {"the same status twice stays one line", column(4), {{100, 1}, {1000, 1}}, {1}, {6}},
        {"one coordinate: nothing", column(1), {{1000, 1}}, {}, {}},
        {"no coordinates: nothing", {}, {{1000, 1}}, {}, {}},
        {"no statuses: nothing", column(3), {}, {}, {}},
        // A point that is no number walks 0 m and is dropped from the line.
        {"a point that is no number", {{30.0, 120.0}, {nan, nan}, {30.002, 120.0}}, {{1000, 4}}, {4}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zk::TrafficLines traffic = zk::analyseTraffic(c.coordinates, c.statuses);
        EXPECT_EQ(traffic.statuses, c.lineStatuses);
        // Stops the test on a wrong count, since the loop below reads pointCounts by the line's
        // number.
        ASSERT_EQ(traffic.lines.size(), c.pointCounts.size());
        for (std::size_t n = 0; n < traffic.lines.size(); ++n) EXPECT_EQ(traffic.lines[n]->points().size(), c.pointCounts[n]);
    }
    // The framework's 3.14 makes a degree of latitude 111263 m.
    EXPECT_EQ(static_cast<long long>(zk::distanceMetres(0, 0, 1, 0)), 111263);
}

TEST_F(RoadsNaviServiceTest, OneServiceOneManagerUnderTheFrameworksKey) {
    ZKMapNaviSearchObject& again = ZKMapNaviSearchObject::shared();
    EXPECT_EQ(&again, &service);
    ASSERT_TRUE(service.zkNaviManager());
    // Holding the manager here keeps its address taken, so a new one made by the second init could
    // not pass for the old.
    const auto manager = service.zkNaviManager();
    service.initZKMapNaviManager();
    EXPECT_EQ(service.zkNaviManager(), manager);
    EXPECT_EQ(platform::mapsearch::SearchServices::apiKey(), *ZKPubSharedService::getZKMapViewKey());
    EXPECT_EQ(ZKMapNaviSearchObject::getZKMapNaviVersion(), "1.0.1");
}

TEST_F(RoadsNaviServiceTest, DisplayRoutesComeCutByTrafficStatus) {
    for (unsigned mode : {2u, 3u}) {
        SCOPED_TRACE(mode);
        // The log is emptied for each mode; otherwise the "route" of mode 2 would end the wait for
        // mode 3 at once.
        log->routes.clear();
        log->calls.clear();
        request(mode);
        // The mode can be read as soon as the request returns, before a route has come.
        EXPECT_EQ(ZKMapNaviSearchObject::zkNaviModel(), mode);
        ASSERT_TRUE(waitFor([&] { return !log->calls.empty() && log->calls.back() == "route"; }));
        const ZKMapNaviRouteResult& result = log->routes.back();
        const auto& route = *service.zkNaviManager()->naviRoute();
        EXPECT_EQ(route.kind, mode == 2 ? platform::navigation::NaviKind::Drive : platform::navigation::NaviKind::Walk);
        EXPECT_EQ(result.length, route.routeLength);
        EXPECT_EQ(result.time, route.routeTime);
        EXPECT_EQ(result.trafficLightCount, route.routeTrafficLightCount);
        EXPECT_EQ(result.strategy, 0u);
        // The whole route comes as one uncoloured line, apart from the traffic lines that cut the
        // same way into pieces.
        ASSERT_EQ(result.polylines.size(), 1u);
        EXPECT_EQ(result.polylines[0]->points().size(), route.routeCoordinates.size());
        // The expected lines come from the same function on the same route, so this checks that
        // the service passes them on whole and in order. How the cutting works is tested in
        // RoadsTrafficLines.
        const zk::TrafficLines expected = zk::analyseTraffic(route);
        ASSERT_EQ(result.trafficLines.size(), expected.lines.size());
        ASSERT_EQ(result.trafficStates.size(), expected.statuses.size());
        for (std::size_t n = 0; n < expected.statuses.size(); ++n) {
            // The states are looked up by the line's number, counted from 0, so state n belongs to
            // trafficLines[n].
            EXPECT_EQ(result.trafficStates.at(static_cast<int>(n)), expected.statuses[n]);
            EXPECT_EQ(result.trafficLines[n]->points(), expected.lines[n]->points());
        }
        // A drive has to bring traffic lines, or the loop above would pass without comparing
        // anything. A walk may come without them.
        if (mode == 2) {
            EXPECT_FALSE(result.trafficLines.empty());
        }
    }
}

TEST_F(RoadsNaviServiceTest, ANewRequestSupersedesThePendingOneAndAScreenThatTookOverHearsItsOwn) {
    request(2);
    // Asked before the loop has run, so the drive is still pending when the walk replaces it.
    request(3);
    ASSERT_TRUE(waitFor([&] { return !log->calls.empty(); }));
    advance(1);
    // The condition is false on purpose: the loop runs for the full 0.3 seconds, which gives a
    // late answer to the first request time to show up as a second "route".
    runUntil([] { return false; }, 0.3);
    ASSERT_EQ(log->calls, std::vector<std::string>{"route"});
    EXPECT_EQ(service.zkNaviManager()->naviRoute()->kind, platform::navigation::NaviKind::Walk);

    // A screen that takes the manager over: the service hears nothing of it.
    struct Screen : platform::navigation::NaviManagerDelegate {
        int calculated = 0;
        void naviManagerOnCalculateRouteSuccess(platform::navigation::NaviManager&) override { ++calculated; }
    };
    auto screen = std::make_shared<Screen>();
    // The manager has one delegate at a time, so setting the screen takes the service's place. The
    // next calculation is asked of the manager directly, without the service.
    service.zkNaviManager()->setDelegate(screen);
    service.zkNaviManager()->calculateDriveRoute({kFrom}, {kTo}, {}, 2);
    ASSERT_TRUE(waitFor([&] { return screen->calculated == 1; }));
    EXPECT_EQ(log->calls.size(), 1u);
}

TEST_F(RoadsNaviServiceTest, FailuresEndInTheirTexts) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // No position, a point that is no number, no map view: nothing asked.
    request(2, {0, 120.1551});
    request(2, {nan, 120.1551});
    // The points are good here, so the missing map view alone causes the refusal.
    service.naviSearchDriveStraegy(0, nullptr, 2, 30.27f, 120.15f, 30.28f, 120.13f);
    // Compared without running the loop: the three refusals are reported before their calls
    // return.
    EXPECT_EQ(log->calls, std::vector<std::string>(3, "error: 导航路线规划失败"));
    // A mode that is none of the four: nothing, no report.
    log->calls.clear();
    request(5);
    advance(1);
    EXPECT_TRUE(log->calls.empty());
    // Far from every road: the calculation fails.
    request(2, kFrom, {35.0, 110.0});
    // This failure comes only after a calculation, so it needs the wait. Its text is the same as
    // that of a refusal.
    ASSERT_TRUE(waitFor([&] { return !log->calls.empty(); }));
    EXPECT_EQ(log->calls, std::vector<std::string>{"error: 导航路线规划失败"});

    // The manager's own mishaps, as it tells its delegate.
    auto manager = service.zkNaviManager();
    log->calls.clear();
    // The delegate is called by hand, as the manager would call it. The error's own text is empty,
    // and the service reports its own words.
    manager->delegate()->naviManagerOnError(*manager, {platform::navigation::NaviErrorCode::RecalculateFailed, ""});
    // A fresh manager that holds no route. The request makes the service its delegate, and the
    // success is then announced by hand before the loop runs, so the service finds no route to
    // pass on.
    auto empty = platform::navigation::NaviManager::create();
    service.setZkNaviManager(empty);
    request(2);
    empty->delegate()->naviManagerOnCalculateRouteSuccess(*empty);
    // The first manager goes back in because the service is shared, and TearDown stops the manager
    // it finds there.
    service.setZkNaviManager(manager);
    EXPECT_EQ(log->calls,
              (std::vector<std::string>{"error: 导航出错啦", "error: 导航路线规划成功，但是结果集为空"}));
}

TEST_F(RoadsNaviServiceTest, GuidanceShowsTheViewSpeaksInOrderAndTheCloseButtonEndsIt) {
    // Mode 1 guides a drive: the service opens a view of its own instead of handing back a route,
    // so the test waits for the controller and not for the log.
    request(1);
    ASSERT_TRUE(waitFor([&] { return service.naviViewController() != nullptr; }));
    advance(ui::ViewController::kTransitionDuration);
    auto manager = service.zkNaviManager();
    EXPECT_EQ(ui::Driver::topViewController(), service.naviViewController());
    EXPECT_EQ(service.naviViewController()->showMode(), platform::navigation::NaviShowMode::CarPositionLocked);
    EXPECT_TRUE(manager->isNavigating());
    EXPECT_EQ(manager->naviType(), platform::navigation::NaviType::GPS);
    EXPECT_EQ(manager->detectedMode(), 3);
    EXPECT_TRUE(ZKMapNaviSearchObject::getMapNaviViewIsRoatate());

    // The opening prompt first; the first fix's manoeuvre waits its turn.
    ASSERT_TRUE(waitFor([&] { return !spoken.empty(); }));
    // rfind with position 0 asks whether the text starts with these words; the length of the route
    // follows them and is left open.
    EXPECT_EQ(spoken[0].rfind("开始导航，全程", 0), 0u) << spoken[0];
    platform::LocationDevice::setCoordinate(kFrom);
    advance(0.1);
    // Being sent to the background: the reassurance is queued after them.
    platform::NotificationCenter::defaultCenter().post(ZKMapNaviSearchObject::kEnterBackNotification);

    ui::Driver driver;
    ASSERT_TRUE(driver.tap("关闭"));
    ASSERT_TRUE(waitFor([&] { return said(ZKMapNaviSearchObject::kCloseText); }));
    advance(ui::ViewController::kTransitionDuration);
    // What was waiting was dropped: the closing words are the last.
    EXPECT_EQ(spoken.back(), ZKMapNaviSearchObject::kCloseText);
    EXPECT_FALSE(said(ZKMapNaviSearchObject::kBackgroundText));
    // The close button reports both the end of guidance and the closed view, in this order. An
    // arrival reports "ended" alone, as the test on foot shows.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"ended", "closed"}));
    EXPECT_FALSE(manager->isNavigating());
    EXPECT_EQ(manager->detectedMode(), 0);
    EXPECT_FALSE(service.naviViewController());
    EXPECT_FALSE(manager->naviViewController());
    EXPECT_FALSE(ZKMapNaviSearchObject::getMapNaviViewIsRoatate());
    // Gone, nothing more is heard of it.
    platform::NotificationCenter::defaultCenter().post(ZKMapNaviSearchObject::kEnterBackNotification);
    // Five seconds on the virtual clock leave room for a queued sentence to sound, so the check
    // below does not pass merely by being early.
    advance(5);
    EXPECT_FALSE(said(ZKMapNaviSearchObject::kBackgroundText));
}

TEST_F(RoadsNaviServiceTest, ArrivingOnFootEndsGuidanceWithItsWords) {
    request(4);
    ASSERT_TRUE(waitFor([&] { return service.naviViewController() != nullptr; }));
    advance(ui::ViewController::kTransitionDuration);
    const auto manager = service.zkNaviManager();
    // A copy, so the points stay at hand however the manager's route changes later.
    const auto line = manager->naviRoute()->routeCoordinates;
    // No fix yet: nothing is said and nothing arrives.
    advance(3);
    EXPECT_TRUE(log->calls.empty());
    // The last point of the planned line and not kTo, because a route need not end exactly on the
    // point that was asked for.
    platform::LocationDevice::setCoordinate(line.back());
    advance(0.1);
    ASSERT_TRUE(waitFor([&] { return said(ZKMapNaviSearchObject::kArrivalText); }));
    advance(ui::ViewController::kTransitionDuration);
    // No "closed" here: nobody pressed the button, and the view goes away without that report.
    EXPECT_EQ(log->calls, std::vector<std::string>{"ended"});
    EXPECT_FALSE(manager->isNavigating());
    EXPECT_FALSE(manager->naviViewController());
}

}  // namespace
