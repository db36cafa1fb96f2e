/*
 * Finds the address of a point in two stages: first in a process-wide table of known points, then,
 * when the table yields no success and a service key is set, from the map service. A request is
 * validated and counted at once, waits out the delay on the main loop, and only then reads the
 * table. The answer goes to the request's completion, or to the delegate when it has none. Each
 * request remembers the generation it was made in, which is how cancelled answers are recognised.
 */
#include "platform/location/reverse_geocoder.h"

#include <mutex>
#include <vector>

#include "platform/mapsearch/search_api.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/atomic_file.h"
#include "platform/value/value.h"

namespace platform {

namespace {

struct Entry {
    Coordinate point;
    ReverseGeocodeResult result;
    double radius;
};

// Guards the table and the delay, which all geocoders share and which may be set from outside the
// main loop.
std::mutex g_mutex;
std::vector<Entry> g_table;
TimeInterval g_delay = 0;

// Asks the map service for a point the table does not know and hands the
// answer to `done`; lives until that answer.
class ServiceLookup : public mapsearch::SearchDelegate {
public:
    using Done = std::function<void(const ReverseGeocodeResult&)>;

    static void ask(const Coordinate& point, Done done) {
        auto lookup = std::make_shared<ServiceLookup>();
        // The lookup owns itself until finish(), so it outlives this call while the request is
        // under way.
        lookup->self_ = lookup;
        lookup->point_ = point;
        lookup->done_ = std::move(done);
        lookup->api_->setDelegate(lookup);
        mapsearch::ReverseGeocodeRequest request;
        request.location = point;
        request.radius = 200;
        lookup->api_->reverseGeocodeSearch(request);
    }

    void onReverseGeocodeDone(const mapsearch::ReverseGeocodeRequest&, const mapsearch::ReverseGeocodeResponse& reply) override {
        ReverseGeocodeResult result;
        result.location = point_;
        const auto& a = reply.addressComponent;
        // Without an address text the result keeps its default code, kGeocodeNoResult.
        if (!reply.formattedAddress.empty()) {
            result.errorCode = kGeocodeSuccess;
            result.address = reply.formattedAddress;
            result.name = !a.neighborhood.empty() ? a.neighborhood : !a.building.empty() ? a.building : reply.formattedAddress;
            result.components = {a.province, a.city, a.district, a.streetNumber.street, a.streetNumber.number};
        }
        finish(result);
    }
    void onSearchFailed(const mapsearch::SearchRequest&, const mapsearch::SearchError& error) override {
        ReverseGeocodeResult result;
        result.location = point_;
        result.errorCode = error.code == mapsearch::SearchErrorCode::Network ? kGeocodeNetworkError : kGeocodeNoResult;
        finish(result);
    }

private:
    void finish(const ReverseGeocodeResult& result) {
        // Taking self_ into a local breaks the ownership cycle, yet keeps this object and done_
        // alive until the callback returns.
        auto keep = std::move(self_);
        done_(result);
    }

