/*
 * Lets the user pick building, unit and room, apply for a code and bind the house with it. The
 * screen works on its own copy of the caller's model: the picker reports choices through
 * didCommunity, both requests are built from the copy, and the caller's model is updated only
 * after a successful binding. The countdown, the picker and the request handlers all meet at the
 * code button, the labels and this copy. The views they touch are created in viewDidLoad, so it
 * has to run before any of them.
 */
#include "app/notices/community/kq_bind_community_view_controller.h"

#include <algorithm>
#include <cstdio>

#include "app/account/sms_countdown.h"
#include "app/common/navigation_item_ex.h"
#include "app/notices/community_requests.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/text/utf16.h"
#include "platform/ui/button.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

namespace {

constexpr ui::Color kBackground = ui::Color::rgb(238, 238, 238);
constexpr ui::Float kBoxHeight = 40;
// Status bar and navigation bar.
constexpr ui::Float kBarsHeight = 44 + 20;
constexpr double kKeyboardAnimation = 0.3;
constexpr double kPopDelay = 1;

ui::Float screenWidth() { return ui::Screen::main().bounds().width(); }
ui::Float screenHeight() { return ui::Screen::main().bounds().height(); }

void styleBox(ui::View& box) {
    box.layer().setBorderColor(ui::Color::lightGray());
    box.layer().setBorderWidth(1);
    box.layer().setCornerRadius(5);
    box.setAlpha(0.7);
}

// Sets state and colour together, so that a disabled button is also grey.
void styleCodeButton(ui::Button& button, bool enabled) {
    button.setEnabled(enabled);
    button.setBackgroundColor(enabled ? KQ_BindCommunityViewController::kButtonColor : ui::Color::lightGray());
}

}  // namespace

KQ_BindCommunityViewController::KQ_BindCommunityViewController() = default;

KQ_BindCommunityViewController::~KQ_BindCommunityViewController() {
    // Covers a screen destroyed while still registered; after viewDidDisappear has removed the
    // observer, the flag is false and nothing happens here.
    if (observingKeyboard_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Keeps the caller's object for writeChoiceBack and edits a copy, so leaving without binding does
// not change the caller's data.
void KQ_BindCommunityViewController::setCmodel(const std::shared_ptr<CommunityModel>& model) {
    source_ = model;
    cmodel_ = model ? std::make_shared<CommunityModel>(*model) : nullptr;
}

// Copies back only what is chosen on this screen, and does nothing if no model was set.
void KQ_BindCommunityViewController::writeChoiceBack() {
    if (!source_ || !cmodel_) return;
    source_->community_building_no = cmodel_->community_building_no;
    source_->community_unit_no = cmodel_->community_unit_no;
    source_->community_room_no = cmodel_->community_room_no;
    source_->phone = cmodel_->phone;
    source_->community_house_id = cmodel_->community_house_id;
}

const std::shared_ptr<ui::TextField>& KQ_BindCommunityViewController::boxField(int tag) const {
    // The method returns a reference, so the empty result needs an object that outlives the call.
    // Tags 1 to 3 map to indexes 0 to 2.
    static const std::shared_ptr<ui::TextField> none;
    return tag >= 1 && tag <= 3 ? fields_[tag - 1] : none;
}

const std::shared_ptr<ui::View>& KQ_BindCommunityViewController::boxControl(int tag) const {
    static const std::shared_ptr<ui::View> none;
    return tag >= 1 && tag <= 3 ? controls_[tag - 1] : none;
}

ui::Rect KQ_BindCommunityViewController::tableFrame(ui::Float keyboard) const {
    // Asks for the view without forcing it to load, and falls back to the screen width. On a
    // screen 667 high the table is 603 high without a keyboard and 387 with one of 216.
    auto root = viewIfLoaded();
    return {0, 0, root ? root->bounds().width() : ui::Screen::main().bounds().width(),
            screenHeight() - kBarsHeight - keyboard};
}

void KQ_BindCommunityViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    // Has to come before buildViews, which reads the community name from the model.
    if (!cmodel_) cmodel_ = std::make_shared<CommunityModel>();
    auto self = sharedAs<KQ_BindCommunityViewController>();
    std::weak_ptr<KQ_BindCommunityViewController> weak = self;
    setTitle("选择房间");
    UINavigationItemEx::setBackButtonOn(*this, self, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    tableview_ = std::make_shared<ui::TableView>(tableFrame(0), ui::TableViewStyle::Grouped);
    tableview_->setBackgroundColor(kBackground);
    tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableview_->setDataSource(self);
    tableview_->setDelegate(self);
    view()->addSubview(tableview_);
    // The data source hands out houseCell_ and codeCell_ as they are, so both have to be built
    // before the table first asks for rows.
    buildViews();

    auto& center = platform::NotificationCenter::defaultCenter();
    // The weak capture matters: with a strong one, the notification centre would keep the screen
    // alive and the destructor could not unregister it.
    center.addObserver(this, ui::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardShow(n);
    });
    center.addObserver(this, ui::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->keyboardHide();
    });
    // Tells viewDidDisappear and the destructor whether there is still an observer to remove.
    observingKeyboard_ = true;
}

