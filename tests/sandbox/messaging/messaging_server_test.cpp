/*
 * Drives real clients against a messaging server on a loopback socket and checks both ends: what a
 * client's event log recorded, and what the hub behind the server holds. Requests travel from a
 * client through its transport to the hub, and pushes come back into the EventLog that watch()
 * attached, so a log has to be attached before the event it should see. Answers and events are
 * awaited with runUntil, and reconnection attempts also need advance() to move the clock. Tests
 * that restart the server share the fixture's database file, and hub is null between stopServer
 * and startServer.
 */
#include <algorithm>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/image/image_codec.h"
#include "platform/messaging/hub_console.h"
#include "platform/messaging/wire.h"
#include "platform/store/atomic_file.h"
#include "platform/net/unique_fd.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "tests/sandbox/messaging/server_fixture.h"

namespace {

// Keeps the list's order, so comparing the result with an expected vector checks the order of
// arrival as well as the content.
std::vector<std::string> texts(const std::vector<std::shared_ptr<im::Message>>& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(textOf(m));
    return out;
}

}  // namespace

// Login and registration return an optional error, so ASSERT_FALSE around them means success. A
// wrong password and an unknown name must give the same code. The four texts are sent without
// waiting in between, which is what puts the ordering to the test.
TEST_F(MessagingServerTest, RequestsAreAnsweredAndPushesArriveInOrder) {
    ASSERT_FALSE(hub->registerAccount("bob", "bob-pw"));
    auto bob = device("bob");
    EXPECT_EQ(login(bob, "bob", "wrong")->code, static_cast<int>(im::ErrorCode::AuthenticationFailed));
    EXPECT_EQ(login(bob, "nobody", "x")->code, static_cast<int>(im::ErrorCode::AuthenticationFailed));
    ASSERT_FALSE(login(bob, "bob", "bob-pw"));
    auto bobLog = watch(bob);
    auto alice = signIn("alice");

    for (const char* text : {"one", "two", "three", "four"}) {
        auto m = im::Message::create("bob", {im::MessageBody::text(text)});
        alice->chat().sendMessage(m);
    }
    ASSERT_TRUE(runUntil([&] { return bobLog->received.size() == 4; }));
    EXPECT_EQ(texts(bobLog->received), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(bobLog->received[0]->from(), "alice");
    // Each push was confirmed: nothing waits for bob.
    ASSERT_TRUE(runUntil([&] { return hub->pendingCount("bob") == 0; }));
    // A synchronous call from the main thread gets its answer.
    EXPECT_FALSE(alice->buddies().sendBuddyRequest("bob", "hi"));
    // An unknown name must come back as an error in the return value, the opposite of the call
    // before it.
    EXPECT_TRUE(alice->buddies().sendBuddyRequest("nobody", "hi"));
}

// Follows one connection through loss, a failed send, the timed retry and the delivery of what was
// held meanwhile. The main loop's clock is not advanced until the checks of the disconnected state
// are done, because moving it lets the retry start.
TEST_F(MessagingServerTest, ADroppedConnectionReportsDisconnectedAndReconnects) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto bobLog = watch(bob);

    ASSERT_TRUE(hub->dropConnection("bob"));
    ASSERT_TRUE(runUntil([&] { return bobLog->count("willReconnect") == 1; }));
    EXPECT_EQ(bob->account().connectionState(), im::ConnectionState::Disconnected);
    // While the connection is down a request answers at once.
    auto pendingText = sendText(alice, "bob", "while away");
    auto failed = im::Message::create("alice", {im::MessageBody::text("lost")});
    // The "sent" event also reports a send that failed, so waiting for it only shows that the send
    // is over; the message's delivery state tells how it ended.
    bob->chat().sendMessage(failed);
    ASSERT_TRUE(runUntil([&] { return bobLog->count("sent") == 1; }));
    EXPECT_EQ(failed->deliveryState(), im::DeliveryState::Failed);

    // The retry is timed on the main loop's clock.
    advance(kFirstRetry);
    ASSERT_TRUE(runUntil([&] { return bobLog->count("reconnected") == 1; }));
    EXPECT_EQ(bob->account().connectionState(), im::ConnectionState::Connected);
    // The test does not log in again: the resumed session alone brings the held message, and it
    // arrives in the offline list, not in received.
    ASSERT_TRUE(runUntil([&] { return bobLog->offline.size() == 1; }));
    EXPECT_EQ(bobLog->offline[0]->messageId(), pendingText->messageId());
}

