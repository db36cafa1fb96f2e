#include "app/wallet/yp_user_info.h"

#include "app/shell/ui_manager.h"
#include "platform/log/log.h"

namespace {

std::shared_ptr<YPUserInfo>& sharedSlot() {
    static std::shared_ptr<YPUserInfo> user;
    return user;
}

YPUserInfo::Loader& loaderSlot() {
    static YPUserInfo::Loader loader;
    return loader;
}

bool& notBuiltLogged() {
    static bool logged = false;
    return logged;
}

}  // namespace

std::shared_ptr<YPUserInfo> YPUserInfo::sharedYPUser() {
    auto& user = sharedSlot();
    if (!user) user = std::make_shared<YPUserInfo>();
    return user;
}

void YPUserInfo::setNull() { sharedSlot().reset(); }

void YPUserInfo::setLoader(Loader loader) {
    loaderSlot() = std::move(loader);
    notBuiltLogged() = false;
}

void YPUserInfo::YPLoadUserInfo() {
    if (auto& loader = loaderSlot()) {
        loader(*this);
        return;
    }
    if (!notBuiltLogged()) {
        notBuiltLogged() = true;
        platform::logInfo("YPUserInfo: the wallet is not built yet: the wallet stays not loaded");
    }
}

std::shared_ptr<ui::AlertView> YPUserInfo::reLoginAlert() {
    if (!reLoginAlert_)
        reLoginAlert_ = ui::AlertView::create(std::string(kReLoginTitle), std::nullopt, weak_from_this(),
                                              std::string("取消"), {"重新登录"});
    return reLoginAlert_;
}

void YPUserInfo::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, int buttonIndex) {
    if (buttonIndex == 1) UIManager::sharedInstance()->showLoginPage(true);
}

void YPUserInfo::storeAccountInfo(std::vector<YPCustNo> balances, std::string type, std::string openAccFlag,
                                  std::vector<YPCardModel> cards) {
    accBalList_ = std::move(balances);
    type_ = std::move(type);
    openAccFlag_ = std::move(openAccFlag);
    cardListArr_ = std::move(cards);
    userInfoOK_ = true;
    if (auto d = delegate()) d->YPUserInfoFinishRequestUserInfo();
}

void YPUserInfo::reportFailure() {
    if (auto d = delegate()) d->YPUserInfoFailedRequestUserInfo();
}

void YPUserInfo::reportFailure(const std::string& message) {
    if (auto d = delegate()) d->YPUserInfoFailedRequestUserInfoWithStr(message);
    if (message.find("令牌") != std::string::npos) reLoginAlert()->show();
}
