/*
 * Drives a TcpStream against real loopback sockets and checks which events its delegate gets, in
 * what order and on which thread. A peer thread plays a scripted server side while the test runs
 * the main loop, which delivers the stream's events to a recorder. Tests set the delegate before
 * opening the stream, then run the loop until an event or status shows up. In tests with a peer,
 * the peer is declared before the stream, so the stream is destroyed first and a script waiting
 * for the client to close can finish.
 */
#include "platform/net/tcp_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cerrno>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"

namespace {

using platform::TcpStream;
using platform::TcpStreamEvent;
using platform::TcpStreamStatus;

// A one-connection loopback peer: accepts once and runs `script` on the
// accepted socket on a thread of its own.
class LoopbackPeer {
public:
    // The socket listens before the constructor returns, so a client may connect at once; the
    // backlog holds the connection until the thread accepts it. Binding to port 0 lets the kernel
    // choose, and getsockname tells which port it was.
    explicit LoopbackPeer(std::function<void(int fd)> script) {
        listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listenFd_, 4);
        socklen_t length = sizeof addr;
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this, script = std::move(script)] {
            pollfd p{listenFd_, POLLIN, 0};
            // The time limit lets the thread end when nobody connects, so the join in the
            // destructor cannot wait forever on it.
            if (poll(&p, 1, 3000) != 1) return;
            int fd = accept(listenFd_, nullptr, nullptr);
            if (fd < 0) return;
            script(fd);
            close(fd);
        });
    }
    ~LoopbackPeer() {
        // Waits for the script to finish; the listening socket must stay open until then because
        // the thread polls it.
        if (thread_.joinable()) thread_.join();
        close(listenFd_);
    }
    int port() const { return port_; }

private:
    int listenFd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Collects at least count bytes unless the peer closes, an error occurs or 2 seconds pass in
// silence, in which case it returns what it has. It can also return more than count, as each recv
// takes up to 4096 bytes.
std::string readUntil(int fd, size_t count) {
    std::string got;
    char buffer[4096];
    while (got.size() < count) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) != 1) break;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

void sendText(int fd, std::string_view text) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the test process.
    ssize_t n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    (void)n;
}

// Records events; optionally reacts to them.
class Recorder : public platform::TcpStreamDelegate {
public:
    void handleEvent(TcpStream& stream, TcpStreamEvent event) override {
        // Only noted here and asserted by the test later. The event is stored before onEvent runs,
        // so a reaction already finds it in the list.
        if (!platform::RunLoop::main().isLoopThread()) offLoop = true;
        events.push_back(event);
        if (onEvent) onEvent(stream, event);
    }
    size_t count(TcpStreamEvent e) const { return static_cast<size_t>(std::count(events.begin(), events.end(), e)); }
    bool saw(TcpStreamEvent e) const { return count(e) > 0; }

    std::vector<TcpStreamEvent> events;
    std::function<void(TcpStream&, TcpStreamEvent)> onEvent;
    bool offLoop = false;
};

// Reads until read() gives 0 or a negative value. With all ten bytes of "echo:hello" waiting, the
// reads return 3, 3, 3 and 1 before the loop stops.
std::string drain(TcpStream& stream) {
    std::string got;
    std::uint8_t buffer[3];  // small on purpose: several reads per event
    ssize_t n;
    while ((n = stream.read(buffer, sizeof buffer)) > 0) got.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
    return got;
}

class TcpStreamTest : public MainLoopTest {};

TEST_F(TcpStreamTest, ConnectsWritesReadsAndReportsTheEnd) {
    // Filled on the peer's thread before it shuts down its sending side; the test looks at it only
    // after the end event that this shutdown causes.
    std::string peerGot;
    LoopbackPeer peer([&](int fd) {
        peerGot = readUntil(fd, 5);
        sendText(fd, "echo:" + peerGot);
        // Closes only the sending direction, so the client sees the end of data while the
        // connection itself still exists.
        shutdown(fd, SHUT_WR);
        readUntil(fd, 1);  // until the client closes
    });
    auto stream = TcpStream::create("127.0.0.1", peer.port());
    auto recorder = std::make_shared<Recorder>();
    std::string received;
    bool wrote = false;
    recorder->onEvent = [&](TcpStream& s, TcpStreamEvent e) {
        // The flag keeps the greeting to a single write, however often the space event is
        // reported.
        if (e == TcpStreamEvent::HasSpaceAvailable && !wrote) {
            const std::string hello = "hello";
            EXPECT_EQ(s.write(reinterpret_cast<const std::uint8_t*>(hello.data()), hello.size()), 5);
            wrote = true;
        }
        if (e == TcpStreamEvent::HasBytesAvailable) received += drain(s);
    };
    stream->setDelegate(recorder);
    stream->open();
    EXPECT_TRUE(recorder->events.empty()) << "events come through the loop";

    ASSERT_TRUE(runUntil([&] { return recorder->saw(TcpStreamEvent::EndEncountered); }, 3.0));
    EXPECT_EQ(peerGot, "hello");
    EXPECT_EQ(received, "echo:hello");
    EXPECT_EQ(recorder->events.front(), TcpStreamEvent::OpenCompleted);
    EXPECT_EQ(recorder->events.back(), TcpStreamEvent::EndEncountered);
    EXPECT_EQ(recorder->count(TcpStreamEvent::EndEncountered), 1u);
    EXPECT_FALSE(recorder->saw(TcpStreamEvent::ErrorOccurred));
    EXPECT_FALSE(recorder->offLoop);
    EXPECT_EQ(stream->status(), TcpStreamStatus::AtEnd);
    std::uint8_t byte;
    // At the end of data a read gives 0; once the stream is closed the same call gives -1.
    EXPECT_EQ(stream->read(&byte, 1), 0);
    stream->close();
    EXPECT_EQ(stream->status(), TcpStreamStatus::Closed);
    EXPECT_EQ(stream->read(&byte, 1), -1);
}

