/*
 * Lets a user set a new password with a phone number and a code sent to that phone, on a three-row
 * table of text fields. Asking for a code blocks the code button and starts a countdown, which
 * unblocks it at its end. Submitting runs two requests in a chain: the code is checked first, and
 * only an accepted check sends the new password. Both replies go through accepted(), which shows
 * the error and reopens the form on a refusal. Replies, timers and notifications hold the screen
 * weakly, so one that arrives after the screen is gone does nothing.
 */
#include "app/account/password_reset/kq_forget_password_view_controller.h"

#include <algorithm>

#include "app/account/city_account_operations.h"
#include "app/account/city_server.h"
#include "app/account/city_server_reply.h"
#include "app/account/password_reset/kq_retrieve_password_view_controller.h"
#include "app/account/sms_countdown.h"
#include "app/common/kt_tool.h"
#include "app/common/ns_string_ex.h"
#include "app/common/sl_custom_button.h"
#include "platform/log/log.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/timer.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

namespace {

constexpr ui::Float kRowHeight = 44;
constexpr ui::Float kIconSide = 30;
constexpr ui::Float kIconX = 15;
// Shown both when no reply body came and when a body came whose outcome is Ignored.
constexpr const char* kNoServer = "服务器连接错误";

}  // namespace

KQ_ForgetPasswordViewController::KQ_ForgetPasswordViewController() = default;

// Also covers a screen destroyed without viewWillDisappear having run; the observers are
// registered under this raw pointer, so they must not outlive it.
KQ_ForgetPasswordViewController::~KQ_ForgetPasswordViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Longest text for the field with this tag, handed to limitFieldLength at each edit; a tag that
// belongs to no field gives 0.
std::size_t KQ_ForgetPasswordViewController::maxLength(int tag) {
    switch (tag) {
        case kPhoneTag: return 11;
        case kPasswordTag: return 8;
        case kCodeTag: return 6;
        default: return 0;
    }
}

// Before viewDidLoad has made the countdown, the full starting value is reported.
int KQ_ForgetPasswordViewController::count() const {
    return countdown_ ? countdown_->count() : SmsCountdown::kSeconds;
}

// Null when no field has the tag. textFieldShouldReturn relies on that to notice the last field,
// while the request methods dereference the result at once and so need viewDidLoad to have filled
// fields_.
std::shared_ptr<ui::TextField> KQ_ForgetPasswordViewController::fieldWithTag(int tag) const {
    for (const auto& field : fields_)
        if (field->tag() == tag) return field;
    return nullptr;
}

