#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/messaging/error.h"
#include "platform/value/value.h"

namespace platform::im {

// What travels between a client and the server. Everything is a Value, so a
// transport over a socket can carry it in the Value archive form unchanged.
struct Request {
    std::string op;
    Value args;
};

struct Response {
    OptionalError error;
    Value result;

    static Response ok(Value result = Value::object()) { return Response{std::nullopt, std::move(result)}; }
    static Response failure(Error error) { return Response{std::move(error), {}}; }
    static Response failure(ErrorCode code, std::string description = {}) {
        return failure(Error::make(code, std::move(description)));
    }
};

// An event the server sends on its own: a message, a friend request, a
// group change, a call state.
//
// A push the server keeps until it hears the client took it (a message, a
// friend request) carries a sequence number; the client confirms it once it
// has handled it with a session open, so a push that arrives while the
// client is logged out or just as the connection drops is handed over again
// at the next login. Pushes of the moment (calls, a log-in elsewhere) carry 0.
struct Push {
    std::string event;
    Value payload;
    std::uint64_t seq = 0;
};

Value errorToValue(const Error& error);
Error errorFromValue(const Value& value);

// The client's line to the server. The in-process hub is one end of it; a
// connection to a loopback server process can take its place without the
// client noticing.
class Transport {
public:
    using ReplyHandler = std::function<void(Response)>;
    using PushHandler = std::function<void(const Push&)>;
    using ConnectionHandler = std::function<void(bool connected)>;

    virtual ~Transport() = default;

    // Sends one request; `reply` runs exactly once, on any thread, possibly
    // before send() returns. A transport that is not connected answers with
    // ConnectionFailed.
    virtual void send(Request request, ReplyHandler reply) = 0;
    // Where server pushes and connection changes go; they are delivered on
    // the main run loop, in order.
    virtual void setHandlers(PushHandler onPush, ConnectionHandler onConnection) = 0;
    virtual bool isConnected() const = 0;
};

}  // namespace platform::im
