#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform::im {
class Hub;
}

namespace sandbox {

// The messaging server on loopback: a TCP listener on 127.0.0.1 that serves
// the framed protocol of platform/messaging/wire.h over a hub, one
// connection per client. Replies and pushes are written as they happen.
// Besides the hub's operations it serves "hubCommand" (the hub's console
// language), so the device console can play the server for a program
// connected here; it takes a command only with the admin token ("token"),
// and none at all when the server has no token.
//
// Nothing a client sends is trusted: a frame larger than allowed or of the
// wrong shape closes that connection, and the others keep being served.
// One thread of its own does all the socket work.
class MessagingServer {
public:
    struct Options {
        int port = 0;  // 0: any free port
        size_t maxFrameBytes = 0;  // 0: the protocol's limit
        size_t maxConnections = 256;
        // What a "hubCommand" must carry; empty: no console commands.
        std::string adminToken;
    };

    // Listening when it returns; null with a reason when the port cannot be bound.
    static std::unique_ptr<MessagingServer> start(std::shared_ptr<platform::im::Hub> hub, Options options,
                                                  std::string* error = nullptr);
    ~MessagingServer();  // stops and closes every connection
    MessagingServer(const MessagingServer&) = delete;
    MessagingServer& operator=(const MessagingServer&) = delete;

    int port() const;
    size_t connectionCount() const;
    const std::shared_ptr<platform::im::Hub>& hub() const;

    struct Impl;

private:
    explicit MessagingServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sandbox