void KQ_ForgetPasswordViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto me = sharedAs<KQ_ForgetPasswordViewController>();
    // The handlers below capture this weak pointer. The screen owns countdown_ and the buttons, so
    // a strong capture stored in them would keep the screen alive through its own members.
    std::weak_ptr<KQ_ForgetPasswordViewController> weak = me;
    setTitle("找回密码");
    view()->setBackgroundColor(ui::Color::rgb(236, 235, 235));
    auto backImage = ui::Image::named("back");
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withImage(backImage, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) {
            self->clickHideKeyborad();
            if (auto navigation = self->navigationController()) navigation->popViewController(true);
        }
    }));

    const ui::Float width = view()->bounds().width();
    struct FieldLook {
        int tag;
        const char* placeholder;
        ui::KeyboardType keyboard;
        ui::ReturnKeyType returnKey;
    };
    // The order is the row order: cells take fields_ by row, the code button is placed from
    // fields_[2], and scrolling turns a tag into a row. A new or moved entry has to keep all three
    // in step, along with the tags and imageArray_.
    const FieldLook fields[] = {
        {kPhoneTag, "手机号码", ui::KeyboardType::PhonePad, ui::ReturnKeyType::Done},
        {kPasswordTag, "密码", ui::KeyboardType::Default, ui::ReturnKeyType::Done},
        {kCodeTag, "输入验证码", ui::KeyboardType::Default, ui::ReturnKeyType::Route},
    };
    const ui::Float fieldX = kIconX + kIconSide + 50;
    for (const auto& look : fields) {
        // With a width of 320, fieldX is 15 + 30 + 50 = 95 and a field is 320 - 8 - 95 = 217 wide.
        // The code field gives up 100 of that and is 117 wide, which leaves room for the button
        // beside it.
        ui::Float fieldWidth = width - 8 - fieldX;
        if (look.tag == kCodeTag) fieldWidth -= 100;
        auto field = std::make_shared<ui::TextField>(ui::Rect(fieldX, 0, fieldWidth, kRowHeight));
        field->setTag(look.tag);
        field->setPlaceholder(std::string(look.placeholder));
        field->setFont(ui::Font::systemFont(16));
        field->setTextColor(ui::Color::rgb(102, 102, 102));
        field->setTextAlignment(ui::TextAlignment::Left);
        field->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        field->setKeyboardType(look.keyboard);
        field->setReturnKeyType(look.returnKey);
        field->setSecureTextEntry(look.tag == kPasswordTag);
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
        // The handler is stored in the field itself, so a strong pointer here would make the field
        // own itself and never be freed.
        std::weak_ptr<ui::TextField> weakField = field;
        const std::size_t limit = maxLength(look.tag);
        field->addTarget(
            field, [weakField, limit] {
                if (auto f = weakField.lock()) limitFieldLength(*f, limit);
            },
            ui::ControlEvents::EditingChanged);
        fields_.push_back(field);
    }

    codeButton_ = SLCustomButton::buttonWithDefultColor(kButtonColor, kButtonPressedColor);
    const ui::Rect code = fields_[2]->frame();
    // Starts where the code field ends. At a width of 320 that is 95 + 117 = 212, and the button
    // runs to 307; both are subviews of the same cell, so they share coordinates.
    codeButton_->setFrame(ui::Rect(code.maxX(), 5, 95, 30));
    codeButton_->setTitle("获取验证码", ui::ControlState::Normal);
    codeButton_->titleLabel()->setFont(ui::Font::boldSystemFont(15));
    codeButton_->addTarget(
        me, [weak] {
            if (auto self = weak.lock()) self->getCodeClicked();
        },
        ui::ControlEvents::TouchUpInside);

    footer_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 50));
    submitButton_ = SLCustomButton::buttonWithDefultColor(kButtonColor, kButtonPressedColor);
    submitButton_->setFrame(ui::Rect(20, 7, width - 40, 35));
    submitButton_->setTitle("注册", ui::ControlState::Normal);
    submitButton_->addTarget(
        me, [weak] {
            if (auto self = weak.lock()) self->submitClicked();
        },
        ui::ControlEvents::TouchUpInside);
    footer_->addSubview(submitButton_);

    tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, ui::Screen::main().bounds().height()),
                                                 ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(ui::Color::white());
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(tableView_);

    // The first callback writes the remaining count into the button's title; the second gives back
    // the touches that getCodeClicked turned off, along with the colours and the plain title.
    countdown_ = std::make_unique<SmsCountdown>(
        [weak](int left) {
            if (auto self = weak.lock())
                self->codeButton_->setTitle("(" + std::to_string(left) + ") s后获取", ui::ControlState::Normal);
        },
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->codeButton_->setUserInteractionEnabled(true);
            self->codeButton_->setDefaultColor(kCodeButtonEndColor);
            self->codeButton_->setHighlightColor(kCodeButtonEndColor);
            self->codeButton_->setTitle("获取验证码", ui::ControlState::Normal);
        });

    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->keyboardWillShow(n.userInfo);
    });
    center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->keyboardWillHide();
    });
    // Tells viewWillDisappear that there are observers to remove.
    observing_ = true;
}

void KQ_ForgetPasswordViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    if (!navigation) return;
    navigation->setNavigationBarHidden(false, false);
    navigation->navigationBar()->setBackgroundImage(ui::Image::named("login_top.png"), ui::BarMetrics::Default);
}

void KQ_ForgetPasswordViewController::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
    observing_ = false;
}

// --- Keyboard -----------------------------------------------------------------------------

void KQ_ForgetPasswordViewController::keyboardWillShow(const platform::Value& userInfo) {
    keyboardIsShowing_ = true;
    const auto frame = ui::Keyboard::frameFromUserInfo(userInfo);
    const ui::Float height = frame ? frame->height() : ui::Keyboard::kHeight;
    // Keeps the tallest keyboard seen so far, so the table doesn't jump when a lower one follows:
    // after 216 and then 252 the value is 252, and a later 216 leaves it there. On a screen 568
    // high the table is then 568 - 64 - 252 = 252.
    keyboardHeight_ = keyboardHeight_ == 0 ? height : std::max(height, keyboardHeight_);
    const ui::Float tableHeight = ui::Screen::main().bounds().height() - 64 - keyboardHeight_;
    std::weak_ptr<KQ_ForgetPasswordViewController> weak = sharedAs<KQ_ForgetPasswordViewController>();
    ui::View::animate(0.3, 0, ui::AnimationOptions::BeginFromCurrentState, [weak, tableHeight] {
        if (auto self = weak.lock()) {
            ui::Rect r = self->tableView_->frame();
            self->tableView_->setFrame(ui::Rect(r.minX(), r.minY(), r.width(), tableHeight));
        }
    });
    scrollToActiveField(true);
}

