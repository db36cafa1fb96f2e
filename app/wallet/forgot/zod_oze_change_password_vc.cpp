/*
 * Drives the SMS recovery page through two requests whose replies both arrive in finishLoadData,
 * told apart by their action number. Loading the page asks for a code at once, and a good reply
 * starts the countdown on the code button. The confirm button sends the typed code, and an
 * accepted check pushes the first password step. Each request shows the activity view, which its
 * reply takes away before anything else is decided.
 */
#include "app/wallet/forgot/zod_oze_change_password_vc.h"

#include "app/common/data_access.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "app/hall/hall_server.h"
#include "app/wallet/forgot/sms_code_btn.h"
#include "app/wallet/password/zod_oze_set_password_step1_vc.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/wallet_style.h"
#include "platform/bundle/settings.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast.h"

void ZodOze_ChangePasswordVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    setTitle("忘记支付密码");
    auto me = sharedAs<ZodOze_ChangePasswordVC>();
    // The handlers below hold the screen weakly: the screen owns its buttons, so a handler that
    // owned the screen would keep both alive for good.
    std::weak_ptr<ZodOze_ChangePasswordVC> weak = me;
    UINavigationItemEx::setBackButtonOn(*this, me, [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
    view()->setBackgroundColor(WalletStyle::kBackground);
    const ui::Float width = view()->bounds().width();

    view()->addSubview(
        WalletStyle::label(ui::Rect(20, 30, width - 40, 20), "验证码已发送至手机：", 16, WalletStyle::kMainText));
    codeTextF_ = std::make_shared<ui::TextField>(ui::Rect(20, 60, width - 40, 30));
    codeTextF_->layer().setCornerRadius(3);
    codeTextF_->layer().setBorderWidth(1);
    codeTextF_->layer().setBorderColor(WalletStyle::kMainText);
    codeTextF_->setTextColor(WalletStyle::kMainText);
    codeTextF_->setFont(ui::Font::systemFont(16));
    codeTextF_->setPlaceholder(std::string("请输入验证码"));
    codeTextF_->setKeyboardType(ui::KeyboardType::NumberPad);
    codeTextF_->setLeftView(std::make_shared<ui::View>(ui::Rect(0, 0, 10, 30)));
    codeTextF_->setLeftViewMode(ui::TextFieldViewMode::Always);
    view()->addSubview(codeTextF_);

    // With a width of 320, half is 130: the code button spans 20 to 190 and the confirm button 210
    // to 300, leaving 20 between them and at each edge. The 40 added to one is taken from the
    // other, so change both together.
    const ui::Float half = (width - 60) / 2;
    codeBtn_ = std::make_shared<SMSCodeBtn>(ui::Rect(20, 115, half + 40, 40));
    codeBtn_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    codeBtn_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->codeClick();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(codeBtn_);
    confirmButton_ = WalletStyle::button(ui::Rect(width / 2 + 50, 115, half - 40, 40), "确定", 15);
    confirmButton_->addTarget(me, [weak] {
        if (auto screen = weak.lock()) screen->confirm();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(confirmButton_);

    // Comes last because the reply starts the countdown on codeBtn_, which must exist by then.
    requestCode();
}

void ZodOze_ChangePasswordVC::codeClick() {
    if (codeBtn_->SMSCanLoadData()) requestCode();
}

void ZodOze_ChangePasswordVC::requestCode() {
    WalletStyle::showActivity(view());
    // A user without a phone number sends an empty value; the server's answer then decides. The
    // number is escaped since a "+" in form data would read as a space.
    const std::string phone = UserUtils::userInfo().phone.value_or("");
    DataAccess::instance().getDataWithURL(
        platform::Settings::shared().string("identityServiceBase") + kVerifyCodePath,
        "phoneNumber=" + platform::escapeFormValue(phone), sharedAs<ZodOze_ChangePasswordVC>(), kCodeAction);
}

void ZodOze_ChangePasswordVC::confirm() {
    const std::string code = codeTextF_->text();
    // Only an empty code is stopped here, before the activity view appears; length and digits are
    // left to the server, as the number pad alone doesn't guarantee them.
    if (code.empty()) {
        ui::Toast::show("验证码不能为空", view());
        return;
    }
    clickHideKeyborad();
    WalletStyle::showActivity(view());
    WalletRequest::send(WalletRequest::address(kCheckPath),
                        platform::Value::object({{"userToken", WalletRequest::userToken()}, {"smsCode", code}}),
                        sharedAs<ZodOze_ChangePasswordVC>(), kCheckAction);
}

void ZodOze_ChangePasswordVC::finishLoadData(std::optional<std::string> data, int action) {
    if (action == kCodeAction) {
        WalletStyle::hideActivity(view());
        // Only the flag is read: the code itself never reaches the device.
        if (data && HallReply::parse(*data).succeeded())
            codeBtn_->SMSChangeToTime();
        else
            ui::Toast::show("获取验证码失败", view());
        return;
    }
    if (action != kCheckAction) return;
    WalletStyle::hideActivity(view());
    const auto reply = WalletReply::read(data);
    if (reply.refused()) {
        ui::Toast::show("验证码不正确", view());
        return;
    }
    // A reply that is neither refused nor a success leaves the page as it is, with the typed code
    // still in the field.
    if (!reply.succeeded()) return;
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<ZodOze_setPasswordStep1VC>(YPPasswordFlowForgotBySms), true);
}
