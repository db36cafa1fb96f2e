/*
 * Answers how busy a road stretch is from a table filled by the last service reply. regionInSight
 * decides whether a region needs asking, clips it and sends it. The reply comes back through the
 * listener to take, which rebuilds the table, or to failed, which leaves it alone. asking_ holds
 * back further questions until one of the two runs, and answeredAt_ with lastFailed_ decides when
 * a repeat may go. stateOf only looks up the table and sends nothing.
 */
#include "platform/mapsearch/service_traffic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/mapsearch/search_api.h"
#include "platform/runtime/clock.h"

namespace platform::mapsearch {

namespace {

// Two positions of one node: the service writes the map's own coordinates,
// rounded to six places.
constexpr double kSameNodeDegrees = 2e-6;

bool sameNode(const Coordinate& a, const Coordinate& b) {
    // Rounding to six places moves a value by at most 0.0000005°, well inside the tolerance, while
    // an exact comparison could miss.
    return std::fabs(a.latitude - b.latitude) <= kSameNodeDegrees &&
           std::fabs(a.longitude - b.longitude) <= kSameNodeDegrees;
}

// A status outside 0 to 4, such as 7, becomes None. The cast needs TrafficState to number its
// states as the service does.
map::TrafficState stateFor(int status) {
    return status >= 0 && status <= 4 ? static_cast<map::TrafficState>(status) : map::TrafficState::None;
}

}  // namespace

// Stands between the search and the source, so an answer that arrives after the source is gone
// finds a null owner and is dropped.
class ServiceTrafficSource::Listener : public SearchDelegate {
public:
    explicit Listener(ServiceTrafficSource* owner) : owner_(owner) {}
    void forget() { owner_ = nullptr; }
    void onTrafficSearchDone(const TrafficRectRequest&, const TrafficResponse& response) override {
        if (owner_) owner_->take(response);
    }
    void onSearchFailed(const SearchRequest&, const SearchError&) override {
        if (owner_) owner_->failed();
    }

private:
    ServiceTrafficSource* owner_;
};

std::shared_ptr<ServiceTrafficSource> ServiceTrafficSource::create(std::shared_ptr<const map::CityMap> city) {
    return std::shared_ptr<ServiceTrafficSource>(new ServiceTrafficSource(std::move(city)));
}

ServiceTrafficSource::ServiceTrafficSource(std::shared_ptr<const map::CityMap> city)
    : city_(std::move(city)), search_(SearchAPI::create()), listener_(std::make_shared<Listener>(this)) {
    search_->setDelegate(listener_);
}

ServiceTrafficSource::~ServiceTrafficSource() {
    // This comes first: should cancelling report a failure, it must not reach an object that is
    // being destroyed.
    listener_->forget();
    search_->cancelAllRequests();
}

map::TrafficState ServiceTrafficSource::stateOf(long long roadId, std::size_t stretch, bool forward) const {
    const auto it = states_.find({roadId, stretch, forward});
    return it == states_.end() ? map::TrafficState::None : it->second;
}

void ServiceTrafficSource::regionInSight(const Coordinate& southWest, const Coordinate& northEast) {
    if (asking_ || !southWest.isValid() || !northEast.isValid()) return;
    // After a failure the service is asked again only after the refresh time.
    if (lastFailed_ && platform::now() - answeredAt_ < kRefreshSeconds) return;
    const bool inside = covered_ && southWest.latitude >= covered_->southWest.latitude &&
                        southWest.longitude >= covered_->southWest.longitude &&
                        northEast.latitude <= covered_->northEast.latitude &&
                        northEast.longitude <= covered_->northEast.longitude;
    if (inside && platform::now() - answeredAt_ < kRefreshSeconds) return;
    // A region wider than the service answers is asked around its middle.
    const double half = kMaxSpanDegrees / 2;
    const double midLat = (southWest.latitude + northEast.latitude) / 2;
    const double midLon = (southWest.longitude + northEast.longitude) / 2;
    TrafficRectRequest request;
    // For latitudes 30.0 to 30.5 the middle is 30.25, so 30.15 to 30.35 is asked; a narrower
    // region keeps its own edges.
    request.southWest = {std::max(southWest.latitude, midLat - half), std::max(southWest.longitude, midLon - half)};
    request.northEast = {std::min(northEast.latitude, midLat + half), std::min(northEast.longitude, midLon + half)};
    if (!search_->trafficRectSearch(request)) return;
    asking_ = true;
    covered_ = request;
}

void ServiceTrafficSource::take(const TrafficResponse& response) {
    asking_ = false;
    lastFailed_ = false;
    answeredAt_ = platform::now();
    states_.clear();
    // The shared city is read only once traffic is first shown.
    if (!city_) city_ = map::CityMap::shared();
    for (const auto& run : response.roads) {
        char* end = nullptr;
        const long long roadId = std::strtoll(run.id.c_str(), &end, 10);
        // The whole id must be a number: "12a" is skipped, and so is an empty id, which strtoll
        // would turn into 0.
        if (run.id.empty() || *end != '\0') continue;
        const auto road = std::find_if(city_->roads.begin(), city_->roads.end(),
                                       [roadId](const map::CityRoad& r) { return r.id == roadId; });
        if (road == city_->roads.end()) continue;
        const auto& nodes = road->nodes;
        const auto at = [&](std::size_t i) { return city_->nodes[nodes[i]].coordinate; };
        // Each pair of the run's points is one stretch of the road, in the
        // run's direction of travel.
        for (std::size_t p = 0; p + 1 < run.points.size(); ++p) {
            for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
                // Direction comes from the order of the points. On nodes A, B, C, a run from C to
                // B matches stretch 1 backward and is stored under {roadId, 1, false}. If both
                // tests hold, forward wins.
                const bool forward = sameNode(at(i), run.points[p]) && sameNode(at(i + 1), run.points[p + 1]);
                const bool backward = sameNode(at(i + 1), run.points[p]) && sameNode(at(i), run.points[p + 1]);
                if (forward || backward) {
                    states_[{roadId, i, forward}] = stateFor(run.status);
                    break;
                }
            }
        }
    }
}

void ServiceTrafficSource::failed() {
    asking_ = false;
    lastFailed_ = true;
    // The wait in regionInSight is counted from this moment after a failure.
    answeredAt_ = platform::now();
}

}  // namespace platform::mapsearch
