/*
 * Sends driving, walking and bus route requests through the SDK's client to the in-process sandbox
 * and checks the paths that come back. Each test fills a request and passes a lambda to `ask`,
 * which returns the typed reply, or to `failure`, which returns the error. Where traffic matters,
 * `pinTraffic` must come before the request, since the sandbox answers for the minute set at that
 * time. Two small helpers reduce a path to its shape or its roads, so that paths can be compared.
 * The last test changes the key and the service's address and therefore does this after its other
 * cases.
 */
#include <cmath>
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/map/map_search_client.h"

using namespace platform::mapsearch;

namespace {

const platform::Coordinate kHome{30.2741, 120.1551};     // 阳光花园
const platform::Coordinate kCuiyuan{30.2890, 120.1320};  // 翠苑一区

// True as soon as one step matches both the road and the direction exactly. A path that uses the
// road in another direction gives false, which is what the one-way test needs.
bool usesRoadHeading(const RoutePath& path, const std::string& road, const std::string& orientation) {
    for (const auto& step : path.steps)
        if (step.road == road && step.orientation == orientation) return true;
    return false;
}

// Joins the steps' polylines in order, so steps "a" and "b" give "a;b;". Two paths are equal here
// only if they have the same polylines cut into the same steps; distance and road names play no
// part.
std::string lineOf(const RoutePath& path) {
    std::string line;
    for (const auto& step : path.steps) line += step.polyline + ";";
    return line;
}

TEST_F(MapServiceTest, DrivingGivesThreeDifferentPathsForEachStrategy) {
    // Pinned once for the three strategies, so that differences between their paths do not come
    // from the hour.
    pinTraffic(12, 0);
    for (int strategy : {0, 2, 4}) {
        DrivingRouteRequest request;
        request.origin = kHome;
        request.destination = kCuiyuan;
        request.strategy = strategy;
        // The traffic pieces read below are expected in a reply that was asked for with the
        // extension.
        request.requireExtension = true;
        auto reply = ask<RouteResponse>([&](SearchAPI& a) { a.drivingRouteSearch(request); });
        ASSERT_TRUE(reply);
        // Must stop the test on a mismatch, because indexes 0 to 2 are read next.
        ASSERT_EQ(reply->paths.size(), 3u) << "strategy " << strategy;
        EXPECT_NE(lineOf(reply->paths[0]), lineOf(reply->paths[1]));
        EXPECT_NE(lineOf(reply->paths[1]), lineOf(reply->paths[2]));
        EXPECT_NE(lineOf(reply->paths[0]), lineOf(reply->paths[2]));
        for (const auto& path : reply->paths) {
            ASSERT_FALSE(path.steps.empty());
            EXPECT_EQ(path.steps.back().action, "到达目的地");
            EXPECT_NEAR(path.steps.front().points.front().latitude, kHome.latitude, 1e-6);
            EXPECT_NEAR(path.steps.back().points.back().longitude, kCuiyuan.longitude, 1e-6);
            long long total = 0;
            for (const auto& step : path.steps) {
                total += step.distance;
                // Traffic covers the whole step, the way to and from the road included.
                long long covered = 0;
                for (const auto& tmc : step.tmcs) covered += tmc.distance;
                // Lengths are whole metres, so each piece may be off by one, plus one for the
                // step: three pieces allow a gap of 4. A step longer than a metre with no traffic
                // pieces fails, as nothing covers it.
                EXPECT_NEAR(static_cast<double>(covered), static_cast<double>(step.distance), 1 + step.tmcs.size())
                    << step.instruction;
            }
            // Allows one metre of rounding per step, so a path of five steps may differ from its
            // sum by 5.
            EXPECT_NEAR(static_cast<double>(total), static_cast<double>(path.distance), path.steps.size());
        }
    }
}

// Looks only at the first path of each strategy. Equal lines collapse in the set, so a size of 3
// means that the strategies' first choices differ from each other. The road count is the highest
// of the three, so one drive over six named roads is enough.
TEST_F(MapServiceTest, TheSeededCommuteGivesThreeDrivesOneOverSixNamedRoads) {
    // 林晓's home and company on the framework server.
    const platform::Coordinate home{30.262100, 120.151300};
    const platform::Coordinate company{30.288000, 120.170000};
    pinTraffic(8, 0);
    std::set<std::string> lines;
    std::size_t mostRoads = 0;
    for (int strategy : {0, 2, 4}) {
        DrivingRouteRequest request;
        request.origin = home;
        request.destination = company;
        request.strategy = strategy;
        request.requireExtension = true;
        auto reply = ask<RouteResponse>([&](SearchAPI& a) { a.drivingRouteSearch(request); });
        ASSERT_TRUE(reply);
        ASSERT_FALSE(reply->paths.empty());
        lines.insert(lineOf(reply->paths.front()));
        std::set<std::string> roads;
        // Steps without a road name are left out, as they would otherwise add an empty name to the
        // count.
        for (const auto& step : reply->paths.front().steps)
            if (!step.road.empty()) roads.insert(step.road);
        mostRoads = std::max(mostRoads, roads.size());
    }
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_GE(mostRoads, 6u);
}

TEST_F(MapServiceTest, TheShortestStrategyIsNeverLongerThanTheFastest) {
    pinTraffic(8, 0);
    // Indexed by the strategy number itself, which is why it has five places although just 0 and 2
    // are filled. The assertions in the loop make sure that both are set before they are compared;
    // a 0 left in place of strategy 2 would pass unnoticed.
    long long lengths[5] = {};
    for (int strategy : {0, 2}) {
        DrivingRouteRequest request;
        request.origin = {30.2560, 120.0760};
        request.destination = {30.2985, 120.1780};
        request.strategy = strategy;
        auto reply = ask<RouteResponse>([&](SearchAPI& a) { a.drivingRouteSearch(request); });
        ASSERT_TRUE(reply);
        ASSERT_FALSE(reply->paths.empty());
        lengths[strategy] = reply->paths.front().distance;
    }
    EXPECT_LE(lengths[2], lengths[0]);
}

// Both ends share one longitude, so the direct way is straight south, against the one-way. The
// walker may take it, while the driver has to go round, which the last comparison shows as a
// longer distance.
TEST_F(MapServiceTest, DriversKeepToOneWaysWhileWalkersDoNot) {
    // 保俶路 runs one way, northwards; both ends lie on it.
    const platform::Coordinate north{30.2950, 120.1490}, south{30.2600, 120.1490};
    DrivingRouteRequest drive;
    drive.origin = north;
    drive.destination = south;
    auto driven = ask<RouteResponse>([&](SearchAPI& a) { a.drivingRouteSearch(drive); });
    ASSERT_TRUE(driven);
    for (const auto& path : driven->paths) EXPECT_FALSE(usesRoadHeading(path, "保俶路", "南"));

    WalkingRouteRequest walk;
    walk.origin = north;
    walk.destination = south;
    auto walked = ask<RouteResponse>([&](SearchAPI& a) { a.walkingRouteSearch(walk); });
    ASSERT_TRUE(walked);
    ASSERT_EQ(walked->paths.size(), 1u);
    EXPECT_TRUE(usesRoadHeading(walked->paths[0], "保俶路", "南"));
    EXPECT_LT(walked->paths[0].distance, driven->paths[0].distance);
}

TEST_F(MapServiceTest, EndsUnderFiveMetresApartAreZeroMetresWithoutSteps) {
    // The walker's ends differ by 0.00002 degrees of latitude, roughly 2.2 metres, and the
    // driver's are the same point. Both count as arrived: one path of 0 metres with no steps. Code
    // that reads a path's first step must therefore check for an empty list.
    for (bool walking : {false, true}) {
        auto reply = ask<RouteResponse>([&](SearchAPI& a) {
            if (walking) {
                WalkingRouteRequest r;
                r.origin = kHome;
                r.destination = {kHome.latitude + 0.00002, kHome.longitude};
                a.walkingRouteSearch(r);
            } else {
                DrivingRouteRequest r;
                r.origin = kHome;
                r.destination = kHome;
                a.drivingRouteSearch(r);
            }
        });
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->paths.size(), 1u);
        EXPECT_EQ(reply->paths[0].distance, 0);
        EXPECT_TRUE(reply->paths[0].steps.empty());
    }
}

