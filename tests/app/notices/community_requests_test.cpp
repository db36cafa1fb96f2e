/*
 * Pins down what community operations send to the city server and how their replies are read,
 * without any screen. The first half builds requests and compares fields, user, session and
 * address, then posts three of them to see what reaches the log. The second half feeds bodies
 * straight to the readers, which need no fixture: list readers give no value on failure and an
 * empty list when there is nothing, while yes-or-no replies become a kind with a message.
 */
#include <gtest/gtest.h>

#include "app/notices/community_requests.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "tests/app/notices/community_fixture.h"

namespace {

using namespace CommunityRequests;

// Names come back in form order and are compared as a vector, so moving a field counts as a change
// just like adding or dropping one.
std::vector<std::string> names(const CityRequest& request) {
    std::vector<std::string> out;
    for (const auto& f : request.form.fields()) out.push_back(f.name);
    return out;
}

// The fixture is needed for its signed-in user and its fake server, whose address the operations
// are checked against.
class CommunityFormsTest : public CommunityTest {};

TEST_F(CommunityFormsTest, EveryOperationSendsItsFieldsWithTheUserAndASession) {
    CommunityModel house;
    house.community_id = "5";
    house.community_name = "阳光花园";
    house.community_building_no = "3";
    house.community_unit_no = "1";
    house.community_room_no = "301";
    house.community_house_id = "H5-3-1-301";
    struct Case {
        CityRequest request;
        const char* operation;
        std::vector<std::string> fields;
    };
    // The choices narrow step by step: buildings need the community, units also the building,
    // rooms also the unit.
    const std::vector<Case> cases = {
        {myCommunity(false), "myCommunity", {"model.sessionId", "model.community_default", "model.community_user_id"}},
        {aroundMe(30.5, 120.25), "communityAroundMe",
         {"model.sessionId", "pageNo", "pageSize", "model.community_user_id", "model.community_lat", "model.community_lng"}},
        {search(""), "communitySearch", {"model.sessionId", "pageNo", "pageSize", "model.community_user_id", "model.community_name"}},
        {setDefaultHouse("9"), "setDefaultHouse", {"model.sessionId", "model.pkid", "model.community_user_id"}},
        {choices(Choice::Building, house), "buildingNo", {"model.sessionId", "model.community_id", "model.community_user_id"}},
        {choices(Choice::Unit, house), "unitNo",
         {"model.sessionId", "model.community_id", "model.community_user_id", "model.community_building_no"}},
        {choices(Choice::Room, house), "roomNo",
         {"model.sessionId", "model.community_id", "model.community_user_id", "model.community_building_no",
          "model.community_unit_no"}},
        {getCode(house), "getcode",
         {"model.community_house_id", "model.sessionId", "model.community_id", "model.community_user_id",
          "model.community_name", "model.community_building_no", "model.community_unit_no", "model.community_room_no"}},
        {myHouseSave(house, "4711"), "myHouseSave",
         {"model.community_id", "model.community_name", "model.community_house_id", "model.community_building_no",
          "model.community_unit_no", "model.community_room_no", "model.community_user_id", "model.sessionId",
          "model.code"}},
        {noticeList("5", 2, 10), "noticeList",
         {"model.sessionId", "model.community_id", "model.notice_type_id", "pageNo", "pageSize", "model.user_id"}},
        {convenientService("5"), "convenientService", {"model.sessionId", "model.community_id", "model.community_user_id"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_EQ(c.request.operation.name, c.operation);
        EXPECT_EQ(CityServer::operationAddress(c.request.operation),
                  city.baseUrl() + "/city/city/community.cw?operate=" + c.operation);
        EXPECT_EQ(names(c.request), c.fields);
        EXPECT_EQ(c.request.form.value("model.sessionId").value_or("").size(), 36u);
        // noticeList carries the user as model.user_id, the other operations as
        // model.community_user_id.
        const auto user = c.request.form.value(c.request.operation.name == std::string("noticeList") ? "model.user_id"
                                                                                                  : "model.community_user_id");
        EXPECT_EQ(user, kUserId);
    }
    // Coordinates are sent with six decimals, so 30.5 becomes 30.500000.
    EXPECT_EQ(aroundMe(30.5, 120.25).form.value("model.community_lat"), "30.500000");
    EXPECT_EQ(aroundMe(30.5, 120.25).form.value("model.community_lng"), "120.250000");
    EXPECT_EQ(aroundMe(1, 2).form.value("pageSize"), "20");
    EXPECT_EQ(search("").form.value("model.community_name"), "");
    EXPECT_EQ(search("").form.value("pageSize"), "30");
    EXPECT_EQ(myCommunity(true).form.value("model.community_default"), "1");
    EXPECT_EQ(noticeList("5", 2, 10).form.value("model.notice_type_id"), "1");
    EXPECT_EQ(choices(Choice::Room, house).form.value("model.community_unit_no"), "1");
    EXPECT_EQ(myHouseSave(house, "4711").form.value("model.code"), "4711");
}

TEST_F(CommunityFormsTest, TheTypedCodeThePositionAndOwnersPhonesStayOutOfTheLog) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    CommunityModel house;
    house.community_house_id = "H1";
    answer("myHouseSave", R"({"result":"1"})");
    // The phone number is in a reply while the code and the position are in requests, so both
    // directions are tested.
    answer("roomNo", R"({"result":"0","item":[{"model.community_room_no":"101","model.phone":"13905719876"}]})");
    answer("communityAroundMe", R"({"result":"0","item":[]})");
    CityServer::post(myHouseSave(house, "583920"), {});
    CityServer::post(choices(Choice::Room, house), {});
    CityServer::post(aroundMe(30.123456, 120.654321), {});
    // Replies have to be in before the log is read, or anything they add to it would be missed.
    waitForRequestsToEnd();
    const std::string log = sink->text();
    // Shows that the log was captured at all; an empty log would pass the checks below without
    // proving anything.
    EXPECT_NE(log.find("myHouseSave"), std::string::npos);
    // 9876 is the end of the phone number, so a number shortened to its last four digits would
    // fail as well.
    for (const char* secret : {"583920", "13905719876", "9876", "30.123456", "120.654321"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST(CommunityRepliesTest, ListReplies) {
    struct Case {
        const char* name;
        std::optional<std::string> body;
        // No value means the reader must reject the body; 0 means a good reply with nothing in it.
        std::optional<size_t> records;
    };
    // A reply counts only with result 0, as text or number; a missing or empty result is rejected
    // even when items are there. Items are read leniently: a lone object is a list of one, a
    // number gives none, and the stray 3 between two objects is skipped, leaving 2.
    const Case cases[] = {
        {"nothing", std::nullopt, std::nullopt},
        {"not JSON", "<html>oops</html>", std::nullopt},
        {"no result", R"({"item":[{"model.community_name":"甲"}]})", std::nullopt},
        {"empty result", R"({"result":"","item":[{"model.community_name":"甲"}]})", std::nullopt},
        {"refused", R"({"result":"1","message":"x"})", std::nullopt},
        {"result 2", R"({"result":2,"item":[]})", std::nullopt},
        {"empty list", R"({"result":"0","item":[]})", 0},
        {"no item", R"({"result":"0"})", 0},
        {"item a number", R"({"result":"0","item":7})", 0},
        {"one object", R"({"result":"0","item":{"model.community_name":"甲","model.phone":"1"}})", 1},
        {"list with a stray value", R"({"result":0,"item":[{"model.community_name":"甲"},3,{"model.community_name":"乙"}]})", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto communities = readCommunities(c.body);
        ASSERT_EQ(communities.has_value(), c.records.has_value());
        // Rejected bodies end here; the notice and service readers below have to accept the same
        // replies that readCommunities accepted.
        if (!communities) continue;
        EXPECT_EQ(communities->size(), *c.records);
        if (*c.records == 1) {
            EXPECT_EQ((*communities)[0].community_name, "甲");
            EXPECT_EQ((*communities)[0].phone, "");  // the list form never reads the phone
            EXPECT_EQ((*readChoices(c.body))[0].phone, "1");
        }
        EXPECT_EQ(readNoticePage(c.body).has_value(), true);
        EXPECT_EQ(readServicePage(c.body)->services.size(), *c.records);
    }
    EXPECT_EQ(readNoticePage(std::string(R"({"result":"0","totalPage":"3","item":[]})"))->totalPage, 3);
    // A missing total reads as 0 and doesn't make the page a failure.
    EXPECT_EQ(readNoticePage(std::string(R"({"result":"0","item":[]})"))->totalPage, 0);
}

TEST(CommunityRepliesTest, YesOrNoAnswers) {
    using Kind = Answer::Kind;
    struct Case {
        std::optional<std::string> body;
        Kind kind;
        const char* message;
    };
    // A missing result or a body that isn't JSON counts as refused, and 2 as text or number is
    // Other. A missing or empty message becomes 获取失败, even on success, so the kind has to be
    // checked before a message is shown.
    const Case cases[] = {
        {std::nullopt, Kind::NoReply, ""},
        {R"({"result":"0"})", Kind::Succeeded, "获取失败"},
        {R"({"result":"1","message":"申请码错误"})", Kind::Refused, "申请码错误"},
        {R"({"result":"1"})", Kind::Refused, "获取失败"},
        {R"({"result":"1","message":""})", Kind::Refused, "获取失败"},
        {R"({"message":"x"})", Kind::Refused, "x"},
        {"not json", Kind::Refused, "获取失败"},
        {R"({"result":"2","message":"稍后再试"})", Kind::Other, "稍后再试"},
        {R"({"result":2})", Kind::Other, "获取失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.value_or("(none)"));
        const auto answer = readAnswer(c.body);
        EXPECT_EQ(answer.kind, c.kind);
        // Without a body the message is left unchecked, so nothing is promised about it for
        // NoReply.
        if (c.kind != Kind::NoReply) {
            EXPECT_EQ(answer.message, c.message);
        }
    }
}

}  // namespace
