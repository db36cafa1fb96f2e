#pragma once

#include "app/account/phone_number_step.h"

// Password reset step 1: the number must belong to an account ("isunique")
// and an SMS code is sent to it under "验证码发送中..".
class KQ_RetrievePasswordPhoneViewController : public PhoneNumberStepViewController {
protected:
    std::string screenTitle() const override { return "重置密码"; }
    std::optional<std::string> progressText() const override { return "验证码发送中.."; }
    std::optional<std::string> errorForPhoneCheck(PhoneCheck check) const override;
    void codeSent(const std::string& digits, const std::string& formatted) override;
};
