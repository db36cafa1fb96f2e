/*
 * Takes the new password and hands it to the confirming step, along with the flow type, the old
 * password and any waiting payment.
 */
#include "app/wallet/password/zod_oze_set_password_step1_vc.h"

#include "app/wallet/password/zod_oze_set_password_step2_vc.h"
#include "app/wallet/yp_order.h"

ZodOze_setPasswordStep1VC::ZodOze_setPasswordStep1VC(YPPasswordFlowType type)
    : YPPasswordEntryVC("密码设置", "输入新密码"), type_(type) {}

void ZodOze_setPasswordStep1VC::zodozePasswordCompleteWithPassword(const std::string& password) {
    auto step2 = std::make_shared<ZodOze_setPasswordStep2VC>(type_);
    // The second step compares its own entry with this one, so it is set before the push.
    step2->setPassword(password);
    step2->setYPOldPassword(oldPassword_);
    step2->setDataDic(dataDic_);
    pushNext(step2);
}

void ZodOze_setPasswordStep1VC::backClick() {
    // Leaving a pushed payment unpaid closes its order on the server.
    if (type_ == YPPasswordFlowSetThenPay && dataDic_.isObject()) YPOrder::fromValue(dataDic_)->YPOrderClose();
    back();
}
