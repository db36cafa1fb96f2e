/*
 * Runs the step in which the user types the code sent to phone(). viewDidLoad builds the views and
 * starts the countdown without asking for a code, while its header text says one was sent, so the
 * request has to come before this screen. From then on the countdown governs the footer label: it
 * shows the seconds left, then becomes a tappable offer that requestNewCode answers. The next-step
 * button checks the typed code with the server and passes a right one to codeAccepted().
 */
#include "app/account/sms_code_step.h"

#include "app/account/phone_number_step.h"
#include "app/account/sms_code_requests.h"
#include "app/account/sms_countdown.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"

namespace {

constexpr ui::Color kTextColor = ui::Color::rgb(73, 73, 73);

}  // namespace

SmsCodeStepViewController::SmsCodeStepViewController() = default;
// Defined here, where SmsCountdown is a complete type, which the owning pointer needs in order to
// destroy it.
SmsCodeStepViewController::~SmsCodeStepViewController() = default;

// Before viewDidLoad there is no countdown yet, and the full time is reported.
int SmsCodeStepViewController::count() const { return countdown_ ? countdown_->count() : SmsCountdown::kSeconds; }

void SmsCodeStepViewController::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    auto me = sharedAs<SmsCodeStepViewController>();
    std::weak_ptr<SmsCodeStepViewController> weak = me;
    const ui::Float screenWidth = ui::Screen::main().bounds().width();
    const ui::Float viewWidth = view()->bounds().width();

    setTitle(screenTitle());
    // Kept so that rightBtnClicked can disable the button while a check is under way.
    rightbar_ = setNextStepButtons(me, [weak] {
        if (auto self = weak.lock()) self->rightBtnClicked();
    });

    identifyCodeInputbox_ = std::make_shared<ui::TextField>(ui::Rect(20, 13, screenWidth - 40, 44));
    styleAccountField(*identifyCodeInputbox_, "请输入收到的验证码", "icon_yzm.png");
    // A number pad has no return key, so the keyboard is put away by touching the view, selecting
    // the row or pulling the table down.
    identifyCodeInputbox_->setKeyboardType(ui::KeyboardType::NumberPad);

    header_ = std::make_shared<ui::View>(ui::Rect(0, 0, viewWidth, 50));
    header_->setBackgroundColor(ui::Color::clear());
    auto sentTo = std::make_shared<ui::Label>(ui::Rect(20, 15, screenWidth - 40, 20));
    sentTo->setFont(ui::Font::systemFont(14));
    sentTo->setTextColor(kTextColor);
    sentTo->setText("验证码短信已发送至 " + phone());
    header_->addSubview(sentTo);

    footer_ = std::make_shared<ui::View>(ui::Rect(0, 0, viewWidth, 30));
    footer_->setBackgroundColor(ui::Color::clear());
    countdownLabel_ = std::make_shared<ui::Label>(ui::Rect(20, 10, screenWidth - 40, 30));
    countdownLabel_->setFont(ui::Font::systemFont(14));
    countdownLabel_->setTextColor(kTextColor);
    // Works only while the label accepts touches: startCountdown switches that off and the end of
    // the countdown switches it on.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->requestNewCode();
    });
    countdownLabel_->addGestureRecognizer(tap);
    footer_->addSubview(countdownLabel_);

    table_ = makeAccountFormTable(viewWidth);
    table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    view()->addSubview(table_);

    // Made after the label its callbacks write to and before startCountdown, which uses it. The
    // first callback runs with the seconds left, the second at the end. Both hold the screen
    // weakly, because the screen owns the countdown.
    countdown_ = std::make_unique<SmsCountdown>(
        [weak](int left) {
            if (auto self = weak.lock()) self->countdownLabel_->setText("重发验证码 (" + std::to_string(left) + ")");
        },
        [weak] {
            if (auto self = weak.lock()) {
                self->countdownLabel_->setUserInteractionEnabled(true);
                self->countdownLabel_->setText("获取验证码");
            }
        });
    startCountdown();
}

