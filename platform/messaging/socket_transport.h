#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/messaging/transport.h"

namespace platform::im {

// The client's line to a messaging server process over TCP, in the framed
// protocol of wire.h. A thread of the transport's own does the socket work,
// so replies arrive (on that thread) even while the main thread waits in a
// synchronous call; pushes and connection changes are handed to the main
// run loop in order.
//
// A connection that drops, or that sends anything malformed (it is then
// closed, never trusted), reports disconnected, fails the requests waiting
// on it with ConnectionFailed and is tried again after a delay that doubles
// from `firstRetryDelay` up to `maxRetryDelay`, timed on the main loop's
// clock. Requests sent while an attempt to connect runs wait for it; while
// there is no connection and none is being made they answer ConnectionFailed.
// A request the server leaves unanswered for `requestTimeout` seconds (on the
// main loop's clock) answers ConnectionFailed too; its late reply, should it
// come, is dropped and the connection kept.
class SocketTransport final : public Transport {
public:
    struct Options {
        double firstRetryDelay = 0.5;
        double maxRetryDelay = 30.0;
        double requestTimeout = 30.0;
        size_t maxFrameBytes = 0;  // 0: the protocol's limit
        // Seconds of silence before a ping, and one as the connection opens
        // (real time, on the socket's thread); 0: no pings.
        double pingInterval = 60.0;
    };

    // Starts connecting at once.
    static std::shared_ptr<SocketTransport> create(std::string host, int port, Options options);
    static std::shared_ptr<SocketTransport> create(std::string host, int port) { return create(std::move(host), port, Options{}); }
    // "host:port" (an IPv6 host in brackets); nullopt when it is not one.
    static std::optional<std::pair<std::string, int>> parseAddress(std::string_view address);

    ~SocketTransport() override;
    SocketTransport(const SocketTransport&) = delete;
    SocketTransport& operator=(const SocketTransport&) = delete;

    void send(Request request, ReplyHandler reply) override;
    void setHandlers(PushHandler onPush, ConnectionHandler onConnection) override;
    bool isConnected() const override;

    const std::string& host() const;
    int port() const;

    struct Impl;

private:
    explicit SocketTransport(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform::im
