/*
 * Carries one payment from the gateway query to the opener's result block. viewDidLoad asks for
 * the payee order, and only a good reply stores the order as JSON and builds the web view. When a
 * page has loaded, it gets the bridge and then that JSON. Orders placed afterwards go out through
 * sendTransaction and return to finished, where the tag picks the next step. A quit link or the
 * Alipay answer ends the payment: both go through report, open the application's scheme and pop
 * the screen with finish. The card holders are shared with the script thread, so a mutex guards
 * them.
 */
#include "app/wallet/gateway/cashier_dsk_control.h"

#include "app/common/web_page_alert.h"
#include "app/wallet/gateway/payment_service.h"
#include "app/wallet/gateway/ruvo_app_pay_js.h"
#include "app/wallet/gateway/u_public.h"
#include "app/wallet/gateway/view_general_wait.h"
#include "platform/log/log.h"
#include "platform/payapps/pay_apps.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/color.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/url_request.h"

namespace {

using platform::Value;

// Only names the transaction for the log. Tags 2 and 3 share one name because the Alipay and card
// orders use the same gateway transaction; the tag alone tells their replies apart.
const char* transactionOfTag(int tag) {
    return tag == CashierDskControl::kPayeeQuery ? "gatewayQueryPayeeOrderProcess" : "gatewayDoPayOrderProcess";
}

}  // namespace

CashierDskControl::CashierDskControl(std::string layoutResource) : layoutResource_(std::move(layoutResource)) {}

// The web view is shared and may outlive the screen, so it is detached from its delegate here.
CashierDskControl::~CashierDskControl() {
    if (myWebView_) myWebView_->setDelegate({});
}

// Gives a text as it is and a number as its text. A missing key or any other kind gives nullopt,
// which lets callers tell "absent" from an empty text.
std::optional<std::string> CashierDskControl::param(std::string_view key) const {
    const Value& value = paymentParam_[key];
    if (value.isString() || value.isNumber()) return value.stringValue();
    return std::nullopt;
}

// --- Lifecycle ---

