#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"

class SMSCodeBtn;
namespace ui {
class Button;
class TextField;
}  // namespace ui

// "忘记支付密码" by SMS: asks the identity service to text a code to the
// signed-in user's phone (at load, and on the code button while it may),
// then has the wallet server check the typed code
// ("/user/checkSmsCodeProcess"); its acceptance opens the first password
// step of the SMS flow. The device never holds the code. Main thread only.
class ZodOze_ChangePasswordVC : public KQ_BaseViewController, public Caller {
public:
    static constexpr const char* kVerifyCodePath = "/user/verifyCode";
    static constexpr const char* kCheckPath = "/user/checkSmsCodeProcess";
    static constexpr int kCodeAction = 98;
    static constexpr int kCheckAction = 21;

    void viewDidLoad() override;

    const std::shared_ptr<SMSCodeBtn>& codeBtn() const { return codeBtn_; }
    const std::shared_ptr<ui::TextField>& codeTextF() const { return codeTextF_; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }

    // The code button: a new code while the button may ask for one.
    void codeClick();
    // "确定".
    void confirm();

    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    void requestCode();

    std::shared_ptr<SMSCodeBtn> codeBtn_;
    std::shared_ptr<ui::TextField> codeTextF_;
    std::shared_ptr<ui::Button> confirmButton_;
};
