// The sandbox's answering accounts on a hub of the test's own: what waited
// for them is answered at start, each later text is answered, other kinds
// and an answer of none stay silent, and nothing goes out after the end.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/messaging/client.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_transport.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "sandbox/core/messaging_responder.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

namespace im = platform::im;

// A hub with three accounts: "resident" is signed in as a real client and listens, while "desk"
// and "other" are left for the responder to sign in.
class MessagingResponderTest : public MainLoopTest {
protected:
    struct ResponderInbox : im::ChatDelegate {
        std::vector<std::string> texts;
        void didReceiveMessage(const std::shared_ptr<im::Message>& m) override {
            // Joins sender and text into one entry, so a single comparison checks both, as in
            // "desk: desk to resident: second".
            texts.push_back(m->from() + ": " + m->firstBody()->text());
        }
    };

    void SetUp() override {
        MainLoopTest::SetUp();
        hub = im::Hub::create();
        // The call returns an error when it fails, so an empty result is the success.
        for (const char* name : {"resident", "desk", "other"}) ASSERT_FALSE(hub->registerAccount(name, "pw"));
        im::ClientOptions options;
        options.storeRoot = home.file("Library/resident");
        resident = im::Client::create(im::HubTransport::create(hub), options);
        bool ok = false;
        resident->account().login("resident", "pw", [&](const platform::Value&, const im::OptionalError& e) { ok = !e; });
        // The login's callback writes to the local ok, so the loop must have run it before SetUp
        // returns.
        runUntilIdle();
        ASSERT_TRUE(ok);
        inbox = std::make_shared<ResponderInbox>();
        resident->chat().addDelegate(inbox);
    }
    void TearDown() override {
        // The responder goes before the client and the loop, so that it is no longer answering
        // while they are taken down.
        responder.reset();
        resident.reset();
        MainLoopTest::TearDown();
    }
    void say(const std::string& to, std::shared_ptr<im::MessageBody> body) {
        resident->chat().sendMessage(im::Message::create(to, {std::move(body)}));
        runUntilIdle();
    }
    // Replies are worked out on another thread, so one idle pass may come too early. The condition
    // therefore drains the loop again on each check until enough texts are in.
    bool heard(std::size_t count) {
        return runUntil([&] {
            runUntilIdle();
            return inbox->texts.size() >= count;
        });
    }
    // Offers one login that works and one with a wrong password. The answer repeats account,
    // sender and text, so a mix-up of the three would show in the inbox.
    std::shared_ptr<sandbox::MessagingResponder> startResponder() {
        return sandbox::MessagingResponder::start(
            hub, {{"desk", "pw"}, {"other", "wrong"}},
            [](const std::string& account, const std::string& from, const std::string& text) -> std::optional<std::string> {
                if (text == "silence") return std::nullopt;
                return account + " to " + from + ": " + text;
            });
    }

    SandboxHome home;
    std::shared_ptr<im::Hub> hub;
    std::shared_ptr<im::Client> resident;
    std::shared_ptr<ResponderInbox> inbox;
    std::shared_ptr<sandbox::MessagingResponder> responder;
};

TEST_F(MessagingResponderTest, AnswersWhatWaitedAndEachLaterTextButNoOtherKind) {
    // Sent before the responder exists, so it waits on the hub for "desk".
    say("desk", im::MessageBody::text("while away"));
    responder = startResponder();
    ASSERT_TRUE(responder);  // "other" does not sign in; "desk" does
    ASSERT_TRUE(heard(1));
    // None of these three may be answered. They go ahead of "second", whose answer serves as the
    // signal to compare, so a wrong answer to one of them can show up in the exact list below.
    say("desk", im::MessageBody::location(1, 2, "here"));
    say("desk", im::MessageBody::text("silence"));
    say("other", im::MessageBody::text("nobody answers for other"));
    say("desk", im::MessageBody::text("second"));
    ASSERT_TRUE(heard(2));
    EXPECT_EQ(inbox->texts, (std::vector<std::string>{"desk: desk to resident: while away",
                                                      "desk: desk to resident: second"}));
    // Ended: the desk is signed off and answers nothing more. A reply task
    // still running holds the responder a moment longer, so the sign-off may
    // come from its thread.
    responder.reset();
    // Waits at most about one second, 200 rounds of 5 ms, and stops as soon as the account is
    // offline.
    for (int i = 0; i < 200 && hub->isOnline("desk"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(hub->isOnline("desk"));
    say("desk", im::MessageBody::text("after the end"));
    // With "desk" signed off the text stays on the hub. The count of exactly one also shows that
    // the earlier texts to it were taken and do not wait any more.
    EXPECT_EQ(hub->pendingCount("desk"), 1u);
    EXPECT_EQ(inbox->texts.size(), 2u);
}

TEST_F(MessagingResponderTest, NoAccountThatSignsInGivesNoResponder) {
    EXPECT_FALSE(sandbox::MessagingResponder::start(hub, {{"other", "wrong"}}, [](auto&, auto&, auto&) {
        return std::optional<std::string>("x");
    }));
    // The password is right here, but without an answering function there is no responder either.
    EXPECT_FALSE(sandbox::MessagingResponder::start(hub, {{"desk", "pw"}}, {}));
}

}  // namespace