void CashierDskControl::viewWillAppear(bool /*animated*/) {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void CashierDskControl::viewDidAppear(bool animated) { viewWillAppear(animated); }

// The opener must have set the order, acceptBizNo and reqJrnNo before the view loads, since they
// are read here once for the query. Without a network the method stops after the alert: no query
// is sent and no page is built, but the screen stays open.
void CashierDskControl::viewDidLoad() {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
    {
        // Anything but an array is stored as an empty Value, so the later isArray tests answer "no
        // list" instead of handing out a wrong kind.
        std::lock_guard lock(userInfoMutex_);
        userInfo_ = paymentParam_["userInfos"].isArray() ? paymentParam_["userInfos"] : Value();
    }
    if (!uPublic::connectedToNetwork()) {
        uPublic::showAlter("提示", "请连接网络");
        return;
    }
    service_ = std::make_shared<HttpServices>(std::weak_ptr<HttpDelegate>(sharedAs<CashierDskControl>()));
    auto params = PaymentService::commonParams("gatewayQueryPayeeOrderProcess");
    PaymentService::put(params, "rptUuid", param("rptUuid"));
    PaymentService::put(params, "acceptBizNo", acceptBizNo_);
    PaymentService::put(params, "reqJrnNo", reqJrnNo_);
    sendTransaction(kPayeeQuery, std::move(params));
}

// The transaction's "txCode" must already be in params, because it picks the address. The
// signature is made before unsignedMembers are joined in the body, so whatever is passed there is
// not covered by it.
void CashierDskControl::sendTransaction(int tag, GatewayParams params, const Value& unsignedMembers) {
    // Still unset when viewDidLoad stopped for want of a network; a later order then creates it
    // here.
    if (!service_) service_ = std::make_shared<HttpServices>(std::weak_ptr<HttpDelegate>(sharedAs<CashierDskControl>()));
    const std::string txCode = params["txCode"];
    PaymentService::addSign(params);
    platform::logInfo("payment gateway: " + txCode + " sent");
    service_->doGet(tag, PaymentService::address(txCode), PaymentService::body(params, unsignedMembers));
}

// Runs after payInitData_ is set, since webViewDidFinishLoad skips the page's start without it.
// The delegate and the bridge are also in place before loadRequest, as the load's callbacks use
// both.
void CashierDskControl::showPage() {
    const ui::Rect screen = ui::Screen::main().bounds();
    background_ = std::make_shared<ui::View>(screen);
    background_->setBackgroundColor(ui::Color::hex(kBackground));
    view()->addSubview(background_);
    myWebView_ = std::make_shared<ui::WebView>(ui::Rect(0, 20, screen.width(), screen.height()));
    myWebView_->setDelegate(std::weak_ptr<ui::WebViewDelegate>(sharedAs<CashierDskControl>()));
    view()->addSubview(myWebView_);
    ruvoAppPayJS_ = std::make_shared<RuvoAppPayJS>(sharedAs<CashierDskControl>(), std::weak_ptr<CloudPayController>());
    myWebView_->loadRequest(ui::UrlRequest(GatewayPage::address(GatewayPage::kCashierPage)));
}

// --- Gateway replies ---

void CashierDskControl::finished(int tag, int errorCode, const std::string& msg, const Value& returnData) {
    // Holds the screen until the reply is handled, even if something called from here releases its
    // last other owner.
    auto keep = sharedAs<CashierDskControl>();
    // Two failures meet here: a nonzero code shows the service's own message, while code 0 with a
    // reply that is no object shows the fixed text. Neither closes the screen, whatever the tag.
    if (errorCode != 0 || !returnData.isObject()) {
        platform::logInfo(std::string("payment gateway: ") + transactionOfTag(tag) + " failed, code " +
                          std::to_string(errorCode));
        uPublic::showAlter("提示", errorCode != 0 ? msg : std::string("1003-服务异常，请稍候再试..."));
        return;
    }
    PaymentService::logReply(transactionOfTag(tag), returnData);
    const bool ok = returnData["txStatus"].stringValue() == "00";
    const std::string errorMsg = returnData["errorMsg"].stringValue();
    switch (tag) {
    case kPayeeQuery:
        // A refused query leaves nothing to pay, so the screen closes. A refused order below only
        // shows its message and leaves the page up.
        if (!ok) {
            uPublic::showAlter("提示", errorMsg);
            finish();
            return;
        }
        txAmt_ = returnData["txAmt"].stringValue();
        merOrderId_ = returnData["merOrderId"].stringValue();
        rptUuid_ = returnData["rptUuid"].stringValue();
        // The amount, order number and rptUuid come from the reply; acceptBizNo and reqJrnNo are
        // the ones the opener set. The JSON must be complete before showPage starts the load.
        payInitData_ = Value::object({{"txAmt", txAmt_},
                                      {"merOrderId", merOrderId_},
                                      {"rptUuid", rptUuid_},
                                      {"acceptBizNo", acceptBizNo_},
                                      {"reqJrnNo", reqJrnNo_}})
                           .toJSON();
        showPage();
        return;
    case kAlipayOrder:
        if (!ok) return uPublic::showAlter("提示", errorMsg);
        // getAlipayData splits text at "&", so the payObject is passed written out as text, not as
        // a Value.
        doAliPay(AlipayService::getAlipayData(returnData["payObject"].description()));
        return;
    case kCardOrder:
        if (!ok) return uPublic::showAlter("提示", errorMsg);
        // No card-payment SDK takes it further.
        cardPayObject_ = returnData["payObject"];
        return;
    default: return;
    }
}

// --- The page ---

bool CashierDskControl::webViewShouldStartLoadWithRequest(ui::WebView& /*webView*/, const ui::UrlRequest& request,
                                                          ui::WebViewNavigationType /*type*/) {
    // Tested first so that a quit link ends the payment and is never loaded as a page. Other
    // addresses load only if they belong to the bundle.
    if (handleQuitLink(request.url)) return false;
    if (!GatewayPage::isBundlePage(request.url)) {
        platform::logWarning("cashier: refused a page outside the module's bundle");
        return false;
    }
    return true;
}

// Runs after every page load and registers the same bridge object each time. Registration comes
// before callInitCashier so that the page's start can already call native code. The order JSON
// goes out only when the loaded address is a bundle page.
void CashierDskControl::webViewDidFinishLoad(ui::WebView& webView) {
    currentHtmlUrl_ = webView.url().value_or("");
    GatewayPage::registerBridge(webView, ruvoAppPayJS_);
    display_ = Value::object({{"title", title().value_or("")}}).toJSON();
    if (payInitData_ && webView.url() && GatewayPage::isBundlePage(*webView.url()))
        GatewayPage::callInitCashier(webView, *payInitData_, display_);
}

void CashierDskControl::webViewDidFailLoadWithError(ui::WebView& /*webView*/, const ui::WebError& error) {
    platform::logInfo("cashier: the page did not load: " + error.message);
}

void CashierDskControl::webViewRunJavaScriptAlert(ui::WebView& /*webView*/, const std::string& message) {
    showWebPageAlert(message);
}

// The whole address must match: the success link with "?a=1" added equals neither link, gives
// false and falls through to the bundle test.
bool CashierDskControl::handleQuitLink(std::string_view address) {
    if (address == kQuitSuccessLink) {
        endPayment("支付成功", kPaid);
        return true;
    }
    if (address == kQuitCancelLink) {
        endPayment("支付失败", kNotPaid);
        return true;
    }
    return false;
}

// The result is stored before the block runs, so paymentMessage() and paymentStatus() already
// agree with what the block is told. Without a block it is still stored.
void CashierDskControl::report(std::string message, int status) {
    paymentMessage_ = std::move(message);
    paymentStatus_ = status;
    if (paymentResult_) paymentResult_(paymentMessage_, paymentStatus_);
}

void CashierDskControl::endPayment(std::string message, int status) {
    // The block may drop the last owner of the screen.
    auto keep = sharedAs<CashierDskControl>();
    // Replaces the 1 of an Alipay payment started earlier, so payTye tells how the payment ended.
    payTye_ = kChannelQuitLink;
    report(std::move(message), status);
    // A scheme that does not open is only logged; the screen closes either way.
    if (!ui::Application::shared().openURL(appURLScheme_)) {
        platform::logInfo("cashier: the application's scheme \"" + appURLScheme_ + "\" did not open");
    }
    finish();
}

// Posted with a weak pointer: if the screen is gone when the queue gets to it, nothing happens.
void CashierDskControl::BackAction() {
    std::weak_ptr<CashierDskControl> weak = sharedAs<CashierDskControl>();
    platform::RunLoop::main().post([weak] {
        if (auto self = weak.lock(); self && self->myWebView_) self->myWebView_->goBack();
    });
}

void CashierDskControl::finish() {
    std::weak_ptr<CashierDskControl> weak = sharedAs<CashierDskControl>();
    platform::RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto navigation = self->navigationController();
        if (!navigation) return;
        navigation->setNavigationBarHidden(false, true);
        // Pops only while this screen is on top. If finish is queued twice, or another screen was
        // pushed meanwhile, the wrong screen is not popped; the navigation bar is shown all the
        // same.
        if (navigation->topViewController() == self) navigation->popViewController(true);
    });
}

