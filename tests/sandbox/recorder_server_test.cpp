// The sandbox's classroom recorders over loopback, read with the
// application's own packet reader and decoder: device answers per recorder,
// streams granted for the channels a recorder carries, and the moving test
// picture at 25 frames a second after the acknowledgement.
#include "sandbox/recorder/recorder_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/life/camera/recorder_packets.h"
#include "app/life/camera/recorder_replies.h"
#include "app/life/camera/video_decoder.h"

namespace {

// A blocking client of the recorder's framing.
class RecorderClient : public RecorderReassembler::Sink {
public:
    // A failed connect is only noted in connected_, for the test to check.
    explicit RecorderClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RecorderClient() override { ::close(fd_); }
    bool connected() const { return connected_; }

    // Splits the text into packets and sends them one by one; a short or failed send is reported
    // back to the packetiser as false. MSG_NOSIGNAL turns a closed connection into an error
    // instead of a signal that would end the test program.
    void send(std::uint8_t type, std::string_view text) {
        RecorderPackets::packetise(type, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                   [&](std::span<const std::uint8_t> packet) {
                                       return ::send(fd_, packet.data(), packet.size(), MSG_NOSIGNAL) ==
                                              static_cast<ssize_t>(packet.size());
                                   });
    }
    // Reads until `done` or the limit passes; false when it passed.
    template <class Done>
    bool readUntil(Done done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is checked before any read, so what has already arrived counts. A closed
        // or failed connection also gives false, before the limit.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd p{fd_, POLLIN, 0};
            // Waits at most 50 ms at a time, so the deadline is looked at even when nothing
            // arrives.
            if (::poll(&p, 1, 50) <= 0) continue;
            auto space = reader_.readSpace();
            const ssize_t n = ::recv(fd_, space.data(), space.size(), 0);
            if (n <= 0) return false;
            // Hands over the bytes just read; complete texts and frames come back through text()
            // and frame() below, and one read can bring several.
            reader_.received(static_cast<std::size_t>(n), *this);
        }
        return true;
    }
    // A text without a value is still recorded, so a waiting test sees that something came.
    void text(std::optional<std::string> text) override { texts.push_back(text.value_or("(none)")); }
    // Copies the bytes, since a span does not own them.
    void frame(std::span<const std::uint8_t> frame) override { frames.emplace_back(frame.begin(), frame.end()); }

    std::vector<std::string> texts;
    std::vector<std::vector<std::uint8_t>> frames;

private:
    int fd_ = -1;
    bool connected_ = false;
    RecorderReassembler reader_;
};

// The builder's result is used unchecked, so pass only names it can encode; the same holds for
// streamRequest.
std::string deviceQuery(std::string_view name) { return *RecorderMessages::deviceQuery(name); }
std::string streamRequest(std::string_view name, std::string_view channel) {
    const auto bytes = *RecorderMessages::streamRequest(name, channel);
    return std::string(bytes.begin(), bytes.end());
}

class SandboxRecorders : public ::testing::Test {
protected:
    // Each test gets a server of its own. The start can give null, so tests assert on it before
    // asking for the port.
    std::unique_ptr<sandbox::RecorderServer> server = sandbox::RecorderServer::start({});
};

TEST_F(SandboxRecorders, EachRecorderAnswersTheDeviceQueryItsOwnWay) {
    ASSERT_TRUE(server);
    struct Case {
        const char* recorder;
        bool online;
        bool error;
    };
    // An unknown name is answered like a recorder that is offline, while DVR-ERR answers with the
    // bare text "error", which does not count as online either.
    for (const auto& c : {Case{"DVR-WS-01", true, false}, Case{"192", true, false}, Case{"DVR-WS-02", false, false},
                          Case{"DVR-ERR", false, true}, Case{"NOBODY", false, false}}) {
        // A new connection for each recorder, so texts[0] is the answer to this query.
        RecorderClient client(server->port());
        ASSERT_TRUE(client.connected());
        client.send(RecorderPackets::kDeviceText, deviceQuery(c.recorder));
        ASSERT_TRUE(client.readUntil([&] { return !client.texts.empty(); })) << c.recorder;
        EXPECT_EQ(RecorderReplies::deviceOnline(client.texts[0]), c.online) << c.recorder;
        EXPECT_EQ(client.texts[0] == "error", c.error) << c.recorder;
    }
    RecorderClient silent(server->port());
    silent.send(RecorderPackets::kDeviceText, deviceQuery("DVR-SILENT"));
    // Here running into the limit is the expected result; it is kept short because the test waits
    // it out.
    EXPECT_FALSE(silent.readUntil([&] { return !silent.texts.empty(); }, std::chrono::milliseconds(300)));
}

TEST_F(SandboxRecorders, AGrantedStreamSendsTheMovingPictureAfterTheAcknowledgement) {
    ASSERT_TRUE(server);
    RecorderClient refused(server->port());
    // The recorder is known but does not grant channel 9, so the refusal comes as a text reply.
    refused.send(RecorderPackets::kStreamText, streamRequest("DVR-WS-01", "9"));
    ASSERT_TRUE(refused.readUntil([&] { return !refused.texts.empty(); }));
    EXPECT_FALSE(RecorderReplies::streamGranted(refused.texts[0]));

    RecorderClient client(server->port());
    client.send(RecorderPackets::kStreamText, streamRequest("DVR-WS-01", "03"));
    ASSERT_TRUE(client.readUntil([&] { return !client.texts.empty(); }, std::chrono::milliseconds(20000)));
    EXPECT_TRUE(RecorderReplies::streamGranted(client.texts[0]));
    // Frames may start only after the acknowledgement sent next.
    EXPECT_TRUE(client.frames.empty());
    client.send(RecorderPackets::kStreamText, RecorderMessages::kAcknowledgement);
    // Taken after the acknowledgement, so the time spent on granting the stream does not count
    // towards the pace.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.readUntil([&] { return client.frames.size() >= 30; }, std::chrono::milliseconds(20000)));
    // 25 a second: thirty frames take over a second.
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    // One decoder takes the whole stream in order, as a video frame can build on earlier ones.
    VideoFrameDecoder decoder;
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const auto& frame : client.frames)
        if (auto picture = decoder.decode(frame)) pictures.push_back(std::move(picture->i420));
    // Every frame received has to give a picture, the first one included.
    EXPECT_EQ(pictures.size(), client.frames.size());
    EXPECT_EQ(decoder.outputWidth(), 640);
    EXPECT_EQ(decoder.outputHeight(), 480);
    ASSERT_GE(pictures.size(), 2u);
    EXPECT_NE(pictures.front(), pictures.back());  // the bars move
    EXPECT_GE(server->framesSent(), 30);
}

}  // namespace