TEST_F(MessagingServerTest, AStoppedServerFailsWaitingRequestsAndIsFoundAgainWhenBack) {
    auto bob = signIn("bob");
    auto bobLog = watch(bob);
    auto t = bob->transport();
    // The client goes on dialling the port it was created with, so the restart must ask for this
    // same number; startServer() without an argument would take any free port.
    int port = port_;
    stopServer();
    ASSERT_TRUE(runUntil([&] { return !t->isConnected(); }));
    ASSERT_TRUE(runUntil([&] { return bobLog->count("willReconnect") == 1; }));

    // Closed: ConnectionFailed at once, on the caller's thread.
    std::optional<im::Response> answer;
    // No loop turn follows before answer is read, so the callback has to run inside send() itself.
    // An answer posted to the main loop would leave the optional empty and fail the next line.
    t->send(im::Request{"buddyList", platform::Value::object()}, [&](im::Response r) { answer = std::move(r); });
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->error);
    EXPECT_EQ(answer->error->code, static_cast<int>(im::ErrorCode::ConnectionFailed));

    // Attempts go on while nobody listens; the session survives the restart,
    // so the client resumes it once an attempt finds the server again.
    advance(kFirstRetry);
    // Lets the attempt that just came due run and fail while the port is still closed, so the
    // later success has to come from a further attempt.
    runUntilIdle();
    startServer(port);
    ASSERT_TRUE(port_ == port);
    // Either outcome ends the wait, so a refused resumption shows up at once in the counts below
    // and does not use up every turn.
    auto settled = [&] { return bobLog->count("reconnected") + bobLog->count("reconnectFailed") >= 1; };
    // Each turn moves the clock by 1 and then gives the sockets up to 0.5 to act on it. With the
    // retry delay capped at 4 by the fixture, 40 turns leave room for several attempts.
    for (int turn = 0; turn < 40 && !settled(); ++turn) {
        advance(kFirstRetry);
        runUntil(settled, 0.5);
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(bobLog->count("reconnected"), 1);
    EXPECT_TRUE(bob->account().isLoggedIn());
}

// Here the session is gone along with the database, so resuming it cannot work and the client has
// to sign in again by itself. The test never calls login after the restart.
TEST_F(MessagingServerTest, AReconnectionToAServerThatLostItsRecordsSignsInAgain) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto bobLog = watch(bob);
    auto t = bob->transport();
    int port = port_;
    stopServer();
    ASSERT_TRUE(runUntil([&] { return !t->isConnected(); }));
    // The server comes back without its records; its owner makes the
    // accounts again with the passwords it keeps (as the sandbox does).
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(databasePath() + suffix);
    // Both accounts are made again before the clock moves. Retries wait for that clock, so bob's
    // client cannot meet the new hub while it still lacks his account. The passwords must equal
    // the ones signIn used, name plus "-pw".
    startServer(port);
    ASSERT_FALSE(hub->registerAccount("alice", "alice-pw"));
    ASSERT_FALSE(hub->registerAccount("bob", "bob-pw"));
    auto settled = [&] { return bobLog->count("reconnected") + bobLog->count("reconnectFailed") >= 1; };
    for (int turn = 0; turn < 20 && !settled(); ++turn) {
        advance(kFirstRetry);
        runUntil(settled, 0.5);
    }
    EXPECT_EQ(bobLog->count("reconnected"), 1);
    EXPECT_EQ(bobLog->count("reconnectFailed"), 0);
    EXPECT_TRUE(bob->account().isLoggedIn());
    // This asks the new hub, which started without sessions, so a yes proves a real sign-in and
    // not just a client that still believes it is logged in.
    EXPECT_TRUE(runUntil([&] { return hub->isOnline("bob"); }));
}