// --- The bridge's questions ---

Value CashierDskControl::holders() const {
    // The list is returned by value, so callers walk it without holding the lock.
    std::lock_guard lock(userInfoMutex_);
    return userInfo_;
}

Value CashierDskControl::getUserInfoByIndex(const Value& index) {
    const Value list = holders();
    if (!list.isArray()) return Value("0");
    // With two holders, index 1 gives the second, while 2, -1 and 1.5 give "". The last comparison
    // is what turns fractions away, and the sign is tested before the cast to an unsigned type.
    if (!index.isNumber() || index.integerValue() < 0 ||
        static_cast<std::size_t>(index.integerValue()) >= list.count() || index.doubleValue() != index.integerValue())
        return Value("");
    const Value entry = list[static_cast<std::size_t>(index.integerValue())];
    // Taken only now because holders() locks the same mutex, which is not recursive: calling it
    // under this lock would deadlock.
    std::lock_guard lock(userInfoMutex_);
    userInfoIndex_ = entry;
    return entry;
}

Value CashierDskControl::getUserInfoList() const {
    const Value list = holders();
    return list.isArray() ? list : Value("");
}

std::string CashierDskControl::getUserInfoSize() const { return std::to_string(holders().count()); }

std::string CashierDskControl::isBindCard(const std::string& cardNo, const std::string& mobileNo) const {
    for (const Value& entry : holders().items()) {
        // Card number and phone must match in the same entry; one with the right card but another
        // phone is passed over and the search goes on.
        if (entry["cardNo"].stringValue() != cardNo || entry["mobileNo"].stringValue() != mobileNo) continue;
        return Value::object({{"certNo", entry["certNo"].stringValue()}, {"custName", entry["custName"].stringValue()}})
            .toJSON();
    }
    return {};
}

void CashierDskControl::showWaitingInfo(bool show, std::string caption) {
    std::weak_ptr<CashierDskControl> weak = sharedAs<CashierDskControl>();
    platform::RunLoop::main().post([weak, show, caption = std::move(caption)] {
        auto self = weak.lock();
        if (!self) return;
        if (show) {
            // An overlay still showing is removed before the new one replaces it, otherwise it
            // would stay in the view with nothing left to remove it.
            if (self->viewGeneralWait_) self->viewGeneralWait_->view()->removeFromSuperview();
            self->viewGeneralWait_ = std::make_shared<View_GeneralWait>(caption);
            self->view()->addSubview(self->viewGeneralWait_->view());
        } else if (self->viewGeneralWait_) {
            self->viewGeneralWait_->view()->removeFromSuperview();
            self->viewGeneralWait_.reset();
        }
    });
}

