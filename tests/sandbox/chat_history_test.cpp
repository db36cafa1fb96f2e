/*
 * Logs a messaging client in to the sandbox's hub and checks the history waiting for a resident,
 * then asks over the city protocol for details of group members. The history test polls the
 * conversation, since queued messages arrive some time after the login is answered. The member
 * test needs a city sign-in first, because the request carries the signed-in user's id.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>

#include "app/chat/screen/lost_group_users.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

class SandboxChatHistory : public SandboxTest {
protected:
    // Waits up to ten seconds for the answer. A refusal and a timeout both return false, as ok
    // changes only in the callback.
    bool messagingLogin(const std::string& account) {
        bool ok = false, done = false;
        client->account().login(account, server.messagingPassword(account),
                                [&](const platform::Value&, const platform::im::OptionalError& e) {
                                    ok = !e;
                                    done = true;
                                });
        runUntil([&] { return done; }, 10.0);
        return ok;
    }
    // Asks for up to 1000 messages before the largest possible timestamp, so no message is cut off
    // by its time. A conversation that does not exist yet gives an empty list, which lets callers
    // poll from the moment of login.
    std::vector<std::shared_ptr<platform::im::Message>> history(const std::string& chatter, bool group) {
        auto conversation = client->chat().conversationForChatter(chatter, group);
        return conversation ? conversation->loadMessagesBefore(std::numeric_limits<long long>::max(), 1000)
                            : std::vector<std::shared_ptr<platform::im::Message>>{};
    }
};

TEST_F(SandboxChatHistory, AFriendsFourDaysAndTheGroupWaitAtTheFirstLogin) {
    // Counted before the login, while the messages are still queued in the hub.
    EXPECT_GE(server.sandbox().hub()->pendingCount("10001"), 30u);
    ASSERT_TRUE(messagingLogin("10001"));
    // 10002 writes to 10001.
    ASSERT_TRUE(runUntil([&] { return history("10002", false).size() >= 30; }, 10.0));
    auto messages = history("10002", false);
    std::set<platform::im::BodyKind> kinds;
    bool coded = false;
    for (const auto& m : messages) {
        EXPECT_EQ(m->from(), "10002");
        kinds.insert(m->firstBody()->kind());
        // The text keeps the code "[:D]" as sent; one message with it is enough.
        coded = coded || m->firstBody()->text().find("[:D]") != std::string::npos;
    }
    EXPECT_TRUE(coded);
    for (auto kind : {platform::im::BodyKind::Text, platform::im::BodyKind::Image, platform::im::BodyKind::Voice,
                      platform::im::BodyKind::Video, platform::im::BodyKind::Location})
        EXPECT_TRUE(kinds.count(kind)) << static_cast<int>(kind);
    // Timestamps are in milliseconds, oldest first. Messages spread over four days must span more
    // than three full ones, 259200 seconds.
    const double span = (messages.back()->timestamp() - messages.front()->timestamp()) / 1000.0;
    EXPECT_GT(span, 3 * 86400);
    // The sandbox started on the system clock: all of it lies in the past.
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LT(messages.back()->timestamp(), wall);

    // A dozen in the group; the others' reach 10001.
    ASSERT_TRUE(runUntil([&] { return history(sampleGroup(), true).size() >= 8; }, 10.0));
    for (const auto& m : history(sampleGroup(), true)) EXPECT_NE(m->groupSenderName(), "10001");
}

TEST_F(SandboxChatHistory, LostGroupUsersForAMemberOnly) {
    auto me = signIn("10001", "vimbo-1001");
    ASSERT_TRUE(me);
    const std::string userId = UserUtils::userInfo().userid.value_or("");
    // The accounts are asked for out of order and 19999 is no member: the rows come back sorted by
    // account, without it.
    auto reply = send(LostGroupUsers::request(sampleGroup(), "10003,10002,19999", userId));
    ASSERT_TRUE(reply);
    auto rows = LostGroupUsers::rows(reply->root().toJSON());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].user_account, "10002");
    EXPECT_EQ(rows[1].user_account, "10003");
    EXPECT_EQ(rows[1].remark, "三楼陈默");
    EXPECT_EQ(rows[1].groupid, sampleGroup());
    EXPECT_FALSE(rows[1].image.value_or("").empty());

    // An asker who is not in the group still gets a reply, but one with no rows.
    auto stranger = send(LostGroupUsers::request(sampleGroup(), "10002", "999999"));
    ASSERT_TRUE(stranger);
    EXPECT_TRUE(LostGroupUsers::rows(stranger->root().toJSON()).empty());
}

}  // namespace
