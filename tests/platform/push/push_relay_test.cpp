/*
 * Checks the push relay at three levels: the reader that turns a poll reply into a batch, the
 * relay talking to a fake HTTP server, and the push service that runs a relay of its own once an
 * address is set. The relay fixtures script the server's poll answers, start the relay and drive
 * the main loop until the server has recorded enough requests. A further poll is the sign that the
 * batch before it was handed over and confirmed, so tests wait for it before they look at the
 * results. The relay id and the last handled number live in the user defaults, where a test can
 * plant what an earlier run would have left.
 */
#include "platform/push/push_relay.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/push/push_service.h"
#include "platform/runtime/notification_center.h"
#include "platform/store/user_defaults.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

using platform::PushRelay;
using platform::RelayedPush;
using platform::Value;

namespace {

// --- The poll answer's reader ---

std::vector<long long> seqsOf(const std::string& body) {
    // A refused reply and a readable reply without pushes both come out as an empty list here. A
    // test that must tell them apart also has to check the reader's own result.
    std::vector<long long> seqs;
    if (auto batch = platform::readPushRelayReply(body))
        for (const auto& push : batch->pushes) seqs.push_back(push.seq);
    return seqs;
}

// The reply lists 7 before 3 and writes the 3 as a text, so the expected order 3, 7 needs both the
// conversion to a number and the sort. Had the texts and numbers been kept as sent, index 0 would
// hold 7.
TEST(PushRelayReply, ReadsPushesInTheOrderOfTheirSequence) {
    auto batch = platform::readPushRelayReply(
        R"({"result":"0","relay":"R1","pushes":[)"
        R"({"seq":7,"content_type":"msg_type_10","content":"ENC"},)"
        R"({"seq":"3","content_type":"msg_type_9","content":"{\"tariff\":\"1.5\"}","extras":{"k":"v"}}]})");
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->relay, "R1");
    ASSERT_EQ(batch->pushes.size(), 2u);
    EXPECT_EQ(batch->pushes[0].seq, 3);
    EXPECT_EQ(batch->pushes[0].contentType, "msg_type_9");
    EXPECT_EQ(batch->pushes[0].content, "{\"tariff\":\"1.5\"}");
    EXPECT_EQ(batch->pushes[0].extras["k"].text(), "v");
    EXPECT_EQ(batch->pushes[1].seq, 7);
    EXPECT_TRUE(batch->pushes[1].extras.isObject()) << "no extras read as an empty object";
}

// A reply is refused as a whole. One bad push makes the reader return nothing, not a batch with
// that push left out, so a caller never has to deal with half a batch.
TEST(PushRelayReply, RefusesWhatItCannotReadWithoutGuessing) {
    // Readable when it stands alone, so the last case, which lists it twice, is refused for the
    // repeated number and for nothing else.
    const std::string push = R"({"seq":1,"content_type":"t","content":"c"})";
    const struct {
        const char* why;
        std::string body;
    } cases[] = {
        {"not JSON", "<html>busy</html>"},
        {"not an object", "[]"},
        {"a refusal", R"({"result":"1","message":"registrationId 无效"})"},
        {"false is no success", R"({"result":false,"relay":"R","pushes":[]})"},
        {"true is no number", R"({"result":true,"relay":"R","pushes":[]})"},
        {"a fraction is no whole number", R"({"result":0.5,"relay":"R","pushes":[]})"},
        {"no result", R"({"relay":"R","pushes":[]})"},
        {"no relay", R"({"result":"0","pushes":[]})"},
        {"an empty relay", R"({"result":"0","relay":"","pushes":[]})"},
        {"pushes not a list", R"({"result":"0","relay":"R","pushes":{}})"},
        {"no pushes", R"({"result":"0","relay":"R"})"},
        {"a seq of 0", R"({"result":"0","relay":"R","pushes":[{"seq":0,"content_type":"t","content":"c"}]})"},
        {"a negative seq", R"({"result":"0","relay":"R","pushes":[{"seq":-2,"content_type":"t","content":"c"}]})"},
        {"a fractional seq", R"({"result":"0","relay":"R","pushes":[{"seq":1.5,"content_type":"t","content":"c"}]})"},
        {"a seq text with a sign", R"({"result":"0","relay":"R","pushes":[{"seq":"+1","content_type":"t","content":"c"}]})"},
        {"content not a text", R"({"result":"0","relay":"R","pushes":[{"seq":1,"content_type":"t","content":{}}]})"},
        {"no type", R"({"result":"0","relay":"R","pushes":[{"seq":1,"content":"c"}]})"},
        {"extras not an object", R"({"result":"0","relay":"R","pushes":[{"seq":1,"content_type":"t","content":"c","extras":"x"}]})"},
        {"one seq twice", R"({"result":"0","relay":"R","pushes":[)" + push + "," + push + "]}"},
    };
    for (const auto& c : cases) EXPECT_FALSE(platform::readPushRelayReply(c.body)) << c.why;
    // The number 0 and the text "0" both mean success, while false and 0.5, which a loose
    // conversion would turn into 0, were refused above. An empty list of pushes is a valid answer.
    // The second check is needed because seqsOf would also return an empty list for a refused
    // reply.
    EXPECT_TRUE(seqsOf(R"({"result":0,"relay":"R","pushes":[]})").empty());
    EXPECT_TRUE(platform::readPushRelayReply(R"({"result":0,"relay":"R","pushes":[]})")) << "a whole 0 is success";
}

