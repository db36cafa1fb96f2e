#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform::im {
class Hub;
}

namespace sandbox {

// The messaging server on loopback: a TCP listener on 127.0.0.1 that serves
// the framed protocol of platform/messaging/wire.h over a hub, one
// connection per client. Besides the hub's operations it serves "ping"
// (keeps an idle connection) and "hubCommand" (the hub's console language),
// so the device console can play the server for a program connected here;
// it takes a command only with the admin token ("token"), and none at all
// when the server has no token.
//
// One thread of its own does all the socket work over epoll. Each turn of
// it handles every frame that arrived, keeps what they changed in one
// commit of the hub's store, and only then writes the replies and pushes.
//
// Nothing a client sends is trusted: a frame larger than allowed (a few KiB
// before a login), of the wrong shape, or not completed in time closes that
// connection, and so do a connection that says nothing after connecting or
// goes silent for too long and one whose unread pushes would pass the shared memory
// budget; the others keep being served, and kept pushes stay in the store
// for the account's next login.
class MessagingServer {
public:
    struct Options {
        int port = 0;  // 0: any free port
        size_t maxFrameBytes = 0;  // once signed in; 0: the protocol's limit
        size_t maxFrameBytesBeforeLogin = 16u << 10;
        size_t maxConnections = 10000;
        // All connections' buffered bytes together (unread input, unsent output).
        size_t memoryBudget = 1u << 30;
        // Seconds from connecting to the first frame (a ping or a login); a
        // client that speaks but never signs in stays under the pre-login
        // frame limit and the idle deadline.
        double loginDeadline = 10;
        double idleDeadline = 300;   // seconds without a frame
        double frameDeadline = 30;   // seconds from a frame's first byte to its last
        // Seconds on a steady clock for the deadlines; the machine's when empty.
        std::function<double()> clock;
        // Names the open "register" may take (any when empty); the others
        // are refused with PermissionDenied.
        std::function<bool(const std::string&)> mayRegister;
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
    // Looks at the deadlines now rather than at the next second (for a clock that was moved).
    void checkDeadlines();

    struct Impl;

private:
    explicit MessagingServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sandbox
