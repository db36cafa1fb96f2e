/*
 * Opens the change flow by passing the old password to its first step, which carries it on to the
 * step that sends the request.
 */
#include "app/wallet/password/zod_oze_set_password_validate.h"

#include "app/wallet/password/zod_oze_set_password_step1_vc.h"

ZodOze_setPasswordValidate::ZodOze_setPasswordValidate() : YPPasswordEntryVC("修改密码", "输入旧密码") {}

void ZodOze_setPasswordValidate::zodozePasswordCompleteWithPassword(const std::string& password) {
    auto step1 = std::make_shared<ZodOze_setPasswordStep1VC>(YPPasswordFlowChange);
    step1->setYPOldPassword(password);
    pushNext(step1);
}
