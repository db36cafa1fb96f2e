#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/caller.h"
#include "app/wallet/wallet_records.h"
#include "platform/ui/alert_view.h"

namespace ui {
class ViewController;
}

// The delegate told how a load of the wallet user ended; every call is
// optional.
class YPUserInfoDelegate {
public:
    virtual ~YPUserInfoDelegate() = default;
    virtual void YPUserInfoFinishRequestUserInfo() {}
    virtual void YPUserInfoFailedRequestUserInfo() {}
    virtual void YPUserInfoFailedRequestUserInfoWithStr(const std::string& /*message*/) {}
};

// The signed-in user's wallet, shared by every screen that shows it: loaded
// from the wallet server (opening the account on the way when there is
// none), held in memory only, and discarded with setNull when a user signs
// out or another signs in. Main thread only.
class YPUserInfo : public Caller, public ui::AlertViewDelegate, public std::enable_shared_from_this<YPUserInfo> {
public:
    static constexpr const char* kReLoginTitle = "用户令牌失效，请重新登录";
    static constexpr const char* kAccountInfoPath = "/user/accountUserInfoProcess";
    static constexpr const char* kOpenAccountPath = "/user/openPersonAccountProcess";
    static constexpr int kAccountInfoAction = 14;
    static constexpr int kOpenAccountAction = 4;

    // One per process until setNull() discards it.
    static std::shared_ptr<YPUserInfo> sharedYPUser();
    static void setNull();

    bool userInfoOK() const { return userInfoOK_; }
    void setUserInfoOK(bool ok) { userInfoOK_ = ok; }
    bool defaultPayTypeIsBalance() const { return defaultPayTypeIsBalance_; }
    void setDefaultPayTypeIsBalance(bool balance) { defaultPayTypeIsBalance_ = balance; }
    const std::optional<std::string>& custNo() const { return custNo_; }
    const std::vector<YPCustNo>& accBalList() const { return accBalList_; }
    const std::vector<YPCardModel>& cardListArr() const { return cardListArr_; }
    const std::optional<std::string>& type() const { return type_; }
    void setType(std::optional<std::string> type) { type_ = std::move(type); }
    const std::optional<std::string>& openAccFlag() const { return openAccFlag_; }
    // The first record's consAcBal: the spendable balance; none without one.
    std::optional<WalletMoney::Cents> spendableBalance() const;

    std::shared_ptr<YPUserInfoDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<YPUserInfoDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::ViewController>& QRCodeVC() const { return QRCodeVC_; }
    void setQRCodeVC(std::shared_ptr<ui::ViewController> screen) { QRCodeVC_ = std::move(screen); }

    // Asks the wallet server for the account information; a user without an
    // account has one opened, once per load, and the information asked again.
    void YPLoadUserInfo();
    void YPCreateAccountData();
    // YES when no bank card is held.
    bool getTheDefaultTypeIsBalance() const { return cardListArr_.empty(); }

    // The shared re-login prompt ("取消", "重新登录"), made on first use.
    std::shared_ptr<ui::AlertView> reLoginAlert();
    // "重新登录" shows the entry page.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    void requestAccountInfo();
    void accountInfoReply(const std::optional<std::string>& data);
    void openingReply(const std::optional<std::string>& data);
    void failed();

    bool userInfoOK_ = false;
    bool defaultPayTypeIsBalance_ = false;
    std::optional<std::string> custNo_;
    std::vector<YPCustNo> accBalList_;
    std::optional<std::string> type_;
    std::optional<std::string> openAccFlag_;
    std::vector<YPCardModel> cardListArr_;
    std::weak_ptr<YPUserInfoDelegate> delegate_;
    std::shared_ptr<ui::ViewController> QRCodeVC_;
    std::shared_ptr<ui::AlertView> reLoginAlert_;
    // An opening was sent during the current load: a second "no account"
    // answer ends the load instead of opening again.
    bool openedThisLoad_ = false;
};
