/*
 * Gives each test a messaging server, the hub behind it and clients connected over loopback, all
 * within one main loop. SetUp starts the server on a free port; device() connects a client,
 * signIn() also makes its account if needed and logs it in, and watch() records its events. The
 * helpers turn asynchronous calls into blocking ones by running the main loop until the callback
 * or event has come. stopServer followed by startServer is a restart: the new hub is read from the
 * same database file, and port_ is updated for clients created afterwards.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/messaging/client.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/socket_transport.h"
#include "platform/store/secure_store.h"
#include "sandbox/messaging/messaging_server.h"
#include "sandbox/messaging/sqlite_hub_store.h"
#include "tests/platform/messaging/messaging_fixture.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

// Looks at the first body only; a message without bodies gives an empty string.
inline std::string textOf(const std::shared_ptr<im::Message>& m) {
    auto bodies = m->bodies();
    return bodies.empty() ? std::string() : bodies[0]->text();
}

// A messaging server on an ephemeral loopback port, over a hub kept in a
// SQLite file of the test's home, and clients that reach it through the
// socket transport.
class MessagingServerTest : public MainLoopTest {
protected:
    // Also the step by which tests advance the clock to make the first reconnection attempt come
    // due.
    static constexpr double kFirstRetry = 1.0;

    void SetUp() override {
        MainLoopTest::SetUp();
        home_ = std::make_unique<SandboxHome>();
        platform::SecureStore::resetShared();
        startServer();
    }
    void TearDown() override {
        // The clients go before the server, so none is left to see its connection drop and start
        // retrying.
        clients_.clear();
        logs_.clear();
        server_.reset();
        MainLoopTest::TearDown();
        home_.reset();
        platform::SecureStore::resetShared();
    }

    std::string databasePath() const { return home_->file("sandbox.sqlite"); }

    // A hub read from the database, served on `port` (any free one when 0).
    void startServer(int port = 0) {
        std::string error;
        auto store = sandbox::SqliteHubStore::open(databasePath(), &error);
        // A failed ASSERT returns from startServer alone, not from the test that called it, so hub
        // or server_ may still be null when the caller goes on.
        ASSERT_TRUE(store) << error;
        hub = im::Hub::create(store, &error);
        ASSERT_TRUE(hub) << error;
        // A copy, so a test's serverOptions stay as set across restarts; the port and the token
        // are filled in here and replace whatever serverOptions holds for them.
        sandbox::MessagingServer::Options options = serverOptions;
        options.port = port;
        options.adminToken = adminToken;
        server_ = sandbox::MessagingServer::start(hub, options, &error);
        ASSERT_TRUE(server_) << error;
        // Read back from the server, because a request for port 0 gets a real number only once it
        // listens.
        port_ = server_->port();
    }
    void stopServer() {
        server_.reset();
        hub.reset();
    }

    std::shared_ptr<im::SocketTransport> transport() {
        im::SocketTransport::Options options;
        options.firstRetryDelay = kFirstRetry;
        // Retry delays are limited to 4 * 1.0 = 4.0, which bounds how far a test must advance the
        // clock to reach the next attempt.
        options.maxRetryDelay = 4 * kFirstRetry;
        return im::SocketTransport::create("127.0.0.1", port_, options);
    }

    // A client on its own device (store root), connected, not logged in.
    std::shared_ptr<im::Client> device(const std::string& name) {
        im::ClientOptions options;
        // The number of clients so far keeps the folders apart, even for one name: after alice as
        // chatstore-alice-0, bob gets chatstore-bob-1 and a second bob chatstore-bob-2. A new
        // device therefore starts without the earlier one's local data.
        options.storeRoot = home_->file("Library/chatstore-" + name + "-" + std::to_string(clients_.size()));
        auto t = transport();
        auto client = im::Client::create(t, options);
        clients_.push_back(client);
        EXPECT_TRUE(runUntil([&] { return t->isConnected(); }));
        return client;
    }

    // Records only what happens after the call. The fixture keeps the log until TearDown, even
    // when the test lets go of its pointer.
    std::shared_ptr<EventLog> watch(const std::shared_ptr<im::Client>& client) {
        auto log = std::make_shared<EventLog>();
        logs_.push_back(log);
        client->chat().addDelegate(log);
        return log;
    }

    // Runs the main loop until the login is answered and returns the error, which is empty on
    // success.
    im::OptionalError login(const std::shared_ptr<im::Client>& client, const std::string& name, const std::string& password) {
        bool done = false;
        im::OptionalError result;
        client->account().login(name, password, [&](const platform::Value&, const im::OptionalError& e) {
            result = e;
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return result;
    }

    void logoff(const std::shared_ptr<im::Client>& client) {
        bool done = false;
        client->account().logoff(false, [&](const im::OptionalError&) { done = true; });
        EXPECT_TRUE(runUntil([&] { return done; }));
    }

    std::shared_ptr<im::Client> signIn(const std::string& name) {
        // Tests may register the account beforehand, but its password has to be the name plus
        // "-pw" for the login below to work.
        if (!hub->hasAccount(name)) {
            EXPECT_FALSE(hub->registerAccount(name, name + "-pw"));
        }
        auto client = device(name);
        EXPECT_FALSE(login(client, name, name + "-pw"));
        return client;
    }

    std::shared_ptr<im::Message> sendText(const std::shared_ptr<im::Client>& from, const std::string& to, const std::string& text) {
        auto m = im::Message::create(to, {im::MessageBody::text(text)});
        // A fresh log for this one send starts at zero, so the "sent" event of an earlier message
        // cannot end the wait. Failure ends it too, so callers that care check the returned
        // message's deliveryState().
        auto log = watch(from);
        from->chat().sendMessage(m);
        EXPECT_TRUE(runUntil([&] { return log->count("sent") > 0; }));
        from->chat().removeDelegate(log.get());
        return m;
    }

    // Valid only while a server runs; between stopServer and startServer there is nothing to refer
    // to.
    sandbox::MessagingServer& server() { return *server_; }

    // Replaced by each startServer, so a reference taken from it must not be used after a restart.
    std::shared_ptr<im::Hub> hub;
    // What the server takes console commands with (set before startServer).
    std::string adminToken = "test-admin-token";
    // The server's limits, for a test that restarts it with others.
    sandbox::MessagingServer::Options serverOptions;
    int port_ = 0;
    std::unique_ptr<SandboxHome> home_;

private:
    std::unique_ptr<sandbox::MessagingServer> server_;
    // Keeps clients alive and connected until TearDown, whether or not the test still holds them.
    std::vector<std::shared_ptr<im::Client>> clients_;
    std::vector<std::shared_ptr<EventLog>> logs_;
};
