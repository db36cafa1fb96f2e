/*
 * Sorts a raw reply body into an outcome and its payload; read adds a log line and hands over to
 * parse. The outcome starts as NoReply, turns Unreadable once there is a body, and changes again
 * only when the flag or the payload proves more, so each early return already carries its verdict.
 */
#include "app/wallet/wallet_reply.h"

#include "app/wallet/yp_encrypto.h"
#include "platform/log/log.h"

WalletReply WalletReply::read(const std::optional<std::string>& body, Shape shape) {
    platform::logInfo("ZODOZEReturn" + body.value_or(""));
    return parse(body, shape);
}

WalletReply WalletReply::parse(const std::optional<std::string>& body, Shape shape) {
    WalletReply reply;
    if (!body) return reply;
    reply.outcome = Outcome::Unreadable;
    auto json = platform::Value::parseJSON(*body);
    if (!json || !json->isObject()) return reply;
    const auto& data = (*json)["data"];
    // A missing flag also differs from "1", so such an object is a refusal, not unreadable.
    if ((*json)["flag"].asString() != std::optional<std::string>("1")) {
        reply.outcome = Outcome::Refused;
        reply.message = data.stringValue();
        return reply;
    }
    reply.flaggedSuccess = true;
    const auto hex = data.asString();
    if (!hex) return reply;
    auto plain = YPEncrypto::YPDecryptWithString(*hex);
    if (!plain) return reply;
    if (shape == Shape::Text) {
        reply.text = std::move(*plain);
    } else {
        auto answer = platform::Value::parseJSON(*plain);
        // A bare number or text is no answer: the outcome stays Unreadable while flaggedSuccess
        // remains true.
        if (!answer || !(answer->isObject() || answer->isArray())) return reply;
        reply.answer = std::move(*answer);
    }
    reply.outcome = Outcome::Succeeded;
    return reply;
}