TEST_F(MapServiceTest, AnEndWithNoRoadWithinTwoKilometresFails) {
    DrivingRouteRequest request;
    request.origin = kHome;
    request.destination = {30.2500, 120.2200};  // 4 km east of the last street
    // An end away from the roads is reported as an error, not as a reply without paths, so `ask`
    // would fail the test here.
    auto error = failure([&](SearchAPI& a) { a.drivingRouteSearch(request); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, SearchErrorCode::Refused);
    EXPECT_EQ(error->info, "NO_ROAD_NEARBY");
}

// The states of 文三路 (a primary road) eastwards at a given time.
// The known states along a road (the way on and off the road network has
// none).
std::vector<int> stretchStates(const RouteResponse& reply, const std::string& road) {
    // Reads the first path only, so the reply must have one. States are kept in travel order, one
    // for each traffic piece, with 0 left out; a road the path does not use gives an empty list.
    std::vector<int> states;
    for (const auto& step : reply.paths.front().steps)
        if (step.road == road)
            for (const auto& tmc : step.tmcs)
                if (tmc.status != 0) states.push_back(tmc.status);
    return states;
}

TEST_F(MapServiceTest, TrafficFollowsTheHourAndAvoidsTheClosedStretch) {
    DrivingRouteRequest request;
    request.origin = {30.2750, 120.1100};
    request.destination = {30.2750, 120.1700};
    request.strategy = 2;
    request.requireExtension = true;
    // The same request is sent at 3:00 and at 8:15, so the hour is the only thing changed between
    // the two replies.
    pinTraffic(3, 0);
    auto night = ask<RouteResponse>([&](SearchAPI& a) { a.drivingRouteSearch(request); });
    pinTraffic(8, 15);
    auto rush = ask<RouteResponse>([&](SearchAPI& a) { a.drivingRouteSearch(request); });
    ASSERT_TRUE(night && rush);
    const auto quiet = stretchStates(*night, "文三路"), busy = stretchStates(*rush, "文三路");
    // One known state each time means that the whole ride along the road is a single piece, so
    // index 0 of both lists can be compared.
    ASSERT_EQ(quiet.size(), 1u);
    ASSERT_EQ(busy.size(), 1u);
    // Rush hour raises the state by one but stops at 3: a quiet 1 becomes 2 and a quiet 3 stays 3.
    // The value 4 is kept for the closed stretch checked below.
    EXPECT_EQ(busy[0], std::min(quiet[0] + 1, 3));

    // 天目山路 between 古墩路 and 益乐路 is closed to cars, not to walkers.
    DrivingRouteRequest closed;
    closed.origin = {30.2900, 120.1000};
    closed.destination = {30.2900, 120.1200};
    closed.requireExtension = true;
    // Still answered for 8:15, as the pinned minute stays until it is set again.
    auto driven = ask<RouteResponse>([&](SearchAPI& a) { a.drivingRouteSearch(closed); });
    ASSERT_TRUE(driven);
    for (const auto& path : driven->paths)
        for (const auto& step : path.steps)
            for (const auto& tmc : step.tmcs) EXPECT_NE(tmc.status, 4) << step.instruction;
    WalkingRouteRequest walk;
    walk.origin = closed.origin;
    walk.destination = closed.destination;
    auto walked = ask<RouteResponse>([&](SearchAPI& a) { a.walkingRouteSearch(walk); });
    ASSERT_TRUE(walked);
    // The walker goes through the closed stretch in one step along the road. That makes the walk
    // the measure for the driver, whose way round has to be longer.
    ASSERT_EQ(walked->paths[0].steps.size(), 1u);
    EXPECT_EQ(walked->paths[0].steps[0].road, "天目山路");
    EXPECT_GT(driven->paths[0].distance, walked->paths[0].distance);
}

TEST_F(MapServiceTest, ABusRideFromSunshineGardenToCuiyuan) {
    TransitRouteRequest request;
    request.origin = kHome;
    request.destination = kCuiyuan;
    request.city = "维萨市";
    auto reply = ask<RouteResponse>([&](SearchAPI& a) { a.transitRouteSearch(request); });
    ASSERT_TRUE(reply);
    ASSERT_FALSE(reply->transits.empty());
    const auto& first = reply->transits.front();
    // The counts are asserted because segment 0 and its first bus line are read next.
    ASSERT_EQ(first.segments.size(), 2u);
    ASSERT_EQ(first.segments[0].buslines.size(), 1u);
    const auto& line = first.segments[0].buslines[0];
    EXPECT_EQ(line.name, "21路");
    EXPECT_EQ(line.arrivalStop.name, "翠柏路天目山路公交站");
    EXPECT_GE(line.points.size(), 2u);
    // The ride starts with a walk from the requested origin, not from the bus stop.
    EXPECT_NEAR(first.segments[0].walking.origin.latitude, kHome.latitude, 1e-6);
}

// Covers three ways to fail that reach the delegate by the same call: values the request may not
// hold, a refusal by the service, and no connection. The error code tells them apart.
TEST_F(MapServiceTest, RefusedAndUnsentRequestsEndInTheFailureCall) {
    struct Case {
        const char* what;
        std::function<void(SearchAPI&)> send;
        SearchErrorCode code;
    };
    // Captured by reference in the first case, so it has to live as long as the table.
    const double nan = std::nan("");
    const Case cases[] = {
        {"not a latitude", [&](SearchAPI& a) { ReverseGeocodeRequest r; r.location = {nan, 120.1}; a.reverseGeocodeSearch(r); },
         SearchErrorCode::InvalidRequest},
        {"off the globe", [](SearchAPI& a) { WalkingRouteRequest r; r.origin = {91, 0}; r.destination = {30.27, 120.15}; a.walkingRouteSearch(r); },
         SearchErrorCode::InvalidRequest},
        {"a way point at infinity", [](SearchAPI& a) { DrivingRouteRequest r; r.origin = {30.27, 120.15}; r.destination = {30.28, 120.15};
                                         r.waypoints = {{30.2, HUGE_VAL}}; a.drivingRouteSearch(r); },
         SearchErrorCode::InvalidRequest},
        {"page 0", [](SearchAPI& a) { KeywordSearchRequest r; r.keywords = "路"; r.page = 0; a.keywordSearch(r); },
         SearchErrorCode::InvalidRequest},
    };
    for (const Case& c : cases) {
        auto error = failure(c.send);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code, c.code) << c.what;
    }

    // The service refuses a key it does not know.
    SearchServices::reset();
    SearchServices::setApiKey("not-the-deployment-key");
    KeywordSearchRequest request;
    request.keywords = "医院";
    auto refused = failure([&](SearchAPI& a) { a.keywordSearch(request); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, SearchErrorCode::Refused);
    EXPECT_EQ(refused->info, "INVALID_USER_KEY");

    // A service that is not there.
    platform::Settings::shared().setOverride("mapServiceBase", "http://127.0.0.1:1/map");
    auto dead = failure([&](SearchAPI& a) { a.keywordSearch(request); });
    ASSERT_TRUE(dead);
    EXPECT_EQ(dead->code, SearchErrorCode::Network);
}

}  // namespace
