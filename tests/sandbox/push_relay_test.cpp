// The push service's relay in the sandbox: a login notes the device's
// registration id, pushes queued for the account wait per device, and the
// device's push stand-in polls them over loopback and hands them to the
// root switcher's router, in order and once.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/ui_manager.h"
#include "platform/net/http_client.h"
#include "platform/push/push_relay_reply.h"
#include "platform/push/push_service.h"
#include "sandbox/push/push_queue.h"
#include "tests/sandbox/sandbox_fixture.h"

using platform::PushService;
using platform::Value;

namespace {

// Drives the push road inside one process: a sign-in hands the city server the push registration
// id, queued pushes are polled by the push service, and the router's screen hook notes what
// arrived. Tests that never call startProgram have no push service polling, so they can play the
// device themselves with post().
class SandboxPushRelay : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // City requests ask this for the client id, which is how a sign-in can tell the sandbox
        // which device the account is on.
        CityServer::setClientIdProvider([] { return PushService::shared().registrationID(); });
        // Stands in for the screen a push would open. It keeps the content and returns a null
        // controller.
        UIManager::sharedInstance()->hooks().bikeFinishScreen = [this](const std::string& content) {
            routed.push_back(content);
            return std::shared_ptr<ui::ViewController>();
        };
    }
    void TearDown() override {
        CityServer::setClientIdProvider({});
        // Its relay's long poll would keep a request running.
        PushService::resetShared();
        // The base teardown comes last, once the polling that uses its sandbox has ended.
        SandboxTest::TearDown();
    }

    // The program starts: its push stand-in registers and starts polling.
    void startProgram() {
        PushService::shared().setUp({});
        // Lets the pending work of the registration run, since the id is checked right after.
        runUntilIdle();
        ASSERT_FALSE(PushService::shared().registrationID().empty());
    }
    // The program ends; its registration id stays in its defaults.
    void quitProgram() { PushService::resetShared(); }

    // Returns the number of devices the push was queued for: 1 after a sign-in on one device, 0
    // for an account with no registration.
    long long queue(const std::string& account, const std::string& content) {
        return static_cast<long long>(
            sandbox::push::queuePushForAccount(server.sandbox().context(), account, {"msg_type_9", content}));
    }
    long long waiting() {
        // A read without a value becomes -1, so it can't pass for an empty queue.
        return std::stoll(server.sandbox().database().scalar("SELECT count(*) FROM push_queue").value_or("-1"));
    }
    // Blocks the calling thread until the answer is there, so a long poll needs a thread of its
    // own.
    std::optional<std::string> post(const std::string& path, const std::vector<platform::FormField>& fields) {
        auto result = platform::HttpClient::sendSync(
            platform::HttpRequest::postForm(server.address() + "/push" + path, fields));
        if (!result.ok()) return std::nullopt;
        return result.response->body;
    }

    // Whether a relay answer is the failure reply.
    static bool failed(const std::optional<std::string>& body) {
        // An absent or unreadable body gives false, so false alone does not prove that the relay
        // accepted the request.
        auto value = Value::parseJSON(body.value_or(""));
        return value && (*value)["result"].text() == "1" && !(*value)["message"].text().empty();
    }

    // Contents in order of arrival, kept across quitProgram and startProgram within a test.
    std::vector<std::string> routed;
};

TEST_F(SandboxPushRelay, APushForTheRunningProgramReachesTheRouterAndOneForAnAbsentOneAtItsNextStartOnce) {
    startProgram();
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    EXPECT_EQ(sandbox::push::registrationsOf(server.sandbox().database(), "10001"),
              std::vector<std::string>{PushService::shared().registrationID()})
        << "the login noted the device";

    ASSERT_EQ(queue("10001", R"({"tariff":"1.5","zuche_site_name":"东门"})"), 1);
    ASSERT_TRUE(runUntil([&] { return !routed.empty(); }));
    EXPECT_EQ(routed, std::vector<std::string>{R"({"tariff":"1.5","zuche_site_name":"东门"})"});
    // Routing and confirming are separate steps. Quitting before the queue is empty could leave
    // this push in it, and the count of 2 below would be wrong.
    ASSERT_TRUE(runUntil([&] { return waiting() == 0; })) << "confirmed, so the relay dropped it";

    quitProgram();
    ASSERT_EQ(queue("10001", "away 1"), 1);
    ASSERT_EQ(queue("10001", "away 2"), 1);
    EXPECT_EQ(waiting(), 2) << "kept for the absent device";

    startProgram();
    // The one push from before plus the two that waited make 3. A second delivery of the first
    // would come on top and break the count or the order below.
    ASSERT_TRUE(runUntil([&] { return routed.size() >= 3 && waiting() == 0; }));
    EXPECT_EQ(routed.size(), 3u);
    EXPECT_EQ(routed[1], "away 1");
    EXPECT_EQ(routed[2], "away 2");
    EXPECT_EQ(queue("10002", "nobody"), 0) << "an account that never signed in on a device gets none";
}

