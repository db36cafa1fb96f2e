/*
 * Picks this flow's error text for the outcome of the number check and, once a code has been sent,
 * pushes the code screen with the bare digits.
 */
#include "app/account/password_reset/kq_retrieve_password_phone_view_controller.h"

#include "app/account/password_reset/kq_retrieve_password_num_identifying_view_controller.h"
#include "platform/ui/navigation_controller.h"

std::optional<std::string> KQ_RetrievePasswordPhoneViewController::errorForPhoneCheck(PhoneCheck check) const {
    // A reset needs an existing account, so Free is an error here while Taken passes without text.
    switch (check) {
        case PhoneCheck::Free: return "手机号码未注册";
        case PhoneCheck::CheckFailed: return "手机号码验证失败";
        case PhoneCheck::Taken:
        case PhoneCheck::NoReply: break;
    }
    return std::nullopt;
}

void KQ_RetrievePasswordPhoneViewController::codeSent(const std::string& digits, const std::string&) {
    auto next = std::make_shared<KQ_RetrievePasswordNumIdentifyingViewController>();
    next->setPhone(digits);
    if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}
