/*
 * Shows the cloud-pay page in a web view and reports how the payment ended. Unlike the cashier it
 * queries no gateway: viewDidLoad loads the page at once, and the order and user data held by the
 * controller are passed to it when it has loaded. Navigation is the way back: a quit link stores
 * the result, calls the result block, opens the application's scheme and pops the screen.
 */
#include "app/wallet/gateway/cloud_pay_controller.h"

#include "app/common/web_page_alert.h"
#include "app/wallet/gateway/cashier_dsk_control.h"
#include "app/wallet/gateway/gateway_page.h"
#include "app/wallet/gateway/ruvo_app_pay_js.h"
#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/color.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/url_request.h"

CloudPayController::CloudPayController(std::string layoutResource) : layoutResource_(std::move(layoutResource)) {}

CloudPayController::~CloudPayController() {
    if (myWebView_) myWebView_->setDelegate({});
}

void CloudPayController::viewWillAppear(bool /*animated*/) {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void CloudPayController::viewDidAppear(bool animated) { viewWillAppear(animated); }

void CloudPayController::viewDidLoad() {
    const ui::Rect screen = ui::Screen::main().bounds();
    background_ = std::make_shared<ui::View>(screen);
    background_->setBackgroundColor(ui::Color::hex(CashierDskControl::kBackground));
    view()->addSubview(background_);
    myWebView_ = std::make_shared<ui::WebView>(ui::Rect(0, 20, screen.width(), screen.height()));
    myWebView_->setDelegate(std::weak_ptr<ui::WebViewDelegate>(sharedAs<CloudPayController>()));
    view()->addSubview(myWebView_);
    myWebView_->loadRequest(ui::UrlRequest(GatewayPage::address(GatewayPage::kCloudPayPage)));
}

bool CloudPayController::webViewShouldStartLoadWithRequest(ui::WebView& /*webView*/, const ui::UrlRequest& request,
                                                           ui::WebViewNavigationType /*type*/) {
    // Comes before the bundle test so that a quit link is acted on and its page is never loaded.
    if (handleQuitLink(request.url)) return false;
    if (!GatewayPage::isBundlePage(request.url)) {
        platform::logWarning("cloud pay: refused a page outside the module's bundle");
        return false;
    }
    return true;
}

void CloudPayController::webViewDidFinishLoad(ui::WebView& webView) {
    // A fresh bridge for every page; the earlier one goes with its context.
    ruvoAppPayJS_ = std::make_shared<RuvoAppPayJS>(std::weak_ptr<CashierDskControl>(), sharedAs<CloudPayController>());
    GatewayPage::registerBridge(webView, ruvoAppPayJS_);
    // Without user data the page still loads and has its bridge, but callInitCashier is not
    // called. The data goes only to a bundle page.
    if (payUserData_ && webView.url() && GatewayPage::isBundlePage(*webView.url()))
        GatewayPage::callInitCashier(webView, payOrderData_, *payUserData_);
}

void CloudPayController::webViewRunJavaScriptAlert(ui::WebView& /*webView*/, const std::string& message) {
    showWebPageAlert(message);
}

// Failure is signalled by the fail link here, where the cashier screen listens for the cancel
// link. Only a whole, exact address counts.
bool CloudPayController::handleQuitLink(std::string_view address) {
    if (address == GatewayPage::kQuitSuccessLink) {
        endPayment("支付成功", kPaid);
        return true;
    }
    if (address == GatewayPage::kQuitFailLink) {
        endPayment("支付失败", kNotPaid);
        return true;
    }
    return false;
}

void CloudPayController::endPayment(std::string message, int status) {
    // The result block may release the last owner of this screen, and members are still used after
    // it.
    auto keep = sharedAs<CloudPayController>();
    paymentMessage_ = std::move(message);
    paymentStatus_ = status;
    // Called after both fields are stored, so the block can read the same result from the
    // controller.
    if (paymentResult_) paymentResult_(paymentMessage_, paymentStatus_);
    if (!ui::Application::shared().openURL(appURLScheme_))
        platform::logInfo("cloud pay: the application's scheme did not open");
    finish();
}

// Leaves on a later turn of the main queue, so a web view callback that led here can return first.
// A second queued call does not pop the screen below, because the top screen is compared first.
void CloudPayController::finish() {
    std::weak_ptr<CloudPayController> weak = sharedAs<CloudPayController>();
    platform::RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto navigation = self->navigationController();
        if (!navigation) return;
        navigation->setNavigationBarHidden(false, true);
        if (navigation->topViewController() == self) navigation->popViewController(true);
    });
}

// Acts at once instead of posting to the main queue as the cashier's BackAction does, so call it
// on the main thread. Before the view has loaded it does nothing.
void CloudPayController::goBack() {
    if (myWebView_) myWebView_->goBack();
}
