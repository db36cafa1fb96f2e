/*
 * Builds the login form in code and takes the typed account and password to the city server; an
 * accepted reply goes to LoginSequence, which does the version check, the storing and the
 * messaging login. A second path reads a social profile, looks up its backend record, posts
 * another operation and then joins the same sequence. loginAction() takes the sequence's click
 * lock with begin() and calls end() when the request fails; once run() has been called, releasing
 * it is up to the sequence. Network callbacks hold the screen weakly, because they can arrive
 * after it is gone.
 */
#include "app/account/kq_login_view_controller.h"

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/account/login_sequence.h"
#include "app/account/password_reset/kq_retrieve_password_phone_view_controller.h"
#include "app/account/phone_number_step.h"
#include "app/account/registration/kq_register_view_controller.h"
#include "app/common/construction_relay.h"
#include "app/common/sl_custom_button.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/shell/contact_requests.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/social/backend_service.h"
#include "platform/social/social_service.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_field.h"

namespace {

constexpr ui::Color kLoginColor = ui::Color::rgb(71, 202, 189);
constexpr ui::Color kLoginPressedColor = ui::Color::rgb(16, 179, 158);
constexpr ui::Color kResetColor = ui::Color::rgb(153, 153, 153);
constexpr ui::Float kFieldHeight = 44;

constexpr const char* kNoServer = "服务器连接错误";
constexpr const char* kLoginFailed = "登录失败";

}  // namespace

// Target and delegate of the controls, in place of the screen itself. The view is built inside the
// constructor, when no shared_ptr owns the screen yet and none can be made from it; the relay is a
// shared object of its own and can be handed out from the start.
class KQ_LoginViewController::Relay : public ConstructionRelay<KQ_LoginViewController> {
public:
    using ConstructionRelay::ConstructionRelay;
};

KQ_LoginViewController::KQ_LoginViewController() : relay_(std::make_shared<Relay>(this)) {
    std::weak_ptr<Relay> relay = relay_;
    LoginSequence::Options options;
    options.owner = "login screen";
    options.messagingDelay = kMessagingLoginDelay;
    LoginSequence::Hooks hooks;
    // The sequence runs this hook from a timer, possibly after the screen has gone. Holding the
    // relay weakly and asking it for the screen turns the hook into a no-op then.
    hooks.didSignIn = [relay] {
        auto r = relay.lock();
        if (auto screen = r ? r->screen() : nullptr) screen->clickHideKeyborad();
    };
    sequence_ = LoginSequence::create(std::move(options), std::move(hooks));
    // Must come last: it runs viewDidLoad(), which uses both relay_ and sequence_. As this happens
    // during construction, an override of viewDidLoad() in a derived class would not be reached
    // from here.
    loadViewIfNeeded();
}

KQ_LoginViewController::~KQ_LoginViewController() {
    // Ends the listening first; if a messaging login is still unanswered, this also takes down its
    // progress message, which would otherwise outlast the screen.
    sequence_->stopListening();
    relay_->detach();
}

bool KQ_LoginViewController::isClicked() const { return sequence_->isClicked(); }