// --- The relay against a relay server on loopback ---

std::string batchOf(const std::string& relay, const std::vector<long long>& seqs) {
    // The pushes keep the order of the given numbers, so a test can send them unsorted. The
    // content repeats the number ("push 2" for 2), which lets a test see that number and content
    // stayed together.
    Value pushes = Value::array();
    for (long long seq : seqs)
        pushes.push(Value::object({{"seq", seq}, {"content_type", "msg_type_9"}, {"content", "push " + std::to_string(seq)}}));
    return Value::object({{"result", "0"}, {"relay", relay}, {"pushes", pushes}}).toJSON();
}

// The delivery callback writes into delivered and contents. They are declared after relay and
// therefore destroyed before it, so the relay has to be stopped in TearDown, while they still
// exist.
class PushRelayTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // The default answer lets a confirmation succeed at once. A test that wants to hold it
        // back routes the same path again.
        server.route("POST", "/push/confirm", FakeHttpReply::json(R"({"result":"0"})"));
    }
    void TearDown() override {
        // The pointer stays null in the push service tests below, where the service starts the
        // relay itself.
        if (relay) relay->stop();
        MainLoopTest::TearDown();
    }

    // The relay's answers to its polls, one each; polls past them wait. (The
    // server may copy its handler: the count is shared.)
    void answerPolls(std::vector<FakeHttpReply> answers) {
        // The counter hands out 0, 1, 2 and so on, one number per poll. With a single scripted
        // answer, poll 0 gets it and poll 1 is left hanging, so the relay rests in its second poll
        // and the request count stays at 2 while the test looks at the results.
        auto next = std::make_shared<std::atomic<size_t>>(0);
        server.route("POST", "/push/poll", [answers, next](const FakeHttpRequest&) {
            const size_t at = (*next)++;
            return at < answers.size() ? answers[at] : FakeHttpReply::neverAnswer();
        });
    }
    void startRelay() {
        // The address ends in a slash here and has none in the push service tests, yet both must
        // lead to /push/poll and /push/confirm.
        relay = PushRelay::start(server.url("/push/"), "dev1", [this](const RelayedPush& p) {
            delivered.push_back(p.seq);
            contents.push_back(p.content);
        });
    }
    std::vector<FakeHttpRequest> requestsTo(const std::string& path) const {
        std::vector<FakeHttpRequest> found;
        for (const auto& r : server.requests())
            if (r.path == path) found.push_back(r);
        return found;
    }
    bool waitForRequestsTo(const std::string& path, size_t count) {
        // Counting the server's requests while driving the loop lets the relay's work on the main
        // loop go on during the wait. The comparison is "at least", since a further request may
        // arrive between two looks. The result is false when the limit passes first, so callers
        // assert it.
        return runUntil([&] { return requestsTo(path).size() >= count; }, 5.0);
    }
    // Plants the state of an earlier run. The two values belong together: a handled number counts
    // only for the relay id it was kept under.
    void keepHandled(const std::string& relayId, long long seq) {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString(PushRelay::kRelayKey, relayId);
        defaults.setInteger(PushRelay::kHandledKey, seq);
    }

    SandboxHome home;
    FakeHttpServer server;
    std::shared_ptr<PushRelay> relay;
    std::vector<long long> delivered;
    std::vector<std::string> contents;
};

