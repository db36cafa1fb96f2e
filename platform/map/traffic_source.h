#pragma once

#include <cstddef>
#include <memory>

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

    // What maps without a source of their own show; none at first, which
    // shows no traffic.
    static std::shared_ptr<TrafficSource> shared();
    static void setShared(std::shared_ptr<TrafficSource> source);
};

}  // namespace platform::map
