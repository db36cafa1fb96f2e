/*
 * Holds the one shared wallet user and loads it as a chain of requests: account information first,
 * then, if the answer's openAccFlag is "1", an account opening followed by the account information
 * again. finishLoadData tells the answers apart by action, and openedThisLoad_ stops the chain
 * from opening twice. The chain ends by telling the delegate, if it still exists, of success, of
 * failure, or of a refusal with its message.
 */
#include "app/wallet/yp_user_info.h"

#include "app/shell/ui_manager.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "platform/log/log.h"
#include "platform/ui/view_controller.h"

namespace {

// The one slot that both sharedYPUser and setNull work on; it starts empty and is made on first
// use.
std::shared_ptr<YPUserInfo>& sharedSlot() {
    static std::shared_ptr<YPUserInfo> user;
    return user;
}

}  // namespace

std::shared_ptr<YPUserInfo> YPUserInfo::sharedYPUser() {
    auto& user = sharedSlot();
    // The reference is to the slot itself, so the new user is already in place when the gateway is
    // set up. After setNull the next call does both steps again.
    if (!user) {
        user = std::make_shared<YPUserInfo>();
        // Creation also hands the payment gateway its address and key.
        RuvoPayment::paymentInitalizeFromSettings();
    }
    return user;
}

// Drops the slot's reference only; a caller that still holds the old pointer keeps the old user.
void YPUserInfo::setNull() { sharedSlot().reset(); }

std::optional<WalletMoney::Cents> YPUserInfo::spendableBalance() const {
    // No record gives no value instead of zero, so an unknown balance can be told from an empty
    // one.
    if (accBalList_.empty()) return std::nullopt;
    return accBalList_.front().consAcBal;
}

void YPUserInfo::YPLoadUserInfo() {
    // Reset here and not in requestAccountInfo, which also runs after an opening; a reset there
    // would let opening and asking repeat without end.
    openedThisLoad_ = false;
    requestAccountInfo();
}

void YPUserInfo::requestAccountInfo() {
    WalletRequest::send(WalletRequest::address(kAccountInfoPath),
                        platform::Value::object({{"userToken", WalletRequest::userToken()}, {"acType", ""}}),
                        shared_from_this(), kAccountInfoAction);
}

void YPUserInfo::YPCreateAccountData() {
    openedThisLoad_ = true;
    WalletRequest::send(
        WalletRequest::address(kOpenAccountPath),
        platform::Value::object({{"userToken", WalletRequest::userToken()}, {"proPhone", ""}, {"identifySign", ""}}),
        shared_from_this(), kOpenAccountAction);
}

void YPUserInfo::finishLoadData(std::optional<std::string> data, int action) {
    if (action == kAccountInfoAction) accountInfoReply(data);
    else if (action == kOpenAccountAction) openingReply(data);
}

void YPUserInfo::accountInfoReply(const std::optional<std::string>& data) {
    const auto reply = WalletReply::read(data);
    if (reply.refused()) {
        if (auto d = delegate()) d->YPUserInfoFailedRequestUserInfoWithStr(reply.message);
        // A refusal that mentions the token ("令牌") also brings up the re-login prompt, even when
        // no delegate is left.
        if (reply.message.find("令牌") != std::string::npos) reLoginAlert()->show();
        return;
    }
    if (!reply.succeeded() || !reply.answer.isObject()) return failed();
    const auto& answer = reply.answer;
    if (answer["openAccFlag"].asString() == std::optional<std::string>("1")) {
        if (openedThisLoad_) {
            platform::logWarning("YPUserInfo: the wallet account is still not open after opening it");
            return failed();
        }
        YPCreateAccountData();
        return;
    }
    // The failing paths return before this point, so a failed reload leaves the earlier records
    // and userInfoOK_ as they were.
    accBalList_ = readCustNos(answer["accBalList"]);
    type_ = walletMemberText(answer["type"]);
    openAccFlag_ = walletMemberText(answer["openAccFlag"]);
    cardListArr_ = readCards(answer["userInfos"]);
    userInfoOK_ = true;
    if (auto d = delegate()) d->YPUserInfoFinishRequestUserInfo();
}

void YPUserInfo::openingReply(const std::optional<std::string>& data) {
    const auto reply = WalletReply::read(data);
    if (!reply.succeeded() || !reply.answer.isObject()) return failed();
    auto custNo = walletMemberText(reply.answer["custNo"]);
    if (!custNo) return failed();
    custNo_ = std::move(custNo);
    // The opening's answer gives only custNo; balances and cards come from asking again.
    requestAccountInfo();
}

void YPUserInfo::failed() {
    if (auto d = delegate()) d->YPUserInfoFailedRequestUserInfo();
}

std::shared_ptr<ui::AlertView> YPUserInfo::reLoginAlert() {
    // The alert gets a weak pointer back to this user, because the user owns the alert and a
    // strong one would keep both alive forever.
    if (!reLoginAlert_)
        reLoginAlert_ = ui::AlertView::create(std::string(kReLoginTitle), std::nullopt, weak_from_this(),
                                              std::string("取消"), {"重新登录"});
    return reLoginAlert_;
}

void YPUserInfo::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, int buttonIndex) {
    // Index 1 is the re-login button; cancelling does nothing here.
    if (buttonIndex == 1) UIManager::sharedInstance()->showLoginPage(true);
}
