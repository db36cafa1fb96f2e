/*
 * Checks what the sandbox knows about residents over two channels: city requests for profiles and
 * friendships, and the messaging client for what is waiting at login. Profile fetches answer
 * through a callback, so a helper runs the loop until the answer is there. A friendship is looked
 * up in the database in each direction instead of being inferred from the reply. The messaging
 * test needs a city sign-in first, because that reply carries the messaging password.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/account/city_server.h"
#include "app/contacts/card/user_profile_request.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/delegates.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

// What the first resident hears at login.
struct SandboxPeopleLog : platform::im::ChatDelegate {
    // Each callback becomes one prefixed string in order of arrival, so a single comparison checks
    // kind, content, order and number of events.
    std::vector<std::string> events;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override {
        events.push_back("friend:" + username + ":" + message);
    }
    void didReceiveJoinApplication(const std::string&, const std::string& groupName, const std::string& applicant,
                                   const std::string& reason, const platform::im::OptionalError&) override {
        events.push_back("join:" + groupName + ":" + applicant + ":" + reason);
    }
};

class SandboxPeopleTest : public SandboxTest {
protected:
    // Turns the callback request into a blocking call. The separate done flag is needed because
    // the callback may itself deliver an empty optional, which would look the same as no answer
    // yet.
    std::optional<UserProfileReply> profileOf(const std::string& account) {
        bool done = false;
        std::optional<UserProfileReply> out;
        requestUserProfile(account, [&](std::optional<UserProfileReply> r) {
            out = std::move(r);
            done = true;
        });
        // ASSERT_TRUE cannot be used in a function that returns a value. After a timeout the test
        // is marked failed and the caller gets an empty optional.
        EXPECT_TRUE(runUntil([&] { return done; }, 10.0));
        return out;
    }
    // Looks in one direction only: a must own a row that names b. Callers ask twice, with the
    // accounts swapped, to establish a mutual friendship.
    bool friends(const std::string& a, const std::string& b) {
        return server.sandbox()
            .database()
            .scalar("SELECT 1 FROM friends f JOIN residents o ON o.id = f.owner_id JOIN residents r ON r.id = "
                    "f.friend_id WHERE o.account = ? AND r.account = ?",
                    {a, b})
            .has_value();
    }
};

TEST_F(SandboxPeopleTest, ProfilesCarryPhoneAddressAndMail) {
    auto friendProfile = profileOf("10002");
    ASSERT_TRUE(friendProfile);
    ASSERT_FALSE(friendProfile->failed);
    EXPECT_EQ(friendProfile->profile.phone, "13800000002");
    EXPECT_EQ(friendProfile->profile.useraddr, "幸福路1号5单元");
    EXPECT_EQ(friendProfile->profile.email, "zhouyuan@example.com");
    auto fourth = profileOf("10004");
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->profile.username, "赵一鸣");
    EXPECT_EQ(fourth->profile.phone, "13800000004");
    // An unknown account still gets an answer, one marked failed. An empty optional would mean
    // that no profile reply was delivered.
    auto nobody = profileOf("19999");
    ASSERT_TRUE(nobody);
    EXPECT_TRUE(nobody->failed);
}

TEST_F(SandboxPeopleTest, AddfriendRecordsBothDirectionsAndRefusesWhatItCannotName) {
    // Establishes the starting state, so that the rows found below must come from the single
    // request in between.
    EXPECT_FALSE(friends("10004", "10001"));
    CityForm form;
    form.addModel("user1_account", "10004");
    form.addModel("user2_account", "10001");
    auto reply = send(CityRequest{{CityServlets::kUserLink, "addfriend", CityResultTest::OneFails}, form});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result(), "0");
    EXPECT_TRUE(friends("10004", "10001"));
    EXPECT_TRUE(friends("10001", "10004"));

    // In order: the second account is missing, the first account does not exist, and a resident is
    // paired with itself. Each must answer with result "1", where the good form gave "0".
    for (const auto& fields : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"user1_account", "10004"}}, {{"user1_account", "19999"}, {"user2_account", "10001"}},
             {{"user1_account", "10001"}, {"user2_account", "10001"}}}) {
        CityForm bad;
        for (const auto& [name, value] : fields) bad.addModel(name, value);
        auto refused = send(CityRequest{{CityServlets::kUserLink, "addfriend", CityResultTest::OneFails}, bad});
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->result(), "1");
    }
}

TEST_F(SandboxPeopleTest, TheFirstResidentFindsARequestAJoinApplicationAndABlockedAccount) {
    auto reply = signIn("10001", "vimbo-1001");
    ASSERT_TRUE(reply);
    auto log = std::make_shared<SandboxPeopleLog>();
    // The delegate is registered before the login, since the waiting requests are delivered once
    // the account is online and would otherwise go unheard.
    client->chat().addDelegate(log);
    bool loggedIn = false;
    // The messaging login takes the password from the city reply, not the one the resident typed.
    client->account().login("10001", reply->text("model.hxuserpasswd"),
                            [&](const platform::Value&, const platform::im::OptionalError& e) { loggedIn = !e; });
    // The login result and the two events arrive independently, so the wait covers both. On a
    // timeout the message shows which of them is lacking and how many items the hub still holds.
    ASSERT_TRUE(runUntil([&] { return loggedIn && log->events.size() >= 2; }, 10.0))
        << loggedIn << " " << log->events.size() << " " << server.sandbox().hub()->pendingCount("10001");
    EXPECT_EQ(log->events, (std::vector<std::string>{"friend:10004:我是赵一鸣，刚搬到幸福路2号",
                                                     "join:邻里互助群:10004:我也住在幸福路，想加入"}));
    EXPECT_EQ(client->buddies().fetchBlockedList().first, (std::vector<std::string>{"vimbo-stranger"}));
}

}  // namespace
