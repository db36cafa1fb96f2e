/*
 * Passes the number from the first binding step to a new code screen. It is set before the push,
 * because that screen's phone() answers from it.
 */
#include "app/account/center/kq_bind_phone_view_controller.h"

#include "app/account/center/kq_bind_phone_num_in_view_controller.h"
#include "platform/ui/navigation_controller.h"

void KQ_BindPhoneViewController::codeSent(const std::string& digits, const std::string&) {
    auto next = std::make_shared<KQ_BindPhoneNumInViewController>();
    next->setPhone(digits);
    if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}
