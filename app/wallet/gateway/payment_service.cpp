/*
 * Takes a transaction from its fields to its reply: commonParams starts the set, put adds to it,
 * and runSync signs, sends and logs. The signature covers the set as it stands, so all signed
 * fields must be in before addSign. The key and the address come from Global, which must be filled
 * first.
 */
#include "app/wallet/gateway/payment_service.h"

#include "app/wallet/gateway/global.h"
#include "app/wallet/gateway/http_services_asyc.h"
#include "app/wallet/gateway/md5_signer.h"
#include "app/wallet/gateway/u_public.h"
#include "platform/log/log.h"

GatewayParams PaymentService::commonParams(const std::string& txCode, const std::string& version,
                                           const std::string& timeKey) {
    return {{"version", version},
            {"txCode", txCode},
            {"reqDate", uPublic::getFormateDate()},
            {timeKey, uPublic::getFormateTime()}};
}

// An empty text is still a value: it is stored, signed and sent. A name already in the set is
// overwritten.
void PaymentService::put(GatewayParams& params, const std::string& name, const std::optional<std::string>& value) {
    if (value) params[name] = *value;
}

std::string PaymentService::sign(const GatewayParams& params) {
    return MD5Signer::sign(Global::getPlatMd5Key(), ParserPlatSigner::getSignerString(params));
}

void PaymentService::addSign(GatewayParams& params) { params["sign"] = sign(params); }

// The set is taken by value, so erasing "sign" leaves the caller's copy whole.
bool PaymentService::verify(GatewayParams params, const std::string& signature) {
    params.erase("sign");
    return MD5Signer::verify(Global::getPlatMd5Key(), ParserPlatSigner::getSignerString(params), signature);
}

std::string PaymentService::body(const GatewayParams& params, const platform::Value& unsignedMembers) {
    platform::Value object = platform::Value::object();
    for (const auto& [name, value] : params) object.set(name, value);
    // These members are set last, so one with the same name as a signed field replaces it in the
    // body, and the signature no longer matches what is sent.
    if (unsignedMembers.isObject())
        for (const auto& [name, value] : unsignedMembers.members()) object.set(name, value);
    return object.toJSON(true);
}

std::string PaymentService::address(const std::string& name) { return Global::getPaymentUrl(name + ".dow"); }

std::vector<std::string> PaymentService::getCashierDisplayData(const std::string& merOrderId,
                                                               const std::string& payAmt) {
    return {"订单号： " + merOrderId, "应付金额： " + payAmt, "请选择支付方式：", "支付宝支付"};
}

// Only the status is written, never the rest of the reply, which may hold payment data. A status
// that is missing or not a text appears as "(none)".
void PaymentService::logReply(const std::string& txCode, const platform::Value& reply) {
    platform::logInfo("payment gateway: " + txCode + " txStatus " +
                      (reply["txStatus"].isString() ? reply["txStatus"].text() : std::string("(none)")));
}

std::string PaymentService::runSync(const std::string& addressName, GatewayParams params) {
    addSign(params);
    // The body is built after signing, so it carries "sign" too.
    std::string reply = HttpServicesAsyc::doGet(address(addressName), body(params));
    // Parsing serves the log alone; a reply that is no JSON still goes back to the caller as it
    // came.
    logReply(addressName, platform::Value::parseJSON(reply).value_or(platform::Value()));
    return reply;
}
