// The sandbox's group records, nicknames within groups and the sample ban.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/account/city_server.h"
#include "app/contacts/groups/group_model.h"
#include "platform/messaging/delegates.h"
#include "platform/messaging/group_manager.h"
#include "platform/messaging/message.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

// City-server requests and the messaging client's ban list are exercised against one sandbox, with
// its database read directly for expected values. The listener gathers command messages in a
// vector; the fixture owns it and signIn registers it with the client's chat, so a test that
// expects an announcement must sign in first. The group record and ban helpers turn callback-style
// calls into return values by running the loop until the callback has fired.
struct GroupCommandsHeard : im::ChatDelegate {
    std::vector<std::shared_ptr<im::Message>> commands;
    void didReceiveCommandMessage(const std::shared_ptr<im::Message>& message) override { commands.push_back(message); }
};

class SandboxGroupSettingsTest : public SandboxTest {
protected:
    // The wait ends on the login callback whatever its outcome. Registering the listener before
    // running until idle lets messages already on their way arrive now, not in the middle of a
    // test.
    void signIn(const std::string& account) {
        bool done = false;
        client->account().login(account, server.messagingPassword(account),
                                [&](const Value&, const im::OptionalError&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        client->chat().addDelegate(heard);
        runUntilIdle();
    }
    std::string code(const std::string& name) {
        return server.sandbox().database().scalar("SELECT code FROM groups WHERE name = ?", {name}).value_or("");
    }
    // Passing nullopt leaves the user_account field out of the form altogether, which is a
    // different request from one with an empty account.
    static CityRequest nickname(const std::string& group, std::optional<std::string> account, const std::string& name) {
        CityForm form;
        form.addModel("group_code", group);
        if (account) form.addModel("user_account", *account);
        form.addModel("user_name", name);
        form.addSessionId(CityServer::kSessionIdField);
        return CityRequest{{CityServlets::kGroupUser, "setgroupusername"}, form};
    }
    std::optional<GroupModel> info(const std::string& group) {
        // The outer optional says whether the callback has run, the inner one whether it brought a
        // group. An unknown group sets the outer to hold an empty inner, so the wait still ends.
        std::optional<std::optional<GroupModel>> got;
        requestGroupInfo(group, [&](std::optional<GroupModel> m) { got = m; });
        runUntil([&] { return got.has_value(); });
        return got.value_or(std::nullopt);
    }
    std::pair<std::vector<std::string>, im::OptionalError> bans(const std::string& group) {
        std::optional<std::pair<std::vector<std::string>, im::OptionalError>> got;
        // List and error come as references, so both are copied into the pair to be readable after
        // the callback returns.
        client->groups().fetchBans(group, [&](const auto& list, const auto& error) { got.emplace(list, error); });
        runUntil([&] { return got.has_value(); });
        return got.value_or(std::pair<std::vector<std::string>, im::OptionalError>{});
    }
    std::shared_ptr<GroupCommandsHeard> heard = std::make_shared<GroupCommandsHeard>();
};

TEST_F(SandboxGroupSettingsTest, TheGroupRecordAnswersForAKnownGroupOnly) {
    const auto neighbours = info(code("邻里互助群"));
    ASSERT_TRUE(neighbours);
    EXPECT_EQ(neighbours->group_code, code("邻里互助群"));
    EXPECT_EQ(neighbours->group_name, "邻里互助群");
    EXPECT_EQ(neighbours->max_count, "200");
    EXPECT_EQ(neighbours->group_sign, "楼里的事大家帮");
    // The record carries the owner's row id, not the account 10001. The "-" fallback makes a
    // missing resident row fail the comparison instead of matching an empty field.
    EXPECT_EQ(neighbours->user_id,
              server.sandbox().database().scalar("SELECT id FROM residents WHERE account = '10001'").value_or("-"));
    const auto walkers = info(code("周末徒步群"));
    ASSERT_TRUE(walkers);
    // The picture's path is built from the group's row id, while lookups elsewhere go by its code.
    EXPECT_EQ(walkers->group_qr,
              "groupqr/" + server.sandbox().database().scalar("SELECT id FROM groups WHERE name = '周末徒步群'").value_or("-") +
                  ".png");
    EXPECT_FALSE(info("no-such-group"));
}

TEST_F(SandboxGroupSettingsTest, ANicknameIsStoredAndAnnouncedToTheMembers) {
    signIn("10001");
    // Commands heard during sign-in are dropped, so the last one read below can only have come
    // after this point.
    heard->commands.clear();
    const std::string walkers = code("周末徒步群");
    auto reply = send(nickname(walkers, std::string("10001"), "晓晓"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result(), "0");
    // The nickname sits on the membership row, so the query needs both the group and the resident
    // to find it.
    EXPECT_EQ(server.sandbox().database().scalar(
                  "SELECT m.nickname FROM group_members m JOIN groups g ON g.id = m.group_id JOIN residents r ON "
                  "r.id = m.resident_id WHERE g.code = ? AND r.account = '10001'",
                  {walkers}),
              "晓晓");
    // The announcement comes over messaging, apart from the HTTP reply, so it has to be waited
    // for. The resident who made the change hears it too.
    ASSERT_TRUE(runUntil([&] { return !heard->commands.empty(); }));
    const Value ext = heard->commands.back()->ext();
    EXPECT_EQ(ext["operType"].integerValue(), 2);
    EXPECT_EQ(ext["groupId"].stringValue(), walkers);
    EXPECT_EQ(ext["nickname"].stringValue(), "晓晓");
    EXPECT_EQ(ext["userVNo"].stringValue(), "10001");
    EXPECT_FALSE(ext["msgId"].stringValue().empty());

    // Refused: an unknown group, no account, someone outside the group.
    for (const auto& request : {nickname("no-such-group", std::string("10001"), "x"),
                                nickname(walkers, std::nullopt, "x"), nickname(walkers, std::string("10004"), "x")}) {
        auto refused = send(request);
        ASSERT_TRUE(refused);
        // A refusal is still a proper reply: the request succeeds and the result field turns from
        // "0" to "1".
        EXPECT_EQ(refused->result(), "1");
    }
}

TEST_F(SandboxGroupSettingsTest, TheOwnerReadsTheSampleBanAndAMemberIsRefused) {
    signIn("10001");
    const auto owned = bans(code("邻里互助群"));
    EXPECT_FALSE(owned.second);
    // Comparing whole vectors also proves that no other account is banned.
    EXPECT_EQ(owned.first, std::vector<std::string>{"10009"});
    // The walking group is the second resident's: the first is a member there.
    const auto theirs = bans(code("周末徒步群"));
    ASSERT_TRUE(theirs.second);
    EXPECT_EQ(theirs.second->code, static_cast<int>(im::ErrorCode::PermissionDenied));
}

}  // namespace
