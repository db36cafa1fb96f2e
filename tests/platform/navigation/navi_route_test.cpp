/*
 * Checks the calculations behind a navigation route: cutting its traffic statuses down to a
 * stretch, joining the steps of a found path into one line with guides, and placing positions on
 * that line. The tests work on small hand-built routes, with distances in metres and coordinates
 * in degrees. They need no loop, map or network and don't depend on each other.
 */
#include "platform/navigation/navi_route.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace platform::navigation;
using platform::Coordinate;

namespace {

// Three stretches of a route: 100 m smooth, 50 m congested, 200 m slow.
NaviRoute threeStretches() {
    NaviRoute route;
    // Each entry is a length and a status, laid end to end: status 1 covers 0–100, status 3 covers
    // 100–150 and status 2 covers 150–350.
    route.statuses = {{100, 1}, {50, 3}, {200, 2}};
    return route;
}

TEST(NaviRouteTest, TrafficOfAStretchIsClippedToIt) {
    struct Case {
        long long from, length;
        std::vector<std::pair<long long, int>> expected;
    };
    // The second row asks for 90–110: 10 m are left before the change at 100 and 10 m follow it.
    // The fourth asks for 300–800, but the route ends at 350, so 50 m come back.
    const Case cases[] = {
        {0, 350, {{100, 1}, {50, 3}, {200, 2}}},  // the whole route
        {90, 20, {{10, 1}, {10, 3}}},             // across a change
        {120, 10, {{10, 3}}},                     // inside one stretch
        {300, 500, {{50, 2}}},                    // past the end: what there is
        {400, 10, {}},                            // beyond the route
        {0, 0, {}},                               // nothing asked
    };
    const NaviRoute route = threeStretches();
    for (const auto& c : cases) {
        std::vector<std::pair<long long, int>> got;
        for (const auto& s : route.trafficStatuses(c.from, c.length)) got.emplace_back(s.length, s.status);
        EXPECT_EQ(got, c.expected) << c.from << "+" << c.length;
    }
    EXPECT_TRUE(NaviRoute{}.trafficStatuses(0, 100).empty());
}

TEST(NaviRouteTest, PathsStepsBecomeOneLineWithGuidesEndingWhereTheirStepEnds) {
    platform::mapsearch::RoutePath path;
    path.distance = 300;
    path.duration = 240;
    path.trafficLights = 2;
    platform::mapsearch::RouteStep a;
    a.road = "文三路";
    a.action = "左转";
    a.distance = 200;
    a.points = {{30.27, 120.15}, {30.27, 120.152}};
    a.tmcs = {{120, 1}, {80, 3}};
    platform::mapsearch::RouteStep b;
    b.road = "翠柏路";
    b.action = "到达目的地";
    b.distance = 100;
    // Two points per step make four in all, and dropping the repeated one leaves three. Step a
    // then ends at index 1 and step b at index 2, which is what lastCoordinate must hold.
    b.points = {{30.27, 120.152}, {30.271, 120.152}};  // starts where a ends
    b.tmcs = {{100, 2}};
    path.steps = {a, b};
    const NaviRoute route = routeFromPath(path, {30.27, 120.15}, {30.271, 120.152}, NaviKind::Drive, 4);
    EXPECT_EQ(route.routeLength, 300);
    EXPECT_EQ(route.routeTrafficLightCount, 2);
    ASSERT_EQ(route.routeCoordinates.size(), 3u);  // the shared point once
    ASSERT_EQ(route.routeGuides.size(), 2u);
    EXPECT_EQ(route.routeGuides[0].lastCoordinate, 1u);
    EXPECT_EQ(route.routeGuides[1].lastCoordinate, 2u);
    EXPECT_EQ(route.routeGuides[1].road, "翠柏路");
    ASSERT_EQ(route.statuses.size(), 3u);
    // The steps' statuses are joined in order as 120/1, 80/3, 100/2, so the middle one is the
    // second stretch of step a.
    EXPECT_EQ(route.statuses[1].status, 3);
}

TEST(NaviRouteTest, APositionProjectsOntoTheNearestPartOfTheLine) {
    // An L: 0.002° east (≈192 m), then 0.001° north (≈111 m).
    const std::vector<Coordinate> line = {{30.27, 120.15}, {30.27, 120.152}, {30.271, 120.152}};
    const auto along = distancesAlong(line);
    ASSERT_EQ(along.size(), 3u);
    // A degree of latitude is about 111.2 km. A degree of longitude is shorter by cos(30.27°) ≈
    // 0.864, which is why 0.002° east comes to about 192 m and not 222 m.
    EXPECT_NEAR(along[1], 192.3, 1.0);
    EXPECT_NEAR(along[2], along[1] + 111.2, 1.0);

    const auto onFirst = projectOnto(line, {30.2702, 120.151});  // ≈22 m north of the first leg's middle
    EXPECT_NEAR(onFirst.offDistance, 22.2, 1.0);
    EXPECT_NEAR(onFirst.along, along[1] / 2, 1.0);
    const auto beyond = projectOnto(line, {30.272, 120.152});  // past the end
    // The projection is held to the end of the line: along stays at the full length and the
    // remaining 0.001° counts as distance off it.
    EXPECT_NEAR(beyond.along, along[2], 0.5);
    EXPECT_NEAR(beyond.offDistance, 111.2, 1.0);
    // An empty line has no nearest point, and infinity makes it lose against every real distance.
    EXPECT_TRUE(std::isinf(projectOnto({}, {30.27, 120.15}).offDistance));

    // 55.6 m is half of the second leg, so the latitude lies midway between 30.27 and 30.271.
    const Coordinate middle = pointAlong(line, along[1] + 55.6);
    EXPECT_NEAR(middle.latitude, 30.2705, 1e-5);
    EXPECT_NEAR(middle.longitude, 120.152, 1e-9);
    // A distance beyond the end gives the last point itself, hence the exact comparison.
    EXPECT_EQ(pointAlong(line, 1e6), line.back());
}

}  // namespace
