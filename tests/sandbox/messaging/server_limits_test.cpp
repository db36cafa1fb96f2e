// What the messaging server does with clients that do not behave: silent or
// half-written connections, frames too large before a login, a reader that
// falls behind, a receiver whose kept pushes reach their budget; and that a
// turn's operations share one commit that comes before their answers.
#include <algorithm>
#include <atomic>

#include "platform/messaging/message.h"
#include "tests/sandbox/messaging/server_fixture.h"
#include "tests/support/raw_messaging_client.h"

namespace {

using platform::Value;

Value loginArgs(const std::string& name) { return Value::object({{"username", name}, {"password", name + "-pw"}}); }

bool answered(const std::optional<Value>& reply) { return reply && reply->contains("result"); }

// The deadlines run on a clock the test moves.
class MessagingServerLimitsTest : public MessagingServerTest {
protected:
    void SetUp() override {
        serverOptions.clock = [this] { return clock_.load(); };
        MessagingServerTest::SetUp();
    }
    void moveClock(double seconds) {
        clock_ = clock_.load() + seconds;
        server().checkDeadlines();
    }
    bool connectionsBecome(size_t count) {
        return runUntil([&] { return server().connectionCount() == count; });
    }

    std::atomic<double> clock_{1000};
};

TEST_F(MessagingServerLimitsTest, SilentHalfWrittenAndIdleConnectionsAreCutOnTheirDeadlines) {
    RawMessagingClient silent(port_), halfWritten(port_), idle(port_);
    ASSERT_TRUE(halfWritten.request(1, "ping"));
    ASSERT_TRUE(answered(halfWritten.reply(1)));
    ASSERT_TRUE(halfWritten.send(RawMessagingClient::header(100) + "only the start"));
    ASSERT_TRUE(idle.request(1, "ping"));
    ASSERT_TRUE(answered(idle.reply(1)));
    ASSERT_TRUE(connectionsBecome(3));

    moveClock(9);
    EXPECT_FALSE(silent.closedWithin(0.1));
    moveClock(2);  // 11 s: nothing said after connecting
    EXPECT_TRUE(silent.closedWithin());
    ASSERT_TRUE(connectionsBecome(2));

    moveClock(20);  // 31 s: a frame begun and never finished
    EXPECT_TRUE(halfWritten.closedWithin());
    ASSERT_TRUE(connectionsBecome(1));

    // A ping keeps a connection; five minutes without a frame end it.
    ASSERT_TRUE(idle.request(2, "ping"));
    ASSERT_TRUE(answered(idle.reply(2)));
    moveClock(290);
    EXPECT_FALSE(idle.closedWithin(0.1));
    moveClock(20);
    EXPECT_TRUE(idle.closedWithin());
    EXPECT_TRUE(connectionsBecome(0));
}

TEST_F(MessagingServerLimitsTest, FramesBeforeALoginAreAFewKiBAtMost) {
    RawMessagingClient stranger(port_);
    ASSERT_TRUE(stranger.send(RawMessagingClient::header(17 * 1024)));
    EXPECT_TRUE(stranger.closedWithin());

    ASSERT_FALSE(hub->registerAccount("bob", "bob-pw"));
    RawMessagingClient bob(port_);
    ASSERT_TRUE(bob.request(1, "login", loginArgs("bob")));
    ASSERT_TRUE(answered(bob.reply(1)));
    ASSERT_TRUE(bob.request(2, "ping", Value::object({{"pad", std::string(200 * 1024, 'x')}})));
    EXPECT_TRUE(answered(bob.reply(2)));
}

// Bob's connection stops reading; Alice goes on sending to him. Bob is cut
// when his unsent pushes pass the budget, and every message Alice was told
// was sent reaches him at his next login.
TEST_F(MessagingServerLimitsTest, AReaderThatFallsBehindIsCutAndItsPushesStayKept) {
    serverOptions.memoryBudget = 32u << 20;  // a connection's share: 8 MiB
    stopServer();
    startServer();
    ASSERT_FALSE(hub->registerAccount("bob", "bob-pw"));
    RawMessagingClient stalled(port_, 4096);
    ASSERT_TRUE(stalled.request(1, "login", loginArgs("bob")));
    ASSERT_TRUE(answered(stalled.reply(1)));
    auto alice = signIn("alice");
    ASSERT_TRUE(connectionsBecome(2));

    std::vector<std::string> delivered;
    // More than the kernel's socket buffers and the share take in.
    const std::string filler(64 * 1024, 'm');
    for (int i = 0; i < 400 && server().connectionCount() == 2; ++i) {
        auto m = sendText(alice, "bob", std::to_string(i) + filler);
        if (m->deliveryState() == im::DeliveryState::Delivered) delivered.push_back(textOf(m));
    }
    ASSERT_TRUE(connectionsBecome(1)) << "the stalled reader was never cut";
    EXPECT_TRUE(stalled.closedWithin());

    auto bob = device("bob");
    auto log = watch(bob);
    ASSERT_FALSE(login(bob, "bob", "bob-pw"));
    // A page at the login's sync, the rest as Bob confirms.
    ASSERT_TRUE(runUntil([&] { return log->offline.size() + log->received.size() >= delivered.size(); }, 20));
    EXPECT_LT(log->offline.size(), delivered.size());
    std::vector<std::string> got;
    for (const auto& list : {log->offline, log->received})
        for (const auto& m : list) got.push_back(textOf(m));
    std::sort(got.begin(), got.end());
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(got, delivered);
}

TEST_F(MessagingServerLimitsTest, PastTheReceiversBudgetASendFailsAndNothingKeptIsDropped) {
    hub->setQueueBudget(16 * 1024);
    ASSERT_FALSE(hub->registerAccount("bob", "bob-pw"));
    auto alice = signIn("alice");
    std::vector<std::string> delivered;
    std::shared_ptr<im::Message> refused;
    for (int i = 0; i < 100 && !refused; ++i) {
        auto m = sendText(alice, "bob", "note " + std::to_string(i) + std::string(1000, '.'));
        if (m->deliveryState() == im::DeliveryState::Delivered) delivered.push_back(textOf(m));
        else refused = m;
    }
    ASSERT_TRUE(refused) << "the budget never filled";
    EXPECT_GT(delivered.size(), 5u);
    EXPECT_EQ(hub->pendingCount("bob"), delivered.size());

    auto bob = device("bob");
    auto log = watch(bob);
    ASSERT_FALSE(login(bob, "bob", "bob-pw"));
    ASSERT_TRUE(runUntil([&] { return log->offline.size() == delivered.size(); }));
    std::vector<std::string> got;
    for (const auto& m : log->offline) got.push_back(textOf(m));
    EXPECT_EQ(got, delivered);
    // Once Bob confirmed them there is room again.
    ASSERT_TRUE(runUntil([&] { return hub->pendingCount("bob") == 0; }));
    EXPECT_EQ(sendText(alice, "bob", "again")->deliveryState(), im::DeliveryState::Delivered);
}

// Counts the commits and the kept pushes written so far.
class CountingStore final : public im::HubStore {
public:
    explicit CountingStore(std::shared_ptr<im::HubStore> inner) : inner_(std::move(inner)) {}
    bool load(im::HubSnapshot& snapshot, std::string* error) override { return inner_->load(snapshot, error); }
    bool save(const im::HubChanges& changes) override {
        bool ok = inner_->save(changes);
        ++saves;
        queued += changes.queued.size();
        return ok;
    }
    std::atomic<int> saves{0};
    std::atomic<size_t> queued{0};

private:
    std::shared_ptr<im::HubStore> inner_;
};

TEST_F(MessagingServerLimitsTest, PipelinedSendsShareACommitThatComesBeforeTheirAnswers) {
    std::string error;
    auto store = std::make_shared<CountingStore>(sandbox::SqliteHubStore::open(home_->file("counted.sqlite"), &error));
    auto counted = im::Hub::create(store, &error);
    ASSERT_TRUE(counted) << error;
    ASSERT_FALSE(counted->registerAccount("alice", "alice-pw"));
    ASSERT_FALSE(counted->registerAccount("bob", "bob-pw"));
    auto countedServer = sandbox::MessagingServer::start(counted, {}, &error);
    ASSERT_TRUE(countedServer) << error;
    RawMessagingClient alice(countedServer->port());
    ASSERT_TRUE(alice.request(1, "login", loginArgs("alice")));
    ASSERT_TRUE(answered(alice.reply(1)));

    constexpr int kSends = 50;
    std::string burst;
    for (int i = 0; i < kSends; ++i) {
        auto m = im::Message::create("bob", {im::MessageBody::text("burst " + std::to_string(i))});
        m->setFrom("alice");
        burst += platform::im::wire::frame(platform::im::wire::requestMessage(
            100 + i, im::Request{"send", Value::object({{"message", m->toValue(false)}})}));
    }
    const int savesBefore = store->saves;
    ASSERT_TRUE(alice.send(burst));
    for (int i = 0; i < kSends; ++i) {
        auto reply = alice.reply(100 + i);
        ASSERT_TRUE(answered(reply)) << i << " " << (reply ? reply->description() : std::string("none"));
        // Bob is away: each accepted send is a kept push, in the store before "ok".
        EXPECT_GE(store->queued.load(), static_cast<size_t>(i + 1));
    }
    EXPECT_LE(store->saves - savesBefore, kSends / 5);
    EXPECT_EQ(counted->pendingCount("bob"), static_cast<size_t>(kSends));
}

}  // namespace
