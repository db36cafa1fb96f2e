#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/messaging/client.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/socket_transport.h"
#include "platform/store/atomic_file.h"
#include "platform/store/secure_store.h"
#include "platform/text/text_utils.h"
#include "sandbox/core/admin_token.h"
#include "tests/platform/messaging/messaging_fixture.h"
#include "tests/platform/store/file_mode.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

// The sandbox keeps its hub beside its state: a restart keeps what waits for
// a resident, a reset starts both over.
TEST(SandboxMessaging, ARestartKeepsTheQueueAndAResetStartsItOver) {
    SandboxHome home;
    const std::string data = home.file("sandbox");
    // What a fresh sandbox holds for the resident (the chat history waiting
    // at the first login).
    std::size_t seeded = 0;
    {
        SandboxServer server(data);
        ASSERT_TRUE(server.started());
        auto& hub = *server.sandbox().hub();
        ASSERT_TRUE(hub.hasAccount("10002"));
        seeded = hub.pendingCount("10002");
        ASSERT_TRUE(hub.inject("10002", im::Push{"buddyRequest", platform::Value::object({{"from", "10001"}})}));
        EXPECT_EQ(hub.pendingCount("10002"), seeded + 1);
    }
    {
        SandboxServer server(data);
        ASSERT_TRUE(server.started());
        EXPECT_EQ(server.sandbox().hub()->pendingCount("10002"), seeded + 1);
    }
    {
        SandboxServer server(data, true);
        ASSERT_TRUE(server.started());
        auto& hub = *server.sandbox().hub();
        EXPECT_EQ(hub.pendingCount("10002"), seeded);
        EXPECT_TRUE(hub.hasAccount("10002")) << "the fresh seed makes the residents' accounts again";
    }
}

namespace {

// A program's messaging client on a sandbox that restarts under it.
class SandboxRestartTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        home_ = std::make_unique<SandboxHome>();
        platform::SecureStore::resetShared();
        data_ = home_->file("sandbox");
        restartSandbox();
        ports_ = server_->ports();
    }
    void TearDown() override {
        clients_.clear();
        server_.reset();
        MainLoopTest::TearDown();
        home_.reset();
        platform::SecureStore::resetShared();
    }

    // Stops the sandbox (when one runs) and starts it again on the same data and ports.
    void restartSandbox() {
        server_.reset();
        server_ = std::make_unique<SandboxServer>(data_, false, ports_);
        ASSERT_TRUE(server_->started());
    }

    // The program's client, as at a start: the same store root every time.
    std::shared_ptr<im::Client> program(std::shared_ptr<EventLog>& log) {
        im::SocketTransport::Options options;
        options.firstRetryDelay = 1;
        options.maxRetryDelay = 2;
        auto transport = im::SocketTransport::create("127.0.0.1", ports_.messaging, options);
        im::ClientOptions clientOptions;
        clientOptions.storeRoot = home_->file("Library/chatstore");
        auto client = im::Client::create(transport, clientOptions);
        log = std::make_shared<EventLog>();
        client->chat().addDelegate(log);
        clients_.push_back(client);
        EXPECT_TRUE(runUntil([&] { return transport->isConnected(); }));
        return client;
    }

    std::unique_ptr<SandboxHome> home_;
    std::string data_;
    SandboxServer::Ports ports_;
    std::unique_ptr<SandboxServer> server_;
    std::vector<std::shared_ptr<im::Client>> clients_;
};

TEST_F(SandboxRestartTest, TheSessionSurvivesARestartOfTheSandboxTheProgramOrBoth) {
    std::shared_ptr<EventLog> log;
    auto client = program(log);
    bool done = false;
    client->account().login("10001", server_->messagingPassword("10001"), [&](const platform::Value&, const im::OptionalError& e) {
        EXPECT_FALSE(e);
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done; }));
    client->account().setAutoLoginEnabled(true);

    // The sandbox restarts while the program runs: it reconnects, still signed in.
    auto transport = client->transport();
    server_.reset();
    ASSERT_TRUE(runUntil([&] { return !transport->isConnected(); }));
    restartSandbox();
    auto settled = [&] { return log->count("reconnected") + log->count("reconnectFailed") >= 1; };
    for (int turn = 0; turn < 20 && !settled(); ++turn) {
        advance(1);
        runUntil(settled, 0.5);
    }
    EXPECT_EQ(log->count("reconnected"), 1);
    EXPECT_EQ(log->count("reconnectFailed"), 0);
    EXPECT_TRUE(client->account().isLoggedIn());
    EXPECT_TRUE(runUntil([&] { return server_->sandbox().hub()->isOnline("10001"); }));

    // The program quits, the sandbox restarts, the program starts again:
    // automatic login takes the session up again.
    clients_.clear();
    client.reset();
    transport.reset();
    restartSandbox();
    platform::SecureStore::resetShared();
    auto again = program(log);
    ASSERT_TRUE(again->account().startAutoLogin());
    ASSERT_TRUE(runUntil([&] { return log->count("autoLogin") + log->count("autoLoginFailed") >= 1; }));
    EXPECT_EQ(log->count("autoLogin"), 1);
    EXPECT_TRUE(again->account().isLoggedIn());
    EXPECT_TRUE(again->account().isAutoLoginEnabled());
}

}  // namespace

namespace {

// The admin token is made once per data folder, readable by its owner alone,
// and is what the settings hand to a program.
TEST(SandboxAdminToken, IsMadeOnceKeptOwnerOnlyAndGivenByTheSettings) {
    SandboxHome home;
    const std::string data = home.file("sandbox");
    const std::string file = data + "/admin-token";
    std::string token;
    {
        SandboxServer server(data);
        ASSERT_TRUE(server.started());
        token = server.sandbox().adminToken();
        EXPECT_EQ(token.size(), 64u);
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(server.sandbox().settings()["messagingAdminToken"].stringValue(), token);
    }
    // A restart, and the settings printed without a running sandbox, keep it.
    {
        SandboxServer server(data);
        EXPECT_EQ(server.sandbox().adminToken(), token);
    }
    EXPECT_EQ(sandbox::loadOrMakeAdminToken(data), token);

    struct Case {
        const char* what;
        std::string content;
        mode_t mode;
        bool kept;
    };
    const Case cases[] = {
        {"widened by a copy", token + "\n", 0644, true},
        {"not a token", "secret\n", 0600, false},
        {"empty", "", 0600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::writeFileAtomically(file, c.content, c.mode));
        const std::string read = sandbox::loadOrMakeAdminToken(data);
        EXPECT_EQ(read == token, c.kept);
        EXPECT_EQ(read.size(), 64u);
        EXPECT_EQ(modeOf(file), 0600u);
        EXPECT_EQ(platform::trimWhitespace(platform::readFile(file).value_or("")), read);
    }
}

}  // namespace
