// The push router's reading of a payment request: any text reads without
// failing; an order parameter is a JSON object of the request's texts, and
// only a text of digits is a card position.
#include "app/shell/push_content.h"
#include "app/wallet/wallet_money.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto request = PushContent::paymentRequest(fuzz::text(data, size));
    if (!request) return 0;
    FUZZ_CHECK(request->isObject());
    const std::string cardNum = (*request)["cardNum"].stringValue();
    if (PushContent::cardIndex(cardNum))
        FUZZ_CHECK(!cardNum.empty() && cardNum.find_first_not_of("0123456789") == std::string::npos);
    (void)WalletMoney::cents((*request)["txAmt"]);
    if (auto order = PushContent::orderParam(*request)) {
        auto parsed = platform::Value::parseJSON(*order);
        FUZZ_CHECK(parsed && parsed->isObject() && parsed->members().size() == 5);
        FUZZ_CHECK((*parsed)["orderAmount"].text() == (*request)["txAmt"].stringValue());
    }
    return 0;
}
