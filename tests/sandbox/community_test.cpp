// The sandbox's residential community over loopback, through the
// application's own forms: houses, nearby and searched communities, the
// default house, the room lists with masked owner phones, the application
// code's rules and the binding, notices with their pages and the service
// phones.
#include <regex>

#include <gtest/gtest.h>

#include "app/notices/community_requests.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

using namespace CommunityRequests;

// Pairs the application's request forms with its reply readers, so a test fails when either side
// disagrees with the server. The helpers send as whichever resident signed in last.
class SandboxCommunityServer : public SandboxTest {
protected:
    // No reply, an unreadable one and a reply without rows all give an empty list.
    std::vector<CommunityModel> communities(const CityRequest& request) {
        auto reply = send(request);
        if (!reply) return {};
        auto rows = readCommunities(reply->root().toJSON());
        return rows.value_or(std::vector<CommunityModel>{});
    }
    // Hands the reply on as JSON text for the readers; without a reply it is nullopt.
    std::optional<std::string> body(const CityRequest& request) {
        auto reply = send(request);
        if (!reply) return std::nullopt;
        return reply->root().toJSON();
    }
    // Fills in just the fields the tests need to name a house when asking for a code or binding;
    // the rest stay at their defaults.
    static CommunityModel room(const std::string& community, const std::string& name, const std::string& code) {
        CommunityModel m;
        m.community_id = community;
        m.community_name = name;
        m.community_house_id = code;
        return m;
    }
    // Returns the code logged last, since a log may hold several, or an empty string if there is
    // none.
    std::string lastCode(const platform::MemoryLogSink& log) {
        static const std::regex kCode("house application code ([0-9]{6})");
        // Kept in a local because the regex iterators point into the string and need it to outlive
        // the loop.
        const std::string text = log.text();
        std::string found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kCode); it != std::sregex_iterator(); ++it)
            found = (*it)[1].str();
        return found;
    }
};

TEST_F(SandboxCommunityServer, HousesNearbySearchAndTheDefault) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto mine = communities(myCommunity(false));
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].community_name, "阳光花园");
    EXPECT_TRUE(mine[0].isDefault());
    EXPECT_FALSE(mine[1].isDefault());
    ASSERT_EQ(communities(myCommunity(true)).size(), 1u);

    // These are the coordinates of the first community, hence its distance of "0m".
    auto near = communities(aroundMe(30.2741, 120.1551));
    ASSERT_EQ(near.size(), 3u);
    EXPECT_EQ(near[0].community_name, "阳光花园");
    EXPECT_EQ(near[0].community_distance, "0m");
    EXPECT_EQ(near[2].community_address, "");
    EXPECT_TRUE(communities(aroundMe(-40, 10)).empty());

    EXPECT_EQ(communities(search("花")).size(), 2u);
    EXPECT_EQ(communities(search("")).size(), 3u);
    // The percent sign is searched for as a plain character. As a wildcard in an SQL LIKE it would
    // match the three names, as the empty search does.
    EXPECT_TRUE(communities(search("%")).empty());

    EXPECT_EQ(readAnswer(body(setDefaultHouse(mine[1].pkid))).kind, Answer::Kind::Succeeded);
    // The switch moves but the rows keep their places, so the second row is now the default.
    mine = communities(myCommunity(false));
    EXPECT_FALSE(mine[0].isDefault());
    EXPECT_TRUE(mine[1].isDefault());

    // Nobody makes another resident's house a default.
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    EXPECT_TRUE(communities(myCommunity(false)).empty());
    // The list still holds the rows read for 10001, so this sends the id of a house that 10002
    // does not own.
    EXPECT_EQ(readAnswer(body(setDefaultHouse(mine[0].pkid))).kind, Answer::Kind::Refused);
}

TEST_F(SandboxCommunityServer, RoomListsShowOnlyTheLastFourOfAnOwnersPhone) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    CommunityModel house = room("1", "阳光花园", "");
    auto buildings = readChoices(body(choices(Choice::Building, house)));
    ASSERT_TRUE(buildings);
    ASSERT_EQ(buildings->size(), 3u);
    // Each list is narrowed by the choice before it: the building has to be set to ask for units,
    // and the unit to ask for rooms.
    house.community_building_no = "1";
    ASSERT_EQ(readChoices(body(choices(Choice::Unit, house)))->size(), 2u);
    house.community_unit_no = "1";
    auto rooms = readChoices(body(choices(Choice::Room, house)));
    ASSERT_TRUE(rooms);
    ASSERT_EQ(rooms->size(), 6u);
    EXPECT_EQ((*rooms)[0].community_room_no, "101");
    // Seven stars and four digits keep the eleven characters of a mobile number.
    EXPECT_TRUE(std::regex_match((*rooms)[0].phone, std::regex("\\*{7}[0-9]{4}"))) << (*rooms)[0].phone;
    EXPECT_EQ((*rooms)[1].phone, "");      // 102: no phone on record
    EXPECT_EQ((*rooms)[2].phone, "8888");  // 201: four characters
    // The code reads community, building, unit, room; bindings below send it back as it is.
    EXPECT_EQ((*rooms)[0].community_house_id, "H1-1-1-101");
}

