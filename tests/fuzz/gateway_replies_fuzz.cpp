// The gateway client's reply reader: every body gives exactly one outcome,
// 0 with the parsed object (or none) for UTF-8 text and 1003 otherwise, and
// the channels' reads of that object (the Alipay pairs and order text,
// WeChat's pay data) take whatever it holds.
#include <string>

#include "app/wallet/gateway/alipay_service.h"
#include "app/wallet/gateway/gateway_reply.h"
#include "platform/text/utf16.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const GatewayReply reply = GatewayReply::read(body);
    FUZZ_CHECK(reply.errorCode == 0 || reply.errorCode == 1003);
    FUZZ_CHECK((reply.errorCode == 0) == platform::isValidUtf8(body));
    if (reply.errorCode != 0) {
        FUZZ_CHECK(reply.data.isAbsent());
        return 0;
    }
    const platform::Value& payObject = reply.data["payObject"];
    const auto pairs = AlipayService::getAlipayData(payObject.description());
    const std::string order = AlipayService::orderText(pairs);
    FUZZ_CHECK(order.ends_with("&sign_type=\"RSA\""));
    FUZZ_CHECK(platform::isValidUtf8(order) || !platform::isValidUtf8(payObject.description()));
    (void)payObject["timestamp"].integerValue();
    (void)reply.data["txStatus"].stringValue();
    return 0;
}
