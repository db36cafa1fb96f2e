/*
 * Sends an order's requests and takes their replies. Each request passes the order itself as the
 * caller, with an action number that finishLoadData uses to tell the replies apart. A successful
 * creation writes the server's values into the order before the delegate is told; closing changes
 * nothing and reports nothing.
 */
#include "app/wallet/yp_order.h"

#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"

std::shared_ptr<YPOrder> YPOrder::fromValue(const platform::Value& object) {
    // Must be owned by a shared pointer, because every request calls shared_from_this.
    auto order = std::make_shared<YPOrder>();
    order->fill(object);
    return order;
}

void YPOrder::YPCreateOrderByBinding() {
    WalletRequest::send(WalletRequest::address(kBindingPath),
                        platform::Value::object({{"userToken", WalletRequest::userToken()}}), shared_from_this(),
                        kBindingAction);
}

void YPOrder::YPCreateOrderByRecharge() {
    // One amount fills both members: an orderAmount of "50" goes out as txAmt "50" and discAmt
    // "50".
    const std::string amount = orderAmount.value_or("");
    WalletRequest::send(
        WalletRequest::address(kRechargePath),
        platform::Value::object({{"userToken", WalletRequest::userToken()}, {"txAmt", amount}, {"discAmt", amount}}),
        shared_from_this(), kRechargeAction);
}

void YPOrder::YPOrderClose() {
    WalletRequest::send(WalletRequest::address(kClosePath),
                        platform::Value::object({{"merOrderId", merOrderId.value_or("")},
                                                 {"txAmt", txAmt.value_or("")},
                                                 {"discAmt", discAmt.value_or("")}}),
                        shared_from_this(), kCloseAction);
}

void YPOrder::finishLoadData(std::optional<std::string> data, int action) {
    if (action != kBindingAction && action != kRechargeAction && action != kCloseAction) return;
    // Reading comes before the close check so that a closing reply is logged too.
    const auto reply = WalletReply::read(data);
    if (action == kCloseAction) return;
    const bool binding = action == kBindingAction;
    // Locked once, so the delegate lives until its call returns; it may be null, yet the fields
    // are still filled.
    auto d = delegate();
    // A deciphered list is a failure here too, since the fields are read by name.
    if (!reply.succeeded() || !reply.answer.isObject()) {
        if (d) binding ? d->YPOrderCreateByBindingFailed() : d->YPOrderCreateByRechargeFailed();
        return;
    }
    const auto& answer = reply.answer;
    // Each field is overwritten, so values from the order's making, such as txAmt, give way to the
    // answer's.
    for (auto [field, key] : {std::pair{&txAmt, "txAmt"}, std::pair{&acceptBizNo, "acceptBizNo"},
                              std::pair{&reqJrnNo, "reqJrnNo"}, std::pair{&rptUuid, "rptUuid"},
                              std::pair{&checkStandUrl, "checkStandUrl"}, std::pair{&merOrderId, "merOrderId"},
                              std::pair{&subBizNo, "subBizNo"}})
        *field = walletMemberText(answer[key]);
    userInfos = answer["userInfos"].isArray() ? answer["userInfos"] : platform::Value();
    if (d) binding ? d->YPOrderCreateByBindingFinish() : d->YPOrderCreateByRechargeFinish();
}
