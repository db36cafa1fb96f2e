#pragma once

#include <memory>
#include <vector>

#include "platform/location/location.h"
#include "platform/map/overlay.h"
#include "platform/navigation/navi_route.h"

namespace zk {

// A route cut into lines of one traffic status each, in route order;
// `statuses[n]` is the status of `lines[n]`.
struct TrafficLines {
    std::vector<std::shared_ptr<platform::map::Polyline>> lines;
    std::vector<int> statuses;
};

// Walks the route's coordinates pair by pair against its statuses (asked
// for from 0 over the route's length): a status is used up once the pairs
// walked along it reach its length less 2 m (the rest dropped), and a
// change of status closes the line before the pair. Both points of a pair
// join the line, so lines meet. Where the statuses run out the lines stop;
// fewer than two coordinates give none. A pair whose distance is no finite
// number counts 0 m.
TrafficLines analyseTraffic(const std::vector<platform::Coordinate>& coordinates,
                            const std::vector<platform::navigation::NaviTrafficStatus>& statuses);
TrafficLines analyseTraffic(const platform::navigation::NaviRoute& route);

}  // namespace zk
