// The sandbox's public-bicycle stations: the rows and their schedule as a
// function of the clock, and the answer reached through the framework's own
// query and as raw requests.
#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "framework/bicycle/stations/zk_bike_server_object.h"
#include "framework/core/requests/zk_old_shared_lib_interface.h"
#include "framework/core/requests/zk_shared_server_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/net/http_client.h"
#include "platform/store/user_defaults.h"
#include "platform/value/value.h"
#include "sandbox/fw/bicycle_stations.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

using platform::Value;

// The list is handed on by reference and asked for again at each use, so station() can return a
// reference into it.
const std::vector<sandbox::fw::BicycleStation>& stations() {
    return sandbox::fw::bicycleStations(platform::Bundle::locateResources());
}

// Looks a station up by id and throws for an unknown one, so a changed sample ends the test with
// the id in the message instead of checking some other row.
const sandbox::fw::BicycleStation& station(long long id) {
    for (const auto& s : stations())
        if (s.id == id) return s;
    throw std::out_of_range("no station " + std::to_string(id));
}

TEST(SandboxBicycleSchedule, TwelveStationsWhoseCountsFollowTheMinute) {
    ASSERT_EQ(stations().size(), 12u);
    EXPECT_EQ(stations().front().id, 1001);
    // A station may come without a name, and two may share one, as 1003 and 1007 do; the id is
    // what tells them apart.
    EXPECT_FALSE(station(1005).name);
    EXPECT_EQ(station(1007).name, std::optional<std::string>("莫干山路自行车站"));
    EXPECT_EQ(station(1003).name, station(1007).name);

    // Rounding down to a multiple of 600 seconds makes the loop's minute % 10 the last digit of
    // the clock's minute. 1,800,000,000 is 3,000,000 times 600, so here the remainder is 0 and
    // base stays the same; another start value would be moved back by up to ten minutes.
    const double base = 1'800'000'000.0 - std::fmod(1'800'000'000.0, 600);  // a minute ending in 0
    std::set<long long> seen;
    for (int minute = 0; minute < 20; ++minute) {
        const double at = base + minute * 60;
        SCOPED_TRACE(minute);
        const long long shortOne = sandbox::fw::availableBicycles(station(1001), at);
        // Station 1001 runs short in the first half of each ten minutes: fewer than two bicycles
        // in minutes 0 to 4, two or more in 5 to 9. Twenty minutes cover that cycle twice.
        if (minute % 10 < 5) EXPECT_LT(shortOne, 2);
        else EXPECT_GE(shortOne, 2);
        // Station 1003 is full at each minute, the other end of the range.
        EXPECT_EQ(sandbox::fw::availableBicycles(station(1003), at), station(1003).capacity);
        for (const auto& s : stations()) {
            const long long count = sandbox::fw::availableBicycles(s, at);
            EXPECT_GE(count, 0);
            EXPECT_LE(count, s.capacity);
            // The same within the minute.
            EXPECT_EQ(sandbox::fw::availableBicycles(s, at + 59.5), count);
        }
        seen.insert(sandbox::fw::availableBicycles(station(1002), at));
    }
    EXPECT_GT(seen.size(), 3u);  // it does change
}

class SandboxBicycleStations : public MainLoopTest {
protected:
    // One server serves the whole suite, while each test gets a home of its own in SetUp.
    static void SetUpTestSuite() { server_ = std::make_unique<SandboxServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        MainLoopTest::SetUp();
        home_ = std::make_unique<SandboxHome>();
        ASSERT_TRUE(server_ && server_->started());
        // The framework reads its server address from the settings, so this has to follow the
        // server's start and come before the first request.
        server_->pointSettingsHere();
        ZKOldUserInfoObject::setUserAccountType(3);
        platform::UserDefaults::standard().setString("vimboLoginAccount", "13800000009");
    }
    void TearDown() override {
        home_.reset();
        MainLoopTest::TearDown();
    }

