/*
 * Ties each server id to its path prefix, setting key and failure style in one constant table, and
 * builds failure replies from a style. The header's inline failureReply looks a row up by id here
 * and passes its style to the function below. The table is constexpr, so the spans and references
 * handed out stay valid for the whole run and need no lock.
 */
#include "sandbox/core/servers.h"

#include <array>

namespace sandbox {

namespace {

// The city server's context path is its own ("/city"), so its servlets sit
// at "/city/city/…" exactly as on the operator's machines.
constexpr std::array kBases = {
    ServerBase{ServerId::City, "/city", "cityServerBase", FailureStyle::Result},
    ServerBase{ServerId::Identity, "/ca", "identityServiceBase", FailureStyle::Flag},
    ServerBase{ServerId::Government, "/qnmp", "governmentServerBase", FailureStyle::Flag},
    ServerBase{ServerId::Web, "/www", "webServerBase", FailureStyle::Flag},
    ServerBase{ServerId::Wallet, "/wallet", "walletServerBase", FailureStyle::Flag, false, "/pay"},
    // The gateway's settings are a host and a port ("paymentGatewayHost",
    // "paymentGatewayPort"): its addresses sit at the root of the port.
    ServerBase{ServerId::Gateway, "/paymd-manager-web", "", FailureStyle::TxStatus},
    ServerBase{ServerId::School, "/school", "schoolServerBase", FailureStyle::Flag},
    ServerBase{ServerId::Bike, "/bike", "bikeServerBase", FailureStyle::Flag},
    ServerBase{ServerId::SecondWeb, "/www2", "secondWebServerBase", FailureStyle::Flag},
    ServerBase{ServerId::BikePartnerWeb, "/bikepartner", "bikePartnerWebBase", FailureStyle::Flag},
    ServerBase{ServerId::Hospital, "/hospital", "hospitalServiceBase", FailureStyle::Flag},
    ServerBase{ServerId::Framework, "/fw", "frameworkApiHost", FailureStyle::ResultCode, true},
    ServerBase{ServerId::Push, "/push", "pushRelayAddress", FailureStyle::Result},
    ServerBase{ServerId::Map, "/map", "mapServiceBase", FailureStyle::Status},
    ServerBase{ServerId::PayApp, "/payapp", "payAppOperatorBase", FailureStyle::Result},
};

}  // namespace

std::span<const ServerBase> serverBases() { return kBases; }

const ServerBase& serverBase(ServerId id) {
    for (const auto& base : kBases)
        if (base.id == id) return base;
    // An id without a row gets the first one, the city server's, so a new ServerId needs its own
    // row or it takes on the city's prefix and failure style.
    return kBases.front();
}

platform::Value failureReply(FailureStyle style, std::string_view message) {
    if (style == FailureStyle::Result) return platform::Value::object({{"result", "1"}, {"message", message}});
    if (style == FailureStyle::Status) return platform::Value::object({{"status", "0"}, {"info", message}});
    if (style == FailureStyle::TxStatus) return platform::Value::object({{"txStatus", "96"}, {"errorMsg", message}});
    if (style == FailureStyle::ResultCode) return platform::Value::object({{"resultCode", "900011"}, {"data", message}});
    // Flag has no test of its own: it is what remains, so a style added without a branch above
    // also answers with "flag" and "data".
    return platform::Value::object({{"flag", "0"}, {"data", message}});
}

}  // namespace sandbox
