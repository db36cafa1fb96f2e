/*
 * Checks address lookup, place search and traffic states against the in-process sandbox, and then
 * the two platform classes that build on them, the geocoder and the map's traffic source. The
 * search tests send one request at a time through `ask` and inspect the reply. The geocoder has
 * its own callback and a static answer table, which must be cleared around its test. The traffic
 * tests pin the sandbox's minute before asking and compare a quiet hour with the rush hour; the
 * last one also moves the clock to see when stored states are fetched again.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "tests/sandbox/map/map_search_client.h"
#include "platform/map/city_map.h"
#include "platform/mapsearch/service_traffic.h"

using namespace platform::mapsearch;

namespace {

const platform::Coordinate kSunshineGarden{30.2741, 120.1551};
const platform::Coordinate kCuiyuanOne{30.2890, 120.1320};

TEST_F(MapServiceTest, ReverseGeocodingNamesTheCommunityItsStreetAndDistrict) {
    ReverseGeocodeRequest request;
    // The community's own point is asked for, so its street and the community itself are expected
    // at the front of their lists.
    request.location = kCuiyuanOne;
    // The road and place lists checked below are read from a reply asked for with the extension.
    request.requireExtension = true;
    auto reply = ask<ReverseGeocodeResponse>([&](SearchAPI& a) { a.reverseGeocodeSearch(request); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->formattedAddress, "澜江省维萨市望舒区翠柏路12号翠苑一区");
    const auto& a = reply->addressComponent;
    EXPECT_EQ(a.city, "维萨市");
    EXPECT_EQ(a.citycode, "0571");
    EXPECT_EQ(a.district, "望舒区");
    EXPECT_EQ(a.adcode, "380703");
    EXPECT_EQ(a.neighborhood, "翠苑一区");
    EXPECT_EQ(a.streetNumber.street, "翠柏路");
    EXPECT_EQ(a.streetNumber.number, "12号");
    ASSERT_FALSE(reply->roads.empty());
    EXPECT_EQ(reply->roads.front().name, "翠柏路");
    ASSERT_FALSE(reply->pois.empty());
    EXPECT_EQ(reply->pois.front().name, "翠苑一区");
    // The comparison is strict, so two places at the same distance still count as sorted.
    EXPECT_TRUE(std::is_sorted(reply->pois.begin(), reply->pois.end(),
                               [](const Poi& x, const Poi& y) { return x.distance < y.distance; }));
}

// A point without an address is an ordinary reply with empty fields; `ask` would fail the test if
// the delegate heard an error. Callers have to look at the text, not just at the success.
TEST_F(MapServiceTest, OutsideTheDistrictsThereIsNoAddressAndNoFailure) {
    ReverseGeocodeRequest request;
    request.location = {30.4000, 120.3000};
    request.requireExtension = true;
    auto reply = ask<ReverseGeocodeResponse>([&](SearchAPI& a) { a.reverseGeocodeSearch(request); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->formattedAddress, "");
    EXPECT_EQ(reply->addressComponent.district, "");
    EXPECT_TRUE(reply->pois.empty());
}

TEST_F(MapServiceTest, KeywordSearchPagesThroughEveryMatch) {
    struct Case {
        // `offset` is the page size, not a starting index. With ten matches and pages of 4, page 3
        // starts after 8 and shows 2, and page 4 starts after 12 and shows none. A page past the
        // end is no error.
        long long page, offset;
        std::size_t shown;
    };
    // Ten car parks in the city.
    for (const Case& c : {Case{1, 4, 4}, Case{3, 4, 2}, Case{4, 4, 0}, Case{1, 20, 10}}) {
        KeywordSearchRequest request;
        request.keywords = "停车场";
        request.city = "维萨市";
        request.page = c.page;
        request.offset = c.offset;
        auto reply = ask<PoiSearchResponse>([&](SearchAPI& a) { a.keywordSearch(request); });
        ASSERT_TRUE(reply);
        // The count is the total of matches, not of places on this page, so it stays 10 even where
        // the page is empty.
        EXPECT_EQ(reply->count, 10) << "page " << c.page;
        EXPECT_EQ(reply->pois.size(), c.shown) << "page " << c.page << " of " << c.offset;
        for (const auto& poi : reply->pois) EXPECT_TRUE(poi.name.ends_with("停车场")) << poi.name;
    }
}

TEST_F(MapServiceTest, KeywordSearchByWeightPutsTheExactNameFirstAndAnotherCityFindsNothing) {
    KeywordSearchRequest request;
    request.keywords = "翠苑";
    // The city is given by its code here and by its name in the paging test; both forms are
    // accepted.
    request.city = "0571";
    request.sortrule = 1;
    auto reply = ask<PoiSearchResponse>([&](SearchAPI& a) { a.keywordSearch(request); });
    ASSERT_TRUE(reply);
    ASSERT_GE(reply->pois.size(), 3u);
    EXPECT_TRUE(reply->pois.front().name.starts_with("翠苑"));

    // The request is reused with one field changed. The lambda captures it by reference, so each
    // search sends the current values.
    request.keywords = "翠苑一区";
    reply = ask<PoiSearchResponse>([&](SearchAPI& a) { a.keywordSearch(request); });
    ASSERT_TRUE(reply);
    ASSERT_FALSE(reply->pois.empty());
    EXPECT_EQ(reply->pois.front().name, "翠苑一区");
    // The place's own address has spaces around the number, unlike the formatted address of the
    // reverse geocoder, so the two texts cannot be compared directly.
    EXPECT_EQ(reply->pois.front().address, "翠柏路 12 号");
    EXPECT_EQ(reply->pois.front().adcode, "380703");

    // The same keywords find nothing in another city, so the city limits the search. The result is
    // an empty reply with a count of 0, not a failure.
    request.city = "岚川市";
    reply = ask<PoiSearchResponse>([&](SearchAPI& a) { a.keywordSearch(request); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->count, 0);
    EXPECT_TRUE(reply->pois.empty());
}

TEST_F(MapServiceTest, CategoryListsFindTheirKindsOfPlace) {
    // The types are joined by "|" and may be names or codes. A prefix covers a group: "15090"
    // takes in 150903 to 150906, and "1203" the five codes from 120300 to 120304.
    struct Case {
        const char* types;
        std::set<std::string> typecodePrefixes;  // every match starts with one of them
    };
    const Case cases[] = {
        {"餐饮服务|商务住宅|生活服务", {"05", "12"}},
        {"150903|150904|150905|150906", {"15090"}},
        {"120300|120301|120302|120303|120304|100000", {"1203", "10"}},
        {"医疗保健服务", {"09"}},
    };
    for (const Case& c : cases) {
        AroundSearchRequest request;
        request.location = kSunshineGarden;
        request.radius = 5000;
        request.types = c.types;
        request.offset = 50;
        auto reply = ask<PoiSearchResponse>([&](SearchAPI& a) { a.aroundSearch(request); });
        ASSERT_TRUE(reply);
        // Needed because the loop below would also pass on an empty list.
        EXPECT_FALSE(reply->pois.empty()) << c.types;
        for (const auto& poi : reply->pois) {
            // One fitting prefix is enough. This shows that no foreign place slips in, not that
            // each listed type was found.
            const bool fits = std::any_of(c.typecodePrefixes.begin(), c.typecodePrefixes.end(),
                                          [&](const std::string& p) { return poi.typecode.starts_with(p); });
            EXPECT_TRUE(fits) << c.types << ": " << poi.name << " " << poi.typecode;
        }
    }
}

TEST_F(MapServiceTest, AroundSearchListsTheCarParksBySunshineGardenNearestFirst) {
    AroundSearchRequest request;
    request.location = kSunshineGarden;
    request.radius = 300;
    request.keywords = "停车场";
    auto reply = ask<PoiSearchResponse>([&](SearchAPI& a) { a.aroundSearch(request); });
    ASSERT_TRUE(reply);
    // Stops the test before index 0 is read if the number differs.
    ASSERT_EQ(reply->pois.size(), 3u);
    EXPECT_EQ(reply->pois[0].name, "阳光花园地下停车场");
    // Starts at 1 because each place is compared with the one before it; equal distances are
    // allowed.
    for (std::size_t i = 1; i < reply->pois.size(); ++i) EXPECT_LE(reply->pois[i - 1].distance, reply->pois[i].distance);
    for (const auto& poi : reply->pois) EXPECT_LE(poi.distance, 300);
}

}  // namespace

#include "platform/location/reverse_geocoder.h"

namespace {

TEST_F(MapServiceTest, TheGeocoderAsksTheServiceForPointsItsTableDoesNotKnow) {
    // The table is static, so answers taught elsewhere could otherwise stand in for the service's.
    platform::ReverseGeocoder::clearAnswers();
    platform::ReverseGeocodeResult taught;
    taught.errorCode = platform::kGeocodeSuccess;
    taught.address = "教过的地址";
    // The taught address differs from anything the other cases expect, so seeing it proves that
    // the table answered.
    platform::ReverseGeocoder::answer({30.2700, 120.0800}, taught);
    auto geocoder = platform::ReverseGeocoder::create();
    struct Case {
        platform::Coordinate point;
        int code;
        const char* address;
    };
    // The last point is the one outside the districts used above. The service answers it with an
    // empty address, which the geocoder turns into a "no result" code.
    const Case cases[] = {
        {{30.2700, 120.0800}, platform::kGeocodeSuccess, "教过的地址"},  // the table first
        {{30.2890, 120.1320}, platform::kGeocodeSuccess, "澜江省维萨市望舒区翠柏路12号翠苑一区"},
        {{30.4000, 120.3000}, platform::kGeocodeNoResult, ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each point starts without a result; otherwise the wait
        // would end on the previous answer.
        std::optional<platform::ReverseGeocodeResult> result;
        ASSERT_TRUE(geocoder->reverseGeocode(c.point, [&](const platform::ReverseGeocodeResult& r) { result = r; }));
        ASSERT_TRUE(runUntil([&] { return result.has_value(); }, 10.0));
        EXPECT_EQ(result->errorCode, c.code) << c.address;
        EXPECT_EQ(result->address, c.address);
    }
    // Leaves no taught answer behind for later tests in the same process.
    platform::ReverseGeocoder::clearAnswers();
}

}  // namespace

namespace {

using platform::mapsearch::TrafficRectRequest;
using platform::mapsearch::TrafficResponse;

// The states a traffic answer gives one road in one direction.
std::vector<int> statesOf(const TrafficResponse& reply, const std::string& road, bool forward) {
    // Keeps a state of 0, so an empty list means that the reply does not hold the road in this
    // direction, while a list of zeros means that it is there without a report.
    std::vector<int> states;
    for (const auto& r : reply.roads)
        if (r.name == road && r.forward == forward) states.push_back(r.status);
    return states;
}

TEST_F(MapServiceTest, TheTrafficLayerReadsTheOneScheduleByHour) {
    TrafficRectRequest request;
    request.southWest = {30.25, 120.07};
    request.northEast = {30.30, 120.18};
    // The same rectangle is asked for at 3:00 and at 8:15, so the states differ only by the hour.
    pinTraffic(3, 0);
    const auto night = ask<TrafficResponse>([&](platform::mapsearch::SearchAPI& a) { a.trafficRectSearch(request); });
    pinTraffic(8, 15);
    const auto rush = ask<TrafficResponse>([&](platform::mapsearch::SearchAPI& a) { a.trafficRectSearch(request); });
    ASSERT_TRUE(night && rush);
    // The primary road thickens in the rush hour, both ways.
    for (const bool forward : {true, false}) {
        const auto quiet = statesOf(*night, "文三路", forward), busy = statesOf(*rush, "文三路", forward);
        ASSERT_EQ(quiet.size(), 1u);
        ASSERT_EQ(busy.size(), 1u);
        // The same rule as for routes: one step thicker, at most 3. A quiet 2 becomes 3, and a
        // quiet 3 stays 3.
        EXPECT_EQ(busy[0], std::min(quiet[0] + 1, 3));
    }
    // The closed stretch, and the road that reports nothing.
    EXPECT_NE(std::ranges::count(statesOf(*rush, "天目山路", true), 4), 0);
    for (const int state : statesOf(*rush, "留和路", true)) EXPECT_EQ(state, 0);
    // Without this check the loop above would also pass if the road were missing from the reply.
    EXPECT_FALSE(statesOf(*rush, "留和路", true).empty());
    // A small rectangle holds only what reaches into it.
    TrafficRectRequest small;
    // A square of 0.001 degrees, about a hundred metres a side, inside the large rectangle.
    small.southWest = {30.2735, 120.1545};
    small.northEast = {30.2745, 120.1555};
    const auto near = ask<TrafficResponse>([&](platform::mapsearch::SearchAPI& a) { a.trafficRectSearch(small); });
    ASSERT_TRUE(near);
    EXPECT_LT(near->roads.size(), rush->roads.size());
    // No rectangle: refused at once.
    for (const auto& [sw, ne] : std::vector<std::pair<platform::Coordinate, platform::Coordinate>>{
             {{30.30, 120.07}, {30.25, 120.18}}, {{30.0, 120.0}, {30.5, 120.5}}, {{30.25, 120.07}, {91, 120.18}}}) {
        // The first pair has its south-west corner north of the other, the second spans half a
        // degree each way, and the third has a latitude beyond 90.
        TrafficRectRequest bad;
        bad.southWest = sw;
        bad.northEast = ne;
        // The refusal is the call's own return value, so there is no wait for the delegate here.
        EXPECT_FALSE(api->trafficRectSearch(bad));
    }
}

// The map's traffic layer fed by the service: states per stretch matched to
// the city's map, asked again only once a minute has passed.
TEST_F(MapServiceTest, TheMapTrafficSourceKeepsTheServiceStatesPerStretch) {
    const auto city = platform::map::CityMap::shared();
    const auto road = std::find_if(city->roads.begin(), city->roads.end(),
                                   [](const platform::map::CityRoad& r) { return r.name == "文三路"; });
    ASSERT_NE(road, city->roads.end());
    TrafficRectRequest request;
    request.southWest = {30.25, 120.07};
    request.northEast = {30.30, 120.18};
    // Asks the service directly for the state that the source should later show. No reply or no
    // such road gives -1.
    auto expected = [&](bool forward) {
        const auto reply = ask<TrafficResponse>([&](platform::mapsearch::SearchAPI& a) { a.trafficRectSearch(request); });
        const auto states = reply ? statesOf(*reply, "文三路", forward) : std::vector<int>{};
        return states.empty() ? -1 : states.front();
    };
    pinTraffic(3, 0);
    const int quietForward = expected(true), quietBack = expected(false);
    pinTraffic(8, 15);
    const int busyForward = expected(true);
    // The hours must differ, or the checks below could not tell a kept state from a fresh one. It
    // also stops the test if the road was missing both times, as both values would be -1.
    ASSERT_NE(quietForward, busyForward);

    // Set back to the quiet hour before the source exists, so that its first fetch brings the 3:00
    // states.
    pinTraffic(3, 0);
    auto source = platform::mapsearch::ServiceTrafficSource::create(city);
    source->regionInSight(request.southWest, request.northEast);
    // The states arrive after the call returns, so the test waits until some stretches are known.
    ASSERT_TRUE(runUntil([&] { return source->knownStretches() > 0; }, 10.0));
    // A road of n nodes has n - 1 stretches, numbered from 0, so the last is n - 2: five nodes
    // give stretches 0 to 3. The subtraction is unsigned and needs at least two nodes.
    const auto last = road->nodes.size() - 2;
    // The first and last stretch must show the same state, as the service's one answer for the
    // road applies from end to end.
    for (const std::size_t stretch : {std::size_t{0}, last}) {
        EXPECT_EQ(static_cast<int>(source->stateOf(road->id, stretch, true)), quietForward);
        EXPECT_EQ(static_cast<int>(source->stateOf(road->id, stretch, false)), quietBack);
    }
    // An index past the last stretch gives `None`.
    EXPECT_EQ(source->stateOf(road->id, road->nodes.size(), true), platform::map::TrafficState::None);

    // Within the minute the region is not asked again.
    pinTraffic(8, 15);
    source->regionInSight(request.southWest, request.northEast);
    // The condition is never true, so this simply runs the loop for 0.2 seconds, giving a reply
    // time to arrive if a request had been sent after all.
    runUntil([] { return false; }, 0.2);
    // The sandbox is already at 8:15, so the 3:00 state shows that the stored answer is still in
    // use.
    EXPECT_EQ(static_cast<int>(source->stateOf(road->id, 0, true)), quietForward);
    // One second beyond the refresh time avoids testing on the boundary itself. The region is then
    // reported again, which this time leads to a new request.
    advance(platform::mapsearch::ServiceTrafficSource::kRefreshSeconds + 1);
    source->regionInSight(request.southWest, request.northEast);
    // Polled because the old state stays in place until the new reply has arrived.
    EXPECT_TRUE(runUntil([&] { return static_cast<int>(source->stateOf(road->id, 0, true)) == busyForward; }, 10.0));
}

}  // namespace
