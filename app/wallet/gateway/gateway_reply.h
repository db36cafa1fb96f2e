#pragma once

#include <string>

#include "platform/value/value.h"

// Reads a gateway reply body as HttpServices reports it: (0, parsed JSON or
// absent) for UTF-8 text, (1003, absent) otherwise.
struct GatewayReply {
    int errorCode = 0;
    std::string message;
    platform::Value data;

    static GatewayReply read(const std::string& body);
};
