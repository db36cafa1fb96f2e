/*
 * Runs the messaging client's socket transport against a real loopback peer that plays back fixed
 * bytes, so each case decides exactly what the client reads. The server's thread stays silent
 * until a first request arrives, then sends its reply and leaves the connection open, so a close
 * seen there was the client's doing. The tests turn the main loop until the callbacks have filled
 * local variables, then compare connection changes, pushes and the request's answer. The server is
 * declared before the transport, so the transport is destroyed first and its socket closes before
 * the server joins its thread.
 */
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

#include "platform/messaging/socket_transport.h"
#include "platform/messaging/wire.h"
#include "platform/net/unique_fd.h"
#include "tests/support/main_loop_fixture.h"

namespace im = platform::im;

namespace {

// A server of the test's own on loopback: it accepts one connection, reads
// the first request and answers with the bytes it was given (when held, only
// once release() is called).
class RawServer {
public:
    explicit RawServer(std::string reply, bool held = false) : reply_(std::move(reply)), held_(held) {
        listener_.reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The braces left sin_port at zero, so the kernel picks a free port and getsockname reads
        // it back. If a call fails, port_ stays 0 and no thread starts, which a test can see
        // through port().
        if (bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_.get(), 4) != 0 ||
            getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            platform::UniqueFd peer(accept(listener_.get(), nullptr, nullptr));
            if (!peer) return;
            char buffer[4096];
            // The request is read but not parsed: the prepared replies simply count on the first
            // request having id 1. A client that leaves without sending anything ends the thread
            // here, with closed_ still false.
            if (recv(peer.get(), buffer, sizeof buffer, 0) <= 0) return;
            // Set before the hold below, so a test can tell that the request has arrived while the
            // reply is still kept back.
            received_ = true;
            while (held_ && !done_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ::send(peer.get(), reply_.data(), reply_.size(), MSG_NOSIGNAL);
            // Keep the connection open: only the client may end it.
            while (!done_ && recv(peer.get(), buffer, sizeof buffer, 0) > 0) {
            }
            // Reached when recv reports the end of the connection or an error. As long as the
            // server is not being destroyed, that means the client closed.
            closed_ = true;
        });
    }
    ~RawServer() {
        done_ = true;
        // Wakes a thread still blocked in accept, which then gets no peer and returns. It does not
        // wake one blocked in recv on the accepted connection; that one ends when the client
        // closes its side.
        shutdown(listener_.get(), SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    bool clientClosed() const { return closed_; }
    bool received() const { return received_; }
    void release() { held_ = false; }

private:
    std::string reply_;
    // Atomic because the test's thread and the server's thread both touch them without a lock.
    std::atomic<bool> held_{false}, received_{false};
    platform::UniqueFd listener_;
    int port_ = 0;
    // Started in the constructor's body, once the members below are built too, and joined in the
    // destructor before any member goes away.
    std::thread thread_;
    std::atomic<bool> done_{false}, closed_{false};
};

// The frame's length prefix: four bytes, highest first. For 9 it gives 00 00 00 09.
std::string header(std::uint32_t n) {
    return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
}

// The length counts the body alone, not the four bytes of the prefix: "{not json" is sent as 13
// bytes with a prefix of 9.
std::string framed(const std::string& body) { return header(static_cast<std::uint32_t>(body.size())) + body; }

}  // namespace

class SocketTransportTest : public MainLoopTest {};

TEST_F(SocketTransportTest, AMalformedFrameFromTheServerIsRefused) {
    const std::string push = platform::Value::object({{"event", "message"}, {"payload", platform::Value::object()}}).archive();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The request sent below has id 1, so the cases with "id":1 are matched to it and still
    // refused for their content. The frame past the limit carries just two bytes of body: the
    // refusal has to come from the prefix, since waiting for the rest would never end.
    const Case cases[] = {
        {"not the archive form", framed("{not json")},
        {"not an object", framed("[1,2]")},
        {"a reply to a request never sent", framed(R"({"id":99,"result":{}})")},
        {"a reply without a result", framed(R"({"id":1})")},
        {"an error without a code", framed(R"({"id":1,"error":{"description":"x"}})")},
        {"a push without an event", framed(R"({"payload":{}})")},
        {"a push with a bad sequence number", framed(R"({"event":"message","payload":{},"seq":-3})")},
        {"an empty frame", header(0)},
        {"a frame past the limit", header(static_cast<std::uint32_t>(im::wire::kMaxFrameBytes + 1)) + "{}"},
        // A good push first, then garbage: the push still counts, the garbage closes.
        {"garbage after a good push", framed(push) + framed("\x01\x02")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawServer server(c.bytes);
        ASSERT_GT(server.port(), 0);
        im::SocketTransport::Options options;
        options.pingInterval = 0;  // the raw server answers the first request only
        options.firstRetryDelay = 60;  // no second attempt within the test
        auto t = im::SocketTransport::create("127.0.0.1", server.port(), options);
        std::vector<bool> changes;
        std::vector<std::string> pushes;
        // Set before the loop turns, so that the first change to connected is not missed.
        t->setHandlers([&](const im::Push& p) { pushes.push_back(p.event); }, [&](bool up) { changes.push_back(up); });
        std::optional<im::Response> answer;
        t->send(im::Request{"buddyList", platform::Value::object()}, [&](im::Response r) { answer = std::move(r); });

        // Two changes are expected, up and then down, and the request must be answered as well;
        // waiting for both avoids depending on which comes first.
        ASSERT_TRUE(runUntil([&] { return changes.size() == 2 && answer.has_value(); }));
        EXPECT_EQ(changes, (std::vector<bool>{true, false}));
        ASSERT_TRUE(answer->error);
        EXPECT_EQ(answer->error->code, static_cast<int>(im::ErrorCode::ConnectionFailed));
        EXPECT_FALSE(t->isConnected());
        // The close is noticed on the server's thread, some time after the client has dropped the
        // connection, so it is waited for.
        EXPECT_TRUE(runUntil([&] { return server.clientClosed(); }));
        runUntilIdle();
        // The case's label doubles as the key for the expected count, so rewording it in the table
        // means rewording it here.
        EXPECT_EQ(pushes.size(), std::string(c.what) == "garbage after a good push" ? 1u : 0u);
    }
}

TEST_F(SocketTransportTest, AddressesAreHostAndPort) {
    struct Case {
        const char* text;
        std::optional<std::pair<std::string, int>> expected;
    };
    // Brackets around an IPv6 host are required and are removed from the result; without them
    // "::1:9000" does not show where the host ends. Ports 0 and 70000 fall outside 1 to 65535, and
    // "12x" shows that the whole port text must be digits.
    const Case cases[] = {
        {"127.0.0.1:4001", std::make_pair(std::string("127.0.0.1"), 4001)},
        {"localhost:80", std::make_pair(std::string("localhost"), 80)},
        {"[::1]:9000", std::make_pair(std::string("::1"), 9000)},
        {"127.0.0.1", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {":4001", std::nullopt},
        {"127.0.0.1:0", std::nullopt},
        {"127.0.0.1:70000", std::nullopt},
        {"127.0.0.1:12x", std::nullopt},
        {"::1:9000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(im::SocketTransport::parseAddress(c.text), c.expected) << c.text;
}

TEST_F(SocketTransportTest, NobodyListeningAnswersConnectionFailed) {
    int port;
    {
        // Borrows a free port and gives it up at the closing brace, where the listener is closed,
        // so the connection attempt below finds nobody there.
        RawServer gone("");
        port = gone.port();
    }
    im::SocketTransport::Options options;
    options.pingInterval = 0;  // the raw server answers the first request only
    options.firstRetryDelay = 60;
    auto t = im::SocketTransport::create("127.0.0.1", port, options);
    std::optional<im::Response> answer;
    // Sent while the attempt runs: it waits for the attempt and fails with it.
    t->send(im::Request{"sync", platform::Value::object()}, [&](im::Response r) { answer = std::move(r); });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->error);
    EXPECT_EQ(answer->error->code, static_cast<int>(im::ErrorCode::ConnectionFailed));
}

TEST_F(SocketTransportTest, ARequestLeftUnansweredFailsAtItsTimeOutAndItsLateReplyIsDropped) {
    // The late reply to the first request, then a push that shows it was read.
    const std::string late = im::wire::frame(im::wire::responseMessage(1, im::Response::ok())) +
                             im::wire::frame(im::wire::pushMessage(im::Push{"marker", platform::Value::object(), 0}));
    // Held, so that the reply stays back until release(), after the request has timed out.
    RawServer server(late, true);
    ASSERT_GT(server.port(), 0);
    im::SocketTransport::Options options;
    options.pingInterval = 0;  // the raw server answers the first request only
    options.firstRetryDelay = 60;
    options.requestTimeout = 5;
    auto t = im::SocketTransport::create("127.0.0.1", server.port(), options);
    std::vector<bool> changes;
    std::vector<std::string> pushes;
    t->setHandlers([&](const im::Push& p) { pushes.push_back(p.event); }, [&](bool up) { changes.push_back(up); });
    ASSERT_TRUE(runUntil([&] { return t->isConnected(); }));

    std::optional<im::Response> answer;
    t->send(im::Request{"sync", platform::Value::object()}, [&](im::Response r) { answer = std::move(r); });
    // The request has to be at the server before time moves on; otherwise the reply would not be a
    // late one to a request really sent.
    ASSERT_TRUE(runUntil([&] { return server.received(); }));
    // 4.9 stays under the limit of 5 and leaves the request open; the further 0.2 makes 5.1 and
    // passes it.
    advance(4.9);
    EXPECT_FALSE(answer);
    advance(0.2);
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->error);
    EXPECT_EQ(answer->error->code, static_cast<int>(im::ErrorCode::ConnectionFailed));

    server.release();
    // The bytes arrive in order, so once the marker is seen the late reply before it has been read
    // too.
    ASSERT_TRUE(runUntil([&] { return !pushes.empty(); }));
    EXPECT_EQ(pushes, std::vector<std::string>{"marker"});
    // A reply to a request that timed out is dropped and the connection stays up, unlike the reply
    // to id 99 above, which was never sent and closes it.
    EXPECT_TRUE(t->isConnected());
    EXPECT_EQ(changes, std::vector<bool>{true});
}
