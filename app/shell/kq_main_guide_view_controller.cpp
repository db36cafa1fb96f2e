/*
 * Builds the signed-out entry page in code and drives a password login from it. The constructor
 * sets up the login sequence and then loads the view, so fields, buttons and remembered
 * credentials are in place before the page is shown. A tap on the login button checks the network
 * state and both fields, claims the sequence, posts the request, and hands a successful reply back
 * to that sequence, which reports sign-in through a hook. Failures after the claim release it
 * again. Controls and hooks reach the page through a relay, while the login request holds a weak
 * pointer. The last functions fetch contact remarks.
 */
#include "app/shell/kq_main_guide_view_controller.h"

#include <algorithm>

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/account/kq_login_view_controller.h"
#include "app/account/registration/kq_register_view_controller.h"
#include "app/account/password_reset/kq_retrieve_password_phone_view_controller.h"
#include "app/account/login_sequence.h"
#include "app/common/chs_status_bar.h"
#include "app/common/construction_relay.h"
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
#include "platform/bundle/localization.h"
#include "platform/log/log.h"
#include "platform/ui/alert_view.h"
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
// Fills the login button and also colours the title of the register button, so a change here
// affects both.
constexpr std::int64_t kLoginColor = 0xFA676B;
constexpr std::int64_t kLoginPressedColor = 0xF94F54;

// These four texts go to the progress HUD as they stand, unlike the field and button titles that
// pass through localizedString.
constexpr const char* kAccountEmpty = "Vimbo号/手机号码不能为空";
constexpr const char* kPasswordEmpty = "密码不能为空";
constexpr const char* kNoServer = "服务器连接错误";
constexpr const char* kLoginFailed = "登录失败";

}  // namespace

// The page's stand-in while it is being built; it also carries the login
// sequence's hooks.
class KQ_MainGuideViewController::Relay : public ConstructionRelay<KQ_MainGuideViewController> {
public:
    using ConstructionRelay::ConstructionRelay;
};

// No shared pointer owns the page while its constructor runs, so weakSelf() cannot serve here. The
// relay exists first and gives hooks and controls something to hold until then and afterwards.
KQ_MainGuideViewController::KQ_MainGuideViewController() : relay_(std::make_shared<Relay>(this)) {
    std::weak_ptr<Relay> relay = relay_;
    LoginSequence::Options options;
    options.owner = "entry page";
    options.messagingDelay = kMessagingLoginDelay;
    options.offerOncePerVersion = false;
    options.updateFlagFromSeen = false;
    // The hooks keep only a weak reference to the relay and look the page up on each call. If the
    // relay or its page is gone, stillShown answers false and didSignIn does nothing.
    LoginSequence::Hooks hooks;
    // Covered by a pushed screen the page is still the root's; replaced by
    // the root switcher it is not, and no later event is its business.
    hooks.stillShown = [relay] {
        auto r = relay.lock();
        auto page = r ? r->screen() : nullptr;
        return page && page->isShownAsRoot();
    };
    hooks.didSignIn = [relay] {
        auto r = relay.lock();
        if (auto page = r ? r->screen() : nullptr) page->gotoMain();
    };
    sequence_ = LoginSequence::create(std::move(options), std::move(hooks));
    // Must stay last: loading the view runs viewDidLoad, which uses both relay_ and sequence_.
    // Being called from the constructor, it reaches this class's viewDidLoad and not an override
    // in a subclass.
    loadViewIfNeeded();
}

// Listening stops before the relay is detached, so the sequence is silenced while its hooks can
// still find the page.
KQ_MainGuideViewController::~KQ_MainGuideViewController() {
    sequence_->stopListening();
    relay_->detach();
}

// Used for replies that arrive later: the callback locks it and drops the reply when the page no
// longer exists.
std::weak_ptr<KQ_MainGuideViewController> KQ_MainGuideViewController::weakSelf() const {
    return sharedAs<KQ_MainGuideViewController>();
}

// The login state lives in the sequence alone; these getters read it through and the page keeps no
// copy that could drift. They need sequence_, which the constructor sets before the view loads.
bool KQ_MainGuideViewController::isClicked() const { return sequence_->isClicked(); }
bool KQ_MainGuideViewController::isUpdate() const { return sequence_->isUpdate(); }
const platform::Value& KQ_MainGuideViewController::userDic() const { return sequence_->userDic(); }
const std::string& KQ_MainGuideViewController::downLoadUrl() const { return sequence_->downLoadUrl(); }
bool KQ_MainGuideViewController::isListeningToMessaging() const { return sequence_->isListening(); }

