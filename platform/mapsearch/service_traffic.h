#pragma once

#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "platform/map/city_map.h"
#include "platform/map/traffic_source.h"
#include "platform/mapsearch/search_types.h"

namespace platform::mapsearch {

class SearchAPI;

// The traffic layer's states as the map service tells them: when a map
// shows a region that the last answer does not cover, or the answer is
// older than a minute, the source asks the service for the region (one
// question at a time, at most 0.2° a side around its middle) and keeps
// the answer's states per road stretch and direction, matched to the
// city's map by the stretches' end points. Until an answer comes, and
// after a failure, it tells what it knew before. Main loop only.
class ServiceTrafficSource : public map::TrafficSource {
public:
    static constexpr double kRefreshSeconds = 60;
    static constexpr double kMaxSpanDegrees = 0.2;

    // The city's map is the shared one (read at the first answer) unless given.
    static std::shared_ptr<ServiceTrafficSource> create(std::shared_ptr<const map::CityMap> city = nullptr);
    ~ServiceTrafficSource() override;

    map::TrafficState stateOf(long long roadId, std::size_t stretch, bool forward) const override;
    void regionInSight(const Coordinate& southWest, const Coordinate& northEast) override;

    // The stretches the last answer gave a state.
    std::size_t knownStretches() const { return states_.size(); }

private:
    class Listener;
    explicit ServiceTrafficSource(std::shared_ptr<const map::CityMap> city);
    void take(const TrafficResponse& response);
    void failed();

    std::shared_ptr<const map::CityMap> city_;
    std::shared_ptr<SearchAPI> search_;
    std::shared_ptr<Listener> listener_;
    std::map<std::tuple<long long, std::size_t, bool>, map::TrafficState> states_;
    // What was asked last and when its answer came.
    std::optional<TrafficRectRequest> covered_;
    double answeredAt_ = 0;
    bool asking_ = false;
    bool lastFailed_ = false;
};

}  // namespace platform::mapsearch
