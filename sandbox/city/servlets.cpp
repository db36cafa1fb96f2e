/*
 * Builds the reply bodies the city handlers share; failures go through failureReply in its Result
 * style, and missingField only composes the text.
 */
#include "sandbox/city/servlets.h"

#include "sandbox/core/servers.h"

namespace sandbox::city {

platform::Value success(std::string_view message) {
    return platform::Value::object({{"result", "0"}, {"message", message}});
}

platform::Value failure(std::string_view message) { return failureReply(FailureStyle::Result, message); }

std::string missingField(std::string_view field) { return "缺少参数 " + std::string(field); }

}  // namespace sandbox::city
