// The commute's station query and its reader of "/bicycle" answers.
#include <string>

#include "framework/bicycle/commute/commute_station_reader.h"
#include "framework/bicycle/commute/zk_bike_dowork_server_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::Value;

// The parse result is dereferenced without a check, so the text must be valid JSON. The bad
// replies below are bad in shape, not in syntax.
Value stations(const std::string& json) { return *Value::parseJSON(json); }

TEST(BikeCommuteStationReader, KeepsStationsWithin500MetresInTheServersOrder) {
    // The first two stations lie on either side of the limit. At about 111.32 km to a degree,
    // 0.00449 degrees is 499.8 m and stays, while 0.004495 degrees is 500.4 m and goes. The third
    // mixes numbers with texts and leaves out its name.
    const auto found = zk::readCommuteStations(
        stations(R"([{"id":"a","name":"近","lat":"10.00449","lng":"20.0","availbike":"3","capacity":"10"},)"
                 R"({"id":"b","name":"远","lat":"10.004495","lng":"20.0","availbike":"1","capacity":"5"},)"
                 R"({"id":1024,"address":"文三路","lat":10.0,"lng":20.0,"availbike":5,"capacity":2}])"),
        10.0f, 20.0f, "2026-12-17 08:00:00");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->code, "a");
    EXPECT_EQ(found[0]->name, "近");
    // A missing text member does not become empty but the text "(null)", which the station store
    // later writes as an empty one.
    EXPECT_EQ(found[0]->address, "(null)");
    EXPECT_EQ(found[0]->borrowCount, 3);
    EXPECT_EQ(found[0]->returnCount, 7);
    EXPECT_FLOAT_EQ(found[0]->lat, 10.00449f);
    // The reader does not look at the clock; it puts the time it is given on the stations.
    EXPECT_EQ(found[0]->updateTime, "2026-12-17 08:00:00");
    // A numeric id is turned into text, so ids compare the same way whichever type the server
    // sends.
    EXPECT_EQ(found[1]->code, "1024");
    EXPECT_EQ(found[1]->name, "(null)");
    EXPECT_EQ(found[1]->borrowCount, 5);
    EXPECT_EQ(found[1]->returnCount, 0) << "a capacity below the bicycles present leaves no free place, not -3";
}

TEST(BikeCommuteStationReader, BadShapesGiveNoStationAndNeverCrash) {
    // The first replies are not lists, or are a list without a single object in it; the others are
    // lists of objects that cannot be used as stations.
    const char* replies[] = {
        "null", R"({"id":"a"})", R"("text")", "[1, \"x\", null, []]",
        // No id, a null id, an empty one: neither storable nor watchable.
        R"([{"lat":"10","lng":"20"},{"id":null,"lat":"10","lng":"20"},{"id":"","lat":"10","lng":"20"}])",
        // Out of reach once the position cannot be read (0, 0).
        R"([{"id":"x","lat":{"v":1},"lng":[20],"availbike":"many","capacity":true}])",
    };
    for (const char* reply : replies)
        EXPECT_TRUE(zk::readCommuteStations(stations(reply), 10.0f, 20.0f, "t").empty()) << reply;
    // Wrong member types read by their text form.
    const auto odd = zk::readCommuteStations(
        stations(R"([{"id":"x","name":7,"lat":"10","lng":"20","availbike":"2辆","capacity":[9]}])"), 10.0f, 20.0f, "t");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0]->name, "7");
    // The number is read from the start of "2辆" and the rest is ignored. The list given as
    // capacity counts as 0, and 0 - 2 is held at 0 free places.
    EXPECT_EQ(odd[0]->borrowCount, 2);
    EXPECT_EQ(odd[0]->returnCount, 0);
}

// Sets an account because the query sends it along as the user name.
class BikeCommuteStationQuery : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ZKUserLocalObject::setCurrentUserType(3);
        ZKUserLocalObject::setCurrentUserAccount(std::string("13800000001"));
    }
};

TEST_F(BikeCommuteStationQuery, AsksAroundThePointLongitudeFirst) {
    server.route("GET", "/zk-vimbo/bicycle",
                 FakeHttpReply::json(R"({"resultCode":"000000","data":[{"id":"7","name":"武林广场","lat":"10.5",)"
                                     R"("lng":"20.25","availbike":"4","capacity":"12"}]})"));
    // Both coordinates are exact in a float, so their six-decimal texts in the request have no
    // rounding in them.
    const auto found = ZKBikeDoworkServerObject::getBikeStationList(10.5f, 20.25f);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0]->returnCount, 8);
    // The time comes from the clock, so its length is compared and not its value.
    EXPECT_EQ((*found)[0]->updateTime.size(), std::string("yyyy-MM-dd HH:mm:ss").size());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto query = fields(requests[0].query);
    // The call takes latitude first, but the request carries longitude first.
    EXPECT_EQ(query.at("location"), "20.250000,10.500000");
    EXPECT_EQ(query.at("username"), "13800000001");
    EXPECT_FALSE(log->contains("20.250000")) << "a position is logged only as a secret";
}

TEST_F(BikeCommuteStationQuery, RefusesPointsNotAboveZeroAndAnswersEmptyOnFailures) {
    // Zero is refused like a negative value, and one bad coordinate is enough. The answer is no
    // list at all, and the request count below shows that the server was never asked.
    for (auto [lat, lon] : {std::pair{0.0f, 20.0f}, std::pair{10.0f, -1.0f}, std::pair{-3.0f, 20.0f}})
        EXPECT_FALSE(ZKBikeDoworkServerObject::getBikeStationList(lat, lon));
    EXPECT_EQ(server.requestCount(), 0u);
    // The first reply holds a station at the very point asked for, so nothing but its result code
    // can keep it out. The others have data that is null or not a list, a body that is not JSON,
    // and a dropped connection.
    const FakeHttpReply failures[] = {
        FakeHttpReply::json(R"({"resultCode":"900011","data":[{"id":"7","lat":"10","lng":"20"}]})"),
        FakeHttpReply::json(R"({"resultCode":"000000","data":null})"),
        FakeHttpReply::json(R"({"resultCode":"000000","data":{"id":"7"}})"),
        FakeHttpReply::text(200, "<html>"),
        FakeHttpReply::drop(),
    };
    for (const auto& failure : failures) {
        server.route("GET", "/zk-vimbo/bicycle", failure);
        const auto found = ZKBikeDoworkServerObject::getBikeStationList(10.0f, 20.0f);
        // A failed query gives a list that is present and empty, which a caller can tell from the
        // missing list of a refused point.
        ASSERT_TRUE(found) << failure.body;
        EXPECT_TRUE(found->empty()) << failure.body;
    }
}

}  // namespace

namespace {

// A server that never answers: the query gives up after the layer's 15 s
// with an empty list.
TEST_F(BikeCommuteStationQuery, ASilentServerEndsInAnEmptyListAfterTheTimeOut) {
    server.route("GET", "/zk-vimbo/bicycle", FakeHttpReply::neverAnswer());
    const auto found = ZKBikeDoworkServerObject::getBikeStationList(10.0f, 20.0f);
    // Silence ends like the other failures: a present, empty list, not a missing one.
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->empty());
}

}  // namespace