TEST_F(PushRelayTest, HandsOverEachPushInOrderThenConfirmsAndPollsAgain) {
    // Sent as 2, 1 and expected as 1, 2: the relay delivers by number, not by place in the reply.
    answerPolls({FakeHttpReply::json(batchOf("R", {2, 1}))});
    startRelay();
    ASSERT_TRUE(waitForRequestsTo("/push/poll", 2));
    EXPECT_EQ(delivered, (std::vector<long long>{1, 2}));
    EXPECT_EQ(contents, (std::vector<std::string>{"push 1", "push 2"}));

    const auto poll = requestsTo("/push/poll").front();
    EXPECT_EQ(poll.formField("registrationId"), "dev1");
    EXPECT_EQ(poll.formField("wait"), "20");
    // One confirmation covers the whole batch by naming its highest number, 2. No separate one is
    // sent for 1.
    const auto confirms = requestsTo("/push/confirm");
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].formField("registrationId"), "dev1");
    EXPECT_EQ(confirms[0].formField("seq"), "2");
    // The number is also kept locally, so that a later run can skip these pushes if the relay
    // offers them again.
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(PushRelay::kHandledKey), 2);
}

TEST_F(PushRelayTest, APushHandledBeforeIsNotHandedOverAgain) {
    // The confirmation of 4 and 5 was lost (or the program ended before it):
    // the relay hands them over again with the new 6.
    const struct {
        const char* keptRelay;
        std::vector<long long> delivered;
    } cases[] = {
        {"R", {6}},
        {"OLD", {4, 5, 6}},  // counted by a relay store made anew: all of them are new
    };
    // With 5 kept under "R", the batch 4, 5, 6 from "R" leaves just 6 to deliver. With 5 kept
    // under "OLD", the id does not match the batch's "R", the kept number says nothing, and 4, 5
    // and 6 are delivered.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keptRelay);
        delivered.clear();
        server.clearRequests();
        // Planted anew for each case, because the case before has left "R" and 6 in the defaults.
        keepHandled(c.keptRelay, 5);
        answerPolls({FakeHttpReply::json(batchOf("R", {4, 5, 6}))});
        startRelay();
        ASSERT_TRUE(waitForRequestsTo("/push/poll", 2));
        EXPECT_EQ(delivered, c.delivered);
        ASSERT_EQ(requestsTo("/push/confirm").size(), 1u);
        EXPECT_EQ(requestsTo("/push/confirm")[0].formField("seq"), "6") << "the skipped ones are confirmed too";
        // Without this the old relay could go on polling beside the next case's relay, use up its
        // scripted answer and spoil the request counts.
        relay->stop();
    }
}

TEST_F(PushRelayTest, AFailedPollHandsOverNothingAndIsTriedAgainAfterADelay) {
    const struct {
        const char* why;
        FakeHttpReply answer;
    } cases[] = {
        {"malformed", FakeHttpReply::json(R"({"result":"0","relay":"R","pushes":[{"seq":"x"}]})")},
        {"refused", FakeHttpReply::json(R"({"result":"1","message":"registrationId 无效"})")},
        {"busy", FakeHttpReply::text(503, "busy")},
        {"dropped", FakeHttpReply::drop()},
    };
    auto quiet = platform::silenceLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        server.clearRequests();
        answerPolls({c.answer, FakeHttpReply::json(batchOf("R", {9}))});
        startRelay();
        // The server records a poll on arrival, before the client has seen the answer. The failure
        // is therefore not handled yet at this point, and the next steps wait for that.
        ASSERT_TRUE(waitForRequestsTo("/push/poll", 1));
        // The failed answer has been taken in.
        ASSERT_TRUE(runUntil([] { return platform::HttpClient::shared().runningCount() == 0; }));
        runUntilIdle();
        // A condition that is never true just drives the loop for a short real time. It gives a
        // wrongly immediate second poll the chance to reach the server before the count is
        // checked.
        runUntil([] { return false; }, 0.05);
        EXPECT_EQ(requestsTo("/push/poll").size(), 1u) << "no second poll before the delay";
        EXPECT_TRUE(delivered.empty());
        // The retry waits on the loop's virtual clock, so moving that clock replaces a real wait.
        advance(PushRelay::kFirstRetry);
        // The three polls are the failed one, the retry that brings 9, and the one after the
        // confirmation, which gets no answer.
        ASSERT_TRUE(waitForRequestsTo("/push/poll", 3)) << "tried again, handed over, polling on";
        EXPECT_EQ(delivered, (std::vector<long long>{9}));
        relay->stop();
        delivered.clear();
        // With the relay id gone, the kept 9 no longer counts. Otherwise the next case would find
        // 9 already handled under "R" and skip it.
        platform::UserDefaults::standard().removeObject(PushRelay::kRelayKey);
    }
}

