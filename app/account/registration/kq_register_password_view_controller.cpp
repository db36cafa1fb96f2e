/*
 * Takes the password as the last step of a registration, posts the completed record and continues
 * into login. The right button validates the text, stores it in the record, opens an attempt on
 * the login sequence and calls subRegister. The reply comes back to handleReply, which either ends
 * the attempt with a message or gives the reply to the sequence, whose didSignIn hook opens the
 * main page. The input box is built once and lent to whichever table cell is current.
 */
#include "app/account/registration/kq_register_password_view_controller.h"

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/account/login_sequence.h"
#include "app/account/registration/registration_record.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/ns_string_ex.h"
#include "app/shell/ui_manager.h"
#include "platform/bundle/localization.h"
#include "platform/text/utf16.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

KQ_RegisterPasswordViewController::KQ_RegisterPasswordViewController() = default;
KQ_RegisterPasswordViewController::~KQ_RegisterPasswordViewController() = default;

// False until viewDidLoad has created the sequence.
bool KQ_RegisterPasswordViewController::isClicked() const { return sequence_ && sequence_->isClicked(); }

void KQ_RegisterPasswordViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<KQ_RegisterPasswordViewController>();
    std::weak_ptr<KQ_RegisterPasswordViewController> weak = me;

    LoginSequence::Options options;
    options.owner = "registration";
    options.messagingDelay = kMessagingLoginDelay;
    options.messagingProgress = "登录中...";
    options.successToast = false;
    options.downloadRemarks = false;
    LoginSequence::Hooks hooks;
    hooks.didSignIn = [weak] {
        // Holding the screen strongly here keeps it valid through the pop, which may release the
        // navigation controller's reference.
        auto self = weak.lock();
        if (!self) return;
        self->clickHideKeyborad();
        if (auto navigation = self->navigationController()) navigation->popViewController(true);
        UIManager::sharedInstance()->showMainPage(true);
    };
    sequence_ = LoginSequence::create(std::move(options), std::move(hooks));

    setTitle("注册");
    view()->setBackgroundColor(ui::Color::white());
    UINavigationItemEx::setRightButtonOn(
        *this, me,
        [weak] {
            if (auto self = weak.lock()) self->rightBtnClicked();
        },
        "完成");
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto self = weak.lock()) self->back();
    });

    const ui::Float screenWidth = ui::Screen::main().bounds().width();
    passwordView_ = std::make_shared<ui::View>(ui::Rect(10, 7, screenWidth - 20, 44));
    passwordView_->setBackgroundColor(ui::Color::white());
    passwordView_->layer().setBorderWidth(1);
    passwordView_->layer().setBorderColor(ui::Color::rgb(194, 194, 194));
    passwordView_->layer().setCornerRadius(5);
    passwordView_->setClipsToBounds(true);
    const ui::Float viewWidth = passwordView_->frame().width();
    // The 54 is the left inset of 10 plus the 44 of the eye button. On a screen 320 wide the box
    // is 300, the field runs from 10 to 256, and the button fills 256 to 300.
    passwordTextField_ = std::make_shared<ui::TextField>(ui::Rect(10, 0, viewWidth - 54, 44));
    passwordTextField_->setBackgroundColor(ui::Color::clear());
    passwordTextField_->setFont(ui::Font::systemFont(16));
    passwordTextField_->setTextColor(ui::Color::rgb(73, 73, 73));
    passwordTextField_->setPlaceholder(platform::localizedString("请输入密码(6-16位)"));
    passwordTextField_->setSecureTextEntry(true);
    passwordTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    // Watches the edits for the moment the field becomes empty, which masks it again.
    passwordTextField_->addTarget(
        me, [weak] {
            if (auto self = weak.lock()) self->passwordChanged();
        },
        ui::ControlEvents::EditingChanged);
    passwordView_->addSubview(passwordTextField_);
    showButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    showButton_->setFrame(ui::Rect(viewWidth - 44, 0, 44, 44));
    showButton_->setImage(ui::Image::named("icon_invisible.png"), ui::ControlState::Normal);
    showButton_->addTarget(
        me, [weak] {
            if (auto self = weak.lock()) self->showOrHidePassword();
        },
        ui::ControlEvents::TouchUpInside);
    passwordView_->addSubview(showButton_);

    table_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, screenWidth, ui::Screen::main().bounds().height() - 64),
                                             ui::TableViewStyle::Plain);
    table_->setSeparatorColor(ui::Color::clear());
    // An empty footer keeps a plain table from drawing filler rows below its single real one.
    table_->setTableFooterView(std::make_shared<ui::View>());
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(table_);
    sequence_->startListening();
}

void KQ_RegisterPasswordViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
    // Sets the same frame as viewDidLoad on every appearance, so a change to the size has to be
    // made in both places.
    table_->setFrame(ui::Rect(0, 0, ui::Screen::main().bounds().width(), ui::Screen::main().bounds().height() - 64));
    // Brings up the keyboard each time the screen appears, not just the first time.
    passwordTextField_->becomeFirstResponder();
}

