// The navigation manager against the sandbox's map service: calculations,
// and guidance on the virtual clock from the device's fixes.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/location/location_service.h"
#include "platform/navigation/navi_manager.h"
#include "tests/sandbox/map/map_search_client.h"

using namespace platform::navigation;
using platform::Coordinate;

namespace {

// About 2.8 km apart in a straight line: roughly 1.66 km north and 2.2 km west. That leaves room
// for several turns and for the lower bound of 1500 on the drive's length.
const Coordinate kWalkFrom{30.2741, 120.1551};  // 阳光花园
const Coordinate kWalkTo{30.2890, 120.1320};  // 翠苑一区

// Turns each callback into a string in order of arrival, so a test can compare order and count as
// well as presence. Spoken texts go to a list of their own: a prompt never counts as an answer in
// answered(), which looks at the size of `calls`.
struct NaviLog : NaviManagerDelegate {
    std::vector<std::string> calls;
    std::vector<std::string> prompts;
    // Holds the latest failed calculation only. A later success does not clear it, and
    // naviManagerOnError leaves it alone.
    std::optional<NaviError> failure;
    void naviManagerOnCalculateRouteSuccess(NaviManager&) override { calls.push_back("calculated"); }
    void naviManagerOnCalculateRouteFailure(NaviManager&, const NaviError& e) override {
        calls.push_back("failed");
        failure = e;
    }
    void naviManagerDidRecalculateRoute(NaviManager&) override { calls.push_back("recalculated"); }
    void naviManagerPlayNaviSound(NaviManager&, const std::string& text, PromptKind) override { prompts.push_back(text); }
    void naviManagerOnArrivedDestination(NaviManager&) override { calls.push_back("arrived"); }
    void naviManagerDidEndEmulatorNavi(NaviManager&) override { calls.push_back("emulation ended"); }
    void naviManagerOnError(NaviManager&, const NaviError&) override { calls.push_back("error"); }
    // Matches the whole string at any position, so it cannot tell one call from two; tests that
    // need "exactly once" count the entries instead.
    bool heard(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

class NavigationTest : public MapServiceTest {
protected:
    void SetUp() override {
        MapServiceTest::SetUp();
        // The device is shared by all tests through static calls, so it is reset on both sides of
        // each one. The authorization is set after the reset, so that the reset cannot undo it.
        platform::LocationDevice::reset();
        platform::LocationDevice::setAuthorization(platform::LocationAuthorization::AuthorizedWhenInUse);
        manager->setDelegate(log);
    }
    void TearDown() override {
        // Guidance stops first, while the device and the map service's fixture are still up.
        manager->stopNavi();
        platform::LocationDevice::reset();
        MapServiceTest::TearDown();
    }
    // Waits for the calculation's answer (either kind).
    bool answered(std::size_t calls = 1) {
        // Counts everything logged since the list was last empty, not just new calls. A second
        // calculation in the same test therefore needs answered(2), or a cleared log; with the
        // default it would return at once on the first answer.
        return runUntil([&] { return log->calls.size() >= calls; }, 10.0);
    }
    // Each fix is followed by a tenth of a second on the clock for guidance to take it in, so a
    // walk of 280 fixes takes 28 seconds.
    void walkTo(const Coordinate& point) {
        platform::LocationDevice::setCoordinate(point);
        advance(0.1);
    }
    // The device's fixes along the current route, every `step` metres.
    void followRoute(double step, double stopShortBy = 0) {
        // Needs a calculated route. Each call walks from the route's start again, wherever the
        // last fix was.
        const auto& line = manager->naviRoute()->routeCoordinates;
        const double length = distancesAlong(line).back();
        // The last fix is placed separately, because the stop rarely falls on a multiple of the
        // step: a 95 m line with step 10 and 30 m to spare gives fixes at 0, 10 … 60 and then 65.
        for (double at = 0; at < length - stopShortBy; at += step) walkTo(pointAlong(line, at));
        walkTo(pointAlong(line, length - stopShortBy));
    }
    int promptsStartingWith(const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match only at the very start, so a prompt with
        // the text further in adds nothing.
        for (const auto& p : log->prompts) n += p.rfind(prefix, 0) == 0;
        return n;
    }

    std::shared_ptr<NaviManager> manager = NaviManager::create();
    std::shared_ptr<NaviLog> log = std::make_shared<NaviLog>();
};

TEST_F(NavigationTest, ABadRequestIsRefusedAtOnceAndNeverAnswered) {
    // NaN compares false with every bound, so a check that only asks "below the minimum or above
    // the maximum" would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<std::vector<Coordinate>, std::vector<Coordinate>>> cases = {
        {{}, {kWalkTo}},
        {{kWalkFrom}, {}},
        {{{nan, 120.15}}, {kWalkTo}},
        {{kWalkFrom}, {{91, 120.15}}},
        {{kWalkFrom}, {{30.28, std::numeric_limits<double>::infinity()}}},
    };
    for (const auto& [starts, ends] : cases) {
        EXPECT_FALSE(manager->calculateWalkRoute(starts, ends));
        EXPECT_FALSE(manager->calculateDriveRoute(starts, ends, {}, 0));
    }
    EXPECT_FALSE(manager->calculateDriveRoute({kWalkFrom}, {kWalkTo}, {{nan, nan}}, 0));
    // Gives a late callback time to show up: the returned false must be the only answer a refused
    // request gets.
    advance(1);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(NavigationTest, DriveAndWalkRoutesComeWithTheirGuidesAndTraffic) {
    pinTraffic(8, 0);
    ASSERT_TRUE(manager->calculateDriveRoute({kWalkFrom}, {kWalkTo}, {}, 4));
    ASSERT_TRUE(answered());
    ASSERT_EQ(log->calls, std::vector<std::string>{"calculated"});
    const NaviRoute drive = *manager->naviRoute();
    EXPECT_EQ(manager->naviRoutes().size(), 3u);
    EXPECT_EQ(drive.kind, NaviKind::Drive);
    EXPECT_GT(drive.routeLength, 1500);
    EXPECT_GT(drive.routeTime, 0);
    ASSERT_GE(drive.routeGuides.size(), 2u);
    EXPECT_EQ(drive.routeGuides.back().action, "到达目的地");
    long long guided = 0;
    for (const auto& guide : drive.routeGuides) guided += guide.length;
    // Allows one metre of rounding per guide: with 12 guides the sum may differ from the route's
    // length by up to 12.
    EXPECT_NEAR(static_cast<double>(guided), static_cast<double>(drive.routeLength), drive.routeGuides.size());
    // Traffic covers the route, each stretch a status of 0–4.
    long long covered = 0;
    for (const auto& s : drive.trafficStatuses(0, drive.routeLength)) {
        covered += s.length;
        EXPECT_TRUE(s.status >= 0 && s.status <= 4);
    }
    EXPECT_NEAR(static_cast<double>(covered), static_cast<double>(drive.routeLength), 5 * drive.routeGuides.size());
    // The line need not begin and end exactly at the requested points, only within 300 m of them.
    EXPECT_LT(platform::distanceBetween(drive.routeCoordinates.front(), kWalkFrom), 300);
    EXPECT_LT(platform::distanceBetween(drive.routeCoordinates.back(), kWalkTo), 300);

    ASSERT_TRUE(manager->calculateWalkRoute({kWalkFrom}, {kWalkTo}));
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(log->calls.back(), "calculated");
    EXPECT_EQ(manager->naviRoute()->kind, NaviKind::Walk);
    EXPECT_TRUE(manager->naviRoute()->trafficStatuses(0, 100000).empty());
}

TEST_F(NavigationTest, NoRoadWithinTwoKilometresFailsAndADeadServiceToo) {
    // The coordinate itself is valid, so the request is accepted with true and the failure arrives
    // later through the delegate, unlike the refused requests above.
    ASSERT_TRUE(manager->calculateWalkRoute({kWalkFrom}, {{30.60, 120.60}}));
    ASSERT_TRUE(answered());
    EXPECT_EQ(log->calls, std::vector<std::string>{"failed"});
    EXPECT_EQ(log->failure->code, NaviErrorCode::RouteFailed);
    EXPECT_FALSE(manager->naviRoute());

    // Nothing is expected to listen on this loopback port, so the request cannot reach a map
    // service. The different code keeps "no route" apart from "no service".
    platform::Settings::shared().setOverride("mapServiceBase", "http://127.0.0.1:1/map");
    ASSERT_TRUE(manager->calculateDriveRoute({kWalkFrom}, {kWalkTo}, {}, 0));
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(log->calls.back(), "failed");
    EXPECT_EQ(log->failure->code, NaviErrorCode::ServiceFailed);
}

TEST_F(NavigationTest, AScreenThatTookTheManagerOverHearsNothingOfAnEarlierRequest) {
    ASSERT_TRUE(manager->calculateWalkRoute({kWalkFrom}, {kWalkTo}));
    auto other = std::make_shared<NaviLog>();
    manager->setDelegate(other);
    // The condition is never true, so this waits out the full second and would catch an answer
    // that arrives late on either delegate.
    runUntil([] { return false; }, 1.0);
    EXPECT_TRUE(log->calls.empty());
    EXPECT_TRUE(other->calls.empty());
    // A newer calculation replaces one on its way: one answer.
    ASSERT_TRUE(manager->calculateWalkRoute({kWalkFrom}, {kWalkTo}));
    ASSERT_TRUE(manager->calculateWalkRoute({kWalkFrom}, {{30.2800, 120.1700}}));
    ASSERT_TRUE(runUntil([&] { return !other->calls.empty(); }, 10.0));
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(other->calls, std::vector<std::string>{"calculated"});
    // Both requests share a start, so the destination shows which one was answered: it has to be
    // the second.
    EXPECT_LT(platform::distanceBetween(manager->naviRoute()->destination, {30.2800, 120.1700}), 1);
}

TEST_F(NavigationTest, EndsUnderFiveMetresApartArriveAtOnce) {
    // 0.00002 degrees of latitude is about 2.2 m. Such a calculation still succeeds, with length 0
    // and no guides, and guidance must cope with the empty list.
    ASSERT_TRUE(manager->calculateWalkRoute({kWalkFrom}, {{kWalkFrom.latitude + 0.00002, kWalkFrom.longitude}}));
    ASSERT_TRUE(answered());
    ASSERT_EQ(log->calls, std::vector<std::string>{"calculated"});
    EXPECT_EQ(manager->naviRoute()->routeLength, 0);
    EXPECT_TRUE(manager->naviRoute()->routeGuides.empty());
    ASSERT_TRUE(manager->startGPSNavi());
    advance(0.1);
    EXPECT_EQ(log->calls.back(), "arrived");
}

TEST_F(NavigationTest, WalkingGuidanceAnnouncesEachTurnOnceAndArrivesWithinTwentyMetres) {
    platform::LocationDevice::setCoordinate(kWalkFrom);
    ASSERT_TRUE(manager->calculateWalkRoute({kWalkFrom}, {kWalkTo}));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(manager->startGPSNavi());
    advance(0.1);
    ASSERT_FALSE(log->prompts.empty());
    EXPECT_EQ(log->prompts.front().rfind("开始导航，全程", 0), 0u) << log->prompts.front();

    // No fix: guidance holds, silent.
    const auto before = log->prompts.size();
    advance(60);
    EXPECT_EQ(log->prompts.size(), before);

    followRoute(10, 30);  // 30 m short of the end: not there yet
    EXPECT_FALSE(log->heard("arrived"));
    EXPECT_FALSE(log->heard("recalculated"));
    const auto& guides = manager->naviRoute()->routeGuides;
    // The last guide is the arrival and gets no prompt of this kind, so 6 guides mean 5 prompts.
    // The exact count catches a skipped turn as well as a repeated one.
    EXPECT_EQ(promptsStartingWith("前方"), static_cast<int>(guides.size()) - 1);
    for (const auto& p : log->prompts) EXPECT_EQ(p.find("到达目的地"), std::string::npos) << p;
    // Goes back to the start and returns in long jumps. Every fix lies on the line, so none is off
    // the route, and the last one, 15 m short, is inside the walking radius of 20 m.
    followRoute(1000, 15);
    EXPECT_TRUE(log->heard("arrived"));
    followRoute(1000, 0);
    EXPECT_EQ(std::count(log->calls.begin(), log->calls.end(), "arrived"), 1);
}

TEST_F(NavigationTest, AFixFortyMetresOffTheRoutePlansAgainWithItsOwnCall) {
    platform::LocationDevice::setCoordinate(kWalkFrom);
    ASSERT_TRUE(manager->calculateWalkRoute({kWalkFrom}, {kWalkTo}));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(manager->startGPSNavi());
    // A copy, since the re-plan below gives the manager another route.
    const auto line = manager->naviRoute()->routeCoordinates;
    const Coordinate onRoute = pointAlong(line, 100);
    // 30 m off (north or south of the route, metres by latitude): no re-plan.
    walkTo({onRoute.latitude + 30 / 111195.0, onRoute.longitude + 0.0});
    advance(1);
    const Coordinate far{30.2800, 120.1700};
    walkTo(far);
    ASSERT_TRUE(runUntil([&] { return log->heard("recalculated"); }, 10.0));
    EXPECT_EQ(std::count(log->calls.begin(), log->calls.end(), "calculated"), 1);
    EXPECT_EQ(std::count(log->calls.begin(), log->calls.end(), "recalculated"), 1);
    EXPECT_LT(platform::distanceBetween(manager->naviRoute()->start, far), 1);
    EXPECT_EQ(promptsStartingWith("您已偏离路线"), 1);
    EXPECT_EQ(promptsStartingWith("路线已重新规划"), 1);
}

TEST_F(NavigationTest, ArrivalRadiusDependsOnTheKind) {
    struct Case {
        bool drive;
        double shortBy;
        bool arrives;
    };
    // 30 m short is too far on foot but close enough by car, and 60 m is too far by car: the
    // driving radius lies between the two.
    for (const Case c : {Case{false, 30, false}, Case{true, 30, true}, Case{true, 60, false}}) {
        // Without this, answered() would return on the previous round's entries and heard() could
        // find its arrival.
        log->calls.clear();
        platform::LocationDevice::setCoordinate(kWalkFrom);
        ASSERT_TRUE(c.drive ? manager->calculateDriveRoute({kWalkFrom}, {kWalkTo}, {}, 2)
                            : manager->calculateWalkRoute({kWalkFrom}, {kWalkTo}));
        ASSERT_TRUE(answered());
        ASSERT_TRUE(manager->startGPSNavi());
        followRoute(50, c.shortBy);
        EXPECT_EQ(log->heard("arrived"), c.arrives) << (c.drive ? "drive " : "walk ") << c.shortBy;
        manager->stopNavi();
    }
}

TEST_F(NavigationTest, EmulatedGuidanceDrivesTheRouteOnTheClockAndEnds) {
    ASSERT_TRUE(manager->calculateDriveRoute({kWalkFrom}, {kWalkTo}, {}, 0));
    ASSERT_TRUE(answered());
    manager->setEmulatorNaviSpeed(72);  // 20 m a second
    ASSERT_TRUE(manager->startEmulatorNavi());
    const double length = distancesAlong(manager->naviRoute()->routeCoordinates).back();
    // Stops 60 to 80 m before the end: a route of 2810 m gives 140 - 3 = 137 seconds, or 2740 m.
    // The 5 seconds added later make 142, or 2840 m, past the end.
    advance(std::floor(length / 20) - 3);
    EXPECT_FALSE(log->heard("emulation ended"));
    EXPECT_GT(promptsStartingWith("前方"), 0);
    advance(5);
    EXPECT_TRUE(log->heard("arrived"));
    // Being last fixes the order too: the arrival is reported before the emulation's end, and
    // nothing follows.
    EXPECT_EQ(log->calls.back(), "emulation ended");
    EXPECT_FALSE(manager->isNavigating());
}

}  // namespace
