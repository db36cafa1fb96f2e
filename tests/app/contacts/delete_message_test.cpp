/*
 * Checks that a stored message can be deleted only under the account the client is signed in with,
 * and how an account maps to its database path. Each test gets an in-memory hub, a temporary home
 * and a client already logged in as "alice", whose store lies in that home.
 */
#include "app/contacts/chat_db_manager.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_transport.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/store/secure_store.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

namespace im = platform::im;

class DeleteMessageTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        hub = im::Hub::create();
        ASSERT_FALSE(hub->registerAccount("alice", "pw"));
        im::ClientOptions options;
        options.storeRoot = home.file("Library/chatstore");
        client = im::Client::create(im::HubTransport::create(hub), options);
        // Starts as an error, so a login callback that never runs fails the assertion below
        // instead of passing as success.
        im::OptionalError result = im::Error{-1, "no answer"};
        client->account().login("alice", "pw", [&](const platform::Value&, const im::OptionalError& e) { result = e; });
        runUntilIdle();
        ASSERT_FALSE(result);
    }
    void TearDown() override {
        // Released while the main loop fixture is still up, before the base class tears it down.
        client.reset();
        MainLoopTest::TearDown();
    }

    SandboxHome home;
    platform::LogSinkGuard quiet = platform::silenceLog();
    std::shared_ptr<im::Hub> hub;
    std::shared_ptr<im::Client> client;
};

TEST_F(DeleteMessageTest, RemovesTheStoredMessageOnlyForTheSignedInAccount) {
    auto message = im::Message::create("bob", {im::MessageBody::text("hello")});
    ASSERT_TRUE(client->chat().insertMessage(message));
    auto conversation = client->chat().conversationForChatter("bob", false);
    ASSERT_TRUE(conversation->latestMessage());

    // "bob" is the chat partner, not the signed-in account, so a correct message id is not enough.
    // The next call has the right account but an unknown id.
    EXPECT_FALSE(ChatDBManager::deleteMessageByMessageId(message->messageId(), "bob", *client));
    EXPECT_FALSE(ChatDBManager::deleteMessageByMessageId("no-such-id", "alice", *client));
    EXPECT_TRUE(conversation->latestMessage());
    EXPECT_TRUE(ChatDBManager::deleteMessageByMessageId(message->messageId(), "alice", *client));
    EXPECT_FALSE(client->chat().conversationForChatter("bob", false)->latestMessage());

    EXPECT_EQ(ChatDBManager::getDatabasePath("alice"), home.file("Library/chatstore/alice.db"));
    // A name that would lead out of the store directory gives an empty path.
    EXPECT_EQ(ChatDBManager::getDatabasePath("../alice"), "");
}

}  // namespace
