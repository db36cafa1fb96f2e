#include "app/wallet/gateway/cashier_dsk_control.h"

#include "platform/log/log.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"

CashierDskControl::CashierDskControl(std::string layoutResource) : layoutResource_(std::move(layoutResource)) {}

bool CashierDskControl::handleQuitLink(std::string_view address) {
    if (address == kQuitSuccessLink) {
        endPayment("支付成功", kPaid);
        return true;
    }
    if (address == kQuitCancelLink) {
        endPayment("支付失败", kNotPaid);
        return true;
    }
    return false;
}

void CashierDskControl::endPayment(std::string message, int status) {
    // The block may drop the last owner of the screen.
    auto keep = sharedAs<CashierDskControl>();
    payTye_ = kChannelQuitLink;
    paymentMessage_ = std::move(message);
    paymentStatus_ = status;
    if (paymentResult_) paymentResult_(paymentMessage_, paymentStatus_);
    if (!ui::Application::shared().openURL(appURLScheme_)) {
        platform::logInfo("cashier: the application's scheme \"" + appURLScheme_ + "\" did not open");
    }
    finish();
}

void CashierDskControl::finish() {
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->setNavigationBarHidden(false, true);
    navigation->popViewController(true);
}
