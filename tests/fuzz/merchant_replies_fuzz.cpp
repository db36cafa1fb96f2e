// The merchant payment's answers: the activity mark, the store lookup and
// the receipt order read any JSON without failing; a lookup names two
// stores only for an array of at least two objects, a logo only over http(s);
// an order read whole names no missing value, one with a gap names it.
#include "app/wallet/pay/merchant_replies.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::Value::parseJSON(fuzz::text(data, size));
    if (!value) return 0;
    const auto mark = MerchantReplies::readActivityMark(*value);
    if (mark) FUZZ_CHECK(value->isObject());
    const auto stores = MerchantReplies::readStores(*value);
    if (stores) {
        FUZZ_CHECK(value->isArray() && value->count() >= 2);
        for (const auto* logo : {&stores->merchant.storeLogo, &stores->shop.storeLogo})
            FUZZ_CHECK(logo->empty() || logo->rfind("http", 0) == 0);
    }
    const auto order = MerchantReplies::readReceiptOrder(*value);
    FUZZ_CHECK(order.has_value() == value->isObject());
    if (order) {
        const bool whole = !order->merOrderId.empty() && !order->txAmt.empty() && !order->acceptBizNo.empty() &&
                           !order->reqJrnNo.empty();
        FUZZ_CHECK(order->missing.has_value() != whole);
    }
    // The amount check never takes a text the pattern refuses.
    const std::string text(fuzz::text(data, size));
    if (MerchantReplies::validAmount(text)) FUZZ_CHECK(!text.empty() && text.find_first_not_of("0123456789.") == std::string::npos);
    return 0;
}
