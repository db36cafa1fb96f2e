/*
 * Once the code is accepted, stores it in the shared record and pushes the password step with that
 * same record, so the phone and code travel together.
 */
#include "app/account/registration/kq_mobilen_num_identifying_view_controller.h"

#include "app/account/registration/kq_register_password_view_controller.h"
#include "platform/ui/navigation_controller.h"

void KQ_MobilenNumIdentifyingViewController::codeAccepted(const std::string& code) {
    rigsterModel_->code = code;
    auto next = std::make_shared<KQ_RegisterPasswordViewController>();
    next->setRigsterModel(rigsterModel_);
    if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}