    std::shared_ptr<mapsearch::SearchAPI> api_ = mapsearch::SearchAPI::create();
    std::shared_ptr<ServiceLookup> self_;
    Coordinate point_;
    Done done_;
};

}  // namespace

std::shared_ptr<ReverseGeocoder> ReverseGeocoder::create() {
    return std::shared_ptr<ReverseGeocoder>(new ReverseGeocoder());
}

void ReverseGeocoder::answer(const Coordinate& point, ReverseGeocodeResult result, double radiusMeters) {
    std::lock_guard lock(g_mutex);
    // A zero, negative or NaN radius is stored as 0, so such an entry matches only at distance 0.
    g_table.push_back({point, std::move(result), radiusMeters > 0 ? radiusMeters : 0});
}

int ReverseGeocoder::loadAnswers(const std::string& jsonPath) {
    const auto text = readFile(jsonPath);
    const auto table = text ? Value::parseJSON(*text) : std::nullopt;
    if (!table || !table->isArray()) return 0;
    int added = 0;
    for (const Value& entry : table->items()) {
        const Value& lat = entry["lat"];
        const Value& lon = entry["lon"];
        const Value& address = entry["address"];
        if (!lat.isNumber() || !lon.isNumber() || !address.isString() || address.text().empty()) continue;
        const Coordinate point{lat.doubleValue(), lon.doubleValue()};
        if (!point.isValid()) continue;
        ReverseGeocodeResult result;
        result.errorCode = kGeocodeSuccess;
        result.location = point;
        result.address = address.text();
        result.name = entry["name"].isString() ? entry["name"].text() : result.address;
        const double radius = entry["radius"].isNumber() ? entry["radius"].doubleValue() : 50;
        // answer() locks g_mutex itself, so this loop must not hold it.
        answer(point, std::move(result), radius);
        ++added;
    }
    return added;
}

void ReverseGeocoder::clearAnswers() {
    std::lock_guard lock(g_mutex);
    g_table.clear();
    g_delay = 0;
}

void ReverseGeocoder::setAnswerDelay(TimeInterval seconds) {
    std::lock_guard lock(g_mutex);
    g_delay = seconds > 0 ? seconds : 0;
}

ReverseGeocodeResult ReverseGeocoder::lookUp(const Coordinate& point) {
    std::lock_guard lock(g_mutex);
    const Entry* best = nullptr;
    double bestDistance = 0;
    // The nearest entry whose own radius reaches the point wins: with A 30 m away (radius 50) and
    // B 10 m away (radius 5), A is chosen because B does not reach. At equal distances the entry
    // added first stays.
    for (const auto& e : g_table) {
        const double d = distanceBetween(point, e.point);
        if (d <= e.radius && (!best || d < bestDistance)) {
            best = &e;
            bestDistance = d;
        }
    }
    ReverseGeocodeResult result;
    if (best) {
        // The entry's own errorCode is kept, so one stored without success still sends ask() on to
        // the service when there is a key.
        result = best->result;
        if (result.name.empty()) result.name = result.address;
    } else {
        result.errorCode = kGeocodeNoResult;
    }
    result.location = point;
    return result;
}

bool ReverseGeocoder::reverseGeocode(const Coordinate& point) { return ask(point, nullptr); }

bool ReverseGeocoder::reverseGeocode(const Coordinate& point, Completion completion) {
    // ask() takes an empty completion to mean the delegate, so one is refused here.
    if (!completion) return false;
    return ask(point, std::move(completion));
}

bool ReverseGeocoder::ask(const Coordinate& point, Completion completion) {
    if (!point.isValid()) return false;
    TimeInterval delay;
    {
        std::lock_guard lock(g_mutex);
        delay = g_delay;
    }
    ++pending_;
    std::weak_ptr<ReverseGeocoder> weak = weak_from_this();
    const unsigned long long generation = generation_;
    // The table is read when the answer is due, as a server would answer then.
    RunLoop::main().postAfter(delay, [weak, generation, point, completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        // A service answer can come much later, so delivery checks the generation again; the weak
        // pointer lets the geocoder be destroyed meanwhile.
        auto deliver = [weak, generation, completion](const ReverseGeocodeResult& result) {
            auto geocoder = weak.lock();
            if (!geocoder || geocoder->generation_ != generation) return;
            // Counted down before the callback, so isGeocoding() is already false inside the last
            // one.
            --geocoder->pending_;
            if (completion)
                completion(result);
            else if (auto d = geocoder->delegate_.lock())
                d->reverseGeocoderDidAnswer(*geocoder, result);
        };
        const ReverseGeocodeResult result = lookUp(point);
        if (result.errorCode == kGeocodeSuccess || mapsearch::SearchServices::apiKey().empty()) return deliver(result);
        ServiceLookup::ask(point, deliver);
    });
    return true;
}

void ReverseGeocoder::cancel() {
    // Work already started still runs, but its answer is dropped: with two requests pending in
    // generation 0, this moves to generation 1 and a count of 0, and both return before they would
    // decrement it.
    ++generation_;
    pending_ = 0;
}

}  // namespace platform
