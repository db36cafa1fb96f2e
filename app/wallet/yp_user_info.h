#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/alert_view.h"

// One e-account balance record of the wallet; consAcBal is the spendable
// balance every screen shows. The wallet fills the other members it needs.
struct YPCustNo {
    double consAcBal = 0;
};

// One bound bank card.
struct YPCardModel {
    std::string cardName;
    std::string cardNo;
};

// The delegate told how a load of the wallet user ended; every call is
// optional.
class YPUserInfoDelegate {
public:
    virtual ~YPUserInfoDelegate() = default;
    virtual void YPUserInfoFinishRequestUserInfo() {}
    virtual void YPUserInfoFailedRequestUserInfo() {}
    virtual void YPUserInfoFailedRequestUserInfoWithStr(const std::string& /*message*/) {}
};

// The signed-in user's wallet, shared by every screen that shows it. The
// wallet service installs the loader that talks to the wallet server; until
// it does, YPLoadUserInfo logs once that the wallet is not built and nothing
// is answered, so the wallet reads as "not loaded". Main thread only.
class YPUserInfo : public ui::AlertViewDelegate, public std::enable_shared_from_this<YPUserInfo> {
public:
    static constexpr const char* kReLoginTitle = "用户令牌失效，请重新登录";
    // What a loader does with a load request: it answers later through
    // storeAccountInfo or one of the failure reports.
    using Loader = std::function<void(YPUserInfo& user)>;

    // One per process until setNull() discards it.
    static std::shared_ptr<YPUserInfo> sharedYPUser();
    static void setNull();
    // Installed by the wallet at start-up; empty: the not-built seam.
    static void setLoader(Loader loader);

    bool userInfoOK() const { return userInfoOK_; }
    void setUserInfoOK(bool ok) { userInfoOK_ = ok; }
    const std::vector<YPCustNo>& accBalList() const { return accBalList_; }
    const std::vector<YPCardModel>& cardListArr() const { return cardListArr_; }
    const std::string& type() const { return type_; }
    const std::string& openAccFlag() const { return openAccFlag_; }

    std::shared_ptr<YPUserInfoDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<YPUserInfoDelegate> delegate) { delegate_ = std::move(delegate); }

    // Asks the wallet server for the account information.
    void YPLoadUserInfo();

    // The shared re-login prompt ("取消", "重新登录"), made on first use.
    std::shared_ptr<ui::AlertView> reLoginAlert();
    // "重新登录" shows the entry page.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    // --- What a loader reports ---
    // Stores a complete answer, sets userInfoOK and tells the delegate.
    void storeAccountInfo(std::vector<YPCustNo> balances, std::string type, std::string openAccFlag,
                          std::vector<YPCardModel> cards);
    // The load failed without a message.
    void reportFailure();
    // The server answered with a failure message; one naming the token
    // ("令牌") also shows the re-login prompt.
    void reportFailure(const std::string& message);

private:
    bool userInfoOK_ = false;
    std::vector<YPCustNo> accBalList_;
    std::vector<YPCardModel> cardListArr_;
    std::string type_;
    std::string openAccFlag_;
    std::weak_ptr<YPUserInfoDelegate> delegate_;
    std::shared_ptr<ui::AlertView> reLoginAlert_;
};
