/*
 * Turns an order and a card holder into two JSON texts and opens the payment page with them.
 * Callers can start from Holder::ofCard and overwrite single fields before userText serialises
 * them. Absent values become empty strings, so the fixed keys are present in both texts.
 */
#include "app/wallet/cloud_pay_texts.h"

#include "app/wallet/gateway/ruvo_payment.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"

namespace CloudPayTexts {

namespace {

constexpr const char* kReturnSchemeSetting = "wechatAppId";

}  // namespace

Holder Holder::ofCard(const YPCardModel& card) {
    // Filled by position, so this sequence must match the member order in Holder; as all six are
    // strings, a swap would still compile and put values under the wrong keys.
    return {card.cardNo.value_or(""),     card.certNo.value_or(""),   card.bankname().value_or(""),
            card.cardtype.value_or(""),   card.custName.value_or(""), card.mobileNo.value_or("")};
}

std::string orderText(const YPOrderRecord& order, const std::string& orderAmount, bool withUserInfos) {
    platform::Value::Object members{
        {"rptUuid", order.rptUuid.value_or("")},
        {"reqJrnNo", order.reqJrnNo.value_or("")},
        {"acceptBizNo", order.acceptBizNo.value_or("")},
        {"orderAmount", orderAmount},
        {"orderId", order.merOrderId.value_or("")},
    };
    // Left out entirely when the order holds none, rather than sent as an empty value.
    if (withUserInfos && !order.userInfos.isAbsent()) members.emplace_back("userInfos", order.userInfos);
    return platform::Value(std::move(members)).toJSON();
}

std::string userText(const Holder& holder) {
    platform::Value::Object members{
        {"cardNo", holder.cardNo},     {"certNo", holder.certNo},     {"bankName", holder.bankName},
        {"cardType", holder.cardType}, {"custName", holder.custName}, {"cardName", holder.bankName},
        {"mobileNo", holder.mobileNo},
    };
    return platform::Value(std::move(members)).toJSON();
}

void open(const std::shared_ptr<ui::ViewController>& presenter, const std::string& orderText,
          const std::string& userText, Result result) {
    // The callback is moved into the wrapper, which owns it until the page reports; an empty one
    // is allowed, and the result is then only logged.
    RuvoPayment::toCloudPay(presenter, platform::Settings::shared().string(kReturnSchemeSetting), orderText, userText,
                            [result = std::move(result)](const std::string& message, int code) {
                                platform::logInfo("completion block: " + message);
                                platform::logInfo("PaymentError: " + std::to_string(code));
                                if (result) result(message, code);
                            });
}

}  // namespace CloudPayTexts