// Writes the full time itself, so the label is right before the first tick. Used both on loading
// and for a new code, which makes the two waits equal.
void SmsCodeStepViewController::startCountdown() {
    countdownLabel_->setText("重发验证码(" + std::to_string(SmsCountdown::kSeconds) + ")");
    countdownLabel_->setUserInteractionEnabled(false);
    countdown_->start();
}

// Shown on each appearance, since another screen in the same navigation controller may have hidden
// the bar.
void SmsCodeStepViewController::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

void SmsCodeStepViewController::touchesBegan(const ui::TouchSet&, const ui::Event&) { clickHideKeyborad(); }

void SmsCodeStepViewController::requestNewCode() {
    // A second guard besides the disabled label, for calls that do not come from the tap.
    if (countdown_->isRunning() || !offersNewCode()) return;
    std::weak_ptr<SmsCodeStepViewController> weak = sharedAs<SmsCodeStepViewController>();
    // Started before the request, so another tap is refused while the answer is pending. A failed
    // sending does not stop it: the user waits out the full time before trying again.
    startCountdown();
    requestSmsCode(phone(), [weak](CodeSending sending) {
        // Only asks whether the screen still exists, so an error does not pop up over another one.
        if (!weak.lock()) return;
        if (sending == CodeSending::NoReply) ui::ProgressHUD::showError("服务器连接错误");
        if (sending == CodeSending::NotSent) ui::ProgressHUD::showError("发送验证码失败");
    });
}

// An empty code returns before the button is disabled, so the user can type and press again at
// once.
void SmsCodeStepViewController::rightBtnClicked() {
    const std::string code = identifyCodeInputbox_->text();
    if (code.empty()) {
        ui::ProgressHUD::showError("请输入验证码");
        return;
    }
    if (rightbar_) rightbar_->setEnabled(false);
    std::weak_ptr<SmsCodeStepViewController> weak = sharedAs<SmsCodeStepViewController>();
    // The code is captured by value because the field can be edited during the wait;
    // codeAccepted() receives the text the server checked, not what stands there later.
    requestCodeCheck(phone(), code, [weak, code](CodeCheckAnswer answer) {
        auto self = weak.lock();
        if (!self) return;
        // Enabled again before the answer is sorted, so each outcome, including the silent
        // Undecided, leaves the user able to retry.
        if (self->rightbar_) self->rightbar_->setEnabled(true);
        switch (answer.check) {
            case CodeCheck::Right: self->codeAccepted(code); break;
            case CodeCheck::Wrong: ui::ProgressHUD::showError("验证码输入有误"); break;
            case CodeCheck::NoReply: ui::ProgressHUD::showError("服务器连接错误"); break;
            case CodeCheck::Undecided: break;
        }
    });
}

// --- Table ------------------------------------------------------------------------------

int SmsCodeStepViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 1; }

std::shared_ptr<ui::TableViewCell> SmsCodeStepViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                             const ui::IndexPath&) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "code");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The one field moves into the new cell, so a reload keeps the typed code.
    cell->contentView()->addSubview(identifyCodeInputbox_);
    return cell;
}

ui::Float SmsCodeStepViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}
ui::Float SmsCodeStepViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 30; }
ui::Float SmsCodeStepViewController::tableViewHeightForFooterInSection(ui::TableView&, int) { return 50; }
std::shared_ptr<ui::View> SmsCodeStepViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    return header_;
}
std::shared_ptr<ui::View> SmsCodeStepViewController::tableViewViewForFooterInSection(ui::TableView&, int) {
    return footer_;
}
// Touches on the row go to the table, so touchesBegan alone would not cover them.
void SmsCodeStepViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    clickHideKeyborad();
}
void SmsCodeStepViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Negative offsets mean the table is pulled below its top; a pull of up to 10 leaves the
    // keyboard up.
    if (scrollView.contentOffset().y < -10) clickHideKeyborad();
}
