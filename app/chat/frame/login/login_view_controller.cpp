/*
 * Builds the login form and sends what is typed to the messaging client, as a new account or as a
 * login. Both buttons go through acceptsFields first; doLogin then passes the two texts to
 * loginWithUsername, which can also be called directly and does not repeat those checks. Each
 * request shows a progress view, and its callback hides that view again and reports by alert or,
 * after a successful login, by posting the login state. The callbacks hold the screen weakly, so
 * the result is handled even when the screen has gone.
 */
#include "app/chat/frame/login/login_view_controller.h"

#include "app/common/alert_with_message.h"
#include "app/common/ns_string_valid.h"
#include "app/common/screen_categories.h"
#include "app/shell/shell_notifications.h"
#include "platform/bundle/localization.h"
#include "platform/log/redactor.h"
#include "platform/messaging/client.h"
#include "platform/messaging/error.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/switch.h"

namespace im = platform::im;

namespace {

std::string loginText(std::string_view key) { return platform::localizedString(key); }

// A missing error matches no code, so a login that fails without one keeps the general
// "login.fail" text.
bool hasCode(const im::OptionalError& error, im::ErrorCode code) { return error && error->code == static_cast<int>(code); }

std::shared_ptr<ui::TextField> loginField(ui::Rect frame, const std::string& placeholder) {
    auto field = std::make_shared<ui::TextField>(frame);
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setFont(ui::Font::systemFont(15));
    field->setPlaceholder(placeholder);
    return field;
}

std::shared_ptr<ui::Button> makeLoginButton(ui::Rect frame, const std::string& title, ui::Color colour) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
    button->setBackgroundColor(colour);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    button->layer().setCornerRadius(5);
    return button;
}

}  // namespace

LoginViewController::LoginViewController() = default;
LoginViewController::~LoginViewController() = default;

void LoginViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle(loginText("AppName"));
    view()->setBackgroundColor(ui::Color::white());
    DismissKeyboardCategory::setupForDismissKeyboard(self());
    const ui::Float width = view()->bounds().size.width;
    // From here on this local hides the self() method used above; a call to self() further down
    // would not compile.
    auto self = sharedAs<LoginViewController>();
    std::weak_ptr<LoginViewController> weak = self;

    usernameTextField_ = loginField(ui::Rect(20, 30, width - 40, 40), loginText("username"));
    // Only the name field gets the delegate, because starting to edit the name is what clears the
    // password.
    usernameTextField_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
    view()->addSubview(usernameTextField_);
    passwordTextField_ = loginField(ui::Rect(20, 80, width - 40, 40), loginText("password"));
    passwordTextField_->setSecureTextEntry(true);
    view()->addSubview(passwordTextField_);

    auto ipLabel = std::make_shared<ui::Label>(ui::Rect(20, 130, 120, 31));
    ipLabel->setText(std::string("使用IP"));
    view()->addSubview(ipLabel);
    // Placed from the right edge with the same margin of 20 as the fields: at width 320 the switch
    // runs from 249 to 300.
    useIpSwitch_ = std::make_shared<ui::Switch>(ui::Rect(width - 20 - 51, 130, 51, 31));
    useIpSwitch_->addTarget(self, [weak] {
        if (auto me = weak.lock()) me->useIpAction();
    }, ui::ControlEvents::ValueChanged);
    view()->addSubview(useIpSwitch_);
    if (auto client = im::Client::shared()) useIpSwitch_->setOn(client->account().usesIpAddress(), true);

    // Two equal buttons with margins of 20 and a gap of 10. Width 320 gives 135 each, from 20 to
    // 155 and from 165 to 300.
    const ui::Float half = (width - 50) / 2;
    registerButton_ = makeLoginButton(ui::Rect(20, 180, half, 40), loginText("register"), ui::Color::rgb(87, 186, 205));
    registerButton_->addTarget(self, [weak] {
        if (auto me = weak.lock()) me->doRegister();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(registerButton_);
    loginButton_ = makeLoginButton(ui::Rect(30 + half, 180, half, 40), loginText("login"), ui::Color::rgb(0, 172, 255));
    loginButton_->addTarget(self, [weak] {
        if (auto me = weak.lock()) me->doLogin();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(loginButton_);
}

bool LoginViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // Identified by address, so a call for another field changes nothing. Clearing the password
    // keeps one typed for the old name from being sent with a new one.
    if (&field == usernameTextField_.get()) passwordTextField_->setText("");
    return true;
}

void LoginViewController::useIpAction() {
    if (auto client = im::Client::shared()) client->account().setUsesIpAddress(useIpSwitch_->isOn());
}

bool LoginViewController::isEmpty() {
    if (!usernameTextField_->text().empty() && !passwordTextField_->text().empty()) return false;
    ui::AlertView::create(loginText("prompt"), loginText("login.inputNameAndPswd"), {}, loginText("ok"))->show();
    return true;
}

bool LoginViewController::acceptsFields() {
    // Tested first, so isChinese gets a name that is not empty. The keyboard also stays up in this
    // case, as endEditing comes only after it.
    if (isEmpty()) return false;
    view()->endEditing(true);
    if (NSStringValid::isChinese(usernameTextField_->text())) {
        ui::AlertView::create(loginText("login.nameNotSupportZh"), std::nullopt, {}, loginText("ok"))->show();
        return false;
    }
    return true;
}

void LoginViewController::doRegister() {
    if (!acceptsFields()) return;
    auto client = im::Client::shared();
    if (!client) return;
    // Registered before the request starts, so the redactor already knows the password if anything
    // about the request is logged.
    platform::Redactor::shared().registerSecret(passwordTextField_->text());
    HUDCategory::showHudInView(*this, view(), loginText("register.ongoing"));
    std::weak_ptr<LoginViewController> weak = sharedAs<LoginViewController>();
    client->account().registerAccount(usernameTextField_->text(), passwordTextField_->text(),
                                      [weak](const im::OptionalError& error) {
                                          // Only hiding the progress view needs the screen; the
                                          // alert below appears even if the screen has been
                                          // closed.
                                          if (auto me = weak.lock()) HUDCategory::hideHud(*me);
                                          // Starts as the general failure and is replaced for the
                                          // cases known below. An existing account gives
                                          // "register.repeat", while an error with any other code
                                          // keeps "register.fail".
                                          const char* key = "register.fail";
                                          if (!error) key = "register.success";
                                          else if (hasCode(error, im::ErrorCode::AccountExists)) key = "register.repeat";
                                          else if (hasCode(error, im::ErrorCode::ServerTimeout))
                                              key = "error.connectServerTimeout";
                                          else if (hasCode(error, im::ErrorCode::ConnectionFailed))
                                              key = "error.connectServerFail";
                                          alertWithMessage(loginText(key));
                                      });
}

void LoginViewController::doLogin() {
    if (!acceptsFields()) return;
    loginWithUsername(usernameTextField_->text(), passwordTextField_->text());
}

void LoginViewController::loginWithUsername(const std::string& username, const std::string& password) {
    auto client = im::Client::shared();
    if (!client) return;
    platform::Redactor::shared().registerSecret(password);
    HUDCategory::showHudInView(*this, view(), loginText("login.ongoing"));
    std::weak_ptr<LoginViewController> weak = sharedAs<LoginViewController>();
    client->account().login(username, password, [weak](const platform::Value& loginInfo, const im::OptionalError& error) {
        if (auto me = weak.lock()) HUDCategory::hideHud(*me);
        // Looked up again and not captured, so a pending login does not keep the client alive; it
        // may be null by now.
        auto client = im::Client::shared();
        // Success takes a client, an object as the reply and no error. A reply that is not an
        // object is treated as a failure even when no error came with it.
        if (client && loginInfo.isObject() && !error) {
            client->groups().fetchMyGroups(nullptr);
            client->account().setAutoLoginEnabled(true);
            // The import is tried first, and the existing database is loaded only when the import
            // returns false.
            if (!client->account().importDataToNewDatabase()) client->account().loadDataFromDatabase();
            // Posted last, so observers that react to the login find the groups requested and the
            // local data step done.
            postLoginStateChange(true);
            return;
        }
        std::string message = loginText("login.fail");
        // An authentication failure shows the service's own description; the other cases use
        // localized texts.
        if (hasCode(error, im::ErrorCode::AuthenticationFailed)) message = error->description;
        else if (hasCode(error, im::ErrorCode::ServerTimeout)) message = loginText("error.connectServerTimeout");
        else if (hasCode(error, im::ErrorCode::ConnectionFailed)) message = loginText("error.connectServerFail");
        alertWithMessage(message);
    });
}