void KQ_ForgetPasswordViewController::keyboardWillHide() {
    // A hide without an earlier show leaves the table's frame alone. Otherwise the table returns
    // to the full screen height it was given in viewDidLoad; keyboardHeight_ is kept for the next
    // show.
    if (!keyboardIsShowing_) return;
    keyboardIsShowing_ = false;
    const ui::Rect r = tableView_->frame();
    tableView_->setFrame(ui::Rect(r.minX(), r.minY(), r.width(), ui::Screen::main().bounds().height()));
}

void KQ_ForgetPasswordViewController::scrollToActiveField(bool animated) {
    auto field = activeField_.lock();
    if (!field) return;
    // Works only while the tags run upwards by one from kPhoneTag in row order: the phone field is
    // row 0, the password field row 1, the code field row 2.
    const int row = field->tag() - kPhoneTag;
    tableView_->scrollToRow(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Middle, animated);
}

void KQ_ForgetPasswordViewController::textFieldDidBeginEditing(ui::TextField& field) {
    // The delegate call brings only a reference, so the owning pointer is looked up by tag to have
    // something activeField_ can refer to weakly.
    activeField_ = fieldWithTag(field.tag());
}

bool KQ_ForgetPasswordViewController::textFieldShouldReturn(ui::TextField& field) {
    // Moves on to the field with the next tag; after the code field none is found and the keyboard
    // is closed instead.
    if (auto next = fieldWithTag(field.tag() + 1)) {
        next->becomeFirstResponder();
        activeField_ = next;
        scrollToActiveField(true);
    } else {
        clickHideKeyborad();
    }
    return true;
}

// --- Code request -------------------------------------------------------------------------

void KQ_ForgetPasswordViewController::getCodeClicked() {
    clickHideKeyborad();
    const std::string phone = fieldWithTag(kPhoneTag)->text();
    // Checked before the button is blocked, so an empty or malformed number costs the user no
    // waiting time and sends no request.
    if (phone.empty() || !NSStringEx::isValidateMobile(phone)) return;
    // The button stays blocked until the countdown's end callback, not until the reply:
    // handleCodeReply only shows messages and touches neither the button nor the countdown.
    codeButton_->setUserInteractionEnabled(false);
    countdown_->start();
    std::size_t cursor = 0;
    const std::string digits = KTTool::removeNonDigits(phone, cursor);
    ui::ProgressHUD::show(std::string("正在获取..."));
    std::weak_ptr<KQ_ForgetPasswordViewController> weak = sharedAs<KQ_ForgetPasswordViewController>();
    CityServer::post(CityAccount::wapGetcode(digits), [weak](std::optional<std::string> body) {
        if (auto self = weak.lock()) self->handleCodeReply(body);
    });
}

void KQ_ForgetPasswordViewController::handleCodeReply(const std::optional<std::string>& body) {
    if (!body) {
        ui::ProgressHUD::showError(kNoServer);
        return;
    }
    const CityServerReply reply = CityServerReply::parse(*body);
    // The test belongs to the request that was sent, so each reply has to be judged with the one
    // of its own operation.
    switch (reply.outcome(CityAccount::kWapGetcode.test)) {
        case CityOutcome::Success: ui::ProgressHUD::showSuccess("获取成功"); break;
        case CityOutcome::Failure:
            ui::ProgressHUD::showError(reply.message().empty() ? "获取失败" : reply.message());
            break;
        case CityOutcome::Ignored: ui::ProgressHUD::showError(kNoServer); break;
    }
}

// --- Submission ---------------------------------------------------------------------------

void KQ_ForgetPasswordViewController::endSubmission() {
    view()->setUserInteractionEnabled(true);
    isClicked_ = false;
}

void KQ_ForgetPasswordViewController::submitClicked() {
    clickHideKeyborad();
    if (isClicked_) {
        platform::logInfo("不能重复点击啊 亲");
        return;
    }
    // Stays set across both requests, and endSubmission clears it when either is refused. A
    // successful reset leaves it set, so another submit is turned away while the screen waits to
    // leave.
    isClicked_ = true;
    view()->setUserInteractionEnabled(false);
    ui::ProgressHUD::show(std::string("正在验证验证码..."));
    std::weak_ptr<KQ_ForgetPasswordViewController> weak = sharedAs<KQ_ForgetPasswordViewController>();
    CityServer::post(CityAccount::regcode(fieldWithTag(kPhoneTag)->text(), fieldWithTag(kCodeTag)->text()),
                     [weak](std::optional<std::string> body) {
                         if (auto self = weak.lock()) self->handleCheckReply(body);
                     });
}