TEST_F(SandboxCommunityServer, ApplicationCodesAreLoggedLimitedAndLockAfterFiveWrongOnes) {
    auto log = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(log);
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    // Room 102 has no phone on record to send a code to, and the next house does not exist.
    EXPECT_EQ(readAnswer(body(getCode(room("1", "阳光花园", "H1-1-1-102")))).kind, Answer::Kind::Refused);
    EXPECT_EQ(readAnswer(body(getCode(room("1", "阳光花园", "H9-9-9-999")))).kind, Answer::Kind::Refused);

    const CommunityModel house = room("1", "阳光花园", "H1-1-1-101");
    // Binding before a code was asked for has its own message and does not count as a wrong try:
    // it still takes five more to lock the house.
    EXPECT_EQ(readAnswer(body(myHouseSave(house, "123456"))).message, "请先获取申请码");
    ASSERT_EQ(readAnswer(body(getCode(house))).kind, Answer::Kind::Succeeded);
    const std::string code = lastCode(*log);
    ASSERT_EQ(code.size(), 6u) << log->text();
    EXPECT_EQ(log->text().find("13905"), std::string::npos);
    // One a minute per house.
    const auto again = readAnswer(body(getCode(house)));
    EXPECT_EQ(again.kind, Answer::Kind::Other);
    // The request that came too soon logged no new code, so the first one is still the latest.
    EXPECT_EQ(lastCode(*log), code);

    // Picks a code sure to differ from the real one, even if that happens to be 000000.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    // Four wrong tries get the plain message; the fifth, on the next line, sets the lock and
    // already reports it.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(readAnswer(body(myHouseSave(house, wrong))).message, "申请码错误");
    EXPECT_EQ(readAnswer(body(myHouseSave(house, wrong))).message, "申请码错误次数过多，请稍后再试");
    // Locked: even the right code and a new code request are refused.
    EXPECT_EQ(readAnswer(body(myHouseSave(house, code))).kind, Answer::Kind::Refused);
    // The lock is reported here although the one-minute limit may still apply as well.
    EXPECT_EQ(readAnswer(body(getCode(house))).message, "申请码错误次数过多，请稍后再试");
}

TEST_F(SandboxCommunityServer, TheRightCodeBindsTheHouse) {
    auto log = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(log);
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    const CommunityModel house = room("2", "翠苑一区", "H2-3-2-302");
    ASSERT_EQ(readAnswer(body(getCode(house))).kind, Answer::Kind::Succeeded);
    // Reads the code from the log, where the sandbox puts it in place of an SMS.
    EXPECT_EQ(readAnswer(body(myHouseSave(house, lastCode(*log)))).kind, Answer::Kind::Succeeded);
    auto mine = communities(myCommunity(false));
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].community_name, "翠苑一区");
    EXPECT_EQ(mine[0].community_room_no, "302");
    EXPECT_TRUE(mine[0].isDefault());  // the first house is the default
    // Asked within moments of the first code, yet the answer is that the house is bound, not that
    // the request came too soon.
    EXPECT_EQ(readAnswer(body(getCode(house))).message, "您已绑定该房屋");
}

TEST_F(SandboxCommunityServer, NoticePagesTheirWebPagesAndServicePhones) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto first = readNoticePage(body(noticeList("1", 1, 10)));
    ASSERT_TRUE(first);
    // Counts pages here, not records: 25 notices at ten a page make three, and the last holds the
    // remaining five.
    EXPECT_EQ(first->totalPage, 3);
    ASSERT_EQ(first->notices.size(), 10u);
    EXPECT_EQ(first->notices[0].subject, "5 月 20 日 9:00-12:00 停水通知");
    EXPECT_EQ(readNoticePage(body(noticeList("1", 3, 10)))->notices.size(), 5u);

    std::optional<platform::HttpResult> page;
    // The notice's page is HTML, not a protocol reply, so it is fetched with the plain HTTP
    // client. The notice carries only a file reference, which fileAddress turns into a full
    // address.
    platform::HttpClient::shared().send(platform::HttpRequest::get(*CityServer::fileAddress(first->notices[0].htmlFlag)),
                                        [&](platform::HttpResult r) { page = std::move(r); });
    ASSERT_TRUE(runUntil([&] { return page.has_value(); }, 10.0));
    ASSERT_TRUE(page->ok());
    EXPECT_EQ(page->response->status, 200);
    EXPECT_NE(page->response->body.find("停水通知"), std::string::npos);

    auto services = readServicePage(body(convenientService("1")));
    ASSERT_TRUE(services);
    ASSERT_EQ(services->services.size(), 6u);
    // The blank inside the number is kept as stored.
    EXPECT_EQ(services->services[2].phone, "0571-8888 1234");
    // A service without a phone stays in the list with an empty number.
    EXPECT_EQ(services->services[4].phone, "");
}

}  // namespace