void KQ_BindCommunityViewController::viewDidDisappear(bool animated) {
    if (observingKeyboard_) {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        observingKeyboard_ = false;
    }
    // Leaving the stack ends the countdown with the screen.
    if (isMovingFromParentViewController() || !parentViewController()) stopCountdown();
    KQ_BaseViewController::viewDidDisappear(animated);
}

// Builds a box that looks like a text field but acts as a button. The tag is used as an index
// without a check, so it must be 1 to 3; it also tells showSelect which level was tapped.
std::shared_ptr<ui::View> KQ_BindCommunityViewController::makeSelectorBox(int tag, const char* placeholder,
                                                                        ui::Float y) {
    const ui::Float width = screenWidth() - 20;
    auto box = std::make_shared<ui::View>(ui::Rect(10, y, width, kBoxHeight));
    styleBox(*box);
    auto field = std::make_shared<ui::TextField>(ui::Rect(10, 0, width - 40, kBoxHeight));
    field->setTextColor(ui::Color::lightGray());
    field->setPlaceholder(std::string(placeholder));
    // The field only displays the choice, so it must not take the focus and open the keyboard.
    field->setUserInteractionEnabled(false);
    box->addSubview(field);
    auto more = std::make_shared<ui::ImageView>(ui::Image::named("cm_more.png"));
    const ui::Size size = more->image() ? more->image()->size() : ui::Size(8, 13);
    // On a screen 375 wide the box is 355 wide and the field ends at 325, so the arrow starts at
    // 335. The fallback height of 13 puts it at y = 13.5.
    more->setFrame({field->frame().maxX() + 10, (kBoxHeight - size.height) / 2, size.width, size.height});
    box->addSubview(more);
    auto control = std::make_shared<ui::Control>(box->bounds());
    control->setBackgroundColor(ui::Color::clear());
    control->setAccessibilityLabel("选择" + std::string(placeholder));
    std::weak_ptr<KQ_BindCommunityViewController> weak = sharedAs<KQ_BindCommunityViewController>();
    control->addTarget(sharedAs<KQ_BindCommunityViewController>(), [weak, tag](ui::Control&) {
        if (auto screen = weak.lock()) screen->showSelect(tag);
    }, ui::ControlEvents::TouchUpInside);
    // Added last, so the clear control lies above the field and the arrow and receives taps
    // anywhere in the box.
    box->addSubview(control);
    fields_[tag - 1] = field;
    controls_[tag - 1] = control;
    return box;
}

