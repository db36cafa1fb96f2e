/*
 * Runs the map search wrapper against a scripted map service and records what its delegate hears.
 * A typed request goes through the wrapper to the fixture's search object and out as a query,
 * which lastQuery reads back; the answer returns through the wrapper as typed objects and reaches
 * TypedSearchRecorder on the main loop. Reverse geocoding answers are handed straight to
 * onReverseGeocodeDone instead. A scripted answer has to be set before its request is sent, and
 * the test has to run the main loop until the call it expects is recorded.
 */
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "framework/core/maps/zk_map_search_object.h"
#include "platform/runtime/run_loop.h"
#include "tests/framework/core/maps/maps_fixture.h"

using namespace platform::mapsearch;

namespace {

// What a map screen hears from the typed searches, in order.
class TypedSearchRecorder : public ZKMapSearchObjectDelegate {
public:
    std::vector<std::string> calls;
    std::vector<ZKMapRoadObject> roads;
    std::vector<ZKMapPOIObject> pois;
    std::vector<ZKMapAddressObject> addresses;
    // Once false it stays false, so one call from another thread is remembered however many
    // correct ones follow.
    bool onMainLoop = true;

    void ZKMapSearchObject_regeoZKMapRoad(const std::vector<ZKMapRoadObject>& list) override {
        note("roads");
        roads = list;
    }
    void ZKMapSearchObject_regeoZKMapPOI(const std::vector<ZKMapPOIObject>& list) override {
        note("pois");
        pois = list;
    }
    void ZKMapSearchObject_regeoAddress(const ZKMapAddressObject& address) override {
        note("address");
        addresses.push_back(address);
    }
    // Shares pois with the reverse geocoding callback, so the list holds whichever came last and
    // calls tells which that was. The size goes into the note to make an empty answer visible.
    void ZKMapSearchObject_poiAround(const std::vector<ZKMapPOIObject>& list) override {
        note("around " + std::to_string(list.size()));
        pois = list;
    }

private:
    void note(std::string call) {
        onMainLoop = onMainLoop && platform::RunLoop::main().isLoopThread();
        calls.push_back(std::move(call));
    }
};

class FrameworkMapSearchTest : public FrameworkMapsTest {
protected:
    // The base fixture is set up first, and only then is its search object given to the wrapper.
    // Without that object the wrapper refuses each search.
    void SetUp() override {
        FrameworkMapsTest::SetUp();
        wrapper->setZkMapSearch(search);
        wrapper->setDelegate(screen);
    }
    // The decoded query fields of the map service's latest request.
    std::map<std::string, std::string> lastQuery() const {
        const auto requests = mapServer.requests();
        if (requests.empty()) return {};
        return queryFields(requests.back().query);
    }

