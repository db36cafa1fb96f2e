/*
 * Once the SMS code has been accepted, hands the phone number on to the new-password screen and
 * pushes it; the code itself is not passed along.
 */
#include "app/account/password_reset/kq_retrieve_password_num_identifying_view_controller.h"

#include "app/account/password_reset/kq_retrieve_password_view_controller.h"
#include "platform/ui/navigation_controller.h"

void KQ_RetrievePasswordNumIdentifyingViewController::codeAccepted(const std::string&) {
    auto next = std::make_shared<KQ_RetrievePasswordViewController>();
    next->setPhone(phone_);
    if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}
