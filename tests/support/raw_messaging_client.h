#pragma once

#include <optional>
#include <string>

#include "platform/messaging/wire.h"
#include "platform/net/unique_fd.h"
#include "platform/value/value.h"

// A client of the messaging server's wire protocol with nothing of the real
// client around it: it writes what a test wants, well formed or not, and
// reads frames one by one, each wait bounded in real time.
class RawMessagingClient {
public:
    // Connected to 127.0.0.1:port; `receiveBuffer` > 0 shrinks the socket's
    // receive buffer first (a client that reads slowly).
    explicit RawMessagingClient(int port, int receiveBuffer = 0);

    bool connected() const { return static_cast<bool>(fd_); }
    bool send(const std::string& bytes);
    bool request(std::uint64_t id, const std::string& op, platform::Value args = platform::Value::object());
    // The next frame's message; nullopt when none came in `seconds` or the server closed.
    std::optional<platform::Value> next(double seconds = 5);
    // The reply to request `id`, skipping pushes; nullopt as for next().
    std::optional<platform::Value> reply(std::uint64_t id, double seconds = 5);
    // True when the server closed the connection within `seconds`.
    bool closedWithin(double seconds = 5);

    static std::string header(std::uint32_t length);

private:
    platform::UniqueFd fd_;
    platform::im::wire::FrameReader reader_;
    bool closed_ = false;
};
