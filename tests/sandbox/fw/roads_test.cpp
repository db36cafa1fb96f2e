// The sandbox's roads, reached through the framework's own road services:
// the seeded followed roads, similar roads, search, details, states that
// follow the traffic schedule, and the upload's rules.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/requests/zk_old_shared_lib_interface.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/zk_pub_shared_service.h"
#include "framework/roads/followed/zk_old_road_for_server_object.h"
#include "platform/date/date_settings.h"
#include "platform/store/user_defaults.h"
#include "platform/value/value.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

using platform::Value;

// Drives the framework's static road calls against one sandbox server and checks the values they
// hand back. The server starts once for the suite, so an upload by one test stays visible to the
// next, while the time zone, the home and the signed-in account are set afresh for each test. The
// road calls here take no account, so signInAs has to run before them to settle whose list is
// meant. The one test that writes uses an account of its own, which starts and ends with an empty
// list, so the seeded lists the other tests count on stay as they were.
class SandboxFrameworkRoads : public MainLoopTest {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<SandboxServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        MainLoopTest::SetUp();
        // Saved before the assertion below, because gtest runs TearDown even when SetUp fails
        // fatally, and TearDown puts zone_ back.
        zone_ = platform::defaultTimeZone();
        platform::setDefaultTimeZone("Asia/Shanghai");
        home_ = std::make_unique<SandboxHome>();
        ASSERT_TRUE(server_ && server_->started());
        server_->pointSettingsHere();
        signInAs("13800000001");
        ZKOldCountryLocalObject::setLastLocCityCode(std::string("0571"));
    }
    void TearDown() override {
        // Registration threads are joined while this test's home and zone still stand, so none of
        // them runs on into the next test's setup.
        ZKPubSharedService::joinRegistrationThreads();
        home_.reset();
        platform::setDefaultTimeZone(zone_);
        MainLoopTest::TearDown();
    }

    // Writes the phone to both the user object and the "vimboLoginAccount" default, so the two
    // agree on who is signed in. Type 3 is the value the upload test sends as "utype".
    static void signInAs(const std::string& phone) {
        ZKOldUserInfoObject::setUserAccountType(3);
        ZKOldUserInfoObject::setUserName(phone);
        platform::UserDefaults::standard().setString("vimboLoginAccount", phone);
    }

    // Keeps the list's order and any repeated codes, so comparing the result with a vector checks
    // both.
    static std::vector<std::string> codesOf(const Value& roads) {
        std::vector<std::string> codes;
        for (const auto& road : roads.items()) codes.push_back(road["code"].stringValue());
        return codes;
    }

    std::unique_ptr<SandboxHome> home_;
    static inline std::unique_ptr<SandboxServer> server_;
    std::string zone_;
};

TEST_F(SandboxFrameworkRoads, SeededAccountsFollowTheirRoads) {
    const auto roads = ZKOldRoadForServerObject::getUserCollectRoadList("0571");
    ASSERT_TRUE(roads);
    // Fatal on a mismatch, so three roads are known to exist before items 0 and 2 are indexed
    // below.
    ASSERT_EQ(codesOf(*roads), (std::vector<std::string>{"R7", "R5", "R16"}));
    const auto& work = roads->items()[0];
    EXPECT_EQ(work["name"].text(), "文一路");
    EXPECT_EQ(work["othername"].text(), "上班路");
    EXPECT_EQ(work["islike"].text(), "1");
    ASSERT_EQ(work["dirlist"].items().size(), 2u);
    const auto& first = work["dirlist"].items()[0];
    const auto& second = work["dirlist"].items()[1];
    // The two directions run between the same ends, opposite ways.
    EXPECT_EQ(first["startlat"].text(), second["endlat"].text());
    EXPECT_EQ(first["endlon"].text(), second["startlon"].text());
    EXPECT_NE(first["dircode"].text(), second["dircode"].text());
    EXPECT_FALSE(first["startroadname"].text().empty());
    // The one-way 益乐路 has one direction.
    EXPECT_EQ(roads->items()[2]["dirlist"].items().size(), 1u);

    signInAs("13800000002");
    EXPECT_EQ(ZKOldRoadForServerObject::getUserCollectRoadList("0571")->items().size(), 10u);
    // A city code without roads gives an empty list, not an absent result.
    EXPECT_EQ(ZKOldRoadForServerObject::getUserCollectRoadList("0000")->items().size(), 0u);
}

TEST_F(SandboxFrameworkRoads, SimilarRoadsSearchAndDetails) {
    const auto similar = ZKOldRoadForServerObject::getLikeRoadList("0571");
    ASSERT_TRUE(similar);
    EXPECT_EQ(similar->items().size(), 8u);
    // None of the similar roads may be one the account already follows, hence "0" here against "1"
    // in the followed list.
    for (const auto& road : similar->items()) EXPECT_EQ(road["islike"].text(), "0") << road["name"].text();

    const auto found = ZKOldRoadForServerObject::getRoadKeyAttrList("路", "0571");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->items().size(), 10u);
    // Part of a name is enough: "余杭塘" finds R9, whose detail is asked for below by the full name.
    const auto single = ZKOldRoadForServerObject::getRoadKeyAttrList("余杭塘", "0571");
    ASSERT_TRUE(single);
    ASSERT_EQ(single->items().size(), 1u);
    EXPECT_EQ((*single).items()[0]["code"].text(), "R9");
    // That road's detail fails; another's is whole and knows it is followed.
    EXPECT_FALSE(ZKOldRoadForServerObject::getRoadAttr("余杭塘路", "R9", "0571"));
    const auto detail = ZKOldRoadForServerObject::getRoadAttr("文一路", "R7", "0571");
    ASSERT_TRUE(detail);
    // The detail has to agree with the followed list of the same account: R7 is liked, is called
    // 上班路 and has two directions in both.
    EXPECT_EQ((*detail)["islike"].text(), "1");
    EXPECT_EQ((*detail)["othername"].text(), "上班路");
    EXPECT_EQ((*detail)["dirlist"].items().size(), 2u);
    // A search without a match still succeeds with an empty list, unlike the failed detail of R9,
    // which gives no value.
    EXPECT_TRUE(ZKOldRoadForServerObject::getRoadKeyAttrList("没有这条路", "0571")->items().empty());
}

