/*
 * Handles the return from a WeChat payment for wallet screens. An Observer registers itself with
 * the notification center, passes on the returns that belong to its screen's own payment, and
 * unregisters when destroyed; handlers can then use paid to read the outcome and popShownScreen to
 * leave the cashier.
 */
#include "app/wallet/wallet_payment_return.h"

#include "app/shell/ui_manager.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "platform/bundle/settings.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

namespace WalletPaymentReturn {

std::string weChatAppId() { return platform::Settings::shared().string(kWeChatAppIdSetting); }

bool paid(const platform::Notification& notification) {
    // The object must be the text "0"; a numeric 0 doesn't count as paid.
    return notification.object.isString() && notification.object.text() == "0";
}

void popShownScreen() {
    auto top = UIManager::sharedInstance()->getCurShowingViewController();
    // A navigation controller is swapped for its top screen, whose own stack is then popped.
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(top)) top = navigation->topViewController();
    if (!top) return;
    if (auto navigation = top->navigationController()) navigation->popViewController(true);
}

Observer::~Observer() {
    // The center knows the registration by this address, so it must go before the object does.
    if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void Observer::observe(const std::shared_ptr<ui::ViewController>& screen, Handler handler) {
    if (observing_) return;
    observing_ = true;
    std::weak_ptr<ui::ViewController> weak = screen;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kNotification, [weak, handler = std::move(handler)](const platform::Notification& notification) {
            auto owner = weak.lock();  // kept while it handles the return (popping may release it)
            if (!owner || !RuvoPayment::isOwnWeChatPayment(*owner)) return;
            handler(notification);
        });
}

}  // namespace WalletPaymentReturn