// Creates both cells and the footer once. The cells are kept as members and not recycled, so the
// entered code and the chosen texts stay in them when the table asks for its rows again.
void KQ_BindCommunityViewController::buildViews() {
    const ui::Float width = screenWidth();
    auto self = sharedAs<KQ_BindCommunityViewController>();
    std::weak_ptr<KQ_BindCommunityViewController> weak = self;

    houseCell_ = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "house");
    houseCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 5, width - 40, 25));
    nameLabel_->setFont(ui::Font::systemFont(16));
    nameLabel_->setTextAlignment(ui::TextAlignment::Left);
    nameLabel_->setText(cmodel_->community_name);
    houseCell_->contentView()->addSubview(nameLabel_);
    buildingView_ = makeSelectorBox(kBuildingTag, "幢", 35);
    // Each box follows the one above with a gap of 10: they span 35 to 75, 85 to 125 and 135 to
    // 175, which fits the row height of 190.
    unitView_ = makeSelectorBox(kUnitTag, "单元", buildingView_->frame().maxY() + 10);
    roomView_ = makeSelectorBox(kRoomTag, "室", unitView_->frame().maxY() + 10);
    for (const auto& box : {buildingView_, unitView_, roomView_}) houseCell_->contentView()->addSubview(box);

    codeCell_ = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "code");
    codeCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    hintLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 5, width - 40, 25));
    hintLabel_->setFont(ui::Font::systemFont(13));
    hintLabel_->setTextColor(ui::Color::gray());
    hintLabel_->setTextAlignment(ui::TextAlignment::Left);
    hintLabel_->setText(kHint);
    codeCell_->contentView()->addSubview(hintLabel_);
    vcodeView_ = std::make_shared<ui::View>(ui::Rect(10, 35, width - 20, kBoxHeight));
    // On a screen 375 wide the container is 355 wide: the entry takes 255, and the button runs
    // from 265 to the right edge.
    auto entry = std::make_shared<ui::View>(ui::Rect(0, 0, vcodeView_->bounds().width() - 100, kBoxHeight));
    styleBox(*entry);
    codeField_ = std::make_shared<ui::TextField>(ui::Rect(10, 0, entry->bounds().width() - 10, kBoxHeight));
    codeField_->setFont(ui::Font::systemFont(14));
    codeField_->setTextColor(ui::Color::lightGray());
    codeField_->setPlaceholder(std::string("点击开通，获取申请码"));
    entry->addSubview(codeField_);
    vcodeView_->addSubview(entry);
    codeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    codeButton_->setFrame({entry->frame().maxX() + 10, 0, 90, kBoxHeight});
    codeButton_->setTitle(std::string("申请开通"), ui::ControlState::Normal);
    codeButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    codeButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    codeButton_->layer().setCornerRadius(5);
    styleCodeButton(*codeButton_, true);
    codeButton_->addTarget(self, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->refreshCode();
    }, ui::ControlEvents::TouchUpInside);
    vcodeView_->addSubview(codeButton_);
    codeCell_->contentView()->addSubview(vcodeView_);

    footer_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 80));
    footer_->setBackgroundColor(ui::Color::clear());
    submitButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    submitButton_->setFrame({40, 30, width - 80, 40});
    submitButton_->setBackgroundColor(ui::Color::white());
    submitButton_->layer().setCornerRadius(5);
    submitButton_->layer().setBorderWidth(0.5);
    submitButton_->layer().setBorderColor(ui::Color::lightGray());
    submitButton_->setTitle(std::string("提交"), ui::ControlState::Normal);
    submitButton_->setTitleColor(ui::Color::black(), ui::ControlState::Normal);
    submitButton_->addTarget(self, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->bindHouse();
    }, ui::ControlEvents::TouchUpInside);
    footer_->addSubview(submitButton_);
}

// --- The picker ---

void KQ_BindCommunityViewController::showSelect(int tag) {
    // Each level depends on the one above it: buildings need the community id, units a building
    // and rooms a unit. A tap on the unit box before a building is chosen therefore does nothing.
    if (!cmodel_ || tag < kBuildingTag || tag > kRoomTag) return;
    const std::string& needed = tag == kBuildingTag ? cmodel_->community_id
                                : tag == kUnitTag   ? cmodel_->community_building_no
                                                    : cmodel_->community_unit_no;
    if (needed.empty()) return;
    auto picker = std::make_shared<KQ_SelectCommunityInfoViewController>();
    picker->setDelegate(sharedAs<KQ_BindCommunityViewController>());
    picker->setTag(tag);
    picker->setCmodel(cmodel_);
    auto content = std::make_shared<ui::NavigationController>(picker);
    const ui::Float barHeight = content->navigationBar() ? content->navigationBar()->frame().height() : 44;
    // The panel is as high as the picker's list plus its navigation bar, and leaves the default
    // inset free on both sides.
    ui::FloatingPanelController::present(
        *this, content, {screenWidth() - 2 * ui::FloatingPanelController::kDefaultInset,
                         KQ_SelectCommunityInfoViewController::kListHeight + barHeight},
        true);
}

// Takes over the picker's model and shows the levels down to the one just chosen. A choice of
// unit, for example, fills building and unit and blanks the room text. Only the texts are blanked
// here; the model is kept as delivered. A null model keeps the current one.
void KQ_BindCommunityViewController::didCommunity(const std::shared_ptr<CommunityModel>& model, int tag) {
    if (model) cmodel_ = model;
    const std::string none;
    fields_[0]->setText(cmodel_->community_building_no);
    fields_[1]->setText(tag >= kUnitTag ? cmodel_->community_unit_no : none);
    fields_[2]->setText(tag >= kRoomTag ? cmodel_->community_room_no : none);
    // A new choice ends a running wait, so a code can be applied for again at once. With one
    // second or less left, the countdown is allowed to finish by itself through refreshTitle(0).
    if (countdown_ && countdown_->isRunning() && countdown_->count() > 1) {
        stopCountdown();
        styleCodeButton(*codeButton_, true);
        codeButton_->setTitle(std::string(kSendAgain), ui::ControlState::Normal);
    }
}

