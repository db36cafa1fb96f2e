#pragma once

#include <string_view>
#include <utility>

#include "platform/value/value.h"
#include "sandbox/core/servers.h"

namespace sandbox::government {

// The hall's reply envelopes, as the online-affairs operations answer.
namespace hall_reply {

inline platform::Value failure(std::string_view message) { return failureReply(ServerId::Government, message); }

// {"flag": 1, "data": …}.
inline platform::Value success(platform::Value data) {
    return platform::Value::object({{"flag", 1}, {"data", std::move(data)}});
}

// The handling-record operations write the flag as the text "1".
inline platform::Value successWithTextFlag(platform::Value data) {
    return platform::Value::object({{"flag", "1"}, {"data", std::move(data)}});
}

}  // namespace hall_reply

}  // namespace sandbox::government