TEST_F(SandboxFrameworkRoads, StatesFollowTheTrafficSchedule) {
    int unknown = 0;
    for (int id = 1; id <= 24; ++id) {
        const auto states = ZKOldRoadForServerObject::getRoadStates("R" + std::to_string(id));
        ASSERT_TRUE(states) << id;
        for (const auto& direction : (*states)["dirlist"].items()) {
            const auto& segments = direction["navitrafficstateslist"].items();
            // Equal segment levels fold into one entry, so a size of 1 further down means that the
            // segments all agree.
            std::set<std::string> levels;
            for (const auto& segment : segments) levels.insert(segment["states"].text());
            // Handled before std::stod, which throws on text such as "N/A". The set must be
            // exactly {"0"}, so a direction without segments would fail here too.
            if (direction["states"].text() == "N/A") {
                ++unknown;
                EXPECT_EQ(levels, std::set<std::string>{"0"});
                continue;
            }
            // A direction of one traffic state shows that state's icon band.
            const double level = std::stod(direction["states"].text());
            // The upper bounds are exclusive: 1.4 gives "1", 1.5 gives "2", 2 and 3.9 give "3",
            // and 4 gives "4".
            const std::string band = level < 1.5 ? "1" : level < 2 ? "2" : level < 4 ? "3" : "4";
            // With mixed segments one number sums up several levels, so it is not held against any
            // single one of them.
            if (levels.size() == 1) {
                EXPECT_EQ(band, *levels.begin()) << direction.toJSON();
            }
            EXPECT_GT(std::stoi(direction["speed"].text()), 0);
        }
    }
    EXPECT_EQ(unknown, 2);  // 留和路 reports nothing either way
    EXPECT_FALSE(ZKOldRoadForServerObject::getRoadStates("R39"));  // a footway
    EXPECT_FALSE(ZKOldRoadForServerObject::getRoadStates("R999"));
}

TEST_F(SandboxFrameworkRoads, AnUploadReplacesTheListOnceEachAndOnlyForTheSigner) {
    signInAs("13800000003");
    // The account follows nothing yet, so whatever is listed after the upload came from the
    // upload.
    EXPECT_TRUE(ZKOldRoadForServerObject::getUserCollectRoadList("0571")->items().empty());
    // Five entries lead to two stored roads: R7 comes twice, and R999 and R39 are dropped. R5
    // stays, which shows that an empty otherName is no ground for leaving a road out.
    auto body = *Value::parseJSON(
        R"({"data":{"userName":"13800000003","utype":"3","cityCode":"0571","roadFav":[)"
        R"({"code":"R7","otherName":"回家路"},{"code":"R7"},{"code":"R999"},{"code":"R39"},{"code":"R5","otherName":""}]}})");
    ASSERT_TRUE(ZKOldRoadForServerObject::setUserCollectRoadList(body));
    auto roads = ZKOldRoadForServerObject::getUserCollectRoadList("0571");
    ASSERT_TRUE(roads);
    EXPECT_EQ(codesOf(*roads), (std::vector<std::string>{"R7", "R5"}));
    // The second R7 entry has no otherName, so finding 回家路 shows that the first of two equal codes
    // wins.
    EXPECT_EQ(roads->items()[0]["othername"].text(), "回家路");

    // This body names an account other than the signed-in one. Its list is empty, so accepting it
    // would wipe that account's seeded roads.
    auto other = body;
    other.set("data", Value::object({{"userName", "13800000001"}, {"utype", "3"}, {"cityCode", "0571"},
                                     {"roadFav", Value::array()}}));
    EXPECT_FALSE(ZKOldRoadForServerObject::setUserCollectRoadList(other));
    // Posted directly, because setUserCollectRoadList is only tested for success while this check
    // needs the errCode. The "data" here is a string where the uploads above send an object.
    const auto refused = ZKOldSharedLibInterface::postToServers(zk::settings::apiContextBase(), "/user/favroad", 3,
                                                                *Value::parseJSON(R"({"data":"none"})"));
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["errCode"].text(), "999998");
    // Neither of the two refused uploads may touch the stored list.
    EXPECT_EQ(codesOf(*ZKOldRoadForServerObject::getUserCollectRoadList("0571")),
              (std::vector<std::string>{"R7", "R5"}));

    // The last road deleted: an empty list.
    body.set("data", Value::object({{"userName", "13800000003"}, {"utype", "3"}, {"cityCode", "0571"},
                                    {"roadFav", Value::array()}}));
    // An upload replaces the whole list. If it were merged into the old one, R7 and R5 would still
    // be there afterwards.
    ASSERT_TRUE(ZKOldRoadForServerObject::setUserCollectRoadList(body));
    EXPECT_TRUE(ZKOldRoadForServerObject::getUserCollectRoadList("0571")->items().empty());
}

}  // namespace
