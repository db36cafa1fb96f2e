/*
 * Cuts a route into polylines of one traffic status by moving two cursors together, one over the
 * coordinate pairs and one over the statuses.
 */
#include "framework/roads/navigation/traffic_lines.h"

#include <cmath>

#include "framework/core/shared/framework_values.h"

namespace zk {

TrafficLines analyseTraffic(const std::vector<platform::Coordinate>& coordinates,
                            const std::vector<platform::navigation::NaviTrafficStatus>& statuses) {
    TrafficLines result;
    std::vector<platform::Coordinate> line;
    const auto finish = [&](int status) {
        result.lines.push_back(platform::map::Polyline::withCoordinates(line));
        result.statuses.push_back(status);
        line.clear();
    };
    long long along = 0;  // whole metres walked along the current status
    int previous = 0;
    std::size_t j = 0;
    for (std::size_t i = 0; i + 1 < coordinates.size(); ++i) {
        const platform::Coordinate& from = coordinates[i];
        const platform::Coordinate& to = coordinates[i + 1];
        if (j >= statuses.size()) break;
        const double d = distanceMetres(from.latitude, from.longitude, to.latitude, to.longitude);
        const double sum = static_cast<double>(along) + (std::isfinite(d) ? d : 0.0);
        // The bound keeps the conversion inside the range of long long. Fractions of a metre are
        // dropped at each pair.
        const long long walked = sum < 9.0e18 ? static_cast<long long>(sum) : along;
        const platform::navigation::NaviTrafficStatus& status = statuses[j];
        const std::size_t current = j;
        // For a status of 100 m the mark is 98: a pair of 60.7 m brings the count to 60, and a
        // further 40 m makes 100, so the next pair starts the next status from 0.
        if (walked >= status.length - 2) {
            ++j;
            along = 0;
        } else {
            along = walked;
        }
        // Uses the index saved before j moved on, so the pair that uses up a status still belongs
        // to it. The first pair has no predecessor to compare with.
        if (i != 0 && statuses[current].status != previous) finish(previous);
        line.push_back(from);
        line.push_back(to);
        previous = statuses[current].status;
    }
    // The loop closes a line only at a change of status, so the last one is closed here.
    if (!line.empty()) finish(previous);
    return result;
}

TrafficLines analyseTraffic(const platform::navigation::NaviRoute& route) {
    return analyseTraffic(route.routeCoordinates, route.trafficStatuses(0, route.routeLength));
}

}  // namespace zk
