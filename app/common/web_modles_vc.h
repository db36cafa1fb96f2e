#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/js_bridge.h"
#include "app/common/kq_base_view_controller.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/url_request.h"
#include "platform/ui/web_view.h"
#include "platform/value/value.h"

// The container of the operator's web modules. The opener creates it, sets
// the address (with its query values already escaped and in place), the
// title and at most one mode flag, and pushes it:
//   isBike  bicycle partner: back always leaves the container
//   isTCG   same-city shopping: a right button titled with the region name
//   isGJJ   housing fund: a right button "说明" opening the instruction page
//   isQNM   health module: the page fills the screen, no navigation bar
//
// Pages talk to it through a JSBridge. Only pages of the application's two
// web servers ("webServerBase", "secondWebServerBase") are answered; the
// keys of a message's userInfo it acts on:
//   "call"            the number: the system asks to call it ("telprompt:")
//   "copy"            the text goes to the clipboard, toast "已复制"
//   "qnmPay"          a JSON text of the order: the payment gateway's cashier
//   "cx_backfunction" the page goes back one page, the bar shows again
//   "backfunction"    the container is popped
// The first three exclude each other (in this order); the last two act on
// their own. Only http and https pages load. Main thread only.
class WebModlesVC : public KQ_BaseViewController, public JSBridgeDelegate {
public:
    // Settings: base addresses and the return scheme of payments.
    static constexpr std::string_view kWebServerSetting = "webServerBase";
    static constexpr std::string_view kSecondWebServerSetting = "secondWebServerBase";
    static constexpr std::string_view kBikePartnerWebSetting = "bikePartnerWebBase";
    static constexpr std::string_view kHospitalServiceSetting = "hospitalServiceBase";
    static constexpr std::string_view kWeChatAppIdSetting = "wechatAppId";

    // Paths on the bases above.
    static constexpr std::string_view kInstructionPath = "/web/inquiry/instruction.html";
    static constexpr std::string_view kInquiryMainPath = "/web/inquiry/inquiry_main.html";
    static constexpr std::string_view kMyEdayMainPath = "/web/myEday/myEday_main.html";
    static constexpr std::string_view kMyQueryIndexPath = "/web/myquery/index.html";
    static constexpr std::string_view kHousingFundDetailPath = "/web/myquery/gjjxx.html";
    static constexpr std::string_view kBikeMapPath = "/map.php";
    static constexpr std::string_view kBikeManualPath = "/ManualOperation";
    static constexpr std::string_view kSocialSecurityPath = "/web/inquiry/shebao.html";
    static constexpr std::string_view kHospitalUserPath = "/mobi/info/user?userToken=";

    static constexpr std::string_view kWeChatPayNotification = "WXPayNotification";

    // What bikeString holds while such a page loads.
    static constexpr std::string_view kBikePages = "自行车";
    static constexpr std::string_view kHousingFundPages = "公积金";

    // Layout.
    static constexpr ui::Float kBarsHeight = 64;
    static constexpr ui::Color kFailedBackground = ui::Color::rgb(238, 238, 238);
    static constexpr ui::Size kReloadButtonSize{110, 40};
    static constexpr ui::Float kReloadButtonOffset = 80;  // below the failure view's middle
    static constexpr ui::Size kFailedImageSize{171, 192};
    static constexpr ui::Float kFailedImageOffset = -100;
    static constexpr const char* kReloadImage = "anniu";
    static constexpr const char* kFailedImage = "shuye";
    static constexpr const char* kBarImage = "qnmBar.png";
    static constexpr const char* kBarShadowImage = "non.png";

    // Fixed members of every payment order.
    static constexpr const char* kPaymentVersion = "1.0.0.20150627_alpha";
    static constexpr const char* kPaymentCustId = "ios_test_custId";
    static constexpr const char* kPaymentCustName = "ios_test_custName";
    static constexpr const char* kPaymentCurrency = "CNY";
    static constexpr const char* kPaymentProductName = "商品名称";
    static constexpr const char* kPaymentProductDesc = "商品描述";
    // The status of a paid order.
    static constexpr int kPaidStatus = 1;

    WebModlesVC();
    ~WebModlesVC() override;

