/*
 * Sets up a messaging world for the conversation tests, in which real clients exchange messages
 * over one in-process hub. A test gets a second account through device, lets it send or recall,
 * and reads the result from the conversation of "me"; the helpers run the loop until idle, so
 * delivery is over when they return. Messages that need a chosen time, sender or read state are
 * put straight into the store with insert instead. The contact database file and the captured log
 * can be inspected too.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/chat_db_manager.h"
#include "app/shell/home/chat_filter_list.h"
#include "app/shell/screen_openers.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/hub_transport.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/store/user_defaults.h"
#include "tests/app/contacts/remark_file.h"
#include "tests/app/shell/shell_fixture.h"

// Signed in as messaging account "me" (city user "1024") on the test's hub,
// with other accounts' devices at hand, a fake city server and the contact
// database in place. Conversations are filled by real messages through the
// hub.
class ConversationsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The user id 1024 also names the database file that remarkFile writes and remarkRows
        // reads, so the two must stay in step.
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("userid", "1024");
        defaults.setString("useraccount", "me");
        ChatDBManager::getChatDBManager().initDB();
        // An empty remark table is written, so that a test which needs remarks calls remarkFile
        // again with its own rows.
        remarkFile({});
        ASSERT_FALSE(hub->registerAccount("me", "me-pw"));
        ASSERT_FALSE(login(client, "me", "me-pw"));
        // The screen openers are shared by the whole process. They are reset here and again in
        // TearDown, so that a replacement made by one test does not reach the next.
        ScreenOpeners::resetShared();
    }
    // The other accounts' clients are let go before the base fixture is taken down, since they
    // were created on its hub.
    void TearDown() override {
        devices.clear();
        ScreenOpeners::resetShared();
        ShellTest::TearDown();
    }

    // Returns no error on success, which is why callers expect the result to be false.
    platform::im::OptionalError login(const std::shared_ptr<platform::im::Client>& c, const std::string& name,
                                      const std::string& password) {
        // The result starts as an error, so a login whose callback does not run by the time the
        // loop is idle counts as failed and not as successful.
        platform::im::OptionalError result = platform::im::Error{-1, "no answer"};
        c->account().login(name, password, [&](const platform::Value&, const platform::im::OptionalError& e) { result = e; });
        runUntilIdle();
        return result;
    }

    // Another account's device on the hub (registered when new).
    std::shared_ptr<platform::im::Client> device(const std::string& name) {
        if (!hub->hasAccount(name)) {
            EXPECT_FALSE(hub->registerAccount(name, name + "-pw"));
        }
        platform::im::ClientOptions options;
        // The number of devices so far is part of the folder name, so two devices of one account
        // keep separate stores. If "bob" is asked for first and again right after, the folders end
        // in bob-0 and bob-1.
        options.storeRoot = home.file("Library/chatstore-" + name + "-" + std::to_string(devices.size()));
        auto c = platform::im::Client::create(platform::im::HubTransport::create(hub), options);
        // The list keeps the client alive until TearDown, even when the test drops the returned
        // pointer.
        devices.push_back(c);
        EXPECT_FALSE(login(c, name, name + "-pw"));
        return c;
    }

    // Sends and lets it arrive; the sent message (its id is the receivers' too).
    std::shared_ptr<platform::im::Message> send(const std::shared_ptr<platform::im::Client>& from, const std::string& to,
                                                std::shared_ptr<platform::im::MessageBody> body, bool group = false,
                                                platform::Value ext = {}) {
        auto m = platform::im::Message::create(to, {std::move(body)});
        m->setIsGroup(group);
        // The extension is set only when it is an object, so the default argument leaves the
        // message without one.
        if (ext.isObject()) m->setExt(ext);
        auto sent = from->chat().sendMessage(m);
        runUntilIdle();
        return sent;
    }
    std::shared_ptr<platform::im::Message> sendText(const std::shared_ptr<platform::im::Client>& from,
                                                    const std::string& to, const std::string& words,
                                                    bool group = false, platform::Value ext = {}) {
        return send(from, to, platform::im::MessageBody::text(words), group, std::move(ext));
    }
    // A recall travels as an ordinary message with a command body, and the extension tells which
    // message is meant. It is usually built with recallExt from the id of the message that send
    // returned.
    void recall(const std::shared_ptr<platform::im::Client>& from, const std::string& to, bool group,
                platform::Value ext) {
        send(from, to, platform::im::MessageBody::command("withdraw"), group, std::move(ext));
    }
    static platform::Value recallExt(const std::string& messageId, const std::string& uuid) {
        return platform::Value::object(
            {{"command", platform::Value("withdraw")}, {"messageId", platform::Value(messageId)},
             {"uuid", platform::Value(uuid)}});
    }

    // Waits for the answer and returns the group. On failure the expectation is recorded and an
    // empty group comes back, so the test goes on instead of reading a missing value.
    platform::im::Group createGroup(const std::shared_ptr<platform::im::Client>& owner, const std::string& subject,
                                    platform::im::GroupStyle style, std::vector<std::string> invitees) {
        std::optional<platform::im::Group> made;
        owner->groups().createGroup(subject, "", invitees, "welcome", {style, 200},
                                    [&](const std::optional<platform::im::Group>& g, const platform::im::OptionalError&) {
                                        made = g;
                                    });
        runUntilIdle();
        EXPECT_TRUE(made);
        return made.value_or(platform::im::Group{});
    }

    // A message kept in "me"'s store as if it had come: from `from` in the
    // conversation with `chatter` at `timestamp` (milliseconds).
    std::shared_ptr<platform::im::Message> insert(const std::string& from, const std::string& chatter, bool group,
                                                  long long timestamp,
                                                  std::shared_ptr<platform::im::MessageBody> body = nullptr,
                                                  platform::Value ext = {}, bool read = false) {
        // A group message is addressed to the group and a direct one to "me". The conversation is
        // set separately below, because a direct message from the other side belongs under that
        // person's name and not under the receiver's.
        auto m = platform::im::Message::create(group ? chatter : "me",
                                               {body ? std::move(body) : platform::im::MessageBody::text("hi")});
        m->setFrom(from);
        m->setIsGroup(group);
        m->setConversationChatter(chatter);
        // In a group the conversation is named after the group, so the member who wrote is
        // recorded separately.
        if (group) m->setGroupSenderName(from);
        m->setTimestamp(timestamp);
        m->setIsRead(read);
        if (ext.isObject()) m->setExt(ext);
        EXPECT_TRUE(client->chat().insertMessage(m));
        return m;
    }

    std::shared_ptr<platform::im::Conversation> conversation(const std::string& chatter, bool group = false) {
        return client->chat().conversationForChatter(chatter, group);
    }

    void remarkFile(const std::vector<RemarkRow>& rows) {
        writeRemarkFile(home.file("Library/chatstore/1024.db"), rows);
    }
    std::vector<std::vector<std::string>> remarkRows() { return readRemarkFile(home.file("Library/chatstore/1024.db")); }

    // Looks for a part of a message among those captured since the fixture was created, so lines
    // logged during SetUp can match as well.
    bool logged(const std::string& part) const {
        for (const auto& message : sink->messages())
            if (message.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::shared_ptr<platform::im::Client>> devices;
    std::shared_ptr<platform::MemoryLogSink> sink = std::make_shared<platform::MemoryLogSink>();
    // Must stay below the sink: members are initialized in the order they are declared, and the
    // guard installs the sink created just before it. In destruction the order is reversed, so the
    // guard goes first.
    platform::LogSinkGuard guard = platform::installLogSink(sink);
};
