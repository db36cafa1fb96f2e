#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "platform/messaging/buddy.h"
#include "platform/messaging/error.h"
#include "platform/value/value.h"

namespace platform::im {
class Client;
}
namespace ui {
class AlertView;
class Button;
class ImageView;
class TextField;
}  // namespace ui
class SLCustomButton;

// The entry page of a user who is not logged in: a full-screen picture with
// the account and password fields, the "重置密码" link and the "登录" and
// "注册" buttons. It carries its own login road: the login form to the city
// server, the version check of the reply, the stored user record, the
// messaging login and, after it, the download of the user's contact-remark
// database.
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
    static constexpr int kForcedUpdateAlertTag = 30001;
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
    // The account screens these open are not there yet: each ends editing
    // and pushes nothing.
    void registerJump();      // "注册": the first registration screen
    void retrievePassword();  // "重置密码": the first password-retrieval screen
    void loginJump();         // the login screen (no control calls it)
    void showRj();            // as registerJump (no control calls it)
    void showForm() {}
    void hiddenForm() {}
    // Ends editing in the page's view.
    void gotoMain();

    // --- Login road ---
    // Stores the reply as the signed-in user's record, with the typed
    // password as mwPassword and this login's update flag.
    void save2File(const platform::Value& reply);
    // Asks the messaging client to log in with the stored record's account
    // and messaging password.
    void showMain();
    // The messaging client's login result; handled only for a login this
    // page started (see above).
    void didLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error);
    // The friend list that follows the page's own messaging login: logged,
    // then the remark download (also after an error).
    void didFetchBuddyList(const std::vector<platform::im::Buddy>& buddies, const platform::im::OptionalError& error);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex);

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
    bool isClicked() const { return isClicked_; }
    bool isUpdate() const { return isUpdate_; }
    const platform::Value& userDic() const { return userDic_; }
    const std::string& downLoadUrl() const { return downLoadUrl_; }
    // Whether the page still hears the messaging client's events.
    bool isListeningToMessaging() const { return listening_; }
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
    struct LoginAnswer {
        bool succeeded = false;
        std::string username;
        int errorCode = 0;
        bool operator==(const LoginAnswer&) const = default;
    };
    static LoginAnswer answerOf(const platform::Value& loginInfo, const platform::im::OptionalError& error);

    void startListening();
    void stopListening();
    void handleLoginReply(const std::optional<std::string>& body);
    void finishMessagingLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error);
    void showUpdateAlert(int tag, bool withCancel);
    std::weak_ptr<KQ_MainGuideViewController> weakSelf() const;

    std::shared_ptr<Relay> relay_;
    std::weak_ptr<platform::im::Client> listenedClient_;
    bool listening_ = false;
    // A messaging login of the page is under way (its event not handled yet).
    bool ownLoginPending_ = false;
    // Outcomes of the page's own messaging logins whose event has not come yet.
    std::vector<LoginAnswer> ownLoginAnswers_;

    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::TextField> phoneInputbox_;
    std::shared_ptr<ui::TextField> passwordInputbox_;
    std::shared_ptr<ui::View> accountLine_;
    std::shared_ptr<ui::View> passwordLine_;
    std::shared_ptr<ui::Button> resetButton_;
    std::shared_ptr<SLCustomButton> loginButton_;
    std::shared_ptr<SLCustomButton> registerButton_;

    bool isClicked_ = false;
    bool isUpdate_ = false;
    platform::Value userDic_;
    std::string downLoadUrl_;
};
