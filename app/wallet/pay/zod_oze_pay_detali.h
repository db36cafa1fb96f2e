/*
 * Declares the payment screen that follows a merchant scan, together with the texts, paths and
 * action numbers it uses with the wallet server. The scanned text is stored first and read when
 * the view loads; after that the members fill in step with the server's answers, from the split
 * code through the merchant numbers to the order values. The accessors show that progress, so an
 * empty value can simply mean that its step has not been reached.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/wallet/pay/merchant_replies.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/value/value.h"

// "云支付" after a merchant's code was scanned: the activity check, the
// merchant lookup (the shop's logo and name), the amount (typed, or fixed
// by a six-field code), the receipt order and the gateway's cashier, then
// the success or failure page. "付款" sends no order until both merchant
// numbers are known. Main thread only.
class ZodOze_payDetali : public KQ_BaseViewController, public Caller {
public:
    // Action numbers go out with a request and come back in finishLoadData(), whose switch picks
    // the handler by them; they must stay distinct.
    static constexpr int kStoresAction = 0;
    static constexpr int kOrderAction = 1;
    static constexpr int kActivityAction = 3;
    static constexpr const char* kStoresPath = "/user/storeInfos";
    static constexpr const char* kOrderPath = "/pay/toReceiptProces";
    static constexpr const char* kActivityPath = "/act/get";
    // Shown for a missing answer and also for one that cannot be read as expected.
    static constexpr const char* kNoNetwork = "网络不太给力哦~~";
    // Shown when the lookup names no shop and when payment is tried before both merchant numbers
    // are known.
    static constexpr const char* kNoShop = "未获取商铺信息";
    static constexpr const char* kBadAmount = "请输入有效的金额";
    static constexpr const char* kSignedOut = "用户认证失效请重新登陆";
    // The wait between asking for the pop and opening the result page.
    static constexpr double kResultDelay = 0.5;

    ZodOze_payDetali();
    ~ZodOze_payDetali() override;

    const std::string& scanResoult() const { return scanResoult_; }
    // Only stores the text. Set it before the view loads; setScranResoult() is the one that reads
    // a text and sends the activity check.
    void setScanResoult(std::string text) { scanResoult_ = std::move(text); }
    const std::vector<std::string>& resoultDateList() const { return resoultDateList_; }
    std::string isActivityType() const;
    // 1 while no shop is shown, 2 once the activity check has let the lookup start.
    int type() const { return type_; }
    const platform::Value& shopDic() const { return shopDic_; }
    const std::string& mAcceptBizNo1() const { return mAcceptBizNo1_; }
    const std::string& mAcceptBizNo2() const { return mAcceptBizNo2_; }
    const std::string& merOrderId() const { return merOrderId_; }
    const std::string& txAmt() const { return txAmt_; }
    const std::string& acceptBizNo() const { return acceptBizNo_; }
    const std::string& ordNo() const { return ordNo_; }

    // The views are null until viewDidLoad() has run.
    const std::shared_ptr<ui::ImageView>& shopImage() const { return shopImage_; }
    const std::shared_ptr<ui::Label>& shopName() const { return shopName_; }
    const std::shared_ptr<ui::View>& keyView() const { return keyView_; }
    const std::shared_ptr<ui::TextField>& textfield() const { return textfield_; }
    const std::shared_ptr<ui::Button>& button() const { return button_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void setScranResoult(const std::string& text);
    void payMent();
    // Needs the shop's picture and label to exist, so it must not run before viewDidLoad() has
    // made them.
    void resetUI();
    void keyViewshow();
    // The gateway's parameters from the stored order values.
    platform::Value getPaymentData(const std::string& rptUuid, const std::string& token,
                                   const platform::Value& userInfos) const;
    void wxpayFinish(const platform::Notification& notification);
    // The first pair serves the gateway's callback and targets the top screen; the pair ending in
    // 2 serves the WeChat notification and targets the screen beneath the top.
    void chongzhiOK() { openResult(true, false); }
    void chongzhiFailed() { openResult(false, false); }
    void chongzhiOK2() { openResult(true, true); }
    void chongzhiFailed2() { openResult(false, true); }

    void finishLoadData(std::optional<std::string> data, int action) override;

private:
    void activityReply(const std::optional<std::string>& data);
    void storesReply(const std::optional<std::string>& data);
    void orderReply(const std::optional<std::string>& data);
    void startCashier(const std::string& rptUuid, const platform::Value& userInfos);
    void gatewayResult(int code);
    void openResult(bool success, bool belowTop);
    void keyboardChange(ui::Float keyboardHeight);
    void send(const char* path, platform::Value members, int action);
    void toast(const std::string& text);
    void alert(const std::string& title, const std::string& message);

    std::string scanResoult_;
    std::vector<std::string> resoultDateList_;
    // Empty until a text of four or six fields was read, and emptied again by one that cannot be
    // read.
    std::optional<MerchantReplies::MerchantCode> code_;
    std::string isActivityType_ = "0";
    int type_ = 1;
    // The shop's whole record from the lookup, element 1 of the answer.
    platform::Value shopDic_;
    // The merchant's and the shop's number as the lookup returned them; while either is empty no
    // order is sent.
    std::string mAcceptBizNo1_, mAcceptBizNo2_;
    // Written together by orderReply() and read by getPaymentData().
    std::string merOrderId_, txAmt_, acceptBizNo_, ordNo_;
    std::shared_ptr<ui::ImageView> shopImage_;
    std::shared_ptr<ui::Label> shopName_;
    std::shared_ptr<ui::View> keyView_;
    std::shared_ptr<ui::TextField> textfield_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::AlertView> mAlert_;
    // True once observers are registered under this object's address, so the destructor knows to
    // remove them.
    bool observing_ = false;
};
