#pragma once

#include <functional>
#include <string>

#include "platform/value/value.h"

// The device console's way to the route planner: the start "当前位置" at the
// device's position, and the end the first place the map search finds for
// a keyword in the deployment city.
namespace zk {

// Where the device is, as the planner's start point (none without a fix).
platform::Value routePlanStartHere();

// Asks the map service; `done` gets the end point, or an error text, once
// on the main loop.
void findRoutePlanEnd(const std::string& keyword,
                      std::function<void(const platform::Value& end, const std::string& error)> done);

}  // namespace zk