TEST_F(SandboxPushRelay, TheRelayAnswersEachDeviceWithItsOwnPushesAndForgetsOnlyWhatItConfirmed) {
    auto& db = server.sandbox().database();
    // Registers the devices straight in the database, without a sign-in, so the test alone polls
    // and confirms for them.
    sandbox::push::recordRegistration(db, "10001", "devA");
    sandbox::push::recordRegistration(db, "10002", "devB");
    for (const char* content : {"a1", "a2", "a3"}) sandbox::push::queuePush(db, "devA", {"t", content});
    sandbox::push::queuePush(db, "devB", {"t", "b1"});

    auto first = platform::readPushRelayReply(post("/poll", {{"registrationId", "devA"}}).value_or(""));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->pushes.size(), 3u);
    EXPECT_EQ(first->pushes[0].content, "a1");
    EXPECT_EQ(first->pushes[2].content, "a3");

    // A confirmation covers its own number and those before it: confirming a2 drops a1 and a2 and
    // leaves a3. Polling alone drops nothing.
    EXPECT_FALSE(failed(post("/confirm", {{"registrationId", "devA"}, {"seq", std::to_string(first->pushes[1].seq)}})));
    auto again = platform::readPushRelayReply(post("/poll", {{"registrationId", "devA"}}).value_or(""));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->pushes.size(), 1u);
    EXPECT_EQ(again->pushes[0].content, "a3");
    EXPECT_EQ(again->relay, first->relay);
    auto other = platform::readPushRelayReply(post("/poll", {{"registrationId", "devB"}}).value_or(""));
    ASSERT_TRUE(other);
    ASSERT_EQ(other->pushes.size(), 1u) << "devA's confirmation leaves devB's push";
    EXPECT_EQ(other->pushes[0].content, "b1");

    // Bad requests get the failure reply and change nothing.
    using Fields = std::vector<platform::FormField>;
    // The quote and the SQL after it must be refused as an id. The final count shows that the
    // table is still there.
    const Fields badId = {{"registrationId", "devA'; DROP TABLE push_queue; --"}};
    // No fields, a malformed id, a negative number and a number followed by text: each has to be
    // refused.
    for (const Fields& fields : {Fields{}, badId, Fields{{"registrationId", "devA"}, {"seq", "-1"}},
                                 Fields{{"registrationId", "devA"}, {"seq", "1 OR 1=1"}}})
        EXPECT_EQ(failed(post("/confirm", fields)), true) << fields.size();
    for (const Fields& fields : {Fields{}, badId}) EXPECT_EQ(failed(post("/poll", fields)), true) << fields.size();
    // Of the four queued, a1 and a2 were confirmed, so a3 and b1 remain.
    EXPECT_EQ(waiting(), 2);
}

TEST_F(SandboxPushRelay, AWaitingPollAnswersEmptyAfterItsWaitAndAtOnceWhenTheSandboxStops) {
    // With a wait of 0 the relay answers without holding the request. devA was never registered in
    // this test and still gets a readable, empty batch.
    auto empty = platform::readPushRelayReply(
        post("/poll", {{"registrationId", "devA"}, {"wait", "0"}}).value_or(""));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->pushes.empty());

    std::atomic<bool> answered = false;
    // Written by the device thread and read only after its join, so it needs no lock.
    std::optional<std::string> body;
    std::thread device([&] {
        body = post("/poll", {{"registrationId", "devA"}, {"wait", "25"}});
        answered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(answered) << "it waits for news";
    // Stops on another thread so that this one can go on running the loop. The 5 second limit is
    // far below the poll's 25, so an answer in time comes from the stop and not from the wait
    // running out.
    std::thread stopping([&] { server.sandbox().stop(); });
    const bool stopped = runUntil([&] { return answered.load(); }, 5.0);
    // Both threads are joined before the first ASSERT after them, because an early return with a
    // joinable thread would terminate the process.
    stopping.join();
    device.join();
    EXPECT_TRUE(stopped) << "the stop ended the waiting poll";
    // A dropped connection would leave no body to read, so this also shows that the poll got a
    // proper answer.
    auto batch = platform::readPushRelayReply(body.value_or(""));
    ASSERT_TRUE(batch);
    EXPECT_TRUE(batch->pushes.empty());
}

}  // namespace
