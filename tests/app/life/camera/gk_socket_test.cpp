/*
 * Runs GKSocket over loopback TCP against scripted recorders and checks what its callbacks hear,
 * in which order and on which queue. connect() installs the opening callback and send() the text
 * and frame callbacks; all of them write into a shared Heard, which the test polls with
 * runUntil(). Callbacks can come from other threads, so Heard is locked and is kept alive by the
 * callbacks themselves. Most scripts begin with a read, so the test's first send() both installs
 * the callbacks and sets the recorder going.
 */
#include "app/life/camera/gk_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/life/camera/recorder_packets.h"
#include "platform/runtime/dispatch_queue.h"
#include "tests/app/life/camera/recorder_wire.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/main_loop_fixture.h"

namespace {

// A port nothing listens on.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which asks the kernel for a free one; getsockname() then tells which it
    // gave. The socket is closed without ever listening, so a connection to that port is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// What a socket's callbacks heard, from whichever thread.
struct Heard {
    // Guards the two vectors; the atomics below are read and written without it.
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::string> frames;
    std::atomic<int> opened{0};
    // Starts true and is only ever cleared, by a successful text heard off the read queue. It
    // proves something only in a test that has also seen a text arrive.
    std::atomic<bool> textOnReadQueue{true};

    void add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    // Hands out a copy, so the caller can compare at leisure while callbacks go on adding.
    std::vector<std::string> all() {
        std::lock_guard lock(mutex);
        return events;
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return events.size();
    }
};

class CameraSocket : public MainLoopTest {
protected:
    std::shared_ptr<GKSocket> socket = GKSocket::create();
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();

    void connect(int port) {
        // The callback owns the Heard it was made with. A late call stays valid after the fixture
        // is gone, and does not leak into the next case once `heard` has been replaced.
        auto seen = heard;
        socket->connectwithddns("127.0.0.1", std::to_string(port), true, [seen](bool success) {
            seen->add(success ? "open YES" : "open NO");
            // Counted after the event is added, so once openedOnce() returns true "open YES" is
            // already in the list.
            if (success) ++seen->opened;
        });
    }
    // The result is the size of the last packet sent, header included: 0 for an empty text, -1
    // once the socket is closed.
    std::int32_t send(std::string_view text, std::uint8_t type = RecorderPackets::kDeviceText) {
        auto seen = heard;
        // The socket stores this callback, so a strong pointer to the socket would form a cycle
        // and keep both alive.
        std::weak_ptr<GKSocket> weak = socket;
        return socket->sendData(
            reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int32_t>(text.size()), type, true,
            [seen, weak](bool success, const std::optional<std::string>& reply) {
                auto self = weak.lock();
                if (success && self && !self->readQueue()->isCurrent()) seen->textOnReadQueue = false;
                seen->add(std::string(success ? "text YES " : "text NO ") + reply.value_or("(none)"));
            },
            [seen](const std::uint8_t* bytes, std::size_t length, const std::optional<platform::TcpStreamError>& error) {
                // Bytes mean a frame, copied out at once. Without bytes the stream is over, and
                // the error tells a failure from an ordinary end.
                if (bytes) {
                    std::lock_guard lock(seen->mutex);
                    seen->frames.emplace_back(reinterpret_cast<const char*>(bytes), length);
                } else {
                    seen->add(error ? "stream error" : "stream end");
                }
            });
    }
    bool openedOnce() {
        return runUntil([&] { return heard->opened.load() > 0; });
    }
};

TEST_F(CameraSocket, ReportsReadinessOnceAndCarriesMessagesBothWays) {
    FakeRecorder recorder({[](FakeRecorder::Connection& connection) {
        auto query = connection.read();
        if (!query) return;
        connection.send(9, "<i><svrname Status=\"1\"/></i>");
        connection.send(12, std::string(20000, 'x').substr(0, 8192) + "tail");  // two packets, two texts
        connection.waitForClose();
    }});
    connect(recorder.port());
    ASSERT_TRUE(openedOnce());
    // A header of 28 bytes and the 26 of the text.
    EXPECT_EQ(send("<TYPE>GetDeviceInfo</TYPE>"), 28 + 26);
    // Opening, the short reply, the 8,192 bytes and "tail" make four. The extra second afterwards
    // would bring out a fifth, such as a second report of being open.
    ASSERT_TRUE(runUntil([&] { return heard->count() >= 4; }));
    advance(1);
    const auto events = heard->all();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], "open YES");
    EXPECT_EQ(events[1], "text YES <i><svrname Status=\"1\"/></i>");
    EXPECT_EQ(events[3], "text YES tail");
    EXPECT_TRUE(heard->textOnReadQueue);
    ASSERT_EQ(recorder.received().size(), 1u);
    EXPECT_EQ(recorder.received()[0].type, 9);
    EXPECT_EQ(recorder.received()[0].payload, "<TYPE>GetDeviceInfo</TYPE>");
    socket->cleanUpStream();
    socket->cleanUpStream();  // nothing held: nothing done
    EXPECT_FALSE(socket->isConnected());
}

TEST_F(CameraSocket, AnEmptyMessageSendsNothingButReplacesTheCallbacks) {
    FakeRecorder recorder({[](FakeRecorder::Connection& connection) { connection.waitForClose(); }});
    connect(recorder.port());
    ASSERT_TRUE(openedOnce());
    EXPECT_FALSE(socket->cBlock());
    // Nothing goes on the wire, yet the callbacks are in place afterwards; before this call there
    // was no text callback.
    EXPECT_EQ(send(""), 0);
    EXPECT_TRUE(socket->cBlock());
    EXPECT_TRUE(socket->streamBlock());
    // A message of several packets goes out whole.
    const std::string big(20000, 'b');
    // The 20,000 bytes go out as 8,192, 8,192 and 3,616; the result covers the last packet alone,
    // 3,616 + 28 = 3,644.
    EXPECT_EQ(send(big, RecorderPackets::kStreamText), static_cast<std::int32_t>(20000 - 2 * 8192 + 28));
    socket->closeSocket();
    // Closing drops the stored callbacks as well, so nothing they captured is held on to.
    EXPECT_FALSE(socket->cBlock());
    EXPECT_FALSE(socket->openBlock());
    EXPECT_EQ(send("late"), -1);
}

