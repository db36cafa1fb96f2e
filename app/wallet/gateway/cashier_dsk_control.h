#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/wallet/gateway/alipay_service.h"
#include "app/wallet/gateway/gateway_page.h"
#include "app/wallet/gateway/http_services.h"
#include "app/wallet/gateway/parser_plat_signer.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"
#include "platform/value/value.h"

class RuvoAppPayJS;
class View_GeneralWait;
namespace ui {
class View;
}

// The payment gateway's cashier screen: it asks the gateway for the payee
// order, shows the module's cashier page with the order and reports how the
// payment ended through the opener's result block. The page reaches native
// code only through the bridge RuvoAppPayJS; it ends by a quit link, or an
// Alipay payment ends it. Main thread, except the accessors the bridge reads
// on the page's script thread (the order numbers and card holders, set
// before the page loads).
class CashierDskControl : public ui::ViewController,
                          public ui::WebViewDelegate,
                          public HttpDelegate {
public:
    // (message, code): 1 paid, 6001 not paid, the Alipay codes.
    using ResultBlock = std::function<void(const std::string& message, int code)>;

    static constexpr std::string_view kQuitSuccessLink = GatewayPage::kQuitSuccessLink;
    static constexpr std::string_view kQuitCancelLink = GatewayPage::kQuitCancelLink;
    static constexpr int kPaid = 1;
    static constexpr int kNotPaid = 6001;
    // payTye: nothing yet, an Alipay payment started, ended by a quit link.
    static constexpr int kChannelNone = 0;
    static constexpr int kChannelAlipay = 1;
    static constexpr int kChannelQuitLink = 2;
    // Gateway transactions of the screen, by tag.
    static constexpr int kPayeeQuery = 1;
    static constexpr int kAlipayOrder = 2;
    static constexpr int kCardOrder = 3;
    static constexpr std::uint32_t kBackground = 0x4BC6B4;

    explicit CashierDskControl(std::string layoutResource = {});
    ~CashierDskControl() override;

    const std::string& layoutResource() const { return layoutResource_; }

    // The order as the opener gave it (an object of texts, "userInfos" a list).
    const platform::Value& paymentParam() const { return paymentParam_; }
    void setPaymentParam(platform::Value param) { paymentParam_ = std::move(param); }
    const std::string& appURLScheme() const { return appURLScheme_; }
    void setAppURLScheme(std::string scheme) { appURLScheme_ = std::move(scheme); }
    const ResultBlock& paymentResult() const { return paymentResult_; }
    void setPaymentResult(ResultBlock block) { paymentResult_ = std::move(block); }
    // Sent with every gateway transaction of this screen.
    const std::string& acceptBizNo() const { return acceptBizNo_; }
    void setAcceptBizNo(std::string number) { acceptBizNo_ = std::move(number); }
    const std::string& reqJrnNo() const { return reqJrnNo_; }
    void setReqJrnNo(std::string number) { reqJrnNo_ = std::move(number); }
    // The screen that opened the cashier (for telling whose WeChat return).
    std::shared_ptr<ui::ViewController> presenter() const { return presenter_.lock(); }
    void setPresenter(std::weak_ptr<ui::ViewController> presenter) { presenter_ = std::move(presenter); }

    int payTye() const { return payTye_; }
    // The last result ("" and 0 until the payment ended).
    const std::string& paymentMessage() const { return paymentMessage_; }
    int paymentStatus() const { return paymentStatus_; }
    const std::string& txAmt() const { return txAmt_; }
    const std::string& merOrderId() const { return merOrderId_; }
    const std::optional<std::string>& payInitData() const { return payInitData_; }
    const std::string& currentHtmlUrl() const { return currentHtmlUrl_; }
    const std::shared_ptr<ui::WebView>& webView() const { return myWebView_; }
    const std::shared_ptr<RuvoAppPayJS>& bridge() const { return ruvoAppPayJS_; }
    std::shared_ptr<View_GeneralWait> viewGeneralWait() const { return viewGeneralWait_; }

    // --- Lifecycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The screen below may show the bar as it leaves: hidden again.
    void viewDidAppear(bool animated) override;

    // --- Quit links ---
    // The success and cancel links (whole addresses) end the payment:
    // result block, the application's own scheme opened, the screen closed;
    // true for them, false for any other address.
    bool handleQuitLink(std::string_view address);
    // Back one page in the cashier page; on the main queue.
    void BackAction();
    // Shows the navigation bar again and leaves the screen; on the main queue.
    void finish();

    // --- What the bridge asks (any thread) ---
    // The holder at the index (also kept as the last handed out): "0"
    // without a list, "" for an index outside it.
    platform::Value getUserInfoByIndex(const platform::Value& index);
    // The holders, "" without a list.
    platform::Value getUserInfoList() const;
    // The holders' count as text, "0" without any.
    std::string getUserInfoSize() const;
    // {"certNo", "custName"} of the first holder with both the card number
    // and the phone, as JSON text; "" when none.
    std::string isBindCard(const std::string& cardNo, const std::string& mobileNo) const;
    // Queued on the main queue: shows an overlay with the caption, or hides
    // the one shown.
    void showWaitingInfo(bool show, std::string caption);

    // --- Channels (main thread) ---
    // Places the Alipay order (tag 2); its reply starts the Alipay app.
    void alliPay(const std::optional<std::string>& rptUuid, const std::optional<std::string>& payMethod,
                 const std::optional<std::string>& acceptBizNo, const std::optional<std::string>& reqJrnNo);
    // Places the bank-card order (tag 3); its payObject has nowhere to go.
    void getLLpayData(const std::optional<std::string>& rptUuid, const std::optional<std::string>& payMethod,
                      const std::optional<std::string>& acceptBizNo, const std::optional<std::string>& reqJrnNo,
                      const std::optional<std::string>& certNo, const std::optional<std::string>& accName,
                      const std::optional<std::string>& cardNo);
    // The Alipay order's start: payTye 1, then the app gets the order text
    // (or the missing-partner alert).
    void doAliPay(const AlipayService::Pairs& pairs);
    // The Alipay app's answer: stored, reported; 9000 closes the cashier,
    // anything else goes back one page.
    void alipayFinished(const platform::Value& resultDic);
    // The bank-card order's payObject, kept (nothing follows it).
    const platform::Value& cardPayObject() const { return cardPayObject_; }

    // --- Delegates ---
    void finished(int tag, int errorCode, const std::string& msg, const platform::Value& returnData) override;
    bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::UrlRequest& request,
                                           ui::WebViewNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
    void webViewRunJavaScriptAlert(ui::WebView& webView, const std::string& message) override;

private:
    void endPayment(std::string message, int status);
    void report(std::string message, int status);
    void showPage();
    void sendTransaction(int tag, GatewayParams params, const platform::Value& unsignedMembers = {});
    std::optional<std::string> param(std::string_view key) const;
    platform::Value holders() const;

    std::string layoutResource_;
    platform::Value paymentParam_;
    std::string appURLScheme_;
    ResultBlock paymentResult_;
    std::string acceptBizNo_;
    std::string reqJrnNo_;
    std::weak_ptr<ui::ViewController> presenter_;
    platform::Value userInfo_;  // the holders list, absent without one
    mutable std::mutex userInfoMutex_;
    platform::Value userInfoIndex_;
    std::shared_ptr<HttpServices> service_;
    std::string txAmt_;
    std::string merOrderId_;
    std::string rptUuid_;
    std::optional<std::string> payInitData_;
    std::string display_;
    int payTye_ = kChannelNone;
    std::string paymentMessage_;
    int paymentStatus_ = 0;
    std::shared_ptr<ui::View> background_;
    std::shared_ptr<ui::WebView> myWebView_;
    std::shared_ptr<RuvoAppPayJS> ruvoAppPayJS_;
    std::string currentHtmlUrl_;
    std::shared_ptr<View_GeneralWait> viewGeneralWait_;
    platform::Value cardPayObject_;
};
