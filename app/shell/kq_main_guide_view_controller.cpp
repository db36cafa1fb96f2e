#include "app/shell/kq_main_guide_view_controller.h"

#include <algorithm>

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/common/address_origin.h"
#include "app/common/alert_with_message.h"
#include "app/common/chs_status_bar.h"
#include "app/common/screen_categories.h"
#include "app/common/sl_custom_button.h"
#include "app/common/ui_color_extension.h"
#include "app/common/ui_image_ex.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/contacts/chat_model.h"
#include "app/shell/contact_remark_download.h"
#include "app/shell/contact_requests.h"
#include "app/shell/shell_notifications.h"
#include "app/shell/update_prompt.h"
#include "app/shell/version_compare.h"
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/timer.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace {


constexpr ui::Color kFieldTextColor = ui::Color::rgb(73, 73, 73);
constexpr ui::Color kLineColor = ui::Color::rgb(194, 194, 194);
constexpr ui::Color kLinkColor = ui::Color::rgb(153, 153, 153);
constexpr ui::Color kRegisterPressedColor = ui::Color::rgb(16, 179, 158);
constexpr ui::Color kRegisterPressedImageColor = ui::Color::rgb(238, 238, 238);
constexpr std::int64_t kLoginColor = 0xFA676B;
constexpr std::int64_t kLoginPressedColor = 0xF94F54;

constexpr const char* kAccountEmpty = "Vimbo号/手机号码不能为空";
constexpr const char* kPasswordEmpty = "密码不能为空";
constexpr const char* kNoServer = "服务器连接错误";
constexpr const char* kLoginFailed = "登录失败";

// The message for a failed messaging login, by the client's error code.
std::string messagingFailureText(int code) {
    using platform::im::ErrorCode;
    if (code == static_cast<int>(ErrorCode::AuthenticationFailed)) return "用户名或密码是不正确的";
    if (code == static_cast<int>(ErrorCode::ServerTimeout)) return "连接服务器超时";
    if (code == static_cast<int>(ErrorCode::ConnectionFailed)) return "连接服务器失败";
    return kLoginFailed;
}


}  // namespace

// Stands in for the page wherever a registration needs a shared owner while
// the page is still being built (its view loads inside the constructor): the
// messaging delegate, the fields' delegate, the alerts' delegate and the
// owner of the controls' actions. Owned by the page alone, so every
// registration dies with the page.
class KQ_MainGuideViewController::Relay : public platform::im::ChatDelegate,
                                          public ui::TextFieldDelegate,
                                          public ui::AlertViewDelegate {
public:
    explicit Relay(KQ_MainGuideViewController* page) : page_(page) {}
    void detach() { page_ = nullptr; }
    // The page, held for the length of a call; none once it is going.
    std::shared_ptr<KQ_MainGuideViewController> page() const {
        return page_ ? page_->sharedAs<KQ_MainGuideViewController>() : nullptr;
    }

    void didLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error) override {
        if (auto p = page()) p->didLogin(loginInfo, error);
    }
    bool textFieldShouldReturn(ui::TextField& field) override {
        field.resignFirstResponder();
        return true;
    }
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override {
        if (auto p = page()) p->alertViewClickedButtonAtIndex(alert, buttonIndex);
    }

private:
    KQ_MainGuideViewController* page_;
};

KQ_MainGuideViewController::KQ_MainGuideViewController() : relay_(std::make_shared<Relay>(this)) {
    loadViewIfNeeded();
    userDic_ = platform::Value::object();
}

KQ_MainGuideViewController::~KQ_MainGuideViewController() {
    stopListening();
    relay_->detach();
}

std::weak_ptr<KQ_MainGuideViewController> KQ_MainGuideViewController::weakSelf() const {
    return sharedAs<KQ_MainGuideViewController>();
}

// --- Lifecycle ----------------------------------------------------------------

void KQ_MainGuideViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    loadUI();
    initData();
    startListening();
}

void KQ_MainGuideViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
}

void KQ_MainGuideViewController::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    // Covered by a pushed screen the page is still the root's; replaced by
    // the root switcher it is not, and no later event is its business.
    if (!isShownAsRoot()) stopListening();
}

