#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/value/value.h"

class LoginSequence;
namespace ui {
class AlertView;
class Button;
class ImageView;
class TextField;
}  // namespace ui
class SLCustomButton;

// The entry page of a user who is not logged in: a full-screen picture with
// the account and password fields, the "重置密码" link and the "登录" and
// "注册" buttons. It sends its own login form to the city server and then
// runs the shared login sequence (LoginSequence): the version check of the
// reply, the stored user record, the messaging login and, after it, the
// download of the user's contact-remark database.
//
// The page answers only for the logins it started itself, and only while it
// (inside its navigation controller) is the root of its window: once the root
// switcher has put another root in its place it stops listening to the
// messaging client for good. Logins of other screens (login screen,
// registration, automatic login) never make it post, toast or download.
//
// The constructor loads the view at once. Main thread only.
class KQ_MainGuideViewController : public KQ_BaseViewController {
public:
    static constexpr int kForcedUpdateAlertTag = 30001;   // LoginSequence's tags
    static constexpr int kOptionalUpdateAlertTag = 20001;
    // Between storing the record and the messaging login.
    static constexpr double kMessagingLoginDelay = 0.1;

    KQ_MainGuideViewController();
    ~KQ_MainGuideViewController() override;

    // --- Lifecycle ---
    // The base set-up, loadUI, initData, then the page listens to the
    // messaging client's chat events.
    void viewDidLoad() override;
    // Hides the navigation bar (animated).
    void viewWillAppear(bool animated) override;
    // Stops listening once the page is no longer its window's root.
    void viewDidDisappear(bool animated) override;
    // Ends editing.
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

    // --- Set-up ---
    void loadUI();
    // Prefills both fields from the stored record when it has a phone and a
    // login password.
    void initData();

    // --- Actions ---
    // Every edit of the account field empties the password field.
    void textFieldDidChange();
    // The "登录" button: the login road.
    void loginAction();
    // Each ends editing and pushes a new account screen.
    void registerJump();      // "注册": registration step 1
    void retrievePassword();  // "重置密码": password-reset step 1
    void loginJump();         // the login screen (no control calls it)
    void showRj();            // as registerJump (no control calls it)
    void showForm() {}
    void hiddenForm() {}
    // Ends editing in the page's view.
    void gotoMain();

    // --- Login road ---
    // The page's login sequence: messaging delay 0.1 s, "登录成功", the
    // remark download after its own buddy list, the update flag NO on the
    // plain path.
    const std::shared_ptr<LoginSequence>& loginSequence() const { return sequence_; }

    // --- Contact remarks ---
    // "getremark" for the signed-in user and the download of the file it
    // names (ContactRemarkDownload).
    void requestBuddyInfo();
    // The download alone, into the signed-in user's remark file.
    void downLoadDBFile(const std::string& address);
    // "getremark" for the remark rows of one friend (own account and
    // `account`), inserted into the contact database. `isEnd` is not read.
    void requestDataByIsEnd(bool isEnd, const std::string& account);

    // --- State ---
    const std::shared_ptr<ui::TextField>& phoneInputbox() const { return phoneInputbox_; }
    const std::shared_ptr<ui::TextField>& passwordInputbox() const { return passwordInputbox_; }
    bool isClicked() const;
    bool isUpdate() const;
    const platform::Value& userDic() const;
    const std::string& downLoadUrl() const;
    // Whether the page still hears the messaging client's events.
    bool isListeningToMessaging() const;
    // Whether the page's root container (its navigation controller, else the
    // page) is the root controller of the window it shows in.
    bool isShownAsRoot() const;

    // --- Views ---
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return background_; }
    const std::shared_ptr<ui::View>& accountLine() const { return accountLine_; }
    const std::shared_ptr<ui::View>& passwordLine() const { return passwordLine_; }
    const std::shared_ptr<ui::Button>& resetPasswordButton() const { return resetButton_; }
    const std::shared_ptr<SLCustomButton>& loginButton() const { return loginButton_; }
    const std::shared_ptr<SLCustomButton>& registerButton() const { return registerButton_; }

    // The width of both buttons on a screen `width` points wide with the
    // scale s = height ÷ 568 (computed in single precision).
    static float buttonWidth(double width, double s);

private:
    class Relay;

    void handleLoginReply(const std::optional<std::string>& body);
    std::weak_ptr<KQ_MainGuideViewController> weakSelf() const;

    std::shared_ptr<Relay> relay_;
    std::shared_ptr<LoginSequence> sequence_;

    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::TextField> phoneInputbox_;
    std::shared_ptr<ui::TextField> passwordInputbox_;
    std::shared_ptr<ui::View> accountLine_;
    std::shared_ptr<ui::View> passwordLine_;
    std::shared_ptr<ui::Button> resetButton_;
    std::shared_ptr<SLCustomButton> loginButton_;
    std::shared_ptr<SLCustomButton> registerButton_;
};
