#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/roads/commute/zk_old_dowork_object.h"
#include "platform/navigation/navi_route.h"

// The car commute's rules that need no screen: which way the user is
// going, a route's summary and its main roads.
namespace zk::car {

// 0 to home (company → home), 1 to work (home → company).
enum Direction : int { kToHome = 0, kToWork = 1 };

// Within 1000 m of home (checked first) goes to work, within 1000 m of the
// company goes home; otherwise, and without a position, the hour decides:
// 0–11 to work, else home.
Direction directionFor(std::optional<float> metresToHome, std::optional<float> metresToCompany, int hour);

// The names of a route's main roads, each once, in the order the route
// first meets them. Consecutive guides of one non-empty name make a run
// (their lengths summed); a later run of a name replaces its length. Up to
// five names are all of them; past that, the names of the five greatest
// distinct lengths above 0, one name per length (the first met).
std::vector<std::string> mainRoads(const std::vector<platform::navigation::NaviGuide>& guides);
// "A→B→C"; empty for none.
std::string joinedRoads(const platform::Value& names);

// The average speed in km/h, "%.f"; "0" when the time is 0 or the figure
// is no finite number.
std::string speedText(long long metres, long long seconds);
// A route's summary: "%.1f" km, whole minutes, speed, lights, main roads.
ZKOldDoworkObject summaryOf(const platform::navigation::NaviRoute& route);

}  // namespace zk::car
