#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/requests/zk_shared_server_error_object.h"
#include "platform/value/value.h"

// The newer layer to the framework API server (class operations only): a
// signed address for a user, then a GET with a query or a POST with a JSON
// body, sent synchronously on the calling thread (15 s), each answering a
// ZKSharedServerErrorObject. Nothing is logged or thrown here.
class ZKSharedServerObject {
public:
    ZKSharedServerObject() = delete;

    static constexpr double kTimeoutSeconds = 15;

    static std::optional<std::string> getStringMD5(const std::optional<std::string>& text);

    // `data` the address base + prefix + method + the signed query (3020001
    // to 3020006 when it cannot be built).
    static ZKSharedServerErrorObject getHttpUrl(const std::optional<std::string>& base,
                                                const std::optional<std::string>& prefix,
                                                const std::optional<std::string>& method, std::uint64_t userType,
                                                const std::optional<std::string>& account,
                                                const std::optional<std::string>& password);
    // The query: key=value pairs joined by "&", unescaped (a value's own "&"
    // passed as "%26").
    static ZKSharedServerErrorObject requestFromServers(const std::optional<std::string>& url,
                                                        const std::optional<std::string>& query);
    static ZKSharedServerErrorObject postToServers(const std::optional<std::string>& url, const platform::Value& body);
};
