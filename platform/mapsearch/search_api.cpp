/*
 * Turns typed search requests into HTTP queries to the map service and hands the parsed replies to
 * a delegate. Each search method copies its request, checks it, and either refuses it or passes it
 * to send, which adds the key and starts the transfer; the reply then goes through the deliver
 * overload for that request type. The key is process-wide under its own mutex, while each client
 * guards its delegate with another and counts cancellations in generation_. setApiKey has to come
 * before the first search.
 */
#include "platform/mapsearch/search_api.h"

#include <cstdio>

#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/log/redactor.h"
#include "platform/mapsearch/search_replies.h"
#include "platform/net/http_client.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/percent_escape.h"

namespace platform::mapsearch {

namespace {

constexpr std::string_view kBaseSetting = "mapServiceBase";
constexpr double kTimeoutSeconds = 15;

std::mutex g_keyMutex;
std::string g_key;

// The service wants the longitude first, the reverse of Coordinate's order. Six decimals are kept,
// and a pair such as -180.000000,-90.000000 takes 22 of the 63 characters that fit.
std::string lonLat(const Coordinate& point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", point.longitude, point.latitude);
    return text;
}

// Each parameter brings its own leading '&', so they can be chained after the key, which send puts
// first.
std::string param(std::string_view name, std::string_view value) {
    return "&" + std::string(name) + "=" + escapeFormValue(value);
}

bool validPage(long long page, long long offset) { return page >= 1 && page <= 100 && offset >= 1 && offset <= 50; }

// The names are those of the query parameters that carry the key or a position; a new parameter
// with a position needs its name here too.
void markSecretKeys() {
    // Positions are personal: none of them reaches the log.
    for (const char* name : {"key", "location", "origin", "destination", "waypoints", "rectangle"}) addSecretKey(name);
}

// Hands the delegate the reading of a reply, or its failure.
void deliver(SearchDelegate& delegate, const ReverseGeocodeRequest& request, const std::string& body) {
    auto read = readReverseGeocodeReply(body);
    if (auto* error = std::get_if<SearchError>(&read)) return delegate.onSearchFailed(request, *error);
    delegate.onReverseGeocodeDone(request, std::get<ReverseGeocodeResponse>(read));
}
// Keyword and around searches get the same kind of reply, so both overloads below end here. The
// variant holds either an error or a response, and the delegate hears one of the two.
void deliverPoi(SearchDelegate& delegate, const SearchRequest& request, const std::string& body) {
    auto read = readPoiSearchReply(body);
    if (auto* error = std::get_if<SearchError>(&read)) return delegate.onSearchFailed(request, *error);
    delegate.onPoiSearchDone(request, std::get<PoiSearchResponse>(read));
}
void deliver(SearchDelegate& delegate, const KeywordSearchRequest& request, const std::string& body) {
    deliverPoi(delegate, request, body);
}
void deliver(SearchDelegate& delegate, const AroundSearchRequest& request, const std::string& body) {
    deliverPoi(delegate, request, body);
}
void deliverRoute(SearchDelegate& delegate, const SearchRequest& request, const std::string& body) {
    auto read = readRouteReply(body);
    if (auto* error = std::get_if<SearchError>(&read)) return delegate.onSearchFailed(request, *error);
    delegate.onRouteSearchDone(request, std::get<RouteResponse>(read));
}
void deliver(SearchDelegate& d, const DrivingRouteRequest& r, const std::string& body) { deliverRoute(d, r, body); }
void deliver(SearchDelegate& d, const WalkingRouteRequest& r, const std::string& body) { deliverRoute(d, r, body); }
void deliver(SearchDelegate& d, const TransitRouteRequest& r, const std::string& body) { deliverRoute(d, r, body); }
void deliver(SearchDelegate& delegate, const TrafficRectRequest& request, const std::string& body) {
    auto read = readTrafficReply(body);
    if (auto* error = std::get_if<SearchError>(&read)) return delegate.onSearchFailed(request, *error);
    delegate.onTrafficSearchDone(request, std::get<TrafficResponse>(read));
}

}  // namespace

bool SearchServices::setApiKey(const std::string& key) {
    if (key.empty()) return false;
    std::lock_guard lock(g_keyMutex);
    // Repeating the key already held returns true, so set-up code may run twice.
    if (!g_key.empty()) return g_key == key;
    g_key = key;
    // Done while the lock is held, so apiKey cannot hand the key to a request before the log's
    // redactor has been told of it.
    registerSecret(key);
    markSecretKeys();
    return true;
}

std::string SearchServices::apiKey() {
    std::lock_guard lock(g_keyMutex);
    return g_key;
}

void SearchServices::reset() {
    std::lock_guard lock(g_keyMutex);
    g_key.clear();
}

std::shared_ptr<SearchAPI> SearchAPI::create() { return std::shared_ptr<SearchAPI>(new SearchAPI()); }

void SearchAPI::setDelegate(std::weak_ptr<SearchDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// Null when no delegate was set or it has since gone away.
std::shared_ptr<SearchDelegate> SearchAPI::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

// Stops no transfer: it moves the counter on, and send's callback drops a reply whose generation
// is no longer current. Sent at 3, with the counter now at 4, the reply is ignored.
void SearchAPI::cancelAllRequests() { ++generation_; }

// The failure goes by way of the main loop even though its cause is known at once, so the delegate
// hears it there whichever thread asked. The delegate is looked up again when the task runs, and
// the shared request copy keeps the argument alive until then.
template <typename Request>
void SearchAPI::refuse(std::shared_ptr<const Request> request, SearchError error) {
    std::weak_ptr<SearchDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        delegate = delegate_;
    }
    RunLoop::main().post([delegate, request, error] {
        if (auto d = delegate.lock()) d->onSearchFailed(*request, error);
    });
}

template <typename Request>
bool SearchAPI::send(std::shared_ptr<const Request> request, const std::string& path, std::string query) {
    // One copy serves both the check and the query, so a reset in between cannot leave the query
    // without a key.
    const std::string key = SearchServices::apiKey();
    if (key.empty()) {
        refuse(request, {SearchErrorCode::NotSetUp, "no service key"});
        return false;
    }
    std::weak_ptr<SearchDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        delegate = delegate_;
    }
    HttpRequest http = HttpRequest::get(Settings::shared().string(kBaseSetting) + path + "?key=" + escapeFormValue(key) +
                                        query + (request->requireExtension ? "&extensions=all" : "&extensions=base"));
    http.timeoutSeconds = kTimeoutSeconds;
    // Held weakly, so a pending request does not keep its client alive; the owner must hold on to
    // the SearchAPI until the answer comes. weak_from_this works because create, the one way to
    // make a client, puts it in a shared_ptr.
    std::weak_ptr<SearchAPI> weak = weak_from_this();
    const unsigned long long generation = generation_;
    HttpClient::shared().send(std::move(http), [weak, generation, delegate, request](HttpResult result) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        auto d = delegate.lock();
        if (!d) return;
        if (!result.ok()) {
            // Only the error code is logged: the query holds the key and may hold positions.
            logWarning("map search: the service did not answer (" + std::string(toString(result.error->code)) + ")");
            return d->onSearchFailed(*request, {SearchErrorCode::Network, "the service did not answer"});
        }
        // Request is still the concrete type here, which picks the overload and with it the
        // reader.
        deliver(*d, *request, result.response->body);
    });
    return true;
}

