#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/mapsearch/search_types.h"

namespace platform::mapsearch {

// Answers of a search, on the main loop, each with the request it answers.
class SearchDelegate {
public:
    virtual ~SearchDelegate() = default;
    virtual void onReverseGeocodeDone(const ReverseGeocodeRequest&, const ReverseGeocodeResponse&) {}
    // A keyword or an around search.
    virtual void onPoiSearchDone(const SearchRequest&, const PoiSearchResponse&) {}
    // A driving, walking or bus route.
    virtual void onRouteSearchDone(const SearchRequest&, const RouteResponse&) {}
    virtual void onTrafficSearchDone(const TrafficRectRequest&, const TrafficResponse&) {}
    virtual void onSearchFailed(const SearchRequest&, const SearchError&) {}
};

// The process's one service key: the first one given stays for the life of
// the process (a later, different one is refused). The key and the
// positions of requests are kept out of the log.
class SearchServices {
public:
    static bool setApiKey(const std::string& key);
    static std::string apiKey();
    // Tests: forget the key.
    static void reset();
};

// The search service's client: reverse geocoding, places by keyword or
// around a point, and driving, walking and bus routes, asked of the map
// service at the setting "mapServiceBase".
//
// Requests may be sent from any thread. Each gets exactly one answer, on
// the main loop, through the delegate that was set when it was sent (held
// weakly: a delegate that went away hears nothing, and one set later does
// not hear earlier answers). A request that cannot be sent (no key, a
// coordinate that is not finite or not on the globe, a page or size out of
// range) returns false and is answered with InvalidRequest or NotSetUp.
class SearchAPI : public std::enable_shared_from_this<SearchAPI> {
public:
    static std::shared_ptr<SearchAPI> create();

    void setDelegate(std::weak_ptr<SearchDelegate> delegate);
    std::shared_ptr<SearchDelegate> delegate() const;

    bool reverseGeocodeSearch(const ReverseGeocodeRequest& request);
    bool keywordSearch(const KeywordSearchRequest& request);
    bool aroundSearch(const AroundSearchRequest& request);
    bool drivingRouteSearch(const DrivingRouteRequest& request);
    bool walkingRouteSearch(const WalkingRouteRequest& request);
    bool transitRouteSearch(const TransitRouteRequest& request);
    // The traffic layer's states: every road stretch in the rectangle.
    bool trafficRectSearch(const TrafficRectRequest& request);

    // Answers still on their way are dropped.
    void cancelAllRequests();

private:
    SearchAPI() = default;
    template <typename Request>
    bool send(std::shared_ptr<const Request> request, const std::string& path, std::string query);
    template <typename Request>
    void refuse(std::shared_ptr<const Request> request, SearchError error);

    mutable std::mutex mutex_;
    std::weak_ptr<SearchDelegate> delegate_;
    std::atomic<unsigned long long> generation_{0};
};

}  // namespace platform::mapsearch