// --- Lifecycle ----------------------------------------------------------------

void KQ_MainGuideViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    // loadUI creates the fields that initData fills, and listening starts last so that an event
    // finds a fully built page.
    loadUI();
    initData();
    sequence_->startListening();
}

void KQ_MainGuideViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
}

void KQ_MainGuideViewController::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    // Disappearing also happens when a screen is pushed on top, and then the page must go on
    // listening. Only when its container is no longer the window's root does it stop.
    if (!isShownAsRoot()) sequence_->stopListening();
}

void KQ_MainGuideViewController::touchesBegan(const ui::TouchSet&, const ui::Event&) {
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

// Compares the window's root controller with the navigation controller, or with the page itself
// when it has none. A screen pushed over the page therefore leaves the answer true. No owner, no
// loaded view or no window gives false, and viewIfLoaded keeps the question from loading a view as
// a side effect.
bool KQ_MainGuideViewController::isShownAsRoot() const {
    std::shared_ptr<ui::ViewController> container = navigationController();
    if (!container) container = sharedAs<ui::ViewController>();
    if (!container) return false;
    auto root = container->viewIfLoaded();
    if (!root) return false;
    auto window = std::dynamic_pointer_cast<ui::Window>(root->window());
    return window && window->rootViewController() == container;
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
    // Vertical positions and most sizes are multiplied by s, so the layout is laid out for a
    // height of 568. At 320 x 568 the phone field spans y 205 to 249, the password field 264 to
    // 308, the reset link 318 to 338, login 338 to 371 and register 391 to 424.
    const ui::Float s = H / 568;
    // The button and field handlers capture this plain pointer and ask it for the page on every
    // event, doing nothing when screen() returns null.
    Relay* relay = relay_.get();

    background_ = std::make_shared<ui::ImageView>(root->bounds());
    background_->setImage(ui::Image::named(DeviceResolutions::currentResolution() == DeviceResolutions::kPhoneRetina
                                               ? "Defaultbg.png"
                                               : "Defaultbg-568h.png"));
    // Added first so that everything added later lies above it.
    root->addSubview(background_);

    // Makes one input field and adds it to the root view. The icon sits in a square as wide as the
    // field is high, so the text starts to its right at any scale.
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
        // The relay is the delegate in place of the page, because this code runs inside the page's
        // constructor.
        field->setDelegate(relay_);
        root->addSubview(field);
        return field;
    };
    // Draws a one-point line with equal margins of 18 / s on both sides; at width 320 and s = 1 it
    // runs from x 18 to 302. The margin shrinks as the screen grows taller.
    auto makeLine = [&](ui::Float y) {
        auto line = std::make_shared<ui::View>(ui::Rect(18 / s, y, W - 36 / s, 1));
        line->setBackgroundColor(kLineColor);
        root->addSubview(line);
        return line;
    };

    phoneInputbox_ = makeField(ui::Rect(20 * s, 205 * s, W - 40 * s, 44 * s), "Vimbo号/手机号码", "newicon_phone.png");
    phoneInputbox_->setKeyboardType(ui::KeyboardType::NumberPad);
    // Each edit of the account empties the password, so a remembered password is not sent with a
    // different account.
    phoneInputbox_->addTarget(
        relay_, [relay] {
            if (auto p = relay->screen()) p->textFieldDidChange();
        },
        ui::ControlEvents::EditingChanged);
    accountLine_ = makeLine(phoneInputbox_->frame().maxY());

    // From here down each control takes its place from the frame of the one above, so the order of
    // creation matters and moving the phone field shifts the whole column.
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
            if (auto p = relay->screen()) p->retrievePassword();
        },
        ui::ControlEvents::TouchUpInside);
    root->addSubview(resetButton_);

    const ui::Float w = buttonWidth(W, s);
    loginButton_ = SLCustomButton::buttonWithDefultColor(UIColorExtension::colorWithHex(kLoginColor),
                                                         UIColorExtension::colorWithHex(kLoginPressedColor));
    // Centred on the screen and placed directly at the lower edge of the reset link, with no gap
    // added.
    loginButton_->setFrame(ui::Rect(W / 2 - w / 2, resetButton_->frame().maxY(), w, 33 * s));
    loginButton_->setTitle(platform::localizedString("登录"), ui::ControlState::Normal);
    loginButton_->titleLabel()->setFont(ui::Font::boldSystemFont(18));
    loginButton_->layer().setCornerRadius(15);
    loginButton_->setClipsToBounds(true);
    loginButton_->addTarget(
        relay_, [relay] {
            if (auto p = relay->screen()) p->loginAction();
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
            if (auto p = relay->screen()) p->registerJump();
        },
        ui::ControlEvents::TouchUpInside);
    root->addSubview(registerButton_);
}

