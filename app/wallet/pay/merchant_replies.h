#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

// The merchant payment's readers of outside input: the scanned merchant
// text and the wallet server's answers to the activity check, the merchant
// lookup and the receipt order.
namespace MerchantReplies {

// A scanned merchant text split at every "," (nothing trimmed): merchant
// number, sub-merchant number, cashier id, activity type and, in a text of
// six, the fixed amount and a sixth field nobody reads.
struct MerchantCode {
    std::vector<std::string> fields;

    const std::string& merchantNo() const { return fields[0]; }
    const std::string& shopNo() const { return fields[1]; }
    const std::string& cashierId() const { return fields[2]; }
    const std::string& activityType() const { return fields[3]; }
    // The fixed amount of a six-field text.
    std::optional<std::string> fixedAmount() const;
};
// Exactly four or six fields; none otherwise.
std::optional<MerchantCode> readMerchantCode(std::string_view text);

// "/act/get": "mark" as text; none when the answer is not an object holding
// a text or number there.
std::optional<std::string> readActivityMark(const platform::Value& answer);

// "/user/storeInfos": element 0 the merchant, element 1 the shop.
struct Store {
    std::string storeNo;
    std::string storeName;
    std::string storeLogo;  // only an http(s) address; "" otherwise
};
struct Stores {
    Store merchant;
    Store shop;
};
// None for anything but an array of at least two objects.
std::optional<Stores> readStores(const platform::Value& answer);

// "/pay/toReceiptProces": the order the cashier takes.
struct ReceiptOrder {
    std::string rptUuid;
    std::string merOrderId;
    std::string txAmt;
    std::string acceptBizNo;
    std::string reqJrnNo;
    platform::Value userInfos;
    // The name the screen's toast gives the first value missing or empty
    // ("merOrderId", "txAmt", "acceptBizNo", "ordNo"); none when all are there.
    std::optional<std::string> missing;
};
// None when the answer is not an object.
std::optional<ReceiptOrder> readReceiptOrder(const platform::Value& answer);

// The amount the pay button takes: a whole number without leading zeros or
// a single 0, then at most a point and two digits ("1." passes).
bool validAmount(std::string_view text);

}  // namespace MerchantReplies
