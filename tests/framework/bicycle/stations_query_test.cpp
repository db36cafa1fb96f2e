// The station query over the older layer against a scripted server, its
// reader, the panel's texts and the destination history's stored form.
#include <cmath>
#include <limits>

#include "framework/bicycle/stations/bicycle_stations_reader.h"
#include "framework/bicycle/stations/station_detail.h"
#include "framework/bicycle/stations/zk_bike_local_object.h"
#include "framework/bicycle/stations/zk_bike_server_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_old_pub_interface.h"
#include "platform/store/user_defaults.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

using platform::Value;

// The data is spliced in as raw JSON, so a caller can pass an array, an object or null. "000000"
// is the result code the query accepts; another code fails below even with data present.
std::string stationsReply(const std::string& data) { return R"({"resultCode":"000000","data":)" + data + "}"; }

// Adds a signed-in account to the framework's scripted server. Each test sets the reply first and
// then calls the query, which returns its result directly, so no waiting is needed.
class BicycleStationQuery : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        ZKOldPubInterface::setLoginAccount(std::string("13800000002"));
        // The host app's signed-in account signs the older layer's requests.
        platform::UserDefaults::standard().setString("vimboLoginAccount", "13800000002");
    }
    // A later call replaces the reply for the same path, which lets one test go through several
    // answers.
    void answer(const std::string& body) { server.route("GET", "/zk-vimbo/bicycle", FakeHttpReply::json(body)); }
};

TEST_F(BicycleStationQuery, KeepsTheStationsWithinAKilometreNumberedInTheServersOrder) {
    // At 111.32 km a degree, 0.008985 degrees is about 1000.2 m and 0.00899 about 1000.8 m, so the
    // first two stations lie on either side of the limit. The rest mix numbers with texts, entries
    // that are no objects, an absent name, a null count and a latitude that is no number.
    answer(stationsReply(R"([
        {"id":1024,"name":"近站","address":"文三路","lat":"10.008985","lng":"20.0","availbike":3,"capacity":10},
        {"id":"far","name":"远站","lat":"10.00899","lng":"20.0","availbike":1,"capacity":5},
        "not a station", null, 7,
        {"id":2,"address":"无名路","lat":10.001,"lng":20.001,"availbike":null,"capacity":"12"},
        {"id":3,"name":"坏坐标","lat":"abc","lng":"20.0"}
    ])"));
    const auto stations = ZKBikeServerObject::getBikeListBycoord(10.0f, 20.0f);
    ASSERT_TRUE(stations);
    ASSERT_EQ(stations->size(), 2u);
    const ZKBikePointAttr& first = (*stations)[0];
    // The number is the place among the kept stations, while the code is the server's own id
    // turned into text.
    EXPECT_EQ(first.number, "1");
    EXPECT_EQ(first.code, "1024");
    EXPECT_EQ(first.name, "近站");
    EXPECT_EQ(first.avail, "3");
    EXPECT_EQ(first.total, "10");
    // Coordinates keep the server's spelling and are not rewritten through a number.
    EXPECT_EQ(first.lat, "10.008985");
    EXPECT_EQ(first.lon, "20.0");
    // The station past 1000.29 m is dropped; the next kept one is number 2.
    const ZKBikePointAttr& second = (*stations)[1];
    EXPECT_EQ(second.number, "2");
    // An absent field and a null one leave different texts, "(null)" and "<null>". Code that shows
    // them has to treat both as having no value.
    EXPECT_EQ(second.name, "(null)");
    EXPECT_EQ(second.avail, "<null>");
    EXPECT_EQ(second.total, "12");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/zk-vimbo/bicycle");
    // The position is the query's last field, longitude first.
    const std::string& query = requests[0].query;
    // Without any '&' rfind gives npos, and adding 1 wraps to 0, so the whole query would be
    // compared and the check would still be sound.
    EXPECT_EQ(query.substr(query.rfind('&') + 1), "location=20.000000,10.000000");
    EXPECT_EQ(fields(query).at("utype"), "3");
    // The arguments are latitude then longitude, the text is the other way round, with six
    // decimals each.
    EXPECT_EQ(ZKBikeServerObject::locationParameter(10.5f, 20.25f), "location=20.250000,10.500000");
}