// --- The application code ---

void KQ_BindCommunityViewController::refreshCode() {
    // The house id is checked before the phone, so if both are missing the user hears about the
    // house first. Neither failure disables the button or starts the countdown.
    if (cmodel_->community_house_id.empty()) {
        ui::ProgressHUD::showError(kWrongHouse);
        return;
    }
    if (cmodel_->phone.empty()) {
        ui::ProgressHUD::showError(kNoOwnerPhone);
        return;
    }
    view()->endEditing(true);
    // Disabled before the request goes out, so a second tap cannot send another one during the
    // wait.
    styleCodeButton(*codeButton_, false);
    // Created on first use and restarted afterwards. The screen owns the countdown, so its
    // callbacks hold the screen weakly; strong captures would keep both alive in a cycle.
    if (!countdown_) {
        std::weak_ptr<KQ_BindCommunityViewController> weak = sharedAs<KQ_BindCommunityViewController>();
        countdown_ = std::make_unique<SmsCountdown>(
            [weak](int left) {
                if (auto screen = weak.lock()) screen->refreshTitle(left);
            },
            [weak] {
                if (auto screen = weak.lock()) screen->refreshTitle(0);
            });
    }
    // The wait begins with the request, not with its answer.
    countdown_->start(kCountdownSeconds);
    resendCode();
}

void KQ_BindCommunityViewController::refreshTitle(int secondsLeft) {
    // While time is left only the title changes, for example to "59 s". At zero the button is
    // enabled again and offers to send once more.
    if (secondsLeft >= 1) {
        char title[32];
        std::snprintf(title, sizeof title, "%d s", secondsLeft);
        codeButton_->setTitle(std::string(title), ui::ControlState::Normal);
        return;
    }
    stopCountdown();
    styleCodeButton(*codeButton_, true);
    codeButton_->setTitle(std::string(kSendAgain), ui::ControlState::Normal);
}

void KQ_BindCommunityViewController::stopCountdown() {
    // The object stays in place after stopping, so refreshCode can start it again.
    if (countdown_) countdown_->stop();
}

int KQ_BindCommunityViewController::count() const { return countdown_ ? countdown_->count() : 0; }

void KQ_BindCommunityViewController::resendCode() {
    auto self = sharedAs<KQ_BindCommunityViewController>();
    // The strong capture keeps the screen alive until the answer comes, so the handler can use its
    // labels and model even if the user has left.
    CityServer::post(CommunityRequests::getCode(*cmodel_), [self](std::optional<std::string> body) {
        using Kind = CommunityRequests::Answer::Kind;
        const auto answer = CommunityRequests::readAnswer(body);
        switch (answer.kind) {
        case Kind::NoReply:
            ui::ProgressHUD::showError(kConnectionError);
            return;
        case Kind::Succeeded: {
            ui::ProgressHUD::dismiss();
            const std::string& phone = self->cmodel_->phone;
            const size_t length = platform::utf16Length(phone);
            // Lengths and indexes are in UTF-16 units: a phone of 11 units is cut at index 7,
            // leaving the last four. The check also stops the unsigned subtraction from wrapping
            // around, as 3 - 4 would. A phone of four units or fewer leaves the hint unchanged.
            if (length > 4)
                self->hintLabel_->setText("申请码已发送，请联系尾号为" + platform::substringFromIndex(phone, length - 4) +
                                          "的业主获取");
            self->codeField_->setPlaceholder(std::string(kNoCode));
            return;
        }
        case Kind::Refused: {
            ui::ProgressHUD::showError(answer.message);
            std::weak_ptr<KQ_BindCommunityViewController> weak = self;
            // After a refusal the screen closes by itself, with a delay that leaves the message
            // readable. The weak capture lets the screen go earlier if the user leaves first.
            platform::RunLoop::main().postAfter(kPopDelay, [weak] {
                if (auto screen = weak.lock()) screen->popIfOnTop();
            });
            return;
        }
        case Kind::Other:
            // Unlike a refusal, this answer leaves the screen open.
            ui::ProgressHUD::showError(answer.message);
            return;
        }
    });
    ui::ProgressHUD::show(std::string("正在获取..."));
}

// --- Binding ---

