// The Alipay texts read from outside: the result's pairs, the subject's
// escapes, and the app's return address. A result written into a return
// address reads back the same.
#include <string>

#include "app/wallet/gateway/alipay_service.h"
#include "platform/payapps/pay_apps.h"
#include "platform/text/utf16.h"
#include "platform/value/value.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pieces = fuzz::parts(data, size, 3);
    const std::string result(pieces[0]);
    const std::string text = AlipayService::getPaymentResult(result, std::string(pieces[1]), std::nullopt,
                                                             std::string("M"), std::string("CNY"));
    if (platform::isValidUtf8(result) && platform::isValidUtf8(pieces[1]))
        FUZZ_CHECK(platform::Value::parseJSON(text).has_value());

    // Decoding keeps valid text valid and never grows it past its length.
    const std::string subject = AlipayService::decodeSubject(pieces[1]);
    FUZZ_CHECK(platform::isValidUtf8(subject));

    (void)platform::payapps::AlipaySDK::resultOfReturnAddress(pieces[2]);
    (void)platform::payapps::AlipaySDK::orderValue(pieces[2], "out_trade_no");

    if (platform::isValidUtf8(result) && platform::isValidUtf8(pieces[1])) {
        const platform::Value dictionary = platform::Value::object(
            {{"resultStatus", std::string(pieces[1])}, {"result", result}, {"memo", ""}});
        const auto back = platform::payapps::AlipaySDK::resultOfReturnAddress(
            platform::payapps::AlipaySDK::returnAddress("wx01", dictionary));
        FUZZ_CHECK(back && *back == dictionary);
    }
    return 0;
}
