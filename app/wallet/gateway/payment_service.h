#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/wallet/gateway/parser_plat_signer.h"
#include "platform/value/value.h"

// Builds, signs and addresses the gateway's transactions: one flat set of
// texts, signed with the gateway key (Global), sent as a pretty-printed JSON
// object to "<transaction>.dow" of the gateway's service address.
class PaymentService {
public:
    static constexpr const char* kVersion = "1.0.1";
    // The native cashier's transactions.
    static constexpr const char* kNativeVersion = "1.0.0";

    // "version", "txCode", "reqDate" ("yyyyMMdd") and the time stamp
    // ("yyyyMMddHHmmss") under `timeKey` ("reqTime"; the native cashier's
    // "vreqTime"), all of now in the device's zone.
    static GatewayParams commonParams(const std::string& txCode, const std::string& version = kVersion,
                                      const std::string& timeKey = "reqTime");
    // Adds a field that has a value; an absent one stays out of the set.
    static void put(GatewayParams& params, const std::string& name, const std::optional<std::string>& value);

    // The signature of the set as it stands (a "sign" in it is signed too,
    // so sign before adding it).
    static std::string sign(const GatewayParams& params);
    // Adds "sign", last.
    static void addSign(GatewayParams& params);
    // Whether `signature` signs the set (without its own "sign" field).
    static bool verify(GatewayParams params, const std::string& signature);

    // The body: the set's members, then `unsigned` members added after
    // signing (the bank-card order's "payChannelExtract"), pretty-printed.
    static std::string body(const GatewayParams& params, const platform::Value& unsignedMembers = {});
    // The transaction's address: Global::getPaymentUrl(name + ".dow").
    static std::string address(const std::string& name);

    // The native cashier's four table texts.
    static std::vector<std::string> getCashierDisplayData(const std::string& merOrderId, const std::string& payAmt);

    // Signs the set, sends it to `addressName` through the synchronous
    // client and answers the reply text ("" on any failure).
    static std::string runSync(const std::string& addressName, GatewayParams params);

    // Logs what gateway traffic may show: the transaction and its "txStatus".
    static void logReply(const std::string& txCode, const platform::Value& reply);

    PaymentService() = delete;
};
