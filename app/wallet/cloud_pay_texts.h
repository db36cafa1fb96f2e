#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/wallet/wallet_records.h"

namespace ui {
class ViewController;
}

// The texts a wallet order hands the gateway's cloud-pay page, and the
// page's opening with the application's return scheme. One place for the
// card verification, the recharge and the menus' verification orders.
namespace CloudPayTexts {

// What the page is prefilled with: the card's holder data.
struct Holder {
    std::string cardNo, certNo, bankName, cardType, custName, mobileNo;

    // All from the card record ("cardType" the record's `cardtype`).
    static Holder ofCard(const YPCardModel& card);
};

// {"rptUuid", "reqJrnNo", "acceptBizNo", "orderAmount", "orderId"} of the
// order, "orderAmount" the given text; "userInfos" follows when asked for
// and the order holds one.
std::string orderText(const YPOrderRecord& order, const std::string& orderAmount, bool withUserInfos = false);
// {"cardNo", "certNo", "bankName", "cardType", "custName", "cardName",
// "mobileNo"}; "cardName" repeats the bank name.
std::string userText(const Holder& holder);

// The page's result: the message and the code as the gateway gave them.
using Result = std::function<void(const std::string& message, int code)>;
// Opens the page over the screen with the return scheme (the setting
// "wechatAppId"); the result is logged ("completion block: …",
// "PaymentError: …") before `result` hears it.
void open(const std::shared_ptr<ui::ViewController>& presenter, const std::string& orderText,
          const std::string& userText, Result result);

}  // namespace CloudPayTexts