void KQ_MainGuideViewController::touchesBegan(const ui::TouchSet&, const ui::Event&) {
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

bool KQ_MainGuideViewController::isShownAsRoot() const {
    std::shared_ptr<ui::ViewController> container = navigationController();
    if (!container) container = sharedAs<ui::ViewController>();
    if (!container) return false;
    auto root = container->viewIfLoaded();
    if (!root) return false;
    auto window = std::dynamic_pointer_cast<ui::Window>(root->window());
    return window && window->rootViewController() == container;
}

void KQ_MainGuideViewController::startListening() {
    auto client = platform::im::Client::shared();
    if (!client) return;
    client->chat().addDelegate(relay_);
    listenedClient_ = client;
    listening_ = true;
}

void KQ_MainGuideViewController::stopListening() {
    if (!listening_) return;
    listening_ = false;
    if (auto client = listenedClient_.lock()) client->chat().removeDelegate(relay_.get());
    platform::logInfo("entry page: no longer listening to the messaging client");
    // The answer of a messaging login still under way will not be shown here:
    // its progress toast goes now.
    if (ownLoginPending_) {
        ownLoginPending_ = false;
        isClicked_ = false;
        ui::ProgressHUD::dismiss();
    }
}

// --- Layout -------------------------------------------------------------------

float KQ_MainGuideViewController::buttonWidth(double width, double s) {
    float w = static_cast<float>(width - 120);
    if (s > 1.2) return static_cast<float>(w * s * 0.8);
    if (s > 1) return static_cast<float>(w * s - 40);
    return static_cast<float>(w * s);
}

void KQ_MainGuideViewController::loadUI() {
    auto root = view();
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Float W = screen.width();
    const ui::Float H = screen.height();
    const ui::Float s = H / 568;
    Relay* relay = relay_.get();

    background_ = std::make_shared<ui::ImageView>(root->bounds());
    background_->setImage(ui::Image::named(DeviceResolutions::currentResolution() == DeviceResolutions::kPhoneRetina
                                               ? "Defaultbg.png"
                                               : "Defaultbg-568h.png"));
    root->addSubview(background_);

    auto makeField = [&](const ui::Rect& frame, const char* placeholder, const char* icon) {
        auto field = std::make_shared<ui::TextField>(frame);
        field->setPlaceholder(platform::localizedString(placeholder));
        field->setFont(ui::Font::systemFont(16));
        field->setTextColor(kFieldTextColor);
        field->layer().setCornerRadius(5);
        field->setClipsToBounds(true);
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        auto iconView = std::make_shared<ui::ImageView>(ui::Rect(0, 0, frame.height(), frame.height()));
        iconView->setContentMode(ui::ContentMode::Center);
        iconView->setImage(ui::Image::named(icon));
        field->setLeftView(iconView);
        field->setLeftViewMode(ui::TextFieldViewMode::Always);
        field->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
        field->setDelegate(relay_);
        root->addSubview(field);
        return field;
    };
    auto makeLine = [&](ui::Float y) {
        auto line = std::make_shared<ui::View>(ui::Rect(18 / s, y, W - 36 / s, 1));
        line->setBackgroundColor(kLineColor);
        root->addSubview(line);
        return line;
    };

    phoneInputbox_ = makeField(ui::Rect(20 * s, 205 * s, W - 40 * s, 44 * s), "Vimbo号/手机号码", "newicon_phone.png");
    phoneInputbox_->setKeyboardType(ui::KeyboardType::NumberPad);
    phoneInputbox_->addTarget(
        relay_, [relay] {
            if (auto p = relay->page()) p->textFieldDidChange();
        },
        ui::ControlEvents::EditingChanged);
    accountLine_ = makeLine(phoneInputbox_->frame().maxY());

    const ui::Rect account = phoneInputbox_->frame();
    passwordInputbox_ = makeField(ui::Rect(account.minX(), account.maxY() + 15 * s, account.width(), account.height()),
                                  "密码", "newicon_password.png");
    passwordInputbox_->setSecureTextEntry(true);
    passwordInputbox_->setKeyboardType(ui::KeyboardType::Default);
    passwordLine_ = makeLine(passwordInputbox_->frame().maxY());

    const ui::Rect password = passwordInputbox_->frame();
    resetButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    resetButton_->setFrame(ui::Rect(password.maxX() - 100, password.maxY() + 10 * s, 100 * s, 20 * s));
    resetButton_->setTitle("重置密码", ui::ControlState::Normal);
    resetButton_->setTitleColor(kLinkColor, ui::ControlState::Normal);
    resetButton_->titleLabel()->setFont(ui::Font::systemFont(16));
    resetButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    resetButton_->setBackgroundColor(ui::Color::clear());
    resetButton_->addTarget(
        relay_, [relay] {
            if (auto p = relay->page()) p->retrievePassword();
        },
        ui::ControlEvents::TouchUpInside);
    root->addSubview(resetButton_);

    const ui::Float w = buttonWidth(W, s);
    loginButton_ = SLCustomButton::buttonWithDefultColor(UIColorExtension::colorWithHex(kLoginColor),
                                                         UIColorExtension::colorWithHex(kLoginPressedColor));
    loginButton_->setFrame(ui::Rect(W / 2 - w / 2, resetButton_->frame().maxY(), w, 33 * s));
    loginButton_->setTitle(platform::localizedString("登录"), ui::ControlState::Normal);
    loginButton_->titleLabel()->setFont(ui::Font::boldSystemFont(18));
    loginButton_->layer().setCornerRadius(15);
    loginButton_->setClipsToBounds(true);
    loginButton_->addTarget(
        relay_, [relay] {
            if (auto p = relay->page()) p->loginAction();
        },
        ui::ControlEvents::TouchUpInside);
    root->addSubview(loginButton_);

    const ui::Rect login = loginButton_->frame();
    registerButton_ = SLCustomButton::buttonWithDefultColor(ui::Color::white(), kRegisterPressedColor);
    registerButton_->setFrame(ui::Rect(login.minX(), login.maxY() + 20 * s, w, 33 * s));
    registerButton_->setTitle(platform::localizedString("注册"), ui::ControlState::Normal);
    registerButton_->setTitleColor(UIColorExtension::colorWithHex(kLoginColor), ui::ControlState::Normal);
    registerButton_->setBackgroundImage(UIImageEx::imageFromColor(kRegisterPressedImageColor),
                                        ui::ControlState::Highlighted);
    registerButton_->titleLabel()->setFont(ui::Font::boldSystemFont(18));
    registerButton_->layer().setCornerRadius(15);
    registerButton_->setClipsToBounds(true);
    registerButton_->layer().setBorderWidth(1);
    registerButton_->layer().setBorderColor(kLineColor);
    registerButton_->addTarget(
        relay_, [relay] {
            if (auto p = relay->page()) p->registerJump();
        },
        ui::ControlEvents::TouchUpInside);
    root->addSubview(registerButton_);
}

void KQ_MainGuideViewController::initData() {
    UserInfo info = UserUtils::userInfo();
    const std::string phone = info.phone.value_or("");
    const std::string password = info.mwPassword.value_or("");
    if (phone.empty() || password.empty()) return;
    phoneInputbox_->setText(phone);
    passwordInputbox_->setText(password);
}

// --- Actions ------------------------------------------------------------------

void KQ_MainGuideViewController::textFieldDidChange() { passwordInputbox_->setText(""); }

void KQ_MainGuideViewController::registerJump() {
    clickHideKeyborad();
    platform::logInfo("entry page: the registration screen is not available yet");
}

void KQ_MainGuideViewController::retrievePassword() {
    clickHideKeyborad();
    platform::logInfo("entry page: the password-retrieval screen is not available yet");
}

void KQ_MainGuideViewController::loginJump() {
    clickHideKeyborad();
    platform::logInfo("entry page: the login screen is not available yet");
}

void KQ_MainGuideViewController::showRj() { registerJump(); }

void KQ_MainGuideViewController::gotoMain() { clickHideKeyborad(); }

// --- Login road -----------------------------------------------------------------

void KQ_MainGuideViewController::loginAction() {
    const auto& connected = CHSStatusBar::sharedInstance()->isConnect();
    if (connected && *connected == CHSStatusBar::kNoConnection) {
        ui::AlertView::create(std::nullopt, platform::localizedString("无网络模式,不允许操作"), relay_,
                              platform::localizedString("sure"))
            ->show();
        return;
    }
    clickHideKeyborad();
    const std::string account = phoneInputbox_->text();
    const std::string password = passwordInputbox_->text();
    if (account.empty()) {
        ui::ProgressHUD::showError(kAccountEmpty);
        return;
    }
    if (password.empty()) {
        ui::ProgressHUD::showError(kPasswordEmpty);
        return;
    }
    if (isClicked_) {
        platform::logInfo("不能重复点击啊 亲");
        return;
    }
    isClicked_ = true;
    ui::ProgressHUD::show(std::string("登录中"));

    auto weak = weakSelf();
    CityServer::post(CityAccount::kqmlogin(account, password), [weak](std::optional<std::string> body) {
        if (auto self = weak.lock()) self->handleLoginReply(body);
    });
}

void KQ_MainGuideViewController::handleLoginReply(const std::optional<std::string>& body) {
    if (!body) {
        ui::ProgressHUD::showError(kNoServer);
        isClicked_ = false;
        return;
    }
    std::string text = *body;
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    const CityServerReply reply = CityServerReply::parse(text);
    if (!reply.succeeded(CityAccount::kKqmlogin.test)) {
        const std::string message = reply.message();
        ui::ProgressHUD::showError(message.empty() ? kLoginFailed : message);
        isClicked_ = false;
        return;
    }

    const std::string current = getAppVersion();
    const std::string lowest = versionOrZero(reply.text(CityAccount::ReplyKey::kLowestVersion));
    const std::string newest = versionOrZero(reply.text(CityAccount::ReplyKey::kVersion));
    downLoadUrl_ = reply.text(CityAccount::ReplyKey::kUrl);
    if (isVersionNewer(lowest, current)) {
        ui::ProgressHUD::dismiss();
        showUpdateAlert(kForcedUpdateAlertTag, false);
        return;
    }
    if (isVersionNewer(newest, current)) {
        ui::ProgressHUD::dismiss();
        userDic_ = reply.root();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setBool("isFirstUpdate_" + newest, true);
        defaults.synchronize();
        showUpdateAlert(kOptionalUpdateAlertTag, true);
        isClicked_ = false;
        isUpdate_ = true;
        return;
    }
    isUpdate_ = false;
    UserUtils::setLogin(true);
    save2File(reply.root());
    auto weak = weakSelf();
    platform::Timer::scheduled(kMessagingLoginDelay, false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->showMain();
    });
}

