#pragma once

#include <span>
#include <string_view>

#include "platform/value/value.h"

namespace sandbox {

// The operator's servers that the sandbox plays, each under its own path
// prefix on the one port. A server without operations yet still answers
// its protocol's failure reply, so a client pointed at it fails cleanly.
enum class ServerId {
    City,            // servlet operations, "result"/"message" replies
    Identity,
    Government,
    Web,
    Wallet,
    Gateway,
    School,
    Bike,
    SecondWeb,
    BikePartnerWeb,
    Hospital,
    Framework,
    Push,            // the push service's relay to the devices
    Map,             // the map service: GET queries, JSON with "status"
    PayApp,          // the payment-app operator (Alipay, WeChat Pay)
};

// How a server says "no": the city server's {"result":"1","message":…},
// the map service's {"status":"0","info":…}, the framework API server's
// {"resultCode":"900011","data":…} (its "the data asked for does not
// exist") or the {"flag":"0","data":…} of the others.
// The payment gateway's {"txStatus":"96","errorMsg":…} is the last.
enum class FailureStyle { Result, Flag, Status, ResultCode, TxStatus };

struct ServerBase {
    ServerId id;
    std::string_view prefix;      // "/city"
    std::string_view settingKey;  // the application's setting that names its base, "" when none
    FailureStyle failure;
    // The setting holds a host (with port) instead of an address.
    bool settingIsHost = false;
    // The server's own context path, which the setting's address ends in
    // (the wallet's "/pay").
    std::string_view contextPath = "";
};

std::span<const ServerBase> serverBases();
const ServerBase& serverBase(ServerId id);

// The protocol's failure reply of a server.
platform::Value failureReply(FailureStyle style, std::string_view message);
inline platform::Value failureReply(ServerId id, std::string_view message) {
    return failureReply(serverBase(id).failure, message);
}

}  // namespace sandbox
