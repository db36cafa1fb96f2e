#pragma once

#include <memory>
#include <string>

#include "app/wallet/yp_order.h"

namespace ui {
class View;
}

// The card-verification order the card list (and the wallet home and the
// balance menu, where no control starts it) create: the activity indicator
// over the screen while it is made, the alert when it is not.
namespace VerificationOrder {

// Shows the indicator and sends the order of `amount` for the delegate.
std::shared_ptr<YPOrder> start(const std::shared_ptr<ui::View>& view, std::weak_ptr<YPOrderDelegate> delegate,
                               const std::string& amount);
// "创建订单失败,请稍后再试" with "确定"; the indicator goes.
void failed(const std::shared_ptr<ui::View>& view);

}  // namespace VerificationOrder