void KQ_MainGuideViewController::showUpdateAlert(int tag, bool withCancel) {
    makeUpdateAlert(platform::localizedString("app_name"), relay_, !withCancel, tag)->show();
}

void KQ_MainGuideViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    const int tag = alert.tag();
    if (tag != kForcedUpdateAlertTag && tag != kOptionalUpdateAlertTag) return;
    if (tag == kOptionalUpdateAlertTag && buttonIndex == alert.cancelButtonIndex()) {
        // Declined: the login goes on with the version at hand.
        UserUtils::setLogin(true);
        save2File(userDic_);
        showMain();
        return;
    }
    isClicked_ = false;
    if (tag == kForcedUpdateAlertTag) platform::logInfo("强制升级");
    openDownloadAddress(downLoadUrl_);
}

void KQ_MainGuideViewController::save2File(const platform::Value& reply) {
    UserInfo info = UserInfo::initWithDataDict(reply);
    info.mwPassword = passwordInputbox_->text();
    info.isUpdate = isUpdate_;
    UserUtils::setUserInfo(info);
}

void KQ_MainGuideViewController::showMain() {
    auto client = platform::im::Client::shared();
    if (!client) return;
    const UserInfo info = UserUtils::userInfo();
    auto weak = weakSelf();
    ownLoginPending_ = listening_;
    if (!listening_) {
        // No longer shown: the login goes on, but nothing here will answer it.
        isClicked_ = false;
        ui::ProgressHUD::dismiss();
    }
    client->account().login(info.useraccount.value_or(""), info.hxuserpasswd.value_or(""),
                            [weak](const platform::Value& loginInfo, const platform::im::OptionalError& error) {
                                // Marks the outcome as this page's own before
                                // its event reaches the delegates.
                                if (auto self = weak.lock()) self->ownLoginAnswers_.push_back(answerOf(loginInfo, error));
                            });
}