void KQ_LoginViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    setTitle("登录");
    Relay* relay = relay_.get();
    const ui::Float width = root->bounds().width();

    auto makeField = [&](ui::Float y, const char* placeholder, const char* icon) {
        auto field = std::make_shared<ui::TextField>(ui::Rect(20, y, width - 40, kFieldHeight));
        styleAccountField(*field, placeholder, icon);
        field->setDelegate(relay_);
        root->addSubview(field);
        return field;
    };
    // The controls are stacked from the frame above them: the account field covers y 40 to 84, the
    // password field 99 to 143, the login button 183 to 227, and the reset button starts at 237.
    // With a root 320 wide, the fields and the login button span x 20 to 300, and the reset button
    // takes the last 100 of that, 200 to 300.
    phoneInputbox_ = makeField(40, "Vimbo号/手机号码", "icon_phone.png");
    phoneInputbox_->setKeyboardType(ui::KeyboardType::NumberPad);
    phoneInputbox_->addTarget(
        relay_, [relay] {
            if (auto s = relay->screen()) s->textFieldDidChange();
        },
        ui::ControlEvents::EditingChanged);
    passwordInputbox_ = makeField(phoneInputbox_->frame().maxY() + 15, "密码", "icon_password.png");
    passwordInputbox_->setSecureTextEntry(true);

    loginButton_ = SLCustomButton::buttonWithDefultColor(kLoginColor, kLoginPressedColor);
    loginButton_->setFrame(ui::Rect(20, passwordInputbox_->frame().maxY() + 40, width - 40, kFieldHeight));
    loginButton_->setTitle("登录", ui::ControlState::Normal);
    loginButton_->titleLabel()->setFont(ui::Font::boldSystemFont(18));
    loginButton_->layer().setCornerRadius(5);
    loginButton_->setClipsToBounds(true);
    loginButton_->addTarget(
        relay_, [relay] {
            if (auto s = relay->screen()) s->loginAction();
        },
        ui::ControlEvents::TouchUpInside);
    root->addSubview(loginButton_);

    const ui::Rect login = loginButton_->frame();
    resetButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    resetButton_->setFrame(ui::Rect(login.maxX() - 100, login.maxY() + 10, 100, 20));
    resetButton_->setTitle("重置密码", ui::ControlState::Normal);
    resetButton_->setTitleColor(kResetColor, ui::ControlState::Normal);
    resetButton_->titleLabel()->setFont(ui::Font::systemFont(16));
    resetButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    resetButton_->setBackgroundColor(ui::Color::clear());
    resetButton_->addTarget(
        relay_, [relay] {
            if (auto s = relay->screen()) s->retrievePassword();
        },
        ui::ControlEvents::TouchUpInside);
    root->addSubview(resetButton_);

    auto registerButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    registerButton->setFrame(ui::Rect(0, 0, 50, 30));
    registerButton->setTitle("注册", ui::ControlState::Normal);
    registerButton->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    registerButton->titleLabel()->setFont(ui::Font::systemFont(16));
    registerButton->addTarget(
        relay_, [relay] {
            if (auto s = relay->screen()) s->showRj();
        },
        ui::ControlEvents::TouchUpInside);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(registerButton));

    // Prefill from the stored record.
    const UserInfo info = UserUtils::userInfo();
    const std::string phone = info.phone.value_or("");
    const std::string password = info.mwPassword.value_or("");
    // Both values are needed: a record with only a phone number or only a password leaves both
    // fields empty. The password is the one the login sequence stored as mwPassword after an
    // earlier login.
    if (!phone.empty() && !password.empty()) {
        // The account goes in before the password, because a change of the account text clears the
        // password field; in the other order such a change could wipe the prefilled password.
        phoneInputbox_->setText(phone);
        passwordInputbox_->setText(password);
    }
    // Listening lasts from here to the destructor, not just while the screen is on top, so an
    // answer is still handled while another screen is pushed over this one.
    sequence_->startListening();
}

void KQ_LoginViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // Asked for at each appearance, so the bar also returns after a screen that had hidden it.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

void KQ_LoginViewController::touchesBegan(const ui::TouchSet&, const ui::Event&) { clickHideKeyborad(); }

void KQ_LoginViewController::textFieldDidChange() { passwordInputbox_->setText(""); }

void KQ_LoginViewController::showRj() {
    clickHideKeyborad();
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<KQ_RegisterViewController>(), true);
}

void KQ_LoginViewController::retrievePassword() {
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<KQ_RetrievePasswordPhoneViewController>(), true);
}

// --- Login ------------------------------------------------------------------------

void KQ_LoginViewController::loginAction() {
    clickHideKeyborad();
    const std::string account = phoneInputbox_->text();
    const std::string password = passwordInputbox_->text();
    // The field checks come before begin(), so an empty field shows its message without taking the
    // click lock, and the next tap works at once.
    if (account.empty()) {
        ui::ProgressHUD::showError("Vimbo号/手机号码不能为空");
        return;
    }
    if (password.empty()) {
        ui::ProgressHUD::showError("密码不能为空");
        return;
    }
    // From here a second tap is refused until the lock is released. Each failure branch below
    // therefore has to call end() before it returns, or the button would stay dead.
    if (!sequence_->begin()) return;
    ui::ProgressHUD::show(std::string("登录中"));
    std::weak_ptr<KQ_LoginViewController> weak = sharedAs<KQ_LoginViewController>();
    // The password is captured by value, so the one remembered later is the one that was sent,
    // even if the field is edited while the request runs. The request is not cancelled with the
    // screen; if the screen is gone, the reply is dropped.
    CityServer::post(CityAccount::kqmlogin(account, password), [weak, password](std::optional<std::string> body) {
        if (auto self = weak.lock()) {
            if (!body) {
                ui::ProgressHUD::showError(kNoServer);
                self->sequence_->end();
                return;
            }
            // An HTTP error page also arrives as a body, since only a missing reply gives nullopt.
            // Not being a JSON object, it reads as result 1 with an empty message, so the user
            // sees the general failure text.
            const CityServerReply reply = CityServerReply::parse(*body);
            if (!reply.succeeded(CityAccount::kKqmlogin.test)) {
                const std::string message = reply.message();
                ui::ProgressHUD::showError(message.empty() ? kLoginFailed : message);
                self->sequence_->end();
                return;
            }
            // The progress message is left up on purpose: the sequence replaces or dismisses it on
            // the way it takes.
            self->sequence_->run(reply, LoginSequence::kModelKeys, password);
        }
    });
}