    std::shared_ptr<ZKMapSearchObject> wrapper = std::make_shared<ZKMapSearchObject>();
    std::shared_ptr<TypedSearchRecorder> screen = std::make_shared<TypedSearchRecorder>();
};

TEST_F(FrameworkMapSearchTest, EachModelSendsItsCategoriesAndModelOneItsOwn) {
    // Model 0 and the unknown model 7 get the same general list, so a number outside the known
    // ones still searches for something.
    EXPECT_EQ(ZKMapSearchObject::getSearchModelName(0), "餐饮服务|商务住宅|生活服务");
    EXPECT_EQ(ZKMapSearchObject::getSearchModelName(3), "150903|150904|150905|150906");
    EXPECT_EQ(ZKMapSearchObject::getSearchModelName(7), "餐饮服务|商务住宅|生活服务");
    EXPECT_TRUE(ZKMapSearchObject::getSearchModelName(2).starts_with("190300|190301"));
    EXPECT_TRUE(ZKMapSearchObject::getSearchModelName(4).ends_with("|100000"));
    EXPECT_TRUE(ZKMapSearchObject::getSearchModelName(5).ends_with("公司企业|道路附属设施"));
    EXPECT_TRUE(ZKMapSearchObject::getSearchModelName(6).ends_with("地名地址信息|公共设施"));

    answer("/v1/place/around", R"({"status":"1","count":"0","pois":[]})");
    struct Case {
        std::uint64_t model;
        std::optional<std::string> types;  // set on the request
        std::string sent;
    };
    // Types set on the request count for model 1 alone, and without them it falls back to the
    // general list. Model 3 sends its own four codes although the request asks for 150904|x.
    for (const Case& c : {Case{1, std::nullopt, "餐饮服务|商务住宅|生活服务"}, Case{1, "150904", "150904"},
                          Case{3, "150904|x", "150903|150904|150905|150906"},
                          Case{7, std::nullopt, "餐饮服务|商务住宅|生活服务"}}) {
        auto request = std::make_shared<ZKMapPoiAroundObject>();
        request->centerLat = 30.2741f;
        request->centerLon = 120.1551f;
        request->model = c.model;
        if (c.types) request->types = *c.types;
        // Clears the previous round's request; otherwise the wait below would be satisfied at once
        // and lastQuery could read the old types.
        mapServer.clearRequests();
        ASSERT_TRUE(wrapper->searchPOIAround(request));
        ASSERT_TRUE(mapServer.waitForRequests(1, 10));
        EXPECT_EQ(lastQuery()["types"], c.sent) << "model " << c.model;
    }
}

TEST_F(FrameworkMapSearchTest, RequestsCarryTheirDefaultsAndAnswersComeOnTheMainLoop) {
    // The answer gives numbers as texts and the location as longitude, latitude; the checks below
    // expect a distance of 80 and a lon of 120.1545.
    answer("/v1/place/around",
           R"({"status":"1","count":"1","pois":[{"id":"P021","name":"阳光花园地下停车场","type":"交通设施服务",)"
           R"("location":"120.1545,30.2746","address":"文三路 88 号","tel":"0571-1","distance":"80","postcode":"310000",)"
           R"("pname":"澜江省","pcode":"380000","cityname":"维萨市","citycode":"0571","adname":"澄岚区","adcode":"380702"}]})");
    auto around = std::make_shared<ZKMapPoiAroundObject>();
    around->centerLat = 30.2741f;
    around->centerLon = 120.1551f;
    // Sent from a worker, as the bicycle map does.
    bool sent = false;
    // The join makes the worker's write to sent visible here, and it proves that the search call
    // returns without needing the main loop, which is not running meanwhile.
    std::thread worker([&] { sent = wrapper->searchPOIAround(around); });
    worker.join();
    ASSERT_TRUE(sent);
    // The answer is delivered by the main loop, so waiting has to keep that loop running; a plain
    // sleep would never see the call.
    ASSERT_TRUE(waitFor([&] { return !screen->calls.empty(); }));
    EXPECT_TRUE(screen->onMainLoop);
    auto query = lastQuery();
    // Neither the radius nor the types were set on the request, so these values are the defaults
    // of the request object and of its model.
    EXPECT_EQ(query["radius"], "1000");
    EXPECT_EQ(query["keywords"], "");
    EXPECT_EQ(query["types"], "餐饮服务|商务住宅|生活服务");
    EXPECT_EQ(query["extensions"], "all");
    EXPECT_EQ(query["sortrule"], "0");
    // The wrapper has made itself the search object's delegate, which is how answers find their
    // way back. The cast picks the SearchDelegate part of the wrapper, so that the same address is
    // compared.
    EXPECT_EQ(search->delegate().get(), static_cast<SearchDelegate*>(wrapper.get()));
    ASSERT_EQ(screen->pois.size(), 1u);
    const auto& poi = screen->pois.front();
    EXPECT_EQ(poi.name, "阳光花园地下停车场");
    EXPECT_EQ(poi.tel, "0571-1");
    EXPECT_EQ(poi.distance, 80);
    EXPECT_EQ(poi.postcode, "310000");
    EXPECT_EQ(poi.pcode, "380000");
    EXPECT_EQ(poi.cityName, "维萨市");
    EXPECT_EQ(poi.areaName, "澄岚区");
    EXPECT_EQ(poi.areaCode, "380702");
    // The wrapper's objects hold single precision, so the value is compared as a float and not
    // with the double in the answer.
    EXPECT_FLOAT_EQ(poi.lon, 120.1545f);

    answer("/v1/place/text", R"({"status":"1","count":"0","pois":[]})");
    auto keyword = std::make_shared<ZKMapPOIKeywordObject>();
    keyword->keyword = "翠苑";
    keyword->cityName = "维萨市";
    ASSERT_TRUE(wrapper->searchPOIKeyword(keyword));
    // The call from the first search is still recorded, so the second answer brings the count to
    // two. Keyword results arrive through the same callback as those around a place.
    ASSERT_TRUE(waitFor([&] { return screen->calls.size() == 2; }));
    EXPECT_EQ(screen->calls.back(), "around 0") << "an empty list still answers";
    query = lastQuery();
    EXPECT_EQ(query["city"], "维萨市");
    EXPECT_EQ(query["sortrule"], "0");
    EXPECT_EQ(ZKMapReGeocodeObject().radius, 1000);
    EXPECT_EQ(ZKMapPoiAroundObject().radius, 1000);
}

TEST_F(FrameworkMapSearchTest, NoRequestNoSearchObjectOrNoPlaceSendsNothing) {
    EXPECT_FALSE(wrapper->searchReGeocode(nullptr));
    EXPECT_FALSE(wrapper->searchPOIAround(nullptr));
    EXPECT_FALSE(wrapper->searchPOIKeyword(nullptr));
    // Not a number, infinite, a latitude beyond 90 and a longitude beyond -180: each is turned
    // down before anything is sent, and the false result is the only sign the caller gets.
    for (auto [lat, lon] : {std::pair{NAN, 120.0f}, std::pair{30.0f, INFINITY}, std::pair{91.0f, 120.0f},
                            std::pair{30.0f, -181.0f}}) {
        auto request = std::make_shared<ZKMapReGeocodeObject>();
        request->centerLat = lat;
        request->centerLon = lon;
        EXPECT_FALSE(wrapper->searchReGeocode(request)) << lat << "," << lon;
        auto around = std::make_shared<ZKMapPoiAroundObject>();
        around->centerLat = lat;
        around->centerLon = lon;
        EXPECT_FALSE(wrapper->searchPOIAround(around)) << lat << "," << lon;
    }
    // This wrapper was never given a search object, so the request cannot go anywhere and the call
    // returns false.
    auto detached = std::make_shared<ZKMapSearchObject>();
    EXPECT_FALSE(detached->searchReGeocode(std::make_shared<ZKMapReGeocodeObject>()));
    // Lets anything wrongly queued come through first, so that the two checks for silence mean
    // something.
    runUntilIdle();
    EXPECT_EQ(mapServer.requestCount(), 0u);
    EXPECT_TRUE(screen->calls.empty());
}

TEST_F(FrameworkMapSearchTest, AReverseGeocodingAnswersRoadsThenPlacesThenTheAddress) {
    ReverseGeocodeResponse full;
    // The road's id comes out as code, and its latitude has more digits than a float can hold,
    // which the precision check below uses.
    full.roads = {{"R7", "文三路", 12, {30.12345678, 120.1}}};
    Poi poi;
    poi.name = "阳光花园";
    poi.location = {30.2741, 120.1551};
    full.pois = {poi};
    auto& a = full.addressComponent;
    a.province = "澜江省";
    a.city = "维萨市";
    a.citycode = "0571";
    a.district = "澄岚区";
    a.adcode = "380702";
    a.neighborhood = "阳光花园";
    a.township = "文三街道";
    a.building = "3号楼";
    ReverseGeocodeRequest request;
    // Calling the handler directly needs no server and no loop, so the three callbacks have
    // already run when it returns.
    wrapper->onReverseGeocodeDone(request, full);
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"roads", "pois", "address"}));
    ASSERT_EQ(screen->roads.size(), 1u);
    EXPECT_EQ(screen->roads.front().code, "R7");
    EXPECT_EQ(screen->roads.front().distance, 12);
    // Single precision: about seven significant digits.
    EXPECT_EQ(screen->roads.front().centerLat, static_cast<float>(30.12345678));
    EXPECT_NE(static_cast<double>(screen->roads.front().centerLat), 30.12345678);
    const auto& address = screen->addresses.front();
    EXPECT_EQ(address.cityName, "维萨市");
    EXPECT_EQ(address.cityCode, "0571");
    EXPECT_EQ(address.areaName, "澄岚区");
    EXPECT_EQ(address.areaCode, "380702");
    EXPECT_EQ(address.neighborhood, "阳光花园");
    EXPECT_EQ(address.township, "文三街道");
    EXPECT_EQ(address.buildName, "3号楼");
    // A part the service did not give arrives as an empty text, not as a placeholder.
    EXPECT_EQ(address.streetNumber, "");

    screen->calls.clear();
    ReverseGeocodeResponse addressOnly;
    addressOnly.addressComponent.city = "维萨市";
    // Roads and places are reported only when there are some, and the wholly empty response that
    // follows causes no call at all, so a screen cannot count on hearing something for each
    // answer.
    wrapper->onReverseGeocodeDone(request, addressOnly);
    wrapper->onReverseGeocodeDone(request, ReverseGeocodeResponse{});
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"address"}));

    // A delegate that went away hears nothing, and nothing breaks.
    screen.reset();
    wrapper->onReverseGeocodeDone(request, full);
}

TEST_F(FrameworkMapSearchTest, TheSharedWrapperIsOneAndGivesTheKeyOnce) {
    // Fetched on this thread first, so the worker must find the existing wrapper and not make a
    // second one.
    const auto& shared = ZKMapSearchObject::sharedSearch();
    std::shared_ptr<ZKMapSearchObject> fromWorker;
    std::thread worker([&] { fromWorker = ZKMapSearchObject::sharedSearch(); });
    worker.join();
    EXPECT_EQ(fromWorker, shared);
    ASSERT_TRUE(shared->zkMapSearch());
    const auto object = shared->zkMapSearch();
    // Resetting clears the key, so an initialisation that gave it again would show in apiKey. The
    // wrapper already has its search object and must leave both alone.
    platform::mapsearch::SearchServices::reset();
    shared->initZKMapSearch();
    EXPECT_EQ(shared->zkMapSearch(), object);
    EXPECT_EQ(platform::mapsearch::SearchServices::apiKey(), "") << "the key was given again";
    EXPECT_EQ(ZKMapSearchObject::zkSearchVersion(), "1.0.1");
}

}  // namespace