TEST_F(TcpStreamTest, BytesAvailableComesAgainOnlyAfterARead) {
    LoopbackPeer peer([](int fd) {
        sendText(fd, "first");
        // The pause separates the two sends, so "second" normally arrives while "first" is still
        // unread, the situation in which a repeated event would show.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sendText(fd, "second");
        readUntil(fd, 1);
    });
    auto stream = TcpStream::create("127.0.0.1", peer.port());
    auto recorder = std::make_shared<Recorder>();
    stream->setDelegate(recorder);
    stream->open();

    ASSERT_TRUE(runUntil([&] { return recorder->saw(TcpStreamEvent::HasBytesAvailable); }, 3.0));
    // The condition never holds, so the loop simply runs for the full 0.2 seconds, well beyond the
    // peer's 50 ms pause.
    runUntil([] { return false; }, 0.2);  // "second" has arrived meanwhile
    EXPECT_EQ(recorder->count(TcpStreamEvent::HasBytesAvailable), 1u) << "not repeated while unread";

    std::uint8_t buffer[64];
    ssize_t n = stream->read(buffer, sizeof buffer);
    // One read must return both pieces, 5 + 6 = 11 bytes, which fit easily into the 64-byte
    // buffer.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n)), "firstsecond");
    stream->close();
}

TEST_F(TcpStreamTest, RefusedOrInvalidAddressReportsAnError) {
    const int closedPort = closedLoopbackPort();

    struct Case {
        std::string host;
        int port;
        int code;
    };
    // The first row fails in the network, the other two because of the arguments themselves. All
    // must report through the delegate after open(), not through create().
    const Case cases[] = {
        {"127.0.0.1", closedPort, ECONNREFUSED},
        {"127.0.0.1", 0, EINVAL},
        {"", 80, EINVAL},
    };
    for (const auto& c : cases) {
        auto stream = TcpStream::create(c.host, c.port);
        auto recorder = std::make_shared<Recorder>();
        stream->setDelegate(recorder);
        stream->open();
        ASSERT_TRUE(runUntil([&] { return !recorder->events.empty(); }, 3.0)) << c.host << ":" << c.port;
        // Gives the loop time to deliver anything further; the exact list below then proves that
        // neither an open nor an end event accompanies the error.
        runUntil([] { return false; }, 0.05);
        EXPECT_EQ(recorder->events, std::vector<TcpStreamEvent>{TcpStreamEvent::ErrorOccurred});
        EXPECT_EQ(stream->status(), TcpStreamStatus::Error);
        ASSERT_TRUE(stream->error().has_value());
        EXPECT_EQ(stream->error()->code, c.code) << stream->error()->message;
        EXPECT_FALSE(stream->error()->message.empty());
        std::uint8_t byte = 0;
        EXPECT_EQ(stream->write(&byte, 1), -1);
        EXPECT_EQ(stream->read(&byte, 1), -1);
    }
}

TEST_F(TcpStreamTest, NoEventAfterCloseAndTheDelegateIsHeldWeakly) {
    LoopbackPeer peer([](int fd) {
        sendText(fd, "data");
        readUntil(fd, 1);
    });
    auto stream = TcpStream::create("127.0.0.1", peer.port());
    auto recorder = std::make_shared<Recorder>();
    std::weak_ptr<Recorder> watch = recorder;
    recorder->onEvent = [](TcpStream& s, TcpStreamEvent e) {
        // Closes the stream from inside its own callback, so the stream has to cope with changing
        // state while it is delivering an event.
        if (e == TcpStreamEvent::OpenCompleted) s.close();
    };
    stream->setDelegate(recorder);
    stream->open();
    ASSERT_TRUE(runUntil([&] { return !recorder->events.empty(); }, 3.0));
    // The peer's "data" has time to arrive here, so a bytes event leaking out after close() would
    // end up in the list.
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(recorder->events, std::vector<TcpStreamEvent>{TcpStreamEvent::OpenCompleted});

    // A stream whose delegate is gone keeps working and calls nobody.
    LoopbackPeer second([](int fd) {
        sendText(fd, "x");
        readUntil(fd, 1);
    });
    auto orphan = TcpStream::create("127.0.0.1", second.port());
    std::weak_ptr<Recorder> gone;
    {
        // The only owning pointer ends with this block, so the delegate is already gone when the
        // stream opens.
        auto shortLived = std::make_shared<Recorder>();
        gone = shortLived;
        orphan->setDelegate(shortLived);
    }
    EXPECT_TRUE(gone.expired()) << "the stream does not keep its delegate";
    orphan->open();
    // With no delegate left to report to, progress can be seen only by polling the status.
    EXPECT_TRUE(runUntil([&] { return orphan->status() == TcpStreamStatus::Open; }, 3.0));
    runUntil([] { return false; }, 0.1);
    // Ending the connection here also lets the second peer's script return, rather than sit out
    // its 2-second read limit when the peer is joined.
    orphan.reset();  // closes; the peer sees the end
    EXPECT_FALSE(watch.expired());
}

}  // namespace