bool SearchAPI::reverseGeocodeSearch(const ReverseGeocodeRequest& request) {
    // The reply comes after this call has returned, so the request is copied into shared
    // ownership, and that copy is what the delegate gets back.
    auto copy = std::make_shared<const ReverseGeocodeRequest>(request);
    // A radius of 0 passes here, and so does 3000; aroundSearch wants at least 1.
    if (!request.location.isValid() || request.radius < 0 || request.radius > 3000) {
        refuse(copy, {SearchErrorCode::InvalidRequest, "not a position"});
        return false;
    }
    return send(copy, "/v1/geocode/regeo",
                param("location", lonLat(request.location)) + param("radius", std::to_string(request.radius)));
}

bool SearchAPI::keywordSearch(const KeywordSearchRequest& request) {
    auto copy = std::make_shared<const KeywordSearchRequest>(request);
    // Either keywords or types is enough; the empty one is still sent, as an empty parameter.
    if (!validPage(request.page, request.offset) || (request.keywords.empty() && request.types.empty())) {
        refuse(copy, {SearchErrorCode::InvalidRequest, "nothing to search for"});
        return false;
    }
    return send(copy, "/v1/place/text",
                param("keywords", request.keywords) + param("city", request.city) + param("types", request.types) +
                    param("sortrule", std::to_string(request.sortrule)) + param("page", std::to_string(request.page)) +
                    param("offset", std::to_string(request.offset)));
}

