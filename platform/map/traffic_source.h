#pragma once

#include <cstddef>
#include <memory>

#include "platform/location/location.h"

namespace platform::map {

enum class TrafficState { None = 0, Smooth = 1, Slow = 2, Congested = 3, Blocked = 4 };

// Where a map's traffic layer learns how the roads flow. A stretch is the
// piece of a road between its node `stretch` and the next one (in the order
// the road lists them); `forward` is the direction of that order. Main loop
// only.
class TrafficSource {
public:
    virtual ~TrafficSource() = default;
    virtual TrafficState stateOf(long long roadId, std::size_t stretch, bool forward) const = 0;
    // A map is about to draw the traffic of this region: a source that asks
    // a service for its states may ask for the region here.
    virtual void regionInSight(const Coordinate& /*southWest*/, const Coordinate& /*northEast*/) {}

    // What maps without a source of their own show; none at first, which
    // shows no traffic.
    static std::shared_ptr<TrafficSource> shared();
    static void setShared(std::shared_ptr<TrafficSource> source);
};

}  // namespace platform::map
