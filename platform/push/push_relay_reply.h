#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace platform {

// One push the relay hands over: a custom message for the application.
struct RelayedPush {
    long long seq = 0;  // grows with every push the relay queues
    std::string contentType;
    std::string content;
    Value extras = Value::object();
};

// A poll's answer: {"result": "0", "relay": ID, "pushes": [{"seq": N,
// "content_type": TEXT, "content": TEXT, "extras": OBJECT?}, …]}.
struct PushRelayBatch {
    std::string relay;  // names the relay's store; sequence numbers count within it
    std::vector<RelayedPush> pushes;  // in the order of their seq, each once
};

// Reads a poll's answer. A reply that is not such an object, a "result"
// other than 0 (a whole number or a text of digits), a missing or empty
// "relay", a push without a positive whole "seq" or with a content or type
// that is no text, or two pushes with one seq: nullopt, never a guess.
std::optional<PushRelayBatch> readPushRelayReply(std::string_view body);

}  // namespace platform