// --- Social-account login -------------------------------------------------------------

void KQ_LoginViewController::socialLogin(SocialNetwork network) {
    std::weak_ptr<KQ_LoginViewController> weak = sharedAs<KQ_LoginViewController>();
    const auto platformOf = network == SocialNetwork::QQ ? platform::SocialPlatform::QQ : platform::SocialPlatform::WeChat;
    platform::SocialService::shared().getUserInfo(platformOf, [weak, network](const platform::SocialUserResult& result) {
        // Without a profile the attempt ends with a log entry only; no progress message has been
        // shown yet at this point.
        if (result.state != platform::SocialUserResult::State::Success) {
            platform::logInfo("login screen: no social profile (" + result.errorText + ")");
            return;
        }
        // Only tests that the screen still exists. The temporary reference is dropped at once, so
        // the query below does not keep the screen alive and has to lock again when it answers.
        if (!weak.lock()) return;
        ui::ProgressHUD::show(std::string("正在登录..."));
        const platform::SocialUser user = result.user;
        platform::BackendService::shared().findObjectsInBackground(
            platform::BackendQuery("UserInfo").whereEqualTo("uid", platform::Value(user.uid)),
            [weak, network, user](std::vector<platform::BackendObject> objects, std::optional<platform::BackendError>) {
                auto self = weak.lock();
                if (!self) return;
                std::string uid = user.uid;
                std::string name = user.nickname;
                // A record that already exists wins over the fresh profile: if it was saved with
                // the name "A" and the nickname is now "B", the login is sent with "A".
                if (!objects.empty()) {
                    uid = objects.front()["uid"].stringValue();
                    name = objects.front()["name"].stringValue();
                } else {
                    auto object = platform::BackendObject::withClassName("UserInfo");
                    object.set("uid", platform::Value(user.uid));
                    object.set("name", platform::Value(user.nickname));
                    object.set("icon", platform::Value(user.profileImage));
                    // The login request below does not wait for this save or depend on its result.
                    platform::BackendService::shared().saveInBackground(std::move(object));
                }
                self->requestOtherLogin(uid, name, network);
            });
    });
}

void KQ_LoginViewController::requestOtherLogin(const std::string& uid, const std::string& name, SocialNetwork network) {
    std::weak_ptr<KQ_LoginViewController> weak = sharedAs<KQ_LoginViewController>();
    const auto type = network == SocialNetwork::QQ ? CityAccount::kSocialQQ : CityAccount::kSocialWeChat;
    CityServer::post(CityAccount::otherlogin(uid, name, type), [weak](std::optional<std::string> body) {
        if (auto self = weak.lock()) self->handleOtherLoginReply(body);
    });
}

void KQ_LoginViewController::handleOtherLoginReply(const std::optional<std::string>& body) {
    if (!body) {
        ui::ProgressHUD::showError(kNoServer);
        return;
    }
    const CityServerReply reply = CityServerReply::parse(*body);
    ui::ProgressHUD::dismiss();
    // Unlike the password login, a refusal here shows the fixed text and not the server's message.
    if (!reply.succeeded(CityAccount::kOtherlogin.test)) {
        ui::ProgressHUD::showError(kLoginFailed);
        return;
    }
    // This reply names its version fields differently, so the sequence gets the social key set;
    // with the other set it would look under the wrong keys.
    sequence_->run(reply, LoginSequence::kSocialKeys, passwordInputbox_->text());
}

void KQ_LoginViewController::requestDataByIsEnd(bool /*isEnd*/, const std::string& account) {
    // The callback captures nothing of the screen, so rows that arrive after it has gone are still
    // inserted. An empty answer does not touch the database.
    requestContactRows(CityAccount::getremarkByAccounts(UserUtils::userInfo().useraccount.value_or(""), account),
                       [](std::vector<ChatModel> rows) {
                           if (!rows.empty()) ChatDBManager::getChatDBManager().insertWithChatModelData(rows);
                       });
}