bool SearchAPI::aroundSearch(const AroundSearchRequest& request) {
    auto copy = std::make_shared<const AroundSearchRequest>(request);
    if (!request.location.isValid() || !validPage(request.page, request.offset) || request.radius < 1 ||
        request.radius > 5000) {
        refuse(copy, {SearchErrorCode::InvalidRequest, "not a position"});
        return false;
    }
    return send(copy, "/v1/place/around",
                param("location", lonLat(request.location)) + param("keywords", request.keywords) +
                    param("types", request.types) + param("radius", std::to_string(request.radius)) +
                    param("sortrule", std::to_string(request.sortrule)) + param("page", std::to_string(request.page)) +
                    param("offset", std::to_string(request.offset)));
}

bool SearchAPI::drivingRouteSearch(const DrivingRouteRequest& request) {
    auto copy = std::make_shared<const DrivingRouteRequest>(request);
    bool valid = request.origin.isValid() && request.destination.isValid();
    std::string waypoints;
    // Joined as lon,lat;lon,lat with no separator at the ends. The loop runs on past a bad point,
    // but the text is thrown away once valid is false.
    for (const auto& point : request.waypoints) {
        valid = valid && point.isValid();
        waypoints += (waypoints.empty() ? "" : ";") + lonLat(point);
    }
    if (!valid) {
        refuse(copy, {SearchErrorCode::InvalidRequest, "not a position"});
        return false;
    }
    return send(copy, "/v1/direction/driving",
                param("origin", lonLat(request.origin)) + param("destination", lonLat(request.destination)) +
                    param("waypoints", waypoints) + param("strategy", std::to_string(request.strategy)));
}

bool SearchAPI::walkingRouteSearch(const WalkingRouteRequest& request) {
    auto copy = std::make_shared<const WalkingRouteRequest>(request);
    if (!request.origin.isValid() || !request.destination.isValid()) {
        refuse(copy, {SearchErrorCode::InvalidRequest, "not a position"});
        return false;
    }
    return send(copy, "/v1/direction/walking",
                param("origin", lonLat(request.origin)) + param("destination", lonLat(request.destination)));
}

bool SearchAPI::transitRouteSearch(const TransitRouteRequest& request) {
    auto copy = std::make_shared<const TransitRouteRequest>(request);
    if (!request.origin.isValid() || !request.destination.isValid()) {
        refuse(copy, {SearchErrorCode::InvalidRequest, "not a position"});
        return false;
    }
    return send(copy, "/v1/direction/transit",
                param("origin", lonLat(request.origin)) + param("destination", lonLat(request.destination)) +
                    param("city", request.city));
}

bool SearchAPI::trafficRectSearch(const TrafficRectRequest& request) {
    auto copy = std::make_shared<const TrafficRectRequest>(request);
    const auto& sw = request.southWest;
    const auto& ne = request.northEast;
    // The corners must be in order, which also rules out a rectangle across the antimeridian: from
    // 179.9 to -179.9 the east is the smaller number. Neither side may span more than 0.2 degrees,
    // so latitudes 39.90 to 40.00 pass and 39.90 to 40.15 do not. Equal corners pass too.
    if (!sw.isValid() || !ne.isValid() || ne.latitude < sw.latitude || ne.longitude < sw.longitude ||
        ne.latitude - sw.latitude > 0.2 || ne.longitude - sw.longitude > 0.2) {
        refuse(copy, {SearchErrorCode::InvalidRequest, "not a rectangle"});
        return false;
    }
    return send(copy, "/v1/traffic/status/rectangle", param("rectangle", lonLat(sw) + ";" + lonLat(ne)));
}

}  // namespace platform::mapsearch
