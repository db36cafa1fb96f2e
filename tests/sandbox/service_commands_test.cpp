// The sandbox's service account: contact-data changes reach the residents
// concerned as command messages, and any command can be sent for a test.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/account/city_account_operations.h"
#include "platform/messaging/delegates.h"
#include "platform/messaging/message.h"
#include "sandbox/city/service_commands.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

using CityAccount::ProfileField;

// Messages arriving over the messaging connection are gathered in a list, and the tests wait for
// that list to grow after causing a change on the server. The fixture logs in as 10001, who is the
// one listening throughout, while the changes concern other residents. The delegate is added after
// the login and the list emptied once the loop is idle, so a test starts counting from zero.
struct CommandsHeard : im::ChatDelegate {
    std::vector<std::shared_ptr<im::Message>> commands;
    void didReceiveCommandMessage(const std::shared_ptr<im::Message>& message) override { commands.push_back(message); }
};

class SandboxServiceCommandsTest : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        bool done = false;
        // The messaging login has its own password, which the sandbox supplies; it isn't the one
        // used to sign in to the city account.
        client->account().login("10001", server.messagingPassword("10001"),
                                [&](const Value&, const im::OptionalError&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        client->chat().addDelegate(heard);
        // Commands that arrive around the login are let in first and then dropped. Without this
        // the exact sizes 2 and 3 awaited below could be off.
        runUntilIdle();
        heard->commands.clear();
    }
    std::shared_ptr<CommandsHeard> heard = std::make_shared<CommandsHeard>();
};

TEST_F(SandboxServiceCommandsTest, ANewNicknameOrPhotoIsAnnouncedToFriendsAndFellowMembers) {
    // updateuserinfo takes the resident's id, not the account number, so it is looked up in the
    // sandbox's database.
    auto resident = server.sandbox().database().scalar("SELECT id FROM residents WHERE account = '10002'");
    ASSERT_TRUE(resident);
    auto reply = send(CityAccount::updateuserinfo(*resident, ProfileField::Nickname, "远哥哥"));
    ASSERT_TRUE(reply && reply->succeeded(CityAccount::kUpdateuserinfo.test));
    ASSERT_TRUE(runUntil([&] { return !heard->commands.empty(); }));
    const auto& command = heard->commands.back();
    EXPECT_EQ(command->from(), sandbox::city::kServiceAccount);
    const Value ext = command->ext();
    // operType tells the kinds apart: "3" for a changed profile here, "4" for leaving a group and
    // "1" for joining one in the next test.
    EXPECT_EQ(ext["operType"].stringValue(), "3");
    EXPECT_EQ(ext["userVNo"].stringValue(), "10002");
    EXPECT_EQ(ext["nickname"].stringValue(), "远哥哥");
    EXPECT_FALSE(ext["msgId"].stringValue().empty());

    // A change of something else says nothing.
    heard->commands.clear();
    send(CityAccount::updateuserinfo(*resident, ProfileField::Signature, "新签名"));
    // The condition never holds, so this spends the full half second giving an unwanted command
    // time to arrive. Its result is false by design and is ignored.
    runUntil([] { return false; }, 0.5);
    EXPECT_TRUE(heard->commands.empty());
}

// The list isn't cleared between steps, so the sizes 1, 2 and 3 show that each call brings exactly
// one more command.
TEST_F(SandboxServiceCommandsTest, JoinsDeparturesAndAnyTestCommandReachTheOthers) {
    auto& context = server.sandbox().context();
    const std::string group = sampleGroup();
    // 10001 isn't among those leaving and still hears of it. The accounts arrive joined by a comma
    // in a single text.
    sandbox::city::announceGroupLeave(context, group, {"10002", "10003"});
    ASSERT_TRUE(runUntil([&] { return !heard->commands.empty(); }));
    Value ext = heard->commands.back()->ext();
    EXPECT_EQ(ext["operType"].stringValue(), "4");
    EXPECT_EQ(ext["groupId"].stringValue(), group);
    EXPECT_EQ(ext["userVNos"].stringValue(), "10002,10003");

    sandbox::city::announceGroupJoin(context, group, {"10003"});
    ASSERT_TRUE(runUntil([&] { return heard->commands.size() == 2; }));
    EXPECT_EQ(heard->commands.back()->ext()["operType"].stringValue(), "1");

    // Only accounts that were reached are returned: 19999 is dropped without failing the call. An
    // operType the application has no meaning for is passed on unchanged.
    const auto reached = sandbox::city::sendServiceCommand(context, {"10001", "19999"},
                                                           Value::object({{"operType", "abc"}}));
    EXPECT_EQ(reached, std::vector<std::string>{"10001"});
    ASSERT_TRUE(runUntil([&] { return heard->commands.size() == 3; }));
    EXPECT_EQ(heard->commands.back()->ext()["operType"].stringValue(), "abc");
}

}  // namespace
