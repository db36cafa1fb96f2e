#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/tcp_stream.h"

namespace platform {
class DispatchQueue;
}
class RecorderReassembler;

// The recorder's stream client: one TCP connection, messages cut into
// packets on the way out, packets put together again on the way in.
//
// Stream events come on the main loop; reading, reassembly and the text and
// frame callbacks of what arrives run on the client's serial read queue.
// Callbacks are copied under the lock and called outside it, so a send on
// another thread may replace them while one runs; a read task holds what it
// reads with, so a clean-up frees nothing under it.
//
// Outgoing packets never go out cut: what the connection does not take at
// once waits (bounded by kMaxPendingBytes) for its next room.
class GKSocket : public platform::TcpStreamDelegate, public std::enable_shared_from_this<GKSocket> {
public:
    using OpenBlock = std::function<void(bool success)>;
    using TextBlock = std::function<void(bool success, const std::optional<std::string>& text)>;
    // A whole frame (valid during the call), or no bytes and the error.
    using StreamBlock = std::function<void(const std::uint8_t* bytes, std::size_t length,
                                           const std::optional<platform::TcpStreamError>& error)>;

    static constexpr std::size_t kMaxPendingBytes = 64 * 1024;

    // init: the read queue, no connection.
    static std::shared_ptr<GKSocket> create();
    ~GKSocket() override;
    GKSocket(const GKSocket&) = delete;
    GKSocket& operator=(const GKSocket&) = delete;

    // Main thread. Connects to host:port (the port's integer value); the
    // open block hears readiness (once, on the first room to write with both
    // directions open) or failure.
    void connectwithddns(const std::string& host, const std::string& port, bool isConnect, OpenBlock block);

    // Any thread. Installs the two callbacks (replacing the previous send's)
    // and sends the message as packets of `type`. 0 for an empty message
    // (nothing sent), -1 when the connection failed or is gone, else the
    // length of the last packet (sent, or waiting for room).
    std::int32_t sendData(const std::uint8_t* bytes, std::int32_t length, std::uint8_t type, bool isConnect,
                          TextBlock block, StreamBlock streamBlock);

    // Main thread. Closes the connection; callbacks stay. Again: nothing.
    void cleanUpStream();
    // Main thread. Closes the connection and drops the callbacks.
    void closeSocket();

    OpenBlock openBlock() const;
    void setOpenBlock(OpenBlock block);
    TextBlock cBlock() const;
    void setCBlock(TextBlock block);
    StreamBlock streamBlock() const;
    void setStreamBlock(StreamBlock block);

    bool isConnected() const;  // a stream is held and open
    const std::shared_ptr<platform::DispatchQueue>& readQueue() const { return queue_; }

    void handleEvent(platform::TcpStream& stream, platform::TcpStreamEvent event) override;

private:
    struct Connection;
    GKSocket();
    void recvData(const std::shared_ptr<Connection>& connection);
    void flush(Connection& connection);  // connection.writeMutex held
    void failAll(const std::optional<platform::TcpStreamError>& error);

    std::shared_ptr<platform::DispatchQueue> queue_;
    mutable std::mutex mutex_;  // the callbacks and the connection pointer
    OpenBlock openBlock_;
    TextBlock cBlock_;
    StreamBlock streamBlock_;
    bool isConnect_ = false;
    std::shared_ptr<Connection> connection_;
};
