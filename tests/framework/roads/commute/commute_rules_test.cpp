// The commute's rules without a screen: the direction, the main roads and
// a route's summary.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/roads/commute/commute_routes.h"

namespace {

using zk::car::Direction;
using platform::navigation::NaviGuide;

TEST(CarCommuteRules, DirectionByDistanceThenHour) {
    struct Case {
        std::optional<float> home, company;
        int hour;
        Direction expected;
    };
    const Case cases[] = {
        {800, 500, 20, zk::car::kToWork},      // home is tested first
        {1000, 5000, 20, zk::car::kToWork},    // exactly 1000 m is within
        {1001, 1000, 8, zk::car::kToHome},
        {std::nullopt, std::nullopt, 11, zk::car::kToWork},
        {std::nullopt, std::nullopt, 12, zk::car::kToHome},
        {std::nullopt, std::nullopt, 0, zk::car::kToWork},
        {5000, 5000, 9, zk::car::kToWork},
        {5000, 5000, 18, zk::car::kToHome},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zk::car::directionFor(c.home, c.company, c.hour), c.expected)
            << c.home.value_or(-1) << " " << c.company.value_or(-1) << " " << c.hour;
}

std::vector<NaviGuide> guides(const std::vector<std::pair<std::string, long long>>& list) {
    std::vector<NaviGuide> made;
    for (const auto& [road, length] : list) made.push_back(NaviGuide{road, length, "", "", 0});
    return made;
}

TEST(CarCommuteRules, MainRoads) {
    using Names = std::vector<std::string>;
    struct Case {
        std::vector<std::pair<std::string, long long>> guides;
        Names expected;
    };
    const Case cases[] = {
        // Runs of one name summed, all of up to five names, in route order.
        {{{"A", 300}, {"A", 200}, {"B", 50}, {"C", 400}}, {"A", "B", "C"}},
        // A nameless guide ends the run; the later run's length replaces it.
        {{{"A", 100}, {"", 10}, {"A", 400}}, {"A"}},
        {{{"(null)", 10}, {"<null>", 10}}, {}},
        {{}, {}},
        // Seven roads: the five greatest lengths, one name for the two of 800.
        {{{"R1", 900}, {"R2", 800}, {"R3", 800}, {"R4", 700}, {"R5", 600}, {"R6", 500}, {"R7", 400}},
         {"R1", "R2", "R4", "R5", "R6"}},
        // Lengths of 0 are never chosen, so fewer than five can result.
        {{{"Z1", 0}, {"Z2", 0}, {"Z3", 0}, {"Z4", 0}, {"Z5", 0}, {"Z6", 7}}, {"Z6"}},
    };
    for (const auto& c : cases) EXPECT_EQ(zk::car::mainRoads(guides(c.guides)), c.expected);

    const auto route = [](const std::vector<std::pair<std::string, long long>>& list) {
        platform::navigation::NaviRoute made;
        made.routeGuides = guides(list);
        return zk::car::joinedRoads(zk::car::summaryOf(made).mainroads);
    };
    EXPECT_EQ(route({{"A", 300}, {"A", 200}, {"B", 50}, {"C", 400}}), "A→B→C");
    EXPECT_EQ(route({}), "");
}

TEST(CarCommuteRules, SummaryTexts) {
    platform::navigation::NaviRoute route;
    route.routeLength = 12345;
    route.routeTime = 1500;
    route.routeTrafficLightCount = 7;
    const ZKOldDoworkObject summary = zk::car::summaryOf(route);
    EXPECT_EQ(summary.time, "25");
    EXPECT_EQ(summary.length, "12.3");
    EXPECT_EQ(summary.speed, "30");
    EXPECT_EQ(summary.redlight, "7");
    // A route of no time has no speed to speak of.
    EXPECT_EQ(zk::car::speedText(12345, 0), "0");
    EXPECT_EQ(zk::car::speedText(0, 0), "0");
    EXPECT_EQ(zk::car::speedText(0, 60), "0");
}

}  // namespace
