#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/text_field.h"

namespace ui {
class Button;
class Switch;
}  // namespace ui

// Registers or logs in a messaging account directly against the messaging
// service (nothing goes to the city server). A successful login switches
// automatic login on, fetches the groups, prepares the local database and
// posts "loginStateChange" with YES. Passwords typed here are registered
// with the log redactor. Main thread.
class LoginViewController : public KQ_BaseViewController, public ui::TextFieldDelegate {
public:
    LoginViewController();
    ~LoginViewController() override;

    const std::shared_ptr<ui::TextField>& usernameTextField() const { return usernameTextField_; }
    const std::shared_ptr<ui::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<ui::Button>& registerButton() const { return registerButton_; }
    const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
    const std::shared_ptr<ui::Switch>& useIpSwitch() const { return useIpSwitch_; }

    void viewDidLoad() override;

    void doRegister();
    void doLogin();
    void useIpAction();
    void loginWithUsername(const std::string& username, const std::string& password);
    // Shows "login.inputNameAndPswd" when either field is empty.
    bool isEmpty();

    bool textFieldShouldBeginEditing(ui::TextField& field) override;

private:
    // Steps both actions share: the fields filled and the name not all Chinese.
    bool acceptsFields();

    std::shared_ptr<ui::TextField> usernameTextField_;
    std::shared_ptr<ui::TextField> passwordTextField_;
    std::shared_ptr<ui::Button> registerButton_;
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::Switch> useIpSwitch_;
};
