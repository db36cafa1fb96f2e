/*
 * Checks the older map search wrapper: which status a search returns, which request it sends, and
 * what its delegate hears for an answer, a failure or a stale reply. Most tests start a search,
 * cancel the real transfer and then call the wrapper's answer methods by hand with the stored
 * request, which makes the order of answers exact. The wrapper tracks place searches and reverse
 * geocodings with separate pending types, where 0 means none is pending. It tells current answers
 * from stale ones by the request handed back, so tests copy a request before a newer search
 * replaces it. The last test uses the fake server from end to end.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "framework/core/maps/zk_old_map_search_object.h"
#include "tests/framework/core/maps/maps_fixture.h"

using namespace platform::mapsearch;

namespace {

// NaN is unequal to zero and fails every ordered comparison, so a check for 0 alone would let it
// through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Valid for all four searches; the status cases spoil one field at a time. A new object is made
// per call, so a change never leaks into another case.
std::shared_ptr<ZKOldMapSearchAttr> parkingRequest() {
    auto request = std::make_shared<ZKOldMapSearchAttr>();
    request->cityName = "维萨市";
    request->keyWord = "停车";
    request->lat = 30.2741f;
    request->lon = 120.1551f;
    request->radius = 1000;
    return request;
}

// Passing NAN as a coordinate makes a place without a usable location, which the wrapper is
// expected to leave out of its lists.
Poi place(const std::string& name, double lat, double lon, long long distance = 0) {
    Poi poi;
    poi.name = name;
    poi.address = name + "路 1 号";
    poi.location = {lat, lon};
    poi.distance = distance;
    poi.province = "澜江省";
    poi.pcode = "380000";
    poi.city = "维萨市";
    poi.citycode = "0571";
    poi.district = "澄岚区";
    poi.adcode = "380702";
    return poi;
}

// The count has to be read before the move, which leaves pois without its elements.
PoiSearchResponse places(std::vector<Poi> pois) {
    PoiSearchResponse response;
    response.count = static_cast<long long>(pois.size());
    response.pois = std::move(pois);
    return response;
}

// The wrapper starts attached to the shared search object with the recorder as its delegate. The
// fixture owns the recorder, since the wrapper does not keep its delegate alive.
class FrameworkOldMapSearchTest : public FrameworkMapsTest {
protected:
    void SetUp() override {
        FrameworkMapsTest::SetUp();
        wrapper->setDelegate(screen);
        wrapper->initZKSearch(search);
    }
    // Answers sent from here on are the test's to give: what the service
    // would answer is dropped.
    void scriptAnswers() { search->cancelAllRequests(); }

    std::shared_ptr<ZKOldMapSearchObject> wrapper = ZKOldMapSearchObject::create();
    std::shared_ptr<OldSearchRecorder> screen = std::make_shared<OldSearchRecorder>();
};

TEST_F(FrameworkOldMapSearchTest, StatusOfEachSearchForItsRequest) {
    using Change = std::function<void(ZKOldMapSearchAttr&)>;
    using Search = std::uint64_t (ZKOldMapSearchObject::*)(const std::shared_ptr<const ZKOldMapSearchAttr>&);
    struct Case {
        const char* what;
        // A pointer to member lets one table drive all four searches, which share the same
        // signature.
        Search search;
        Change change;  // none: no request at all
        std::uint64_t status;
    };
    const Change keep = [](ZKOldMapSearchAttr&) {};
    const Search park = &ZKOldMapSearchObject::searchParkInfo;
    const Search keyword = &ZKOldMapSearchObject::searchBuildInfoByKeyword;
    const Search coord = &ZKOldMapSearchObject::searchBuildInfoByCoord;
    const Search city = &ZKOldMapSearchObject::searchGPSCityNameByCoord;
    const Case cases[] = {
        {"parking", park, keep, 0},
        {"parking without request", park, nullptr, 1},
        {"parking at latitude 0", park, [](auto& r) { r.lat = 0; }, 1},
        {"parking at longitude 0", park, [](auto& r) { r.lon = 0; }, 1},
        {"parking at a latitude NaN", park, [](auto& r) { r.lat = kNaN; }, 1},
        {"parking at latitude 91", park, [](auto& r) { r.lat = 91; }, 1},
        {"parking at longitude 181", park, [](auto& r) { r.lon = 181; }, 1},
        {"parking in the empty city", park, [](auto& r) { r.cityName = ""; }, 1},
        {"parking for the empty keyword", park, [](auto& r) { r.keyWord = ""; }, 1},
        {"parking without a city name", park, [](auto& r) { r.cityName.reset(); }, 0},
        {"keyword", keyword, keep, 0},
        {"keyword at latitude 0", keyword, [](auto& r) { r.lat = 0; }, 0},
        {"keyword without request", keyword, nullptr, 1},
        {"keyword in the empty city", keyword, [](auto& r) { r.cityName = ""; }, 1},
        {"keyword for the empty keyword", keyword, [](auto& r) { r.keyWord = ""; }, 1},
        {"buildings around", coord, keep, 0},
        {"buildings around latitude 0", coord, [](auto& r) { r.lat = 0; }, 1},
        {"buildings around a longitude NaN", coord, [](auto& r) { r.lon = kNaN; }, 1},
        {"city", city, keep, 0},
        {"city without request", city, nullptr, 1},
        {"city at longitude 0", city, [](auto& r) { r.lon = 0; }, 1},
    };
    for (const auto& c : cases) {
        // Every case runs with and without a search object, to show which of the two checks comes
        // first.
        for (bool attached : {true, false}) {
            // A new wrapper per run, so a reverse geocoding left pending by one case cannot turn
            // the next status into 3.
            auto subject = ZKOldMapSearchObject::create();
            if (attached) subject->initZKSearch(search);
            std::shared_ptr<ZKOldMapSearchAttr> request;
            if (c.change) {
                request = parkingRequest();
                c.change(*request);
            }
            // A bad request outranks a missing search object. "parking" expects 0 attached and 2
            // detached, while "parking at latitude 0" expects 1 both times.
            const std::uint64_t expected = c.status == 0 && !attached ? 2 : c.status;
            EXPECT_EQ((subject.get()->*c.search)(request), expected) << c.what << (attached ? "" : ", detached");
        }
    }
    // A second reverse geocoding of buildings waits for the first.
    EXPECT_EQ(wrapper->searchBuildInfoByCoord(parkingRequest()), 0u);
    // Status 3 means busy: the first reverse geocoding has not been answered yet. Place searches
    // have no such check and simply replace one another.
    EXPECT_EQ(wrapper->searchBuildInfoByCoord(parkingRequest()), 3u);
    EXPECT_EQ(ZKOldMapSearchAttr().radius, 500);
}

TEST_F(FrameworkOldMapSearchTest, ParkingPlacesWithALocationAreNumberedInReplyOrder) {
    ASSERT_EQ(wrapper->searchParkInfo(parkingRequest()), 0u);
    scriptAnswers();
    // Still valid after the answer below: the wrapper keeps the request it sent, which lets the
    // test deliver the same answer twice.
    const auto& sent = wrapper->poiAroudSearch();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->keywords, "停车");
    EXPECT_EQ(sent->radius, 1000);
    EXPECT_EQ(sent->sortrule, 1);
    EXPECT_TRUE(sent->requireExtension);
    // The request holds floats, whose spacing near 30 is about 2e-6, so the widened value misses
    // 30.2741 by a little and needs the tolerance.
    EXPECT_NEAR(sent->location.latitude, 30.2741, 1e-5);
    EXPECT_EQ(wrapper->placeSearchType(), 1u);

    // 乙 has no location and is dropped, so five places give four parks.
    wrapper->onPoiSearchDone(*sent, places({place("甲", 30.27, 120.15, 120), place("乙", NAN, NAN),
                                            place("丙", 30.28, 120.16), place("丁", 30.29, 120.17),
                                            place("戊", 30.26, 120.14)}));
    ASSERT_EQ(screen->parks.size(), 1u);
    const auto& parks = screen->parks.front();
    ASSERT_EQ(parks.size(), 4u);
    const char* names[] = {"甲", "丙", "丁", "戊"};
    for (std::size_t i = 0; i < parks.size(); ++i) {
        EXPECT_EQ(parks[i].parkname, names[i]);
        // The distance field carries the place's number and not metres: 甲 arrives with 120 and
        // reads 1, and 丙 reads 2 because numbers are given after the dropped place is gone.
        EXPECT_EQ(parks[i].distance, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(parks[i].state, "未知");
        EXPECT_EQ(parks[i].empty, "0");
        EXPECT_EQ(parks[i].price, "未知");
    }
    EXPECT_EQ(parks[0].address, "甲路 1 号");
    EXPECT_EQ(parks[0].provincode, "380000");
    EXPECT_EQ(parks[0].citycode, "0571");
    EXPECT_EQ(parks[0].areaname, "澄岚区");
    EXPECT_EQ(parks[0].areacode, "380702");
    EXPECT_FLOAT_EQ(parks[0].lat, 30.27f);
    EXPECT_EQ(wrapper->placeSearchType(), 0u);
    // The answer counted once.
    wrapper->onPoiSearchDone(*sent, places({place("甲", 30.27, 120.15)}));
    EXPECT_EQ(screen->parks.size(), 1u);
}

TEST_F(FrameworkOldMapSearchTest, BuildingsByKeywordAndAroundAPointCarryTheirRegion) {
    auto request = parkingRequest();
    request->keyWord = "翠苑";
    ASSERT_EQ(wrapper->searchBuildInfoByKeyword(request), 0u);
    // Both searches can be pending together, because a keyword search and a reverse geocoding use
    // different pending types.
    ASSERT_EQ(wrapper->searchBuildInfoByCoord(request), 0u);
    scriptAnswers();
    EXPECT_EQ(wrapper->poiKeywordSearch()->city, "维萨市");
    EXPECT_EQ(wrapper->poiKeywordSearch()->sortrule, 1);
    EXPECT_EQ(wrapper->gpsReGeo()->radius, 1000);
    EXPECT_TRUE(wrapper->gpsReGeo()->requireExtension);

    // The distance of 40 is there to be ignored: the building is expected to read 0 below.
    wrapper->onPoiSearchDone(*wrapper->poiKeywordSearch(), places({place("翠苑一区", 30.289, 120.132, 40)}));
    ReverseGeocodeResponse around;
    // One bad coordinate is enough to drop a place: 无处 has a proper longitude but its latitude is
    // NaN.
    around.pois = {place("阳光花园", 30.2741, 120.1551, 35), place("无处", NAN, 120.1)};
    wrapper->onReverseGeocodeDone(*wrapper->gpsReGeo(), around);

    EXPECT_EQ(screen->calls, (std::vector<std::string>{"keyword", "coord"}));
    ASSERT_EQ(screen->byKeyword.front().size(), 1u);
    const auto& building = screen->byKeyword.front().front();
    EXPECT_EQ(building.buildname, "翠苑一区");
    EXPECT_EQ(building.address, "翠苑一区路 1 号");
    EXPECT_EQ(building.distance, 0);  // a keyword search has none
    EXPECT_EQ(building.township, "");
    ASSERT_EQ(screen->byCoord.front().size(), 1u);
    EXPECT_EQ(screen->byCoord.front().front().buildname, "阳光花园");
    // Around a point the service's own distance is kept, unlike parking, where it is replaced by a
    // running number.
    EXPECT_EQ(screen->byCoord.front().front().distance, 35);
    EXPECT_EQ(wrapper->regeoSearchType(), 0u);
}

TEST_F(FrameworkOldMapSearchTest, TheCityOfAPointAbandonsAPendingReverseGeocoding) {
    ASSERT_EQ(wrapper->searchBuildInfoByCoord(parkingRequest()), 0u);
    scriptAnswers();
    // A copy, because the city search below replaces the wrapper's stored request and the late
    // answer must still carry the first one's marks.
    const ReverseGeocodeRequest first = *wrapper->gpsReGeo();
    EXPECT_EQ(wrapper->regeoSearchType(), 2u);
    EXPECT_EQ(wrapper->searchBuildInfoByCoord(parkingRequest()), 3u);
    // The city search is not held up by a pending reverse geocoding as the buildings search is. It
    // takes over, and the type goes from 2 to 1.
    ASSERT_EQ(wrapper->searchGPSCityNameByCoord(parkingRequest()), 0u);
    scriptAnswers();
    EXPECT_EQ(wrapper->regeoSearchType(), 1u);

    ReverseGeocodeResponse answer;
    auto& a = answer.addressComponent;
    a.province = "澜江省";
    a.city = "维萨市";
    a.citycode = "0571";
    a.district = "澄岚区";
    a.adcode = "380702";
    a.township = "文三街道";
    a.streetNumber = {"文三路", "88号", platform::Coordinate{30.2741, 120.1551}, 12};
    // The answer also holds a place, so if it were handled as a buildings search the recorder
    // would show "coord" and not "city".
    answer.pois = {place("阳光花园", 30.2741, 120.1551)};
    // The abandoned search's late answer no longer counts.
    wrapper->onReverseGeocodeDone(first, answer);
    // Nothing is reported for the abandoned request, neither buildings nor a city.
    EXPECT_TRUE(screen->calls.empty());
    wrapper->onReverseGeocodeDone(*wrapper->gpsReGeo(), answer);
    ASSERT_EQ(screen->cities.size(), 1u);
    const auto& city = screen->cities.front();
    EXPECT_EQ(city.cityname, "维萨市");
    EXPECT_EQ(city.citycode, "0571");
    EXPECT_EQ(city.areaname, "澄岚区");
    EXPECT_EQ(city.township, "文三街道");
    EXPECT_EQ(city.street, "文三路");
    EXPECT_EQ(city.housenumber, "88号");
    // The 12 comes from the street number; the place in the same answer has distance 0.
    EXPECT_EQ(city.distance, 12);
    EXPECT_FLOAT_EQ(city.lon, 120.1551f);
    // Accepted with 0 and not 3, which shows that the city's answer ended the pending type.
    EXPECT_EQ(wrapper->searchBuildInfoByCoord(parkingRequest()), 0u);
}

TEST_F(FrameworkOldMapSearchTest, EveryFailureEndsItsPendingTypeAndSaysWhatFailed) {
    ASSERT_EQ(wrapper->searchBuildInfoByCoord(parkingRequest()), 0u);
    scriptAnswers();
    // Called directly with the stored request, since the transfer that could have failed was
    // cancelled.
    wrapper->onSearchFailed(*wrapper->gpsReGeo(), {SearchErrorCode::Network, "down"});
    EXPECT_EQ(wrapper->regeoSearchType(), 0u);
    EXPECT_EQ(wrapper->searchBuildInfoByCoord(parkingRequest()), 0u) << "no longer busy for ever";
    scriptAnswers();
    wrapper->onSearchFailed(*wrapper->gpsReGeo(), {SearchErrorCode::BadReply, ""});

    // An empty answer keeps the pending type; the next failure is its own kind's.
    ASSERT_EQ(wrapper->searchBuildInfoByKeyword(parkingRequest()), 0u);
    scriptAnswers();
    wrapper->onPoiSearchDone(*wrapper->poiKeywordSearch(), places({}));
    // The type stays at 2 after the empty answer, yet the next keyword search is accepted, because
    // a pending place search never blocks a new one.
    EXPECT_EQ(wrapper->placeSearchType(), 2u);
    ASSERT_EQ(wrapper->searchBuildInfoByKeyword(parkingRequest()), 0u);
    scriptAnswers();
    wrapper->onSearchFailed(*wrapper->poiKeywordSearch(), {SearchErrorCode::Refused, "no"});
    EXPECT_EQ(wrapper->placeSearchType(), 0u);
    ASSERT_EQ(wrapper->searchParkInfo(parkingRequest()), 0u);
    scriptAnswers();
    wrapper->onSearchFailed(*wrapper->poiAroudSearch(), {SearchErrorCode::Network, ""});
    EXPECT_EQ(wrapper->placeSearchType(), 0u);

    // In order: two reverse geocodings, the empty answer, the keyword search and the parking
    // search. The error's own text ("down", "no") does not reach the screen.
    EXPECT_EQ(screen->failures,
              (std::vector<std::string>{"搜索失败", "搜索失败", "搜索结果为空", "建筑信息搜索失败", "停车位搜索失败"}));
}

TEST_F(FrameworkOldMapSearchTest, AnAnswerCountsOnlyAsTheLatestRequestOfItsKind) {
    ASSERT_EQ(wrapper->searchParkInfo(parkingRequest()), 0u);
    scriptAnswers();
    // Copied before the keyword search, so that the parking answer can be delivered late with its
    // original marks.
    const AroundSearchRequest firstParking = *wrapper->poiAroudSearch();
    ASSERT_EQ(wrapper->searchBuildInfoByKeyword(parkingRequest()), 0u);
    scriptAnswers();
    EXPECT_EQ(wrapper->placeSearchType(), 2u);

    // The parking search's late answer is still parking, never buildings.
    wrapper->onPoiSearchDone(firstParking, places({place("停车场", 30.27, 120.15)}));
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"park"}));
    // The late parking answer is reported but must not end the keyword search, whose type is still
    // pending.
    EXPECT_EQ(wrapper->placeSearchType(), 2u);
    wrapper->onPoiSearchDone(*wrapper->poiKeywordSearch(), places({place("大楼", 30.27, 120.15)}));
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"park", "keyword"}));

    // A newer parking search makes the older one's answer stale.
    ASSERT_EQ(wrapper->searchParkInfo(parkingRequest()), 0u);
    scriptAnswers();
    // Without this copy the next search would replace the stored request and the test could no
    // longer play the older one.
    const AroundSearchRequest older = *wrapper->poiAroudSearch();
    ASSERT_EQ(wrapper->searchParkInfo(parkingRequest()), 0u);
    scriptAnswers();
    wrapper->onPoiSearchDone(older, places({place("旧", 30.27, 120.15)}));
    wrapper->onSearchFailed(older, {SearchErrorCode::Network, ""});
    // Both the stale answer and the stale failure are dropped without a callback, so the count is
    // still the "park" and "keyword" from above.
    EXPECT_EQ(screen->calls.size(), 2u);
    wrapper->onPoiSearchDone(*wrapper->poiAroudSearch(), places({place("新", 30.27, 120.15)}));
    ASSERT_EQ(screen->parks.size(), 2u);
    EXPECT_EQ(screen->parks.back().front().parkname, "新");

    // Another user's answers (its own marks) are not this wrapper's.
    AroundSearchRequest foreign;
    // A request this wrapper never sent. It is of the same type as a parking search, so the type
    // alone cannot decide whose answer it is.
    wrapper->onPoiSearchDone(foreign, places({place("别人的", 30.27, 120.15)}));
    EXPECT_EQ(screen->parks.size(), 2u);
}

// A screen that keeps its wrapper, which names the screen as its delegate.
struct ParkingScreen : OldSearchRecorder {
    std::shared_ptr<ZKOldMapSearchObject> search = ZKOldMapSearchObject::create();
};

TEST_F(FrameworkOldMapSearchTest, AScreenAndItsWrapperGoTogetherAndLeaveOtherUsersAlone) {
    // Watches the wrapper without owning it; a strong pointer here would keep it alive and spoil
    // the check.
    std::weak_ptr<ZKOldMapSearchObject> gone;
    {
        auto parkingScreen = std::make_shared<ParkingScreen>();
        // The screen owns the wrapper, so the wrapper's link back must not own the screen, or
        // neither would ever be freed.
        parkingScreen->search->setDelegate(parkingScreen);
        parkingScreen->search->initZKSearch(search);
        gone = parkingScreen->search;
        // The cast gives the address of the wrapper's delegate base, which is the type that the
        // search object's delegate pointer has.
        EXPECT_EQ(search->delegate().get(), static_cast<SearchDelegate*>(parkingScreen->search.get()));
    }
    EXPECT_TRUE(gone.expired()) << "the screen and its wrapper kept each other";
    EXPECT_FALSE(search->delegate());

    // Clearing after another user took the object leaves that one's role.
    auto other = ZKOldMapSearchObject::create();
    other->initZKSearch(search);
    // By now the search object answers to other, so wrapper may drop its own link but must leave
    // the delegate as it is.
    wrapper->clearZKSearch();
    EXPECT_FALSE(wrapper->zkSearch());
    EXPECT_EQ(search->delegate().get(), static_cast<SearchDelegate*>(other.get()));
    EXPECT_EQ(wrapper->searchParkInfo(parkingRequest()), 2u);
    other->clearZKSearch();
    EXPECT_FALSE(search->delegate());
    // Attaching to nothing is allowed and leaves the wrapper detached.
    wrapper->initZKSearch(nullptr);
    EXPECT_FALSE(wrapper->zkSearch());
}

TEST_F(FrameworkOldMapSearchTest, WhatTheMapServiceAnswersReachesTheScreenAsPointsOrAFailure) {
    // The three places differ in their address: a string, an empty array, and none at all.
    const std::string threeParks =
        R"({"status":"1","count":"3","pois":[)"
        R"({"id":"P021","name":"阳光花园地下停车场","location":"120.1545,30.2746","address":"文三路 88 号","distance":"80"},)"
        R"({"id":"P022","name":"文三路公共停车场","location":"120.157,30.275","address":[],"distance":"200"},)"
        R"({"id":"P023","name":"阳光花园东门停车场","location":"120.1572,30.2738","distance":"210"}]})";
    struct Case {
        const char* what;
        std::optional<std::string> body;  // none: the connection is dropped
        std::vector<std::string> calls;
    };
    // A place without a position fails the whole reply when it comes over the network, whereas a
    // hand-made NaN place in the tests above is merely left out.
    const Case cases[] = {
        {"three parks", threeParks, {"park"}},
        {"no parks", R"({"status":"1","count":"0","pois":[]})", {"fail: 搜索结果为空"}},
        {"refused", R"({"status":"0","info":"INVALID_USER_KEY"})", {"fail: 停车位搜索失败"}},
        {"not JSON", "<html>busy</html>", {"fail: 停车位搜索失败"}},
        {"places of the wrong type", R"({"status":"1","pois":"none"})", {"fail: 停车位搜索失败"}},
        {"a place without its position", R"({"status":"1","pois":[{"name":"x"}]})", {"fail: 停车位搜索失败"}},
        {"dropped", std::nullopt, {"fail: 停车位搜索失败"}},
    };
    for (const auto& c : cases) {
        mapServer.route("GET", "/map/v1/place/around", c.body ? FakeHttpReply::json(*c.body) : FakeHttpReply::drop());
        // Cleared before the search starts, since the wait below ends at the first tag it finds.
        screen->calls.clear();
        ASSERT_EQ(wrapper->searchParkInfo(parkingRequest()), 0u) << c.what;
        EXPECT_TRUE(waitFor([&] { return !screen->calls.empty(); })) << c.what;
        EXPECT_EQ(screen->calls, c.calls) << c.what;
    }
    ASSERT_FALSE(screen->parks.empty());
    // The first case is the one that fills parks, so its list is still in front after the failures
    // that follow.
    EXPECT_EQ(screen->parks.front().size(), 3u);
    EXPECT_EQ(screen->parks.front()[1].address, "");
    // The third park's number; the service said 210.
    EXPECT_EQ(screen->parks.front()[2].distance, 3);

    // A dead service.
    platform::Settings::shared().setOverride(
        "mapServiceBase", platform::Value("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/map"));
    // The next search has to pick up the new address. It is a reverse geocoding, so its failure
    // text differs from the parking one.
    screen->calls.clear();
    ASSERT_EQ(wrapper->searchBuildInfoByCoord(parkingRequest()), 0u);
    EXPECT_TRUE(waitFor([&] { return !screen->calls.empty(); }));
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"fail: 搜索失败"}));
}

}  // namespace
