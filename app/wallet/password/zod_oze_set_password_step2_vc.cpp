/*
 * Confirms the new password, sends it to the server and leaves the screen as the flow type
 * demands. A matching entry goes to sendRequest, whose reply comes back to finishLoadData under
 * the action number it was sent with. Success goes back a number of screens or on to the payment;
 * a refusal first shows an alert, whose button leads back.
 */
#include "app/wallet/password/zod_oze_set_password_step2_vc.h"

#include <algorithm>

#include "app/common/helper.h"
#include "app/common/screen_categories.h"
#include "app/shell/screen_openers.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/wallet_style.h"
#include "app/wallet/yp_user_info.h"
#include "platform/ui/navigation_controller.h"

ZodOze_setPasswordStep2VC::ZodOze_setPasswordStep2VC(YPPasswordFlowType type)
    : YPPasswordEntryVC("密码设置", "确认密码"), type_(type) {}

// The count includes this screen: a first set runs settings, step 1, step 2, so 3 lands on the
// settings. A change has the old-password screen in between, hence 4.
int ZodOze_setPasswordStep2VC::backCountAfterSuccess(YPPasswordFlowType type) {
    switch (type) {
    case YPPasswordFlowFirstSet: return 3;
    case YPPasswordFlowChange: return 4;
    case YPPasswordFlowForgotByCard: return 5;
    case YPPasswordFlowForgotBySms: return 4;
    case YPPasswordFlowSetThenPay: return 0;
    }
    return 0;
}

int ZodOze_setPasswordStep2VC::backCountAfterRefusal(YPPasswordFlowType type) {
    switch (type) {
    case YPPasswordFlowFirstSet: return 3;
    case YPPasswordFlowChange:
    case YPPasswordFlowForgotByCard: return 4;
    case YPPasswordFlowForgotBySms:
    case YPPasswordFlowSetThenPay: return 0;
    }
    return 0;
}

void ZodOze_setPasswordStep2VC::zodozePasswordCompleteWithPassword(const std::string& password) {
    YPPasswordView()->YPPasswordTextF()->resignFirstResponder();
    // password_ stays as the first step gave it, so the user can try again here.
    if (password != password_) {
        ui::AlertView::create(std::string(kMismatchTitle), std::nullopt, {}, std::string("确定"))->show();
        return;
    }
    sendRequest();
}

void ZodOze_setPasswordStep2VC::sendRequest() {
    WalletStyle::showActivity(view());
    auto me = sharedAs<ZodOze_setPasswordStep2VC>();
    // Just the change flow sends the old password; the other four share the set request.
    if (type_ == YPPasswordFlowChange) {
        WalletRequest::send(WalletRequest::address(kChangePath),
                            platform::Value::object({{"userToken", WalletRequest::userToken()},
                                                     {"newPassword", Helper::md5(password_)},
                                                     {"oldPassword", Helper::md5(oldPassword_)}}),
                            me, kChangeAction);
        return;
    }
    WalletRequest::send(
        WalletRequest::address(kSetPath),
        platform::Value::object({{"userToken", WalletRequest::userToken()}, {"password", Helper::md5(password_)}}), me,
        kSetAction);
}

void ZodOze_setPasswordStep2VC::finishLoadData(std::optional<std::string> data, int action) {
    if (action != kSetAction && action != kChangeAction) return;
    WalletStyle::hideActivity(view());
    const auto reply = WalletReply::read(data, WalletReply::Shape::Text);
    if (reply.refused()) {
        // A refused change shows the server's own message, a refused set a fixed title.
        const std::string title = action == kChangeAction ? reply.message : std::string(kSetRefusedTitle);
        refusalAlert_ = ui::AlertView::create(title, std::nullopt, std::weak_ptr<ui::AlertViewDelegate>(sharedAs<ZodOze_setPasswordStep2VC>()),
                                              std::string("确定"));
        refusalAlert_->show();
        return;
    }
    // No reply, or a success whose answer does not decipher: nothing is
    // known to have changed.
    if (!reply.succeeded()) return;
    HUDCategory::showHint(*this, reply.text);
    // The settings screen opens the first-password flow while the type is "0"; from here on it
    // asks for the old password.
    YPUserInfo::sharedYPUser()->setType(std::string("1"));
    password_.clear();
    oldPassword_.clear();
    if (type_ == YPPasswordFlowSetThenPay) {
        pushNext(ScreenOpeners::make(ScreenOpeners::shared().walletPayValidate, "ZodOze_payValidateVC", dataDic_));
        return;
    }
    goBack(backCountAfterSuccess(type_));
}

void ZodOze_setPasswordStep2VC::alertViewClickedButtonAtIndex(ui::AlertView& alert, int /*buttonIndex*/) {
    // The mismatch alert has no delegate; the pointer check ties the way back to the refusal alert
    // alone.
    if (&alert != refusalAlert_.get()) return;
    refusalAlert_.reset();
    goBack(backCountAfterRefusal(type_));
}

void ZodOze_setPasswordStep2VC::goBack(int screens) {
    if (screens <= 0) return;
    auto navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    if (stack.empty()) return;
    // With 4 screens on the stack and a count of 3 the target is index 1; with 3 screens and a
    // count of 4 the index of -1 is raised to 0, the root.
    const auto size = static_cast<int>(stack.size());
    // Never past the root, however short the stack.
    const auto target = stack[static_cast<std::size_t>(std::max(0, size - screens))];
    navigation->popToViewController(target, true);
}