TEST_F(BicycleStationQuery, NoPositionSendsNothingAndEveryFailureIsNone) {
    answer(stationsReply("[]"));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero or a negative value in either coordinate means no position. NaN needs its own case
    // because every ordered comparison with it is false, so a guard that only rejects values <= 0
    // would let it through.
    for (const auto& [lat, lon] : {std::pair{0.0f, 20.0f}, {10.0f, -20.0f}, {-1.0f, 120.0f}, {nan, 120.0f}})
        EXPECT_FALSE(ZKBikeServerObject::getBikeListBycoord(lat, lon)) << lat << "," << lon;
    EXPECT_EQ(server.requestCount(), 0u);

    // An answer with no stations is an empty list, not a failure.
    const auto none = ZKBikeServerObject::getBikeListBycoord(30.27f, 120.15f);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // In order: an error code, data that is an object, data that is null, no data at all, a body
    // that is not JSON, and a connection dropped without an answer.
    const FakeHttpReply failures[] = {
        FakeHttpReply::json(R"({"resultCode":"900002","data":"用户不存在"})"),
        FakeHttpReply::json(stationsReply(R"({"id":1})")),
        FakeHttpReply::json(stationsReply("null")),
        FakeHttpReply::json(R"({"resultCode":"000000"})"),
        FakeHttpReply::text(200, "<html>"),
        FakeHttpReply::drop(),
    };
    for (const auto& reply : failures) {
        server.route("GET", "/zk-vimbo/bicycle", reply);
        // The position is the one that just gave an empty list, so only the reply can cause the
        // failure.
        EXPECT_FALSE(ZKBikeServerObject::getBikeListBycoord(30.27f, 120.15f)) << reply.body;
    }
}

TEST(BicycleStationsReader, TheKilometreEdgeAndPositionsThatDoNotRead) {
    const auto read = [](const std::string& json) {
        // The parse result is dereferenced unchecked, so each text given here must be valid JSON.
        return zk::bicycle::readBikeStations(*Value::parseJSON(json), 10.0f, 20.0f);
    };
    EXPECT_EQ(read(R"([{"lat":"10.008985","lng":"20"}])")->size(), 1u);
    EXPECT_TRUE(read(R"([{"lat":"10.00899","lng":"20"}])")->empty());
    // None of the three has a usable position: a latitude that is no number, one that is absent,
    // and one too large for a double. They are skipped one by one and the list itself still
    // stands.
    EXPECT_TRUE(read(R"([{"lat":"abc","lng":"20"},{"lng":"20"},{"lat":"1e999","lng":"20"}])")->empty());
    // Something other than an array is no list at all, so the result is none and not an empty
    // list.
    EXPECT_FALSE(read(R"({"lat":"10","lng":"20"})"));
    EXPECT_FALSE(read(R"("10,20")"));
}

TEST(BicycleStationDetail, CountsNamesAndTheStyledRanges) {
    ZKBikePointAttr station;
    station.name = "(null)";
    station.address = "文三路 90 号";
    station.lat = "30.2851";
    station.lon = "120.1551";
    station.avail = "3";
    station.total = "10";
    // The name is tried first, then the address, then the fixed text for unknown. The placeholder
    // texts for absent and null count as empty.
    EXPECT_EQ(zk::bicycle::stationNameText(station), "文三路 90 号");
    station.address = "<null>";
    EXPECT_EQ(zk::bicycle::stationNameText(station), "未知");

    // 3 of 10 about 1.2 km away.
    const platform::Coordinate user{30.274, 120.1551};
    const ui::AttributedString text = zk::bicycle::stationCountsText(station, user);
    EXPECT_EQ(text.string(), "1.2km    可借3/可还7");
    const auto plain = ui::Font::systemFont(12), count = ui::Font::systemFont(16);
    const auto grey = zk::colourFromHex("595959"), red = zk::colourFromHex("ff4500");
    // Indexes count UTF-16 units. The distance takes 0 to 4, the spaces 5 to 8 and the first label
    // 9 and 10, so the 3 is at 11. The slash is at 12, the second label at 13 and 14, and the 7 at
    // 15.
    const std::vector<std::tuple<std::size_t, ui::Font, ui::Color>> at = {
        {0, plain, grey}, {10, plain, grey}, {11, count, red}, {12, plain, grey}, {14, plain, grey}, {15, count, red}};
    for (const auto& [index, font, colour] : at) {
        const auto attributes = text.attributesAt(index);
        EXPECT_EQ(attributes.font, font) << index;
        EXPECT_EQ(attributes.foregroundColor, colour) << index;
    }

    // Counts that are no digit texts show 未知; free docks never go below 0;
    // without a position there is no distance.
    const std::vector<std::tuple<std::string, std::string, std::string>> counts = {
        {"4", "(null)", "--km    可借4/可还未知"}, {"(null)", "10", "--km    可借未知/可还未知"},
        {"12", "10", "--km    可借12/可还0"},   {"-1", "10", "--km    可借未知/可还未知"},
        {"3.5", "10", "--km    可借未知/可还未知"}, {"0", "0", "--km    可借0/可还0"},
    };
    // Free docks are total less available: 12 of 10 would give -2 and shows 0. An unknown
    // available count makes the docks unknown too, but an unknown total leaves the available count
    // standing.
    for (const auto& [avail, total, shown] : counts) {
        station.avail = avail;
        station.total = total;
        const auto unknown = zk::bicycle::stationCountsText(station, std::nullopt);
        EXPECT_EQ(unknown.string(), shown);
        // "未知" is two UTF-16 units wide, styled as one count.
        if (avail == "(null)") {
            // "--km" is one unit shorter than "1.2km", so the count starts at 10 here and the
            // slash falls at 12.
            EXPECT_EQ(unknown.attributesAt(10).foregroundColor, red);
            EXPECT_EQ(unknown.attributesAt(11).foregroundColor, red);
            EXPECT_EQ(unknown.attributesAt(12).foregroundColor, grey);
        }
    }
    ZKOldUserPoint point;
    // A latitude under one degree counts as no position, even with a good longitude.
    point.lat = "0.5";
    point.lon = "120.1";
    EXPECT_FALSE(zk::bicycle::knownPosition(point));
    point.lat = "30.27";
    EXPECT_TRUE(zk::bicycle::knownPosition(point));
}

