#pragma once

#include <string>

#include "app/account/sms_code_step.h"

// Password reset step 2: the SMS code sent to `phone`; once the server
// accepts it, step 3 (the new password) follows.
class KQ_RetrievePasswordNumIdentifyingViewController : public SmsCodeStepViewController {
public:
    void setPhone(std::string phone) { phone_ = std::move(phone); }
    std::string phone() const override { return phone_; }

protected:
    std::string screenTitle() const override { return "重置密码"; }
    void codeAccepted(const std::string& code) override;

private:
    std::string phone_;
};
