#pragma once

#include "app/account/phone_number_step.h"

// Phone binding, step 1: the new number, then "getcode" (no "isunique") and
// on to the code step. Main thread only.
class KQ_BindPhoneViewController : public PhoneNumberStepViewController {
protected:
    std::string screenTitle() const override { return "绑定手机"; }
    std::optional<std::string> progressText() const override { return "验证码发送中.."; }
    bool checksPhone() const override { return false; }
    std::optional<std::string> errorForPhoneCheck(PhoneCheck) const override { return std::nullopt; }
    void codeSent(const std::string& digits, const std::string& formatted) override;
};