TEST_F(CameraSocket, ARefusedConnectionTellsEveryCallbackInOrder) {
    connect(closedPort());
    send("");  // installs the text and frame callbacks
    ASSERT_TRUE(runUntil([&] { return heard->count() >= 3; }));
    // Opening callback first, then the text callback without a reply, then the frame callback with
    // an error.
    EXPECT_EQ(heard->all(), (std::vector<std::string>{"open NO", "text NO (none)", "stream error"}));
    EXPECT_FALSE(socket->isConnected());
}

// A failure after opening reaches the opening callback a second time, now with NO, before the text
// and frame callbacks hear of it. An orderly close tells none of them.
TEST_F(CameraSocket, BrokenStreamsFailOrEndWithoutACrash) {
    struct Case {
        const char* name;
        FakeRecorder::Script script;
        std::vector<std::string> events;  // after "open YES"
    };
    const std::string full(8192, 'f');
    const Case cases[] = {
        {"a length below 28",
         [](FakeRecorder::Connection& c) {
             c.read();
             // The last argument overrides the length written in the header: 27 is less than the
             // header alone.
             c.sendPacket(12, 0, true, "x", 27);
             c.waitForClose();
         },
         {"open NO", "text NO (none)", "stream error"}},
        {"a length above 8,220",
         [](FakeRecorder::Connection& c) {
             c.read();
             // The largest packet is 28 + 8,192 = 8,220 bytes, so 9,000 cannot be one.
             c.sendPacket(13, 1, false, "x", 9000);
             c.waitForClose();
         },
         {"open NO", "text NO (none)", "stream error"}},
        {"a reset", [](FakeRecorder::Connection& c) {
             c.read();
             c.sendPacket(13, 1, false, "half a frame");
             // Lets the fragment reach the client first, so the reset meets a frame half
             // collected.
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
             c.reset();
         },
         {"open NO", "text NO (none)", "stream error"}},
        {"closing mid-frame, in order", [full](FakeRecorder::Connection& c) {
             c.read();
             // A full fragment without the last flag, so the frame is still open at the close; it
             // must not be handed over.
             c.sendPacket(13, 1, false, full);
             c.close();
         },
         {}},
    };
    for (const auto& c : cases) {
        FakeRecorder recorder({c.script});
        // Both are new in each case, so a straggling callback of the previous socket writes into
        // the old Heard.
        socket = GKSocket::create();
        heard = std::make_shared<Heard>();
        connect(recorder.port());
        ASSERT_TRUE(openedOnce()) << c.name;
        send("query");
        runUntil([&] { return !socket->isConnected(); });
        advance(0.1);
        auto events = heard->all();
        // Drops "open YES", which openedOnce() has made certain is there.
        events.erase(events.begin());
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_TRUE(heard->frames.empty()) << c.name;
        EXPECT_FALSE(socket->isConnected()) << c.name;
    }
}

TEST_F(CameraSocket, AMegabyteOfTextArrivesPacketByPacket) {
    FakeRecorder recorder({[](FakeRecorder::Connection& c) {
        c.read();
        // 1,048,576 / 8,192 = 128 packets, each heard as a text of its own; with "open YES" that
        // makes the 129 events expected below.
        c.send(12, std::string(1 << 20, 't'));
        c.send(13, std::string(600 * 1024, 'v'), 1);  // too large: dropped
        c.send(13, "small", 1);
        c.waitForClose();
    }});
    connect(recorder.port());
    ASSERT_TRUE(openedOnce());
    send("query");
    // The small frame is sent last, so once it is here everything before it has been dealt with,
    // the dropped frame included.
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard lock(heard->mutex);
        return heard->frames.size() == 1;
    }, 10));
    EXPECT_EQ(heard->count(), 1u + 128u);
    EXPECT_EQ(heard->frames[0], "small");
}

TEST_F(CameraSocket, CallbacksReplacedFromOtherThreadsWhileFramesArrive) {
    FakeRecorder recorder({[](FakeRecorder::Connection& c) {
        c.read();
        // Stops early when the recorder is being shut down, so the test need not sit through all
        // 400 frames.
        for (int i = 0; i < 400 && !c.stopping(); ++i) c.send(13, std::string(3000, 'a'), 1);
        c.waitForClose();
    }});
    connect(recorder.port());
    ASSERT_TRUE(openedOnce());
    send("query");
    std::atomic<int> frames{0};
    std::thread replacer([&] {
        for (int i = 0; i < 2000; ++i) {
            // Each callback owns its own heap value and reads it when called. If replacing a
            // callback freed it in the middle of a call, that read would touch freed memory.
            auto counter = std::make_shared<int>(i);
            socket->setStreamBlock([counter, &frames](const std::uint8_t* bytes, std::size_t, const auto&) {
                if (bytes && *counter >= 0) ++frames;
            });
        }
    });
    // At least one frame should meet the callbacks while they are being swapped; how many is left
    // open, since it depends on timing.
    runUntil([&] { return frames.load() > 0; });
    replacer.join();
    socket->cleanUpStream();
    // An empty block run in step waits for whatever is ahead of it on the read queue, so no
    // callback can still touch the local `frames` after the test returns.
    socket->readQueue()->sync([] {});
    SUCCEED();
}

}  // namespace
