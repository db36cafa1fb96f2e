// The map service's reply readers: whatever the bytes, a reply is read or
// refused, and nothing read holds a coordinate that is not on the globe.
#include "platform/mapsearch/search_replies.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace platform::mapsearch;

void checkPoints(const std::vector<platform::Coordinate>& points) {
    for (const auto& p : points) FUZZ_CHECK(p.isValid());
}

// Used both for a route's own paths and for the walking parts of a transit segment. A step with no
// points or no tmcs passes, since only what is present is checked.
void checkSteps(const std::vector<RouteStep>& steps) {
    for (const auto& step : steps) {
        checkPoints(step.points);
        for (const auto& tmc : step.tmcs) FUZZ_CHECK(tmc.status >= 0 && tmc.status <= 4);
    }
}

}  // namespace

// Every reader gets the same bytes in turn, with no early return, so a body refused by one still
// reaches the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = fuzz::text(data, size);
    if (auto read = readPoiSearchReply(body); auto* reply = std::get_if<PoiSearchResponse>(&read))
        for (const auto& poi : reply->pois) FUZZ_CHECK(poi.location.isValid());
    // The pointer from get_if points into read, which lives until the if ends; a refused reply
    // gives null and skips the checks.
    if (auto read = readReverseGeocodeReply(body); auto* reply = std::get_if<ReverseGeocodeResponse>(&read)) {
        for (const auto& poi : reply->pois) FUZZ_CHECK(poi.location.isValid());
        for (const auto& road : reply->roads) FUZZ_CHECK(road.location.isValid());
        // The location may be absent; only one that was read must be valid.
        if (reply->addressComponent.streetNumber.location) FUZZ_CHECK(reply->addressComponent.streetNumber.location->isValid());
    }
    if (auto read = readRouteReply(body); auto* reply = std::get_if<RouteResponse>(&read)) {
        FUZZ_CHECK(reply->origin.isValid() && reply->destination.isValid());
        for (const auto& path : reply->paths) checkSteps(path.steps);
        for (const auto& transit : reply->transits)
            for (const auto& segment : transit.segments) {
                checkSteps(segment.walking.steps);
                for (const auto& line : segment.buslines) checkPoints(line.points);
            }
    }
    if (auto read = readTrafficReply(body); auto* reply = std::get_if<TrafficResponse>(&read))
        for (const auto& road : reply->roads) {
            // Unlike a step, a road must have a line: status 4 with two points passes, with one
            // point it fails.
            FUZZ_CHECK(road.status >= 0 && road.status <= 4 && road.points.size() >= 2);
            checkPoints(road.points);
        }
    // Here the whole body is taken as bare polyline text.
    if (auto points = readPolyline(body)) checkPoints(*points);
    return 0;
}