TEST_F(PushRelayTest, NothingIsHandedOverAfterStop) {
    auto late = FakeHttpReply::json(batchOf("R", {1}));
    // The answer leaves 0.15 after the poll arrived, which puts the stop below between request and
    // answer. The later wait of 0.3 is long enough for the answer to come in and be ignored.
    late.delay = 0.15;
    server.route("POST", "/push/poll", late);
    startRelay();
    ASSERT_TRUE(waitForRequestsTo("/push/poll", 1));
    relay->stop();
    runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(delivered.empty());
}

// --- The push service with a relay ---

class PushServiceRelayTest : public PushRelayTest {
protected:
    void SetUp() override {
        PushRelayTest::SetUp();
        // The shared service starts fresh and the relay address is in place before a test calls
        // setUp, which is when the service gets going.
        platform::PushService::resetShared();
        platform::Settings::shared().setOverride(platform::PushService::kRelayAddressSetting, server.url("/push"));
    }
    void TearDown() override {
        // The observer's callback refers to local variables of the test body, which are gone by
        // now, so it is removed before the teardown can post anything more. The service is reset
        // while the server still exists.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        platform::PushService::resetShared();
        PushRelayTest::TearDown();
    }
};

TEST_F(PushServiceRelayTest, TheRegisteredDevicePollsAndKeepsAMessageOnlyUntilItIsConfirmed) {
    std::vector<Value> received;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::kPushCustomMessageNotification,
        [&](const platform::Notification& n) { received.push_back(n.userInfo); });
    // The confirmation waits until the test has looked at what is kept.
    std::atomic<bool> confirmAnswers = false;
    server.route("POST", "/push/confirm", [&](const FakeHttpRequest&) {
        // The wait ends after about 5 seconds (1000 times 5 ms) even if the flag is never set, so
        // a failed test cannot block the server's handler for good.
        for (int waited = 0; !confirmAnswers && waited < 1000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return FakeHttpReply::json(R"({"result":"0"})");
    });
    answerPolls({FakeHttpReply::json(batchOf("R", {3}))});

    auto& push = platform::PushService::shared();
    push.setUp({});
    // Registration completes on the main loop, and the relay polls under the id that it yields.
    runUntilIdle();
    ASSERT_FALSE(push.registrationID().empty());
    ASSERT_TRUE(runUntil([&] { return !received.empty(); }));
    EXPECT_EQ(requestsTo("/push/poll").front().formField("registrationId"), push.registrationID());
    EXPECT_EQ(received[0]["content_type"].text(), "msg_type_9");
    EXPECT_EQ(received[0]["content"].text(), "push 3");
    // The message id is the push's sequence number as a text.
    EXPECT_EQ(received[0]["message_id"].text(), "3");
    // The message has been delivered, but the confirmation is still held back by the handler
    // above, so the service must keep it.
    ASSERT_EQ(push.unconfirmedCustomMessages().size(), 1u);

    confirmAnswers = true;
    // The relay polls again only after the confirmation was answered, so the second poll marks the
    // moment from which the message must be gone.
    ASSERT_TRUE(waitForRequestsTo("/push/poll", 2));
    EXPECT_TRUE(push.unconfirmedCustomMessages().empty()) << "a confirmed message is not kept";
}

}  // namespace