    // --- Set by the opener before the push ---
    // The address as the opener built it; replaced by its escaped form
    // (platform::escapeAddress, which leaves "%" escapes alone) when the view
    // loads.
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::optional<std::string>& firstTitle() const { return firstTitle_; }
    void setFirstTitle(std::optional<std::string> title) { firstTitle_ = std::move(title); }
    bool isBike() const { return isBike_; }
    void setIsBike(bool on) { isBike_ = on; }
    bool isTCG() const { return isTCG_; }
    void setIsTCG(bool on) { isTCG_ = on; }
    bool isGJJ() const { return isGJJ_; }
    void setIsGJJ(bool on) { isGJJ_ = on; }
    bool isQNM() const { return isQNM_; }
    void setIsQNM(bool on) { isQNM_ = on; }
    // Carried for the openers; nothing here depends on them.
    bool backNeedClose() const { return backNeedClose_; }
    void setBackNeedClose(bool on) { backNeedClose_ = on; }
    bool isActivity() const { return isActivity_; }
    void setIsActivity(bool on) { isActivity_ = on; }
    const std::optional<std::string>& isActivityType() const { return isActivityType_; }
    void setIsActivityType(std::optional<std::string> type) { isActivityType_ = std::move(type); }
    // Shown on the key window while a page loads, when an opener sets one.
    const std::shared_ptr<ui::ImageView>& loadImages() const { return loadImages_; }
    void setLoadImages(std::shared_ptr<ui::ImageView> view) { loadImages_ = std::move(view); }

    // --- State ---
    // The page view; empty before the view loads and after the hospital
    // user page replaced it.
    const std::shared_ptr<ui::WebView>& weView() const { return weView_; }
    const std::shared_ptr<JSBridge>& jsBridge() const { return jsBridge_; }
    // The network-failure view.
    const std::shared_ptr<ui::View>& failedV() const { return failedV_; }
    const std::shared_ptr<ui::Button>& reloadButton() const { return reloadButton_; }
    // The last load the container let start.
    const std::optional<ui::UrlRequest>& nowRequest() const { return nowRequest_; }
    // kBikePages, kHousingFundPages or none: the kind of page loading.
    const std::optional<std::string>& bikeString() const { return bikeString_; }

    // --- Lifecycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- Actions ---
    // The back button: leaves the container, or steps back in the page
    // history (two pages on the bicycle partner's map pages).
    virtual void gotoBack();
    // The same-city shopping button: does nothing.
    virtual void tcgClick();
    // Loads the web server's instruction page.
    virtual void gjjClick();
    // The failure view's button: loads nowRequest again.
    virtual void reloadWebView();
    // Opens the payment gateway's cashier for the page's order (see
    // paymentParameters); a paid order shows the hospital user page.
    virtual void payAction(const platform::Value& rptUuid, const platform::Value& ordNo,
                           const platform::Value& acceptBizNo, const platform::Value& merOrderId,
                           const platform::Value& txAmt, const platform::Value& userInfos);
    // "WXPayNotification" of a payment this screen's own cashier started
    // (RuvoPayment::isOwnWeChatPayment): pops the screen on top; "0" (paid)
    // also shows the hospital user page. Others' returns change nothing.
    virtual void wxpayFinish(const platform::Notification& notification);
    // Replaces the page view by one without a bridge showing the signed-in
    // user's page of the hospital service.
    virtual void showHospitalUserPage();

    // The order given to the gateway: the page's values (texts; "userInfos"
    // as the page gave it) and the fixed members. A value the page left out
    // is left out of the order.
    static platform::Value paymentParameters(const platform::Value& rptUuid, const platform::Value& ordNo,
                                             const platform::Value& acceptBizNo, const platform::Value& merOrderId,
                                             const platform::Value& txAmt, const platform::Value& userInfos);

    // Whether a page at this address may use the bridge: one of the web
    // servers (scheme, host and port compared).
    virtual bool isBridgePage(const std::string& pageUrl) const;

    // --- JSBridgeDelegate ---
    void jsBridgeDidReceivedNotificationName(JSBridge& bridge, const std::string& name,
                                             const platform::Value& userInfo, ui::WebView& webView) override;
    bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::UrlRequest& request,
                                           ui::WebViewNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
    void webViewRunJavaScriptAlert(ui::WebView& webView, const std::string& message) override;

protected:
    // The frame of the page view below the bars.
    static ui::Rect webFrame();
    void setRegionButton();
    void setInstructionButton();
    void styleBar();
    void startLoadImages();
    void stopLoadImages();

private:
    std::shared_ptr<WebModlesVC> selfModule() const { return sharedAs<WebModlesVC>(); }
    void buildFailedView();

    std::string url_;
    std::optional<std::string> firstTitle_;
    bool isBike_ = false;
    bool isTCG_ = false;
    bool isGJJ_ = false;
    bool isQNM_ = false;
    bool backNeedClose_ = false;
    bool isActivity_ = false;
    std::optional<std::string> isActivityType_;
    std::shared_ptr<ui::ImageView> loadImages_;

    std::shared_ptr<ui::WebView> weView_;
    std::shared_ptr<JSBridge> jsBridge_;
    std::shared_ptr<ui::View> failedV_;
    std::shared_ptr<ui::Button> reloadButton_;
    std::optional<ui::UrlRequest> nowRequest_;
    std::optional<std::string> bikeString_;
    // The stack the container was last shown in: after a pop its
    // navigationController() is gone, but the bar must be shown again.
    std::weak_ptr<ui::NavigationController> lastNavigation_;
    bool observing_ = false;
};