// Bob has an account but no device until after the restart, so both texts can only reach him
// through the database. sendText returns once the send is settled, which puts both before the
// stop.
TEST_F(MessagingServerTest, AccountsAndQueuedMessagesOutliveARestart) {
    auto alice = signIn("alice");
    ASSERT_FALSE(hub->registerAccount("bob", "bob-pw"));
    auto first = sendText(alice, "bob", "first");
    auto second = sendText(alice, "bob", "second");
    std::optional<im::Group> club;
    alice->groups().createGroup("club", "", {"bob"}, "", im::GroupStyleSetting{im::GroupStyle::PrivateMemberCanInvite, 10},
                                [&](const std::optional<im::Group>& g, const im::OptionalError&) { club = g; });
    // The group's creation is answered asynchronously; stopping the server before the answer could
    // lose the request and leave club empty for the checks below.
    ASSERT_TRUE(runUntil([&] { return club.has_value(); }));
    stopServer();
    // A different port is fine here: bob's device is created afterwards and reads the new port_.
    startServer();

    EXPECT_TRUE(hub->hasAccount("alice"));
    EXPECT_TRUE(hub->hasAccount("bob"));
    auto bob = device("bob");
    auto bobLog = watch(bob);
    EXPECT_TRUE(login(bob, "bob", "alice-pw"));  // the salted hash came back, not just the name
    ASSERT_FALSE(login(bob, "bob", "bob-pw"));
    ASSERT_TRUE(runUntil([&] { return bobLog->offline.size() == 2; }));
    EXPECT_EQ(texts(bobLog->offline), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(bobLog->offline[0]->messageId(), first->messageId());
    auto kept = hub->group(club->groupId);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->subject, "club");
    // Only bob was named as a member, yet alice is expected too and comes first: the creator
    // belongs to the occupants.
    EXPECT_EQ(kept->occupants, (std::vector<std::string>{"alice", "bob"}));

    // Handed over and confirmed: a third run has nothing left for bob.
    ASSERT_TRUE(runUntil([&] { return hub->pendingCount("bob") == 0; }));
    // Bob leaves before the last restart, so the count read from the database afterwards can only
    // be what was stored for him.
    logoff(bob);
    stopServer();
    startServer();
    EXPECT_EQ(hub->pendingCount("bob"), 0u);
}

// The same client and log are used before and after the logoff. The text must miss received while
// bob is out and turn up in offline after the login, with its id and sender unchanged.
TEST_F(MessagingServerTest, AMessageSentWhileLoggedOutArrivesAtTheNextLogin) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto bobLog = watch(bob);
    logoff(bob);
    auto sent = sendText(alice, "bob", "while you were out");
    EXPECT_TRUE(bobLog->received.empty());
    ASSERT_FALSE(login(bob, "bob", "bob-pw"));
    ASSERT_TRUE(runUntil([&] { return bobLog->offline.size() == 1; }));
    EXPECT_EQ(bobLog->offline[0]->messageId(), sent->messageId());
    EXPECT_EQ(bobLog->offline[0]->from(), "alice");
}

TEST_F(MessagingServerTest, TheHubConsoleReachesTheServerOverTheConnection) {
    auto bob = signIn("bob");
    auto bobLog = watch(bob);
    auto& t = *bob->transport();
    EXPECT_EQ(im::runHubCommand(t, "register carol carol-pw", adminToken), "ok");
    EXPECT_TRUE(hub->hasAccount("carol"));
    EXPECT_EQ(im::runHubCommand(t, "online bob", adminToken), "yes");
    // An unknown command gets an error text and the connection stays usable, as the inject command
    // sent over the same transport right after it shows.
    EXPECT_EQ(im::runHubCommand(t, "frobnicate", adminToken), "error: unknown or incomplete command");
    EXPECT_EQ(im::runHubCommand(t, "inject bob loginFromOtherDevice", adminToken), "ok");
    ASSERT_TRUE(runUntil([&] { return bobLog->count("otherDevice") == 1; }));
}

