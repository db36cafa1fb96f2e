/*
 * Checks the encoding before parsing; valid UTF-8 that is not JSON still gives code 0, with an
 * absent value.
 */
#include "app/wallet/gateway/gateway_reply.h"

#include "platform/text/utf16.h"

GatewayReply GatewayReply::read(const std::string& body) {
    if (!platform::isValidUtf8(body)) return {1003, "1003-服务异常，请稍候再试...", {}};
    return {0, "", platform::Value::parseJSON(body).value_or(platform::Value())};
}
