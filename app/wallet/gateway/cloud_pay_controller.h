#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

class RuvoAppPayJS;
namespace ui {
class View;
}

// The cloud-pay page: shows the module's cloud-pay page at once for a wallet
// order the wallet server made, hands it the order and the user text, and
// reports how it ended: "支付成功" 9000 by the success link, "支付失败" 6001
// by the fail link. The page pays by card through the same bridge as the
// cashier, with this screen's order numbers. Main thread, except the order
// numbers the bridge reads (set before the screen is pushed).
class CloudPayController : public ui::ViewController, public ui::WebViewDelegate {
public:
    using ResultBlock = std::function<void(const std::string& message, int code)>;
    static constexpr int kPaid = 9000;
    static constexpr int kNotPaid = 6001;

    explicit CloudPayController(std::string layoutResource = {});
    ~CloudPayController() override;

    const std::string& layoutResource() const { return layoutResource_; }
    const std::string& payOrderData() const { return payOrderData_; }
    void setPayOrderData(std::string order) { payOrderData_ = std::move(order); }
    const std::optional<std::string>& payUserData() const { return payUserData_; }
    void setPayUserData(std::optional<std::string> user) { payUserData_ = std::move(user); }
    const std::string& acceptBizNo() const { return acceptBizNo_; }
    void setAcceptBizNo(std::string number) { acceptBizNo_ = std::move(number); }
    const std::string& reqJrnNo() const { return reqJrnNo_; }
    void setReqJrnNo(std::string number) { reqJrnNo_ = std::move(number); }
    const std::string& appURLScheme() const { return appURLScheme_; }
    void setAppURLScheme(std::string scheme) { appURLScheme_ = std::move(scheme); }
    void setPaymentResult(ResultBlock block) { paymentResult_ = std::move(block); }
    const std::string& paymentMessage() const { return paymentMessage_; }
    int paymentStatus() const { return paymentStatus_; }
    const std::shared_ptr<ui::WebView>& webView() const { return myWebView_; }
    const std::shared_ptr<RuvoAppPayJS>& bridge() const { return ruvoAppPayJS_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The screen below may show the bar as it leaves: hidden again.
    void viewDidAppear(bool animated) override;

    // The success and fail links (whole addresses) end the page; true for them.
    bool handleQuitLink(std::string_view address);
    // Shows the navigation bar again and leaves the screen; on the main queue.
    void finish();
    // Back one page; nothing calls it.
    void goBack();

    bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::UrlRequest& request,
                                           ui::WebViewNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewRunJavaScriptAlert(ui::WebView& webView, const std::string& message) override;

private:
    void endPayment(std::string message, int status);

    std::string layoutResource_;
    std::string payOrderData_;
    std::optional<std::string> payUserData_;
    std::string acceptBizNo_;
    std::string reqJrnNo_;
    std::string appURLScheme_;
    ResultBlock paymentResult_;
    std::string paymentMessage_;
    int paymentStatus_ = 0;
    std::shared_ptr<ui::View> background_;
    std::shared_ptr<ui::WebView> myWebView_;
    std::shared_ptr<RuvoAppPayJS> ruvoAppPayJS_;
};