void KQ_BindCommunityViewController::bindHouse() {
    // The local checks come before the progress display, so a missing house or code shows its
    // error without a request being sent.
    if (cmodel_->community_house_id.empty()) {
        ui::ProgressHUD::showError(kWrongHouse);
        return;
    }
    const std::string code = codeField_->text();
    if (code.empty()) {
        ui::ProgressHUD::showError(kNoCode);
        return;
    }
    ui::ProgressHUD::show(std::string("正在绑定房屋..."));
    auto self = sharedAs<KQ_BindCommunityViewController>();
    // As in resendCode, the handler owns the screen until the answer arrives, so the choice can be
    // written back even if the screen has been left.
    CityServer::post(CommunityRequests::myHouseSave(*cmodel_, code), [self](std::optional<std::string> body) {
        using Kind = CommunityRequests::Answer::Kind;
        const auto answer = CommunityRequests::readAnswer(body);
        switch (answer.kind) {
        case Kind::NoReply: ui::ProgressHUD::showError(kConnectionError); return;
        case Kind::Succeeded:
            // Written back before the pop, so the caller's model is already up to date when the
            // previous screen returns.
            self->writeChoiceBack();
            ui::ProgressHUD::showSuccess("房屋绑定成功");
            self->popIfOnTop();
            return;
        case Kind::Refused:
        // Both cases keep the screen open, so the user can correct the code and submit again.
        case Kind::Other: ui::ProgressHUD::showError(answer.message); return;
        }
    });
}

void KQ_BindCommunityViewController::popIfOnTop() {
    auto navigation = navigationController();
    // The callers run after a request or a delay, when the user may have gone back or opened
    // something else. Popping without this check would remove whichever screen is on top by then.
    // An open picker panel also prevents the pop.
    if (!navigation || navigation->topViewController().get() != this || presentedViewController()) return;
    navigation->popViewController(true);
}

// --- Keyboard ---

void KQ_BindCommunityViewController::keyboardShow(const platform::Notification& notification) {
    keyboardIsShowing_ = true;
    const auto frame = ui::Keyboard::frameFromUserInfo(notification.userInfo);
    const int height = frame ? static_cast<int>(frame->height()) : 0;
    // The space used is the larger of the first height recorded and the current one. If the first
    // keyboard is 216 high, a later one of 258 uses 258 and one of 200 still uses 216; the
    // recorded value stays 216. A notification without a frame counts as 0.
    int used = keyboardHeight_;
    if (keyboardHeight_ == 0) {
        keyboardHeight_ = height;
        used = height;
    } else if (height > keyboardHeight_) {
        used = height;
    }
    auto table = tableview_;
    // The height is worked out from the screen and not from the table's present frame, so repeated
    // notifications do not shrink the table further each time.
    const ui::Rect target = {table->frame().x(), table->frame().y(), table->frame().width(),
                             screenHeight() - kBarsHeight - used};
    // The animation captures the table itself, so it does not depend on the screen.
    ui::View::animate(kKeyboardAnimation, 0, ui::AnimationOptions::BeginFromCurrentState,
                      [table, target] { table->setFrame(target); });
}

void KQ_BindCommunityViewController::keyboardHide() {
    // A hide without an earlier show is ignored. The recorded keyboard height is kept for the next
    // show.
    if (!keyboardIsShowing_) return;
    keyboardIsShowing_ = false;
    tableview_->setFrame(tableFrame(0));
}

// --- Table ---

int KQ_BindCommunityViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }
int KQ_BindCommunityViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::TableViewCell> KQ_BindCommunityViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    return path.section == 0 ? houseCell_ : codeCell_;
}

ui::Float KQ_BindCommunityViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    // Both rows leave 15 points under their content: the last selector box ends at 175, and the
    // code box at 75.
    return path.section == 0 ? 190 : 90;
}

ui::Float KQ_BindCommunityViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 10; }

ui::Float KQ_BindCommunityViewController::tableViewHeightForFooterInSection(ui::TableView&, int section) {
    // The 80 matches the height footer_ is built with, where the submit button spans 30 to 70. The
    // first section has no footer view and gets almost no height.
    return section == 0 ? 0.1 : 80;
}

std::shared_ptr<ui::View> KQ_BindCommunityViewController::tableViewViewForFooterInSection(ui::TableView&, int section) {
    return section == 1 ? footer_ : nullptr;
}

void KQ_BindCommunityViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Both cells have selection style None, so this only clears the table's own selection.
    table.deselectRow(path, true);
}
