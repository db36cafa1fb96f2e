/*
 * Works out what a commute display needs from a navigation route: the direction of travel, the
 * main roads, and length, time and speed as texts. summaryOf ties the parts together, taking its
 * roads from mainRoads and its speed from speedText; joinedRoads later turns such a road list into
 * one line. The functions keep no state.
 */
#include "framework/roads/commute/commute_routes.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "framework/core/shared/framework_values.h"

namespace zk::car {

// Being within 1000 m of home is tested first, so it wins when both places are near. If a distance
// is missing or both are larger, the hour decides: 9 gives to work, 12 gives to home.
Direction directionFor(std::optional<float> metresToHome, std::optional<float> metresToCompany, int hour) {
    if (metresToHome && metresToCompany) {
        if (*metresToHome <= 1000) return kToWork;
        if (*metresToCompany <= 1000) return kToHome;
    }
    return hour >= 0 && hour <= 11 ? kToWork : kToHome;
}

std::vector<std::string> mainRoads(const std::vector<platform::navigation::NaviGuide>& guides) {
    std::vector<std::string> order;            // names as first met
    std::map<std::string, long long> lengths;  // each name's latest run
    std::string run;
    long long runLength = 0;
    // Closes the current run. A road met again keeps its first place in the order but takes the
    // length of its later run.
    const auto record = [&] {
        if (run.empty()) return;
        if (!lengths.count(run)) order.push_back(run);
        lengths[run] = runLength;
        run.clear();
        runLength = 0;
    };
    for (const auto& guide : guides) {
        // An unnamed stretch ends the run, so the same road on both sides of it counts as two
        // runs.
        if (isNullText(guide.road)) {
            record();
            continue;
        }
        if (guide.road != run) record();
        run = guide.road;
        runLength += guide.length;
    }
    record();
    // Up to five roads are returned unfiltered, even those of length 0.
    if (order.size() < 6) return order;

    std::set<long long, std::greater<>> distinct;
    for (const auto& [name, length] : lengths)
        if (length > 0) distinct.insert(length);
    std::set<long long> chosenLengths;
    // The set is sorted from longest to shortest, so this takes the five greatest different
    // lengths.
    for (long long length : distinct) {
        if (chosenLengths.size() == 5) break;
        chosenLengths.insert(length);
    }
    std::vector<std::string> chosen;
    std::set<long long> taken;
    for (const auto& name : order) {
        const long long length = lengths[name];
        // One road per length, in travel order: with 500, 400, 300, 300, 200 and 100 the second
        // 300 is dropped and five remain.
        if (chosenLengths.count(length) && taken.insert(length).second) chosen.push_back(name);
    }
    return chosen;
}

std::string joinedRoads(const platform::Value& names) {
    std::string joined;
    if (!names.isArray()) return joined;
    for (const auto& name : names.items()) {
        if (!joined.empty()) joined += "→";
        joined += name.stringValue();
    }
    return joined;
}

std::string speedText(long long metres, long long seconds) {
    if (seconds == 0) return "0";
    // Kilometres per hour, rounded to a whole number: 12000 m in 1800 s is 12 / 0.5, giving "24".
    const float speed = static_cast<float>(metres / 1000.0) / static_cast<float>(seconds / 3600.0);
    if (!std::isfinite(speed)) return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.f", static_cast<double>(speed));
    return text;
}

ZKOldDoworkObject summaryOf(const platform::navigation::NaviRoute& route) {
    ZKOldDoworkObject summary;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(route.routeLength) / 1000.0);
    summary.length = text;
    // Whole minutes, cut off rather than rounded: 119 s gives "1".
    summary.time = std::to_string(route.routeTime / 60);
    summary.speed = speedText(route.routeLength, route.routeTime);
    summary.redlight = std::to_string(route.routeTrafficLightCount);
    summary.mainroads = platform::Value::array();
    for (const auto& name : mainRoads(route.routeGuides)) summary.mainroads.push(platform::Value(name));
    return summary;
}

}  // namespace zk::car