void KQ_RegisterPasswordViewController::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    // The progress display is shared and not part of this view, so it would otherwise remain over
    // the next screen.
    ui::ProgressHUD::dismiss();
}

void KQ_RegisterPasswordViewController::showOrHidePassword() {
    // Holds the new state, the opposite of the current one. The icon shows that state rather than
    // what a tap will do: masked text goes with the invisible icon.
    const bool secure = !passwordTextField_->isSecureTextEntry();
    passwordTextField_->setSecureTextEntry(secure);
    showButton_->setImage(ui::Image::named(secure ? "icon_invisible.png" : "icon_visible.png"),
                          ui::ControlState::Normal);
}

void KQ_RegisterPasswordViewController::passwordChanged() {
    // Edits that leave some text keep the user's choice. Once the field is emptied, masking
    // returns, so a password shown and then cleared is followed by a hidden one.
    if (!passwordTextField_->text().empty()) return;
    passwordTextField_->setSecureTextEntry(true);
    showButton_->setImage(ui::Image::named("icon_invisible.png"), ui::ControlState::Normal);
}

// --- "完成" -----------------------------------------------------------------------------

void KQ_RegisterPasswordViewController::rightBtnClicked() {
    const std::string password = passwordTextField_->text();
    // Counts UTF-16 units. An empty field has length 0 and falls into the same branch as 5 or 17,
    // where it gets its own wording.
    const std::size_t length = platform::utf16Length(password);
    if (length < 6 || length > 16) {
        ui::ProgressHUD::showError(password.empty() ? "请输入密码" : "密码长度为6-16位");
        return;
    }
    // Runs after the length test, so a password that is both too short and has a forbidden
    // character is reported as too short.
    if (!NSStringEx::isValidatePassword(password)) {
        ui::ProgressHUD::showError("密码为英文字母大小写加阿拉伯数字");
        return;
    }
    // Must come before subRegister, which builds the request from the record and does not read the
    // field.
    rigsterModel_->password = password;
    // Opened after the checks, because an attempt begun for a rejected password would need an
    // end() of its own. If it is refused, nothing is sent.
    if (!sequence_->begin()) return;
    subRegister(std::nullopt);
}

void KQ_RegisterPasswordViewController::subRegister(std::optional<std::string> avatarPath) {
    // No avatar is passed on as an empty path; rightBtnClicked, the caller here, has none to give.
    const CityAccount::Registration registration = registrationFrom(*rigsterModel_, avatarPath.value_or(""));
    ui::ProgressHUD::show(std::string("正在注册..."));
    // Blocks the field and the eye button until handleReply unlocks the view, which it does first,
    // whatever the result.
    view()->setUserInteractionEnabled(false);
    // The request may outlast the screen; a reply that arrives after it is gone is dropped.
    std::weak_ptr<KQ_RegisterPasswordViewController> weak = sharedAs<KQ_RegisterPasswordViewController>();
    CityServer::post(CityAccount::saveuser(registration), [weak](std::optional<std::string> body) {
        if (auto self = weak.lock()) self->handleReply(body);
    });
}

void KQ_RegisterPasswordViewController::handleReply(const std::optional<std::string>& body) {
    view()->setUserInteractionEnabled(true);
    // A missing body is a failed connection, kept apart from a refusal by the server. Both end the
    // attempt so that the button works again.
    if (!body) {
        ui::ProgressHUD::showError("服务器连接错误");
        sequence_->end();
        return;
    }
    const CityServerReply reply = CityServerReply::parse(*body);
    // Ignored counts as a failure here and shows a message, unlike in the older avatar step, which
    // dismisses the progress display silently for it.
    if (reply.outcome(CityAccount::kSaveuser.test) != CityOutcome::Success) {
        // 1, and any other value than 0, refuse the registration.
        const std::string message = reply.message();
        ui::ProgressHUD::showError(message.empty() ? "注册失败" : message);
        sequence_->end();
        return;
    }
    // The attempt is left open on purpose of the login that follows: the sequence takes the parsed
    // reply, and the screen is left in didSignIn.
    sequence_->run(reply, LoginSequence::kModelKeys, std::nullopt);
}

// --- Table ------------------------------------------------------------------------------

int KQ_RegisterPasswordViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::TableViewCell> KQ_RegisterPasswordViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "password");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The box moves from the previous cell to the new one, since a view has one parent. The typed
    // text and the masking state survive a reload because the screen owns the box.
    cell->contentView()->addSubview(passwordView_);
    return cell;
}

ui::Float KQ_RegisterPasswordViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // Leaves room for the box of 44 that starts at 7, with 9 below it; a taller box needs a taller
    // row.
    return 60;
}