// --- Channels ---

void CashierDskControl::alliPay(const std::optional<std::string>& rptUuid, const std::optional<std::string>& payMethod,
                                const std::optional<std::string>& acceptBizNo,
                                const std::optional<std::string>& reqJrnNo) {
    // The numbers are the caller's arguments, not the screen's own fields. The reply comes back to
    // finished under tag 2 and goes on to doAliPay.
    auto params = PaymentService::commonParams("gatewayDoPayOrderProcess");
    PaymentService::put(params, "rptUuid", rptUuid);
    PaymentService::put(params, "acceptBizNo", acceptBizNo);
    PaymentService::put(params, "payMethod", payMethod);
    PaymentService::put(params, "reqJrnNo", reqJrnNo);
    sendTransaction(kAlipayOrder, std::move(params));
}

void CashierDskControl::getLLpayData(const std::optional<std::string>& rptUuid,
                                     const std::optional<std::string>& payMethod,
                                     const std::optional<std::string>& acceptBizNo,
                                     const std::optional<std::string>& reqJrnNo,
                                     const std::optional<std::string>& certNo,
                                     const std::optional<std::string>& accName,
                                     const std::optional<std::string>& cardNo) {
    auto params = PaymentService::commonParams("gatewayDoPayOrderProcess");
    PaymentService::put(params, "rptUuid", rptUuid);
    PaymentService::put(params, "acceptBizNo", acceptBizNo);
    PaymentService::put(params, "payMethod", payMethod);
    params["merBizType"] = "101001";
    params["certType"] = "0";
    PaymentService::put(params, "certNo", certNo);
    PaymentService::put(params, "accName", accName);
    PaymentService::put(params, "reqJrnNo", reqJrnNo);
    // This object travels outside the signature. The certificate number is sent twice, as the
    // signed "certNo" and as "idNo" here, while the card number is sent only here.
    Value extract = Value::object({{"idType", "0"},
                                   {"busiPartner", "101001"},
                                   {"productCategory", "1001"},
                                   {"realNameState", "1"},
                                   {"realNameType", "1"},
                                   {"userRegisterDateTime", uPublic::getFormateTime()}});
    // Absent values are left out altogether rather than sent as empty texts.
    if (certNo) extract.set("idNo", *certNo);
    if (cardNo) extract.set("cardNo", *cardNo);
    sendTransaction(kCardOrder, std::move(params), Value::object({{"payChannelExtract", extract}}));
}

void CashierDskControl::doAliPay(const AlipayService::Pairs& pairs) {
    payTye_ = kChannelAlipay;
    auto value = [&pairs](const char* key) {
        auto found = pairs.find(key);
        return found == pairs.end() ? std::string() : found->second;
    };
    // A missing key and an empty value count the same. On this return payTye is already 1, but no
    // result is reported and the page stays.
    if (value("partner").empty() || value("seller_id").empty()) {
        uPublic::showAlter("提示", "缺少partner或者seller。");
        return;
    }
    std::weak_ptr<CashierDskControl> weak = sharedAs<CashierDskControl>();
    // The callback holds the screen weakly, so an answer that arrives after the screen is gone is
    // dropped. The scheme lets the Alipay app return to this application.
    platform::payapps::AlipaySDK::defaultService().payOrder(
        AlipayService::orderText(pairs), appURLScheme_, [weak](const Value& resultDic) {
            if (auto self = weak.lock()) self->alipayFinished(resultDic);
        });
}

void CashierDskControl::alipayFinished(const Value& resultDic) {
    auto keep = sharedAs<CashierDskControl>();
    const std::string status = resultDic["resultStatus"].stringValue();
    // Without a block the result is neither built nor stored, unlike at a quit link. The order
    // details come from the opener's paymentParam, not from the gateway's reply.
    if (paymentResult_) {
        report(AlipayService::getPaymentResult(resultDic["result"].stringValue(), param("rptUuid"),
                                               param("acceptBizNo"), param("merOrderId"), param("ccy")),
               AlipayService::getAlipaymentStatus(status));
    }
    // Tests the app's raw status, not the code reported above: "9000" reports 1 and closes, while
    // "8000" reports 4 and "6001" reports 17, and both go back one page.
    if (status == "9000") {
        if (!ui::Application::shared().openURL(appURLScheme_))
            platform::logInfo("cashier: the application's scheme did not open");
        finish();
    } else {
        BackAction();
    }
}
