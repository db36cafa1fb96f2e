/*
 * Drives a one-field form that takes a mobile number and gets an SMS code sent to it. viewDidLoad
 * builds the field, bar buttons and table; a tap on "下一步" then runs rightBtnClicked, an optional
 * number check, askForCode and finally the subclass's codeSent. The button is turned off at the
 * tap, and a failure on the way goes through fail, which turns it on again. Request callbacks hold
 * the screen weakly, so a late reply to a closed screen does nothing. The three free functions at
 * the top give other account steps the same look.
 */
#include "app/account/phone_number_step.h"

#include "app/account/phone/mobile_phone_format_text_field.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/ns_string_ex.h"
#include "platform/bundle/localization.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"

// The field must already have its final height, because the icon square is cut from it: a
// 44-point-high field gets a 44 by 44 icon view. `placeholder` is a localization key, while `icon`
// is an image name.
void styleAccountField(ui::TextField& field, const std::string& placeholder, const char* icon) {
    field.setFont(ui::Font::systemFont(16));
    field.setTextColor(ui::Color::rgb(73, 73, 73));
    field.setPlaceholder(platform::localizedString(placeholder));
    field.layer().setBorderWidth(1);
    field.layer().setBorderColor(ui::Color::rgb(194, 194, 194));
    field.layer().setCornerRadius(5);
    // Without clipping, content could draw over the rounded corners.
    field.setClipsToBounds(true);
    field.setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    const ui::Float side = field.frame().height();
    auto iconView = std::make_shared<ui::ImageView>(ui::Rect(0, 0, side, side));
    iconView->setContentMode(ui::ContentMode::Center);
    iconView->setImage(ui::Image::named(icon));
    field.setLeftView(iconView);
    field.setLeftViewMode(ui::TextFieldViewMode::Always);
    field.setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
}

// The height comes from the screen and not from the parent view, so the caller passes the width
// alone.
std::shared_ptr<ui::TableView> makeAccountFormTable(ui::Float width) {
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, ui::Screen::main().bounds().height()),
                                                 ui::TableViewStyle::Grouped);
    table->setBackgroundColor(ui::Color::white());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setShowsVerticalScrollIndicator(false);
    return table;
}

// `screen` must not be null, as it is dereferenced at once. `next` is stored in a button the
// screen itself owns, so it should capture the screen weakly, as the back action here does; a
// strong capture would keep the screen alive through its own button.
std::shared_ptr<ui::Button> setNextStepButtons(const std::shared_ptr<KQ_BaseViewController>& screen,
                                               std::function<void()> next) {
    std::weak_ptr<KQ_BaseViewController> weak = screen;
    UINavigationItemEx::setBackButtonOn(*screen, screen, [weak] {
        if (auto self = weak.lock()) self->back();
    });
    UINavigationItemEx::setRightButtonOn(*screen, screen, std::move(next), ui::Image::named("forward.png"), "下一步");
    // The button is read back from the bar item just installed. The result is null when there is
    // no item or its custom view is not a ui::Button, so callers test it before use.
    auto item = screen->navigationItem()->rightBarButtonItem();
    return item ? std::dynamic_pointer_cast<ui::Button>(item->customView()) : nullptr;
}

PhoneNumberStepViewController::PhoneNumberStepViewController() = default;
PhoneNumberStepViewController::~PhoneNumberStepViewController() = default;

void PhoneNumberStepViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    auto me = sharedAs<PhoneNumberStepViewController>();
    std::weak_ptr<PhoneNumberStepViewController> weak = me;

    const ui::Float screenWidth = ui::Screen::main().bounds().width();
    // The field has to exist before the table gets its data source, since the cell is built around
    // it. On a 320-point screen it is 280 wide, and 13 above + 44 + 13 below fills the 70 points
    // of kRowHeight.
    phoneInputBox_ = MobilePhoneFormatTextField::create(ui::Rect(20, 13, screenWidth - 40, 44));
    styleAccountField(*phoneInputBox_, "手机号码", "icon_phone.png");
    phoneInputBox_->setKeyboardType(ui::KeyboardType::NumberPad);

    setTitle(screenTitle());
    rightbar_ = setNextStepButtons(me, [weak] {
        if (auto self = weak.lock()) self->rightBtnClicked();
    });

    table_ = makeAccountFormTable(view()->bounds().width());
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(table_);
}

void PhoneNumberStepViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
    // Runs on every appearance, so the keyboard also comes up again when the user returns from a
    // later step.
    phoneInputBox_->becomeFirstResponder();
}

// --- "下一步" ---------------------------------------------------------------------------

void PhoneNumberStepViewController::fail(const std::string& message) {
    // An error replaces the progress message, so callers need not dismiss it first. They must
    // return after calling this, because the button is live again.
    ui::ProgressHUD::showError(message);
    if (rightbar_) rightbar_->setEnabled(true);
}

// The button goes off before anything else, so a second tap cannot start a second request chain.
// From here each path has to end in fail or in the success branch of askForCode, or the button
// stays off.
void PhoneNumberStepViewController::rightBtnClicked() {
    if (rightbar_) rightbar_->setEnabled(false);
    if (phoneInputBox_->text().empty()) {
        fail("请输入手机号码");
        return;
    }
    // Validation and both requests use this bare copy: "138 0013 8000" in the field becomes
    // "13800138000".
    const std::string digits = phoneInputBox_->digits();
    clickHideKeyborad();
    if (!NSStringEx::isValidateMobile(digits)) {
        fail("您输入的是一个无效的手机号码");
        return;
    }
    // Shown only after the number has passed the local checks; it stays up across both requests
    // until fail or the dismissal in askForCode.
    if (auto progress = progressText()) ui::ProgressHUD::show(*progress);
    if (!checksPhone()) return askForCode(digits);
    std::weak_ptr<PhoneNumberStepViewController> weak = sharedAs<PhoneNumberStepViewController>();
    // `digits` is captured by value, so the code is requested for the very number that was
    // checked, even if the field is edited while waiting.
    requestPhoneCheck(digits, [weak, digits](PhoneCheck check) {
        auto self = weak.lock();
        if (!self) return;
        // A missing reply is handled here, so errorForPhoneCheck is not asked about NoReply. When
        // it returns no error, the chain goes on to the code.
        if (check == PhoneCheck::NoReply) return self->fail("服务器连接错误");
        if (auto error = self->errorForPhoneCheck(check)) return self->fail(*error);
        self->askForCode(digits);
    });
}

// The last link of the chain, reached directly when checksPhone() is false and otherwise after a
// number check without error.
void PhoneNumberStepViewController::askForCode(const std::string& digits) {
    std::weak_ptr<PhoneNumberStepViewController> weak = sharedAs<PhoneNumberStepViewController>();
    requestSmsCode(digits, [weak, digits](CodeSending sending) {
        // The locked pointer also keeps the screen alive until the callback ends, even if codeSent
        // takes it off the navigation stack.
        auto self = weak.lock();
        if (!self) return;
        if (sending == CodeSending::NoReply) return self->fail("服务器连接错误");
        if (sending == CodeSending::NotSent) return self->fail("发送验证码失败");
        // Dismissed before codeSent, so a message the subclass shows there is not wiped out.
        ui::ProgressHUD::dismiss();
        self->codeSent(digits, self->phoneInputBox_->text());
        // Turned on again after success too, so that a user who comes back to this step can send
        // another code.
        if (self->rightbar_) self->rightbar_->setEnabled(true);
    });
}

// --- Table ------------------------------------------------------------------------------

int PhoneNumberStepViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

// Builds a new cell at each call but puts the same field into it, so the typed number survives a
// table reload.
std::shared_ptr<ui::TableViewCell> PhoneNumberStepViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "phone");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView()->addSubview(phoneInputBox_);
    return cell;
}

ui::Float PhoneNumberStepViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}
ui::Float PhoneNumberStepViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return kHeaderHeight; }
// Height and view come from separate hooks: a subclass that supplies footerView must also override
// footerHeight, whose default of 0.1 leaves no visible room.
ui::Float PhoneNumberStepViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return footerHeight(); }
std::shared_ptr<ui::View> PhoneNumberStepViewController::tableViewViewForFooterInSection(ui::TableView&, int) {
    return footerView();
}

void PhoneNumberStepViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    tableView.deselectRow(indexPath, true);
}

void PhoneNumberStepViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The offset turns negative when the form is pulled down past its top. At -11 the keyboard
    // goes; at -10, or when scrolling up, it stays.
    if (scrollView.contentOffset().y < -10) clickHideKeyborad();
}