void KQ_ForgetPasswordViewController::handleCheckReply(const std::optional<std::string>& body) {
    // The view is released before the outcome is known and blocked again below if the second
    // request goes out. The progress message is dismissed first too, so that an error from
    // accepted() isn't dismissed with it.
    view()->setUserInteractionEnabled(true);
    ui::ProgressHUD::dismiss();
    if (!accepted(body, CityAccount::kRegcode.test, "验证失败")) return;
    ui::ProgressHUD::show(std::string("正在操作..."));
    view()->setUserInteractionEnabled(false);
    std::weak_ptr<KQ_ForgetPasswordViewController> weak = sharedAs<KQ_ForgetPasswordViewController>();
    CityServer::post(
        CityAccount::wapresetpassword(fieldWithTag(kPasswordTag)->text(), fieldWithTag(kPhoneTag)->text()),
        [weak](std::optional<std::string> replyBody) {
            if (auto self = weak.lock()) self->handleResetReply(replyBody);
        });
}

void KQ_ForgetPasswordViewController::handleResetReply(const std::optional<std::string>& body) {
    view()->setUserInteractionEnabled(true);
    if (!accepted(body, CityAccount::kWapresetpassword.test, "密码修改失败")) return;
    ui::ProgressHUD::showSuccess("密码修改成功");
    std::weak_ptr<KQ_ForgetPasswordViewController> weak = sharedAs<KQ_ForgetPasswordViewController>();
    platform::Timer::scheduled(kLeaveDelay, false, [weak](platform::Timer&) {
        auto self = weak.lock();
        auto navigation = self ? self->navigationController() : nullptr;
        // During the delay the user may already have gone back or another screen may have come on
        // top; popping without this check would then remove the wrong one.
        if (navigation && navigation->topViewController() == self) navigation->popViewController(true);
    });
}

// True only for a successful outcome. In every other case it has already shown an error and called
// endSubmission, so the caller must stop there. The server's own message is preferred, with
// `refused` standing in when that is empty.
bool KQ_ForgetPasswordViewController::accepted(const std::optional<std::string>& body, CityResultTest test,
                                               const char* refused) {
    if (!body) {
        ui::ProgressHUD::showError(kNoServer);
        endSubmission();
        return false;
    }
    const CityServerReply reply = CityServerReply::parse(*body);
    switch (reply.outcome(test)) {
        case CityOutcome::Success: return true;
        case CityOutcome::Failure:
            ui::ProgressHUD::showError(reply.message().empty() ? refused : reply.message());
            break;
        case CityOutcome::Ignored:
            ui::ProgressHUD::showError(kNoServer);
            break;
    }
    endSubmission();
    return false;
}

// --- Table --------------------------------------------------------------------------------

int KQ_ForgetPasswordViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 3; }

std::shared_ptr<ui::TableViewCell> KQ_ForgetPasswordViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // A new cell is made at each call, but the fields and the code button are the ones built in
    // viewDidLoad, so typed text doesn't depend on the life of a cell.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                    "row" + std::to_string(indexPath.row));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::white());
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Guards both lookups by row below, as long as imageArray_ has an entry for each field. The
    // cast turns a negative row into a huge number, which is caught here as well.
    if (row >= fields_.size()) return cell;
    // Centred in the row: (44 - 30) / 2 = 7 from the top.
    auto icon = std::make_shared<ui::ImageView>(ui::Rect(kIconX, (kRowHeight - kIconSide) / 2, kIconSide, kIconSide));
    icon->setImage(ui::Image::named(imageArray_[row]));
    icon->setContentMode(ui::ContentMode::Center);
    cell->contentView()->addSubview(icon);
    cell->contentView()->addSubview(fields_[row]);
    if (fields_[row]->tag() == kCodeTag) cell->contentView()->addSubview(codeButton_);
    return cell;
}

ui::Float KQ_ForgetPasswordViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 30; }
// Matches the height footer_ is built with; the submit button inside ends at 7 + 35 = 42.
ui::Float KQ_ForgetPasswordViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 50; }
std::shared_ptr<ui::View> KQ_ForgetPasswordViewController::tableViewViewForFooterInSection(ui::TableView&, int) {
    return footer_;
}
void KQ_ForgetPasswordViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    clickHideKeyborad();
}
