#pragma once

#include <memory>
#include <string>

#include "app/common/kq_base_view_controller.h"

class LoginSequence;
class SLCustomButton;
namespace ui {
class Button;
class TextField;
}  // namespace ui

// The login screen: account number or phone number and password, checked by
// the city server ("kqmlogin"), then the shared login sequence (messaging
// delay 0.1 s, "登录成功", the remark download after its own buddy list).
// "注册" pushes registration step 1, "重置密码" password-reset step 1.
//
// Also holds the social-account login ("otherlogin" after the sharing and
// backend services) and the request for the remark rows of one account
// pair; no control starts either.
//
// The constructor loads the view at once. Main thread only.
class KQ_LoginViewController : public KQ_BaseViewController {
public:
    static constexpr double kMessagingLoginDelay = 0.1;

    KQ_LoginViewController();
    ~KQ_LoginViewController() override;

    void viewDidLoad() override;
    // Shows the navigation bar (animated).
    void viewWillAppear(bool animated) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

    // --- Actions ---
    void loginAction();
    void showRj();            // "注册"
    void retrievePassword();  // "重置密码"
    // Every change of the account text clears the password.
    void textFieldDidChange();

    // --- Social-account login ---
    enum class SocialNetwork { QQ, WeChat };
    void loginBtnClickHandler() { socialLogin(SocialNetwork::QQ); }
    void wenxinHandler() { socialLogin(SocialNetwork::WeChat); }
    void socialLogin(SocialNetwork network);
    // "otherlogin" for a backend object with "uid" and "name".
    void requestOtherLogin(const std::string& uid, const std::string& name, SocialNetwork network);

    // "getremark" for the remark rows of the own account and `account`,
    // inserted into the contact database. `isEnd` is not read.
    void requestDataByIsEnd(bool isEnd, const std::string& account);

    // --- State and views ---
    const std::shared_ptr<LoginSequence>& loginSequence() const { return sequence_; }
    bool isClicked() const;
    const std::shared_ptr<ui::TextField>& phoneInputbox() const { return phoneInputbox_; }
    const std::shared_ptr<ui::TextField>& passwordInputbox() const { return passwordInputbox_; }
    const std::shared_ptr<SLCustomButton>& loginButton() const { return loginButton_; }
    const std::shared_ptr<ui::Button>& resetButton() const { return resetButton_; }

private:
    class Relay;
    void handleLoginReply(const std::optional<std::string>& body);
    void handleOtherLoginReply(const std::optional<std::string>& body);

    std::shared_ptr<Relay> relay_;
    std::shared_ptr<LoginSequence> sequence_;
    std::shared_ptr<ui::TextField> phoneInputbox_;
    std::shared_ptr<ui::TextField> passwordInputbox_;
    std::shared_ptr<SLCustomButton> loginButton_;
    std::shared_ptr<ui::Button> resetButton_;
};
