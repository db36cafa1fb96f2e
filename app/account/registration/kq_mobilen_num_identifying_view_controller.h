#pragma once

#include <memory>
#include <string>

#include "app/account/phone/rigster_model.h"
#include "app/account/sms_code_step.h"

// Registration step 2: the SMS code sent to the record's phone; once the
// server accepts it, step 3 (the password) follows with the record.
class KQ_MobilenNumIdentifyingViewController : public SmsCodeStepViewController {
public:
    void setRigsterModel(std::shared_ptr<RigsterModel> model) { rigsterModel_ = std::move(model); }
    const std::shared_ptr<RigsterModel>& rigsterModel() const { return rigsterModel_; }
    std::string phone() const override { return rigsterModel_ ? rigsterModel_->phone : std::string(); }

protected:
    std::string screenTitle() const override { return "注册"; }
    void codeAccepted(const std::string& code) override;

private:
    std::shared_ptr<RigsterModel> rigsterModel_ = std::make_shared<RigsterModel>();
};