KQ_MainGuideViewController::LoginAnswer KQ_MainGuideViewController::answerOf(
    const platform::Value& loginInfo, const platform::im::OptionalError& error) {
    if (error) return {false, {}, error->code};
    if (!loginInfo.isObject()) return {false, {}, 0};
    return {true, loginInfo["username"].stringValue(), 0};
}

void KQ_MainGuideViewController::didLogin(const platform::Value& loginInfo, const platform::im::OptionalError& error) {
    if (!listening_) return;
    if (!isShownAsRoot()) {
        stopListening();
        return;
    }
    auto own = std::find(ownLoginAnswers_.begin(), ownLoginAnswers_.end(), answerOf(loginInfo, error));
    if (own == ownLoginAnswers_.end()) {
        platform::logInfo("entry page: a messaging login started elsewhere; not handled here");
        return;
    }
    ownLoginAnswers_.erase(own);
    finishMessagingLogin(loginInfo, error);
}

void KQ_MainGuideViewController::finishMessagingLogin(const platform::Value& loginInfo,
                                                      const platform::im::OptionalError& error) {
    ownLoginPending_ = false;
    ui::ProgressHUD::dismiss();
    isClicked_ = false;
    if (error || !loginInfo.isObject()) {
        alertWithMessage(platform::localizedString(messagingFailureText(error ? error->code : 0)));
        return;
    }
    auto client = platform::im::Client::shared();
    client->groups().fetchMyGroups(nullptr);
    client->account().setAutoLoginEnabled(true);
    auto weak = weakSelf();
    client->buddies().fetchBuddyList(
        [weak](const std::vector<platform::im::Buddy>& buddies, const platform::im::OptionalError& fetchError) {
            if (auto self = weak.lock()) self->didFetchBuddyList(buddies, fetchError);
        });
    // A database that was there before is not imported; then it is loaded.
    if (!client->account().importDataToNewDatabase()) client->account().loadDataFromDatabase();
    postLoginStateChange(true);
    ui::ProgressHUD::showSuccess("登录成功");
    platform::Timer::scheduled(0, false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->gotoMain();
    });
}