// Prefills the fields from the stored user only when both phone and password are present; with
// either one missing, both stay untouched. The password is set last, so clearing it on an account
// change could not wipe the value just filled in.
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

// The keyboard is dismissed before the push. Without a navigation controller nothing is pushed,
// and the same holds for the two jumps below.
void KQ_MainGuideViewController::registerJump() {
    clickHideKeyborad();
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<KQ_RegisterViewController>(), true);
}

void KQ_MainGuideViewController::retrievePassword() {
    clickHideKeyborad();
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<KQ_RetrievePasswordPhoneViewController>(), true);
}

void KQ_MainGuideViewController::loginJump() {
    clickHideKeyborad();
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<KQ_LoginViewController>(), true);
}

void KQ_MainGuideViewController::showRj() { registerJump(); }

// Called by the sequence's didSignIn hook. It only puts the keyboard away; no screen is opened
// here.
void KQ_MainGuideViewController::gotoMain() { clickHideKeyborad(); }

// --- Login road -----------------------------------------------------------------

void KQ_MainGuideViewController::loginAction() {
    const auto& connected = CHSStatusBar::sharedInstance()->isConnect();
    // The state is optional, and only a known "no connection" blocks the login. While it is still
    // undetermined the request goes ahead and a failure shows up in the reply.
    if (connected && *connected == CHSStatusBar::kNoConnection) {
        ui::AlertView::create(std::nullopt, platform::localizedString("无网络模式,不允许操作"), {},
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
    // Claimed only after both fields pass, so an empty field never leaves the sequence occupied.
    // When begin() refuses, the tap is dropped without a second request.
    if (!sequence_->begin()) return;
    ui::ProgressHUD::show(std::string("登录中"));

    auto weak = weakSelf();
    CityServer::post(CityAccount::kqmlogin(account, password), [weak](std::optional<std::string> body) {
        if (auto self = weak.lock()) self->handleLoginReply(body);
    });
}

// Each failure branch shows its error and calls end(), giving back the claim from loginAction so
// the user can try again. A new early return must do the same.
void KQ_MainGuideViewController::handleLoginReply(const std::optional<std::string>& body) {
    if (!body) {
        ui::ProgressHUD::showError(kNoServer);
        sequence_->end();
        return;
    }
    std::string text = *body;
    // Line feeds are removed throughout the reply before parsing, not just at its ends: "ab\ncd"
    // becomes "abcd".
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    const CityServerReply reply = CityServerReply::parse(text);
    if (!reply.succeeded(CityAccount::kKqmlogin.test)) {
        const std::string message = reply.message();
        // The server's own message is preferred; the general text appears only when the reply
        // carries none.
        ui::ProgressHUD::showError(message.empty() ? kLoginFailed : message);
        sequence_->end();
        return;
    }
    // On success end() is not called here; the sequence takes over with the reply and the
    // password.
    sequence_->run(reply, LoginSequence::kModelKeys, passwordInputbox_->text());
}

// --- Contact remarks --------------------------------------------------------------

void KQ_MainGuideViewController::requestBuddyInfo() { ContactRemarkDownload::requestBuddyInfo(); }

// The local path is settled before the download starts. An empty path means there is nowhere to
// store the file, so the call logs a warning and returns.
void KQ_MainGuideViewController::downLoadDBFile(const std::string& address) {
    const std::string path = ChatDBManager::getChatDBManager().getChatModelUrl();
    if (path.empty()) {
        platform::logWarning("entry page: the user id names no remark file; nothing is downloaded");
        return;
    }
    ContactRemarkDownload::downLoadDBFile(address, path);
}

// The first parameter is ignored. The request pairs the signed-in user's account, or an empty
// string if none is stored, with the given one. The callback captures nothing from the page, so
// rows are stored even if the page has gone meanwhile, and an empty result leaves the database
// alone.
void KQ_MainGuideViewController::requestDataByIsEnd(bool /*isEnd*/, const std::string& account) {
    requestContactRows(CityAccount::getremarkByAccounts(UserUtils::userInfo().useraccount.value_or(""), account),
                       [](std::vector<ChatModel> rows) {
                           if (!rows.empty()) ChatDBManager::getChatDBManager().insertWithChatModelData(rows);
                       });
}