TEST_F(MessagingServerTest, ConsoleCommandsWithoutTheAdminTokenAreRefused) {
    // The sink goes in before the first refused command, since the checks further down look for
    // the refusal in what it collected.
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    auto eve = device("eve");  // connected, not even logged in
    auto bob = signIn("bob");
    auto bobLog = watch(bob);
    const std::string refused = "error: The console commands need the sandbox's admin token";
    struct Case {
        const char* what;
        std::shared_ptr<im::Client> from;
        std::string token;
    };
    // The wrong token has the same 16 characters as the right one except the last, and the next is
    // its first 10. Together with the longer one they rule out a comparison that stops early or
    // looks only at a common prefix.
    const Case cases[] = {
        {"no token, before any login", eve, ""},
        {"a wrong token", eve, "test-admin-tokem"},
        {"a prefix of the token", eve, "test-admin"},
        {"the token and more", eve, adminToken + "x"},
        {"a signed-in resident without the token", bob, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& t = *c.from->transport();
        // All three commands would change something if they ran: an account added, an account
        // removed, a push sent. The checks after the loop look for each of these effects, since
        // the refusal text alone would not prove that nothing happened.
        EXPECT_EQ(im::runHubCommand(t, "register mallory m-pw", c.token), refused);
        EXPECT_EQ(im::runHubCommand(t, "remove bob", c.token), refused);
        EXPECT_EQ(im::runHubCommand(t, "inject bob loginFromOtherDevice", c.token), refused);
    }
    EXPECT_FALSE(hub->hasAccount("mallory"));
    EXPECT_TRUE(hub->hasAccount("bob"));
    // Gives a wrongly injected push the time to arrive; without it a count of 0 could just mean
    // too early.
    runUntilIdle();
    EXPECT_EQ(bobLog->count("otherDevice"), 0);
    EXPECT_TRUE(sink->contains("without the admin token"));

    // The right token works, and never shows in the log.
    EXPECT_EQ(im::runHubCommand(*eve->transport(), "online bob", adminToken), "yes");
    EXPECT_FALSE(sink->contains(adminToken));

    // A server given no token takes no console command at all.
    adminToken.clear();
    // startServer copies adminToken into the server's options, so clearing the member has no
    // effect on a server already running.
    stopServer();
    startServer();
    auto again = device("again");
    EXPECT_EQ(im::runHubCommand(*again->transport(), "accounts", ""), refused);
}

TEST_F(MessagingServerTest, AMalformedFrameClosesOnlyThatConnection) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto bobLog = watch(bob);
    // The lengths are given explicitly because the bytes contain zeros, at which a plain C string
    // would end. The first entry is 4 length bytes that announce 5, then the 5 characters of
    // "{oops", 9 in all.
    const std::string garbage[] = {
        std::string("\x00\x00\x00\x05{oops", 9),
        std::string("\x7f\xff\xff\xff", 4),  // larger than any frame may be
        std::string("\x00\x00\x00\x0b{\"op\":\"x\"}", 15),  // no request id
    };
    for (const auto& bytes : garbage) {
        platform::UniqueFd raw(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        ASSERT_EQ(connect(raw.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(raw.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        char buffer[64];
        // A result of 0 means the peer closed the connection in good order; data would give a
        // positive number and a reset -1. The call blocks without running the main loop, so the
        // server must close the connection without its help.
        EXPECT_EQ(recv(raw.get(), buffer, sizeof buffer, 0), 0) << "the server closes the connection";
    }
    // Alice and bob were connected throughout, so a normal delivery between them shows that their
    // connections outlived the bad ones.
    sendText(alice, "bob", "still here");
    ASSERT_TRUE(runUntil([&] { return bobLog->received.size() == 1; }));
}

// Bytes cross the wire in the archive form and the file is kept with the
// queued message, so a picture sent to an account that is away can be
// fetched after the server restarted.
TEST_F(MessagingServerTest, APictureForAnAbsentAccountCanBeFetchedAfterARestart) {
    auto alice = signIn("alice");
    ASSERT_FALSE(hub->registerAccount("bob", "bob-pw"));
    auto bitmap = platform::Bitmap::create(64, 48);
    ASSERT_TRUE(bitmap);
    // Four bytes make a pixel; the first and the last of each are set, the other two stay as
    // create() left them.
    for (size_t i = 0; i < bitmap->pixels.size(); i += 4) bitmap->pixels[i] = 200, bitmap->pixels[i + 3] = 255;
    auto m = im::Message::create("bob", {im::MessageBody::image(im::Attachment::fromImage(*bitmap, "image.jpg"))});
    auto aliceLog = watch(alice);
    alice->chat().sendMessage(m);
    ASSERT_TRUE(runUntil([&] { return aliceLog->count("sent") == 1; }));
    ASSERT_FALSE(aliceLog->sendErrors[0]);
    stopServer();
    startServer();

    auto bob = device("bob");
    auto bobLog = watch(bob);
    ASSERT_FALSE(login(bob, "bob", "bob-pw"));
    ASSERT_TRUE(runUntil([&] { return bobLog->offline.size() == 1; }));
    auto got = bobLog->offline[0];
    // Two levels of optional: the outer one is empty until the callback has run, the inner one
    // holds the error, if there was one. So has_value() means finished and ASSERT_FALSE(*fetched)
    // means it went well.
    std::optional<im::OptionalError> fetched;
    bob->chat().fetchMessageAttachment(got, [&](const std::shared_ptr<im::Message>&, const im::OptionalError& e) { fetched = e; });
    ASSERT_TRUE(runUntil([&] { return fetched.has_value(); }));
    ASSERT_FALSE(*fetched);
    auto bytes = platform::readFile(got->firstBody()->localPath());
    ASSERT_TRUE(bytes);
    auto decoded = platform::decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(decoded);
    // Only the dimensions are compared, because JPEG is lossy and the pixel values need not come
    // back exactly.
    EXPECT_EQ(decoded->width, 64);
    EXPECT_EQ(decoded->height, 48);
}

namespace {

// A bare connection to the server that speaks the protocol by hand.
struct RawClient {
    platform::UniqueFd fd;
    explicit RawClient(int port) : fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        // A failed connect leaves fd empty, so a caller has to check fd before it sends.
        if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fd.reset();
    }
    bool send(std::uint64_t id, const std::string& op, platform::Value args) {
        std::string bytes = im::wire::frame(im::wire::requestMessage(id, im::Request{op, std::move(args)}));
        // True only when the whole frame went out in one call. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return, where SIGPIPE would end the test program.
        return ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // The next frame the server sends (blocking).
    std::optional<im::wire::ServerMessage> next() {
        std::uint8_t buffer[4096];
        while (true) {
            // Frames already buffered come first, because one recv can bring several. If a reply
            // and a push arrive together, the first next() returns the reply and the second
            // returns the push without touching the socket. A partial frame stays in the reader
            // until more bytes come.
            if (auto body = reader.next()) return im::wire::parseServerMessage(*body, nullptr);
            ssize_t n = recv(fd.get(), buffer, sizeof buffer, 0);
            // Both the end of the connection and a socket error give an empty result.
            if (n <= 0) return std::nullopt;
            reader.append(buffer, static_cast<size_t>(n));
        }
    }
    im::wire::FrameReader reader;
};

}  // namespace

// The server wrote the message to bob's connection, which dropped before
// bob's client took it: it is handed over at bob's next login, not lost.
TEST_F(MessagingServerTest, AMessageOnItsWayWhenTheConnectionDropsComesAtTheNextLogin) {
    auto alice = signIn("alice");
    ASSERT_FALSE(hub->registerAccount("bob", "bob-pw"));
    {
        // The inner block sets the moment of the drop: raw's destructor closes the socket at its
        // end, after the push was read but with no confirmation sent.
        RawClient raw(port_);
        ASSERT_TRUE(raw.fd);
        ASSERT_TRUE(raw.send(1, "login", platform::Value::object({{"username", "bob"}, {"password", "bob-pw"}})));
        auto reply = raw.next();
        ASSERT_TRUE(reply && std::holds_alternative<im::wire::IncomingResponse>(*reply));
        ASSERT_FALSE(std::get<im::wire::IncomingResponse>(*reply).response.error);
        auto sent = sendText(alice, "bob", "on its way");
        auto push = raw.next();
        ASSERT_TRUE(push && std::holds_alternative<im::Push>(*push));
        EXPECT_EQ(std::get<im::Push>(*push).event, "message");
        EXPECT_GT(std::get<im::Push>(*push).seq, 0u);
    }  // dropped without a confirmation
    // The server needs a moment to notice the closed socket. Waiting for it keeps the new login
    // from overlapping with the old connection.
    ASSERT_TRUE(runUntil([&] { return !hub->isOnline("bob"); }));

    auto bob = device("bob");
    auto bobLog = watch(bob);
    ASSERT_FALSE(login(bob, "bob", "bob-pw"));
    ASSERT_TRUE(runUntil([&] { return bobLog->offline.size() == 1; }));
    EXPECT_EQ(textOf(bobLog->offline[0]), "on its way");
}