    // The server's "resultCode" for a GET of the stations with `query` signed by `password`.
    static std::string codeOf(const std::string& query, const std::string& password) {
        // The signed address already has a query, so an extra field is appended with a leading
        // "&". It is added after signing and the signature does not cover it.
        const std::string address = ZKSharedServerObject::getHttpUrl(zk::settings::apiBase(), std::string("/zk-vimbo"),
                                                                     "/bicycle", 3, "13800000009", password)
                                        .data.text();
        auto result = platform::HttpClient::sendSync(platform::HttpRequest::get(address + query));
        if (!result.ok()) return "no reply";
        auto reply = Value::parseJSON(result.response->body);
        // "no reply" and "not json" can match no result code, so a transport failure shows up as
        // itself in the failed comparison.
        return reply ? (*reply)["resultCode"].stringValue() : "not json";
    }

    std::unique_ptr<SandboxHome> home_;
    static inline std::unique_ptr<SandboxServer> server_;
};

TEST_F(SandboxBicycleStations, TheAnswerHoldsTheStationsWithinTwoKilometresInItsOrder) {
    // Latitude comes first here, but the location field of the request puts longitude first:
    // "120.155100,30.274100".
    const platform::Coordinate here{30.2741, 120.1551};
    const Value reply = ZKOldSharedLibInterface::requestFromServers(
        zk::settings::apiContextBase(), std::string("/bicycle"), 3, std::string("location=120.155100,30.274100"));
    ASSERT_EQ(reply["errCode"].stringValue(), "000000") << reply.toJSON();
    std::vector<long long> ids;
    for (const auto& row : reply["outInfo"].items()) {
        ids.push_back(row["id"].integerValue());
        EXPECT_TRUE(row["id"].isNumber());
        EXPECT_TRUE(row["lat"].isString());
        EXPECT_TRUE(row["availbike"].isNumber());
        // The extra metre leaves room for rounding, as the row's coordinates arrive as text and
        // are parsed again.
        EXPECT_LE(zk::distanceMetres(here.latitude, here.longitude, zk::coordinateFromText(row["lat"].stringValue()),
                                     zk::coordinateFromText(row["lng"].stringValue())),
                  sandbox::fw::kAnswerRadiusMetres + 1)
            << row.toJSON();
    }
    ASSERT_FALSE(ids.empty());
    // The order is by id, not by distance.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // Counts the stations in range from the sandbox's own list. The loop above shows that no row
    // is too far away; equal counts show that none was left out.
    std::size_t within = 0;
    for (const auto& s : stations())
        within += zk::distanceMetres(here.latitude, here.longitude, s.location.latitude, s.location.longitude) <= 2000;
    EXPECT_EQ(ids.size(), within);

    // Through the framework's query: the 1 km ones, numbered from 1.
    const auto near = ZKBikeServerObject::getBikeListBycoord(30.2741f, 120.1551f);
    ASSERT_TRUE(near);
    ASSERT_FALSE(near->empty());
    EXPECT_LT(near->size(), ids.size());
    EXPECT_EQ(near->front().number, "1");
    // The framework keeps the server's id as the code, while number is the place in its own list,
    // from 1.
    EXPECT_EQ(near->front().code, "1001");
}

TEST_F(SandboxBicycleStations, SignedButUnregisteredAsksAreAnsweredOthersRefused) {
    const std::string password = platform::Settings::shared().string("frameworkHostPassword");
    EXPECT_EQ(codeOf("&location=120.1551,30.2741", password), "000000");
    EXPECT_EQ(codeOf("&location=120.1551,30.2741", password + "x"), "900003");
    // A missing location is 900001, the code for a missing field; one that is present but unusable
    // is 999998.
    EXPECT_EQ(codeOf("", password), "900001");
    // Longitude comes first, so "200,30" fails on longitude (beyond 180) and "120,95" on latitude
    // (beyond 90). The others have no number, no second part, or a trailing letter.
    for (const char* bad : {"abc", "120.1551", "200,30", "120,95", "120,30x"})
        EXPECT_EQ(codeOf(std::string("&location=") + bad, password), "999998") << bad;
}

}  // namespace
