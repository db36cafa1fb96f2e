/*
 * Creates a binding order under an activity indicator, and on a reported failure shows an alert
 * and removes the indicator. After a success nothing here removes it.
 */
#include "app/wallet/verification_order.h"

#include "app/wallet/wallet_style.h"
#include "platform/ui/alert_view.h"

namespace VerificationOrder {

std::shared_ptr<YPOrder> start(const std::shared_ptr<ui::View>& view, std::weak_ptr<YPOrderDelegate> delegate,
                               const std::string& amount) {
    WalletStyle::showActivity(view);
    auto order = std::make_shared<YPOrder>();
    // The delegate and amount are set before sending, so even an immediate answer finds its
    // receiver.
    order->setDelegate(std::move(delegate));
    order->orderAmount = amount;
    order->YPCreateOrderByBinding();
    return order;
}

void failed(const std::shared_ptr<ui::View>& view) {
    ui::AlertView::create(std::string("创建订单失败,请稍后再试"), std::nullopt, {}, std::string("确定"))->show();
    WalletStyle::hideActivity(view);
}

}  // namespace VerificationOrder
