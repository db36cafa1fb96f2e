// The loopback server the HTTP tests lean on: what it decodes must be right,
// and stopping it must never hang.

#include "tests/support/fake_http_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A plain client socket that sends raw bytes and reads what comes back.
class RawClient {
public:
    // Connects to the loopback address, with address and port in network byte order. A failure
    // isn't raised but kept for connected().
    explicit RawClient(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { close(fd_); }
    bool connected() const { return connected_; }
    void send(std::string_view bytes) {
        // MSG_NOSIGNAL makes a write to a closed connection return an error; without it SIGPIPE
        // could end the whole test process.
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        (void)n;
    }
    // Everything until the server closes or `seconds` pass.
    std::string readAll(double seconds) {
        // Stays empty both when the server closes without a byte and when it is merely silent
        // until the time is up.
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            // Waits in slices of 50 ms so that the deadline is looked at again, which means a call
            // can overrun by about one slice.
            if (poll(&p, 1, 50) != 1) continue;
            ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // 0 means the server closed the connection, a negative value an error. Both end the
            // reading with what has arrived so far.
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

TEST(FakeHttpServer, DecodesFormsChunkedBodiesAndRecordsInOrder) {
    FakeHttpServer server;
    server.route("POST", "/f", FakeHttpReply::text(200, "ok"));
    RawClient client(server.port());
    ASSERT_TRUE(client.connected());
    // The body is exactly 26 bytes and packs in the odd cases: "+" is a space, "%2B%26" is "+&",
    // the empty pair in "&&" is skipped, "c" has no value, and "%zz" stays as it is while "%41"
    // becomes "A".
    client.send(
        "POST /f?q=%20x HTTP/1.1\r\nHost: h\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 26\r\n\r\na=1+2&b=%2B%26&&c&d=%zz%41");
    // Sent on the same connection without waiting for the first reply. The second chunk's two
    // bytes are themselves a line break, so a decoder has to go by the chunk size and not look for
    // the next CRLF.
    client.send(
        "POST /f HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\nX-Second: yes\r\n\r\n"
        "3\r\nabc\r\n2\r\n\r\n\r\n0\r\n\r\n");
    ASSERT_TRUE(server.waitForRequests(2, 2.0));

    auto requests = server.requests();
    // The query is recorded as it was sent, with its escape left in place.
    EXPECT_EQ(requests[0].query, "q=%20x");
    EXPECT_EQ(requests[0].formFields, (std::vector<platform::FormField>{{"a", "1 2"}, {"b", "+&"}, {"c", ""}, {"d", "%zzA"}}));
    EXPECT_EQ(requests[1].body, "abc\r\n");
    EXPECT_EQ(requests[1].header("x-second"), "yes");
    // The connection stays open after both replies, so this reads for the full 0.3 seconds.
    std::string replies = client.readAll(0.3);
    EXPECT_EQ(replies.find("HTTP/1.1 200 OK\r\n"), 0u) << replies;
    // Searching from position 5 passes over the first status line, which starts at 0.
    EXPECT_NE(replies.find("HTTP/1.1 200 OK\r\n", 5), std::string::npos) << "kept alive for the second";
}

TEST(FakeHttpServer, DroppedRouteClosesWithoutAByte) {
    FakeHttpServer server;
    server.route("GET", "/gone", FakeHttpReply::drop());
    RawClient client(server.port());
    client.send("GET /gone HTTP/1.1\r\nHost: h\r\n\r\n");
    // The second is only a limit: the closed connection ends the reading early.
    EXPECT_EQ(client.readAll(1.0), "");
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST(FakeHttpServer, StopReleasesHeldAndDelayedRepliesAtOnce) {
    auto server = std::make_unique<FakeHttpServer>();
    FakeHttpReply slow = FakeHttpReply::text(200, "late");
    // Far longer than the 5 seconds allowed below, so waiting out the delay would fail the test.
    slow.delay = 30;
    server->route("GET", "/slow", slow);
    server->route("GET", "/held", FakeHttpReply::neverAnswer());
    RawClient a(server->port());
    RawClient b(server->port());
    RawClient idle(server->port());  // connected, never sends
    a.send("GET /slow HTTP/1.1\r\nHost: h\r\n\r\n");
    b.send("GET /held HTTP/1.1\r\nHost: h\r\n\r\n");
    // Both requests must have arrived before the server is destroyed, or there would be no pending
    // replies to release. The idle client sends nothing and isn't counted.
    ASSERT_TRUE(server->waitForRequests(2, 2.0));

    auto start = std::chrono::steady_clock::now();
    // Destroying the server stops it, with one reply delayed, one withheld and one connection that
    // never sent a request.
    server.reset();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(a.readAll(0.5), "");
}

}  // namespace
