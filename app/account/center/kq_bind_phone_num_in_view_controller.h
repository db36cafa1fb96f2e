#pragma once

#include <memory>
#include <string>

#include "app/account/sms_code_step.h"
#include "platform/ui/action_sheet.h"

// Phone binding, step 2: the SMS code, checked by the server; then
// "setother" binds the number; when another account holds it, a sheet lets
// the user pick another number, move the number here ("setnewother" 1) or,
// unless the account came from a social login, keep it on the other
// account ("setnewother" 2). Main thread only.
class KQ_BindPhoneNumInViewController : public SmsCodeStepViewController, public ui::ActionSheetDelegate {
public:
    void setPhone(std::string phone) { phone_ = std::move(phone); }
    std::string phone() const override { return phone_; }

    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

    // How a "setother" reply reads.
    enum class BindingAnswer { Bound, Clash, Unreadable, NoReply };
    static BindingAnswer readSetother(const std::optional<std::string>& body);

protected:
    std::string screenTitle() const override { return "绑定手机"; }
    bool offersNewCode() const override { return false; }
    void codeAccepted(const std::string& code) override;

private:
    void bind();
    void resolve(const char* type);
    void storePhone();

    std::string phone_;
};