// A home of its own for each test, so the defaults start without a stored history. No server is
// needed.
class BicycleHistory : public ::testing::Test {
protected:
    SandboxHome home;
};

TEST_F(BicycleHistory, StoredUnderItsKeyWithSixDecimalsAndTheNewestTwenty) {
    EXPECT_FALSE(ZKBikeLocalObject::getHistoryBikeList());
    // The vector type is spelled out because a bare {} would make an empty optional, and none
    // means leave the stored list alone.
    ZKBikeLocalObject::setHistoryBikeList(std::vector<ZKOldCollectPointAttr>{});
    ASSERT_TRUE(ZKBikeLocalObject::getHistoryBikeList());
    EXPECT_TRUE(ZKBikeLocalObject::getHistoryBikeList()->empty());

    ZKOldCollectPointAttr point;
    point.buildname = "阳光花园";
    point.lat = 22.2f;
    point.lon = 50.1f;
    ZKBikeLocalObject::setHistoryBikeList(std::vector<ZKOldCollectPointAttr>{point});
    const Value stored = platform::UserDefaults::standard().object("zkBikeHistoryList");
    // The nearest float to 22.2 is about 22.2000008, which six decimals turn into 22.200001; 50.1
    // is held as about 50.0999985 and becomes 50.099998.
    EXPECT_EQ(stored[0]["lat"].stringValue(), "22.200001");
    EXPECT_EQ(stored[0]["lon"].stringValue(), "50.099998");
    const auto back = ZKBikeLocalObject::getHistoryBikeList();
    ASSERT_EQ(back->size(), 1u);
    // Equality is exact: floats near 22 are about 0.0000019 apart, so six decimals are enough to
    // find the same one again.
    EXPECT_EQ((*back)[0].lat, 22.2f);
    EXPECT_EQ((*back)[0].buildname, "阳光花园");

    // None leaves it; a longer list keeps its newest twenty.
    ZKBikeLocalObject::setHistoryBikeList(std::nullopt);
    EXPECT_EQ(ZKBikeLocalObject::getHistoryBikeList()->size(), 1u);
    std::vector<ZKOldCollectPointAttr> many(25, point);
    for (std::size_t i = 0; i < many.size(); ++i) many[i].buildname = "b" + std::to_string(i);
    ZKBikeLocalObject::setHistoryBikeList(many);
    const auto kept = ZKBikeLocalObject::getHistoryBikeList();
    ASSERT_EQ(kept->size(), 20u);
    // Of b0 to b24 the first five go, so the list runs from b5 to b24. The newest entries are at
    // the end, and new ones must be added there or the cut would drop them.
    EXPECT_EQ(kept->front().buildname, "b5");
}

}  // namespace
