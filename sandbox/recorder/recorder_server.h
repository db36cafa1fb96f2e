#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sandbox/video/h264_encoder.h"

namespace sandbox {

// The classroom recorders' streaming server on 127.0.0.1: the framed
// protocol (28-byte header, at most 8,192 payload bytes a packet), a thread
// per connection. A device query is answered by the recorder's catalogue
// entry; a stream request for a channel it carries gets "SUCCESS", and after
// the acknowledgement "ImOK" the channel's test picture follows at 25 frames
// a second (two seconds, a key frame a second, encoded at the channel's
// first grant and looped), key frames as sub-type 1, others 0, and every two seconds a
// sub-type 2 and a type 20 packet the client drops.
class RecorderServer {
public:
    struct Options {
        int port = 0;  // 0: an ephemeral port
        int width = 640;
        int height = 480;
        int framesPerSecond = 25;
    };
    // Nothing when the port cannot be bound (why in `why`).
    static std::unique_ptr<RecorderServer> start(const Options& options, std::string* why = nullptr);
    ~RecorderServer();
    RecorderServer(const RecorderServer&) = delete;
    RecorderServer& operator=(const RecorderServer&) = delete;

    int port() const { return port_; }
    // Frames sent so far, on every connection.
    long long framesSent() const { return framesSent_.load(); }

    // The encoded loop of a channel's picture (made once, then shared).
    std::shared_ptr<const std::vector<EncodedFrame>> loopFor(const std::string& label);

private:
    struct Connection {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    explicit RecorderServer(Options options) : options_(options) {}
    void acceptLoop();
    void serve(Connection& connection);
    void stream(int fd, const std::string& label);
    bool stopping() const { return stop_.load(); }

    Options options_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long long> framesSent_{0};
    std::thread acceptor_;
    std::mutex mutex_;  // connections_ and loops_
    std::list<Connection> connections_;
    std::vector<std::pair<std::string, std::shared_ptr<const std::vector<EncodedFrame>>>> loops_;
    std::mutex encodeMutex_;  // one loop is encoded at a time
};

}  // namespace sandbox
