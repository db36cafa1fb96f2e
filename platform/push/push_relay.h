#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/net/http_client.h"
#include "platform/push/push_relay_reply.h"
#include "platform/runtime/clock.h"

namespace platform {

// The push stand-in's line to its service: while the application runs it
// long-polls the relay (form POSTs to "<address>/poll" with "registrationId"
// and "wait"), hands each push it has not handled yet to `deliver`, in the
// order of their sequence numbers, and confirms them ("<address>/confirm",
// "seq": everything up to it was handled). The last handled sequence number
// is kept in the user defaults with the relay's id before its push is
// handed over, so a push is handed over once, also when the confirmation or
// the program was lost on the way. A failed poll (no connection, another
// status, a malformed answer) is tried again after a delay that doubles from
// one second up to thirty, on the main loop's clock.
//
// Main-loop object.
class PushRelay : public std::enable_shared_from_this<PushRelay> {
public:
    using Deliver = std::function<void(const RelayedPush& push)>;
    // Everything up to `seq` was confirmed to the relay.
    using Confirmed = std::function<void(long long seq)>;

    static constexpr const char* kRelayKey = "platform.push.relay";
    static constexpr const char* kHandledKey = "platform.push.relayHandledSeq";
    // How long one poll asks the relay to wait for news.
    static constexpr TimeInterval kPollWait = 20.0;
    static constexpr TimeInterval kFirstRetry = 1.0;
    static constexpr TimeInterval kLongestRetry = 30.0;

    // Starts polling at once.
    static std::shared_ptr<PushRelay> start(std::string address, std::string registrationId, Deliver deliver,
                                            Confirmed confirmed = {});
    // No poll, confirmation or delivery after this.
    void stop();

    PushRelay(std::string address, std::string registrationId, Deliver deliver, Confirmed confirmed);

private:
    void poll();
    void handle(const HttpResult& result);
    void confirm(long long seq);
    void retryLater();

    std::string address_;
    std::string registrationId_;
    Deliver deliver_;
    Confirmed confirmed_;
    HttpTask task_;
    bool stopped_ = false;
    TimeInterval retryDelay_ = kFirstRetry;
};

}  // namespace platform
