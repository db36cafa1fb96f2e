/*
 * Produces route planner points in one record format, from the device's position or from the first
 * hit of a keyword search. The search answers later: findRoutePlanEnd makes a PlaceLookup that
 * owns itself until an answer, a failure or a refused request reaches finish, which reports and
 * lets it go.
 */
#include "framework/roads/navigation/route_plan_opening.h"

#include <memory>

#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "platform/location/location_service.h"
#include "platform/mapsearch/search_api.h"

namespace zk {

namespace {

// Coordinates are stored as text from coordinateText, not as numbers, and start and end share the
// same type value.
platform::Value pointRecord(const platform::Coordinate& at, const std::string& build, const std::string& address) {
    return platform::Value::object({{"lat", platform::Value(coordinateText(at.latitude))},
                                    {"lon", platform::Value(coordinateText(at.longitude))},
                                    {"type", platform::Value("0")},
                                    {"build", platform::Value(build)},
                                    {"address", platform::Value(address)}});
}

// One keyword search; keeps itself until its answer.
class PlaceLookup : public platform::mapsearch::SearchDelegate, public std::enable_shared_from_this<PlaceLookup> {
public:
    using Done = std::function<void(const platform::Value&, const std::string&)>;
    explicit PlaceLookup(Done done) : done_(std::move(done)) {}

    void start(const std::string& keyword) {
        // The caller's shared_ptr is a temporary that ends with this call, so without this
        // reference the lookup would be destroyed before its answer. It is set before the request
        // because a refusal goes straight to finish.
        self_ = shared_from_this();
        api_->setDelegate(self_);
        platform::mapsearch::KeywordSearchRequest request;
        request.keywords = keyword;
        request.city = settings::defaultCityName();
        request.offset = 1;
        if (!api_->keywordSearch(request)) finish({}, "the map search cannot be asked");
    }
    void onPoiSearchDone(const platform::mapsearch::SearchRequest&,
                         const platform::mapsearch::PoiSearchResponse& response) override {
        // Checked first because front() on an empty list is undefined.
        if (response.pois.empty()) return finish({}, "no place found");
        const auto& poi = response.pois.front();
        finish(pointRecord(poi.location, poi.name, poi.address), "");
    }
    void onSearchFailed(const platform::mapsearch::SearchRequest&, const platform::mapsearch::SearchError& e) override {
        finish({}, "the map search failed: " + e.info);
    }

private:
    void finish(const platform::Value& end, const std::string& error) {
        // The self reference moves into a local, so the object survives until this function
        // returns even when that was its last owner. Clearing done_ afterwards keeps a second
        // answer from being reported.
        auto keep = std::move(self_);
        if (done_) done_(end, error);
        done_ = nullptr;
    }

    Done done_;
    std::shared_ptr<platform::mapsearch::SearchAPI> api_ = platform::mapsearch::SearchAPI::create();
    std::shared_ptr<PlaceLookup> self_;
};

}  // namespace

platform::Value routePlanStartHere() {
    const auto here = platform::LocationDevice::currentLocation();
    // Without a fix the result is an empty value, not a record with zero coordinates.
    if (!here) return {};
    return pointRecord(here->coordinate, "当前位置", "");
}

void findRoutePlanEnd(const std::string& keyword,
                      std::function<void(const platform::Value& end, const std::string& error)> done) {
    std::make_shared<PlaceLookup>(std::move(done))->start(keyword);
}

}  // namespace zk