void KQ_MainGuideViewController::didFetchBuddyList(const std::vector<platform::im::Buddy>& buddies,
                                                   const platform::im::OptionalError& error) {
    std::string names;
    for (const auto& buddy : buddies) names += (names.empty() ? "" : ", ") + buddy.username;
    platform::logInfo("entry page: friend list (" + std::to_string(buddies.size()) + "): " + names +
                      (error ? " error: " + error->description : ""));
    requestBuddyInfo();
}

// --- Contact remarks --------------------------------------------------------------

void KQ_MainGuideViewController::requestBuddyInfo() { ContactRemarkDownload::requestBuddyInfo(); }

void KQ_MainGuideViewController::downLoadDBFile(const std::string& address) {
    const std::string path = ChatDBManager::getChatDBManager().getChatModelUrl();
    if (path.empty()) {
        platform::logWarning("entry page: the user id names no remark file; nothing is downloaded");
        return;
    }
    ContactRemarkDownload::downLoadDBFile(address, path);
}

void KQ_MainGuideViewController::requestDataByIsEnd(bool /*isEnd*/, const std::string& account) {
    requestContactRows(CityAccount::getremarkByAccounts(UserUtils::userInfo().useraccount.value_or(""), account),
                       [](std::vector<ChatModel> rows) {
                           if (!rows.empty()) ChatDBManager::getChatDBManager().insertWithChatModelData(rows);
                       });
}
