/*
 * Runs a screen for one web module: viewDidLoad puts the web view over a failure view, attaches
 * the script bridge and loads the escaped address. Each navigation passes
 * webViewShouldStartLoadWithRequest, which hands off or refuses other schemes, keeps the request
 * for a retry, sets up the bar and marks in bikeString_ how gotoBack treats the page. Messages
 * from pages on the configured servers can dial, copy, pay or go back. A paid order ends in
 * showHospitalUserPage, which replaces the web view. Button and payment callbacks hold the screen
 * weakly, so they do not keep it alive.
 */
#include "app/common/web_modles_vc.h"

#include <utility>

#include "app/common/address_origin.h"
#include "app/common/navigation_item_ex.h"
#include "app/common/user_utils.h"
#include "app/common/web_page_alert.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "platform/bundle/localization.h"
#include "platform/bundle/settings.h"
#include "platform/device/reachability.h"
#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"
#include "platform/ui/window.h"

namespace {

// The system's "is there any connection" check.
constexpr const char* kInternetHost = "0.0.0.0";

std::string setting(std::string_view key) { return platform::Settings::shared().string(key); }

// An empty prefix must not match. onBase gives "" for a setting that is not set, and every text
// starts with "", so without the first test an unset server would claim every address.
bool startsWith(std::string_view text, std::string_view prefix) {
    return !prefix.empty() && text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// Follows the same rule as startsWith: an empty part, which is what onBase gives for an unset
// server, is found nowhere.
bool contains(std::string_view text, std::string_view part) {
    return !part.empty() && text.find(part) != std::string_view::npos;
}

// A base joined with one of the fixed paths; "" when the base is not set,
// so that no address starts with a bare path.
std::string onBase(std::string_view settingKey, std::string_view path) {
    std::string base = setting(settingKey);
    if (base.empty()) return {};
    return base + std::string(path);
}

// A page value as order text: texts as they are, numbers in their decimal
// form; nullopt for anything else (left out of the order).
std::optional<std::string> orderText(const platform::Value& value) {
    if (value.isString()) return value.text();
    if (value.isNumber()) return value.stringValue();
    return std::nullopt;
}

// The address that dials a number: the number escaped as an address.
std::string dialAddress(std::string_view scheme, std::string_view number) {
    return std::string(scheme) + ":" + platform::escapeAddress(number);
}

}  // namespace

WebModlesVC::WebModlesVC() = default;

// The notification handler captures a bare this, so it has to be removed before the object goes.
// The loading indicator sits in the key window rather than in this screen's view, and would stay
// there if not taken off here.
WebModlesVC::~WebModlesVC() {
    if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (jsBridge_) jsBridge_->setDelegate({});
    stopLoadImages();
}

// The area left under the bars, used for both the web view and the failure view. Other places give
// the web view a taller frame, and "cx_backfunction" returns it to this one.
ui::Rect WebModlesVC::webFrame() {
    const ui::Rect screen = ui::Screen::main().bounds();
    return ui::Rect(0, 0, screen.width(), screen.height() - kBarsHeight);
}

// --- Lifecycle ---

void WebModlesVC::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    auto root = view();
    if (isTCG_) setRegionButton();
    if (isGJJ_) setInstructionButton();

    // The flag keeps the screen to one registration, however often viewDidLoad runs, and tells the
    // destructor whether there is one to remove.
    if (!observing_) {
        observing_ = true;
        platform::NotificationCenter::defaultCenter().addObserver(
            this, std::string(kWeChatPayNotification), [this](const platform::Notification& notification) {
                // Popping may release the container while it handles this.
                auto keep = selfModule();
                wxpayFinish(notification);
            });
    }

    // Has to come before the web view is inserted, because failedV_ is the view it is placed
    // above.
    buildFailedView();

    weView_ = std::make_shared<ui::WebView>(webFrame());
    setHidesBottomBarWhenPushed(true);
    setTitle(firstTitle_);
    std::weak_ptr<WebModlesVC> weak = selfModule();
    UINavigationItemEx::setBackButtonOn(*this, selfModule(), [weak] {
        if (auto screen = weak.lock()) screen->gotoBack();
    });

    // url_ keeps the escaped form from here on, and viewWillAppear searches that form for the
    // module paths.
    url_ = platform::escapeAddress(url_);

    jsBridge_ = JSBridge::bridgeForWebView(weView_, std::static_pointer_cast<JSBridgeDelegate>(selfModule()));
    // Set before the first load so that the filter is in place for the first page. Once the screen
    // is gone, the filter answers false and no page is accepted.
    jsBridge_->setPageFilter([weak](const std::string& pageUrl) {
        auto screen = weak.lock();
        return screen && screen->isBridgePage(pageUrl);
    });

    weView_->setScalesPageToFit(true);
    weView_->setBackgroundColor(ui::Color::white());
    root->insertSubviewAboveSubview(weView_, failedV_);
    weView_->loadRequest(ui::UrlRequest(url_));
}

// Lays the failure view out around the middle of the web area: the picture and the reload button
// are each centred across, then moved up or down by their own offset.
void WebModlesVC::buildFailedView() {
    const ui::Rect frame = webFrame();
    failedV_ = std::make_shared<ui::View>(frame);
    failedV_->setBackgroundColor(kFailedBackground);
    view()->addSubview(failedV_);

    const ui::Float middleX = frame.width() / 2;
    const ui::Float middleY = frame.height() / 2;
    reloadButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                 ui::Rect(0, 0, kReloadButtonSize.width, kReloadButtonSize.height));
    reloadButton_->setImage(ui::Image::named(kReloadImage), ui::ControlState::Normal);
    reloadButton_->setCenter(ui::Point(middleX, middleY + kReloadButtonOffset));
    std::weak_ptr<WebModlesVC> weak = selfModule();
    reloadButton_->addAction(
        [weak] {
            if (auto screen = weak.lock()) screen->reloadWebView();
        },
        ui::ControlEvents::TouchUpInside);
    failedV_->addSubview(reloadButton_);

    auto image = std::make_shared<ui::ImageView>(ui::Rect(0, 0, kFailedImageSize.width, kFailedImageSize.height));
    image->setImage(ui::Image::named(kFailedImage));
    image->setCenter(ui::Point(middleX, middleY + kFailedImageOffset));
    failedV_->addSubview(image);
}

void WebModlesVC::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    // Remembered because a popped screen may no longer have a navigation controller, while
    // styleBar and viewDidDisappear still have to reach the bar.
    if (navigation) lastNavigation_ = navigation;
    // This kind of module takes the whole screen, so the bar is hidden and the web view gets the
    // full height. It is done on each appearance, because viewDidDisappear shows the bar again
    // when another screen covers this one.
    if (isQNM_) {
        const ui::Rect screen = ui::Screen::main().bounds();
        if (weView_) weView_->setFrame(ui::Rect(0, 0, screen.width(), screen.height()));
        if (navigation) navigation->setNavigationBarHidden(true, false);
    }
    const std::string inquiry = onBase(kWebServerSetting, kInquiryMainPath);
    const std::string myEday = onBase(kWebServerSetting, kMyEdayMainPath);
    if (contains(url_, inquiry) || contains(url_, myEday)) styleBar();
}

void WebModlesVC::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    auto navigation = navigationController();
    if (navigation) lastNavigation_ = navigation;
    styleBar();
    // Popped: the bar comes back before the screen below appears, so that
    // screen's own appearance has the last word (the logged-in frame hides
    // it again). Shown after the pop ended, it would stay over the frame.
    if (navigation && isMovingFromParentViewController()) navigation->setNavigationBarHidden(false, false);
}

void WebModlesVC::viewDidDisappear(bool animated) {
    // In place of the base screen's handling: a screen pushed over this one
    // gets the bar back.
    ui::ViewController::viewDidDisappear(animated);
    if (isMovingFromParentViewController()) return;
    if (auto navigation = lastNavigation_.lock()) navigation->setNavigationBarHidden(false, false);
}

// --- Bar ---

void WebModlesVC::styleBar() {
    // Falls back on the remembered controller when the screen has already left its stack, and does
    // nothing when that one is gone too.
    auto navigation = navigationController();
    if (!navigation) navigation = lastNavigation_.lock();
    if (!navigation) return;
    const auto& bar = navigation->navigationBar();
    bar->setBackgroundImage(ui::Image::named(kBarImage), ui::BarMetrics::Default);
    bar->setShadowImage(ui::Image::named(kBarShadowImage));
}

void WebModlesVC::setRegionButton() {
    std::weak_ptr<WebModlesVC> weak = selfModule();
    std::string region = platform::UserDefaults::standard().stringForKey("posName").value_or(std::string());
    UINavigationItemEx::setRightButtonOn(
        *this, selfModule(),
        [weak] {
            if (auto screen = weak.lock()) screen->tcgClick();
        },
        region);
}

void WebModlesVC::setInstructionButton() {
    std::weak_ptr<WebModlesVC> weak = selfModule();
    UINavigationItemEx::setRightButtonOn(
        *this, selfModule(),
        [weak] {
            if (auto screen = weak.lock()) screen->gjjClick();
        },
        platform::localizedString("说明"));
}

// --- Loading indicator of the openers ---

void WebModlesVC::startLoadImages() {
    // The indicator covers the window, not just this screen, so each way out has to remove it: a
    // finished load, a failed load, leaving by gotoBack and the destructor.
    if (!loadImages_) return;
    if (auto window = ui::Application::shared().keyWindow()) window->addSubview(loadImages_);
}

void WebModlesVC::stopLoadImages() {
    if (loadImages_) loadImages_->removeFromSuperview();
}

// --- Actions ---

void WebModlesVC::gotoBack() {
    // Such a module is left at once, whatever pages its web view has behind it.
    if (isBike_) {
        if (auto navigation = navigationController()) navigation->popViewController(true);
        return;
    }
    if (weView_ && weView_->canGoBack()) {
        // bikeString_ describes the page allowed last. Bike pages go back two entries of the
        // history, housing fund pages leave the web history and call back(), and other pages go
        // back one.
        if (bikeString_ == kBikePages) {
            weView_->goBack();
            weView_->goBack();
            return;
        }
        if (bikeString_ == kHousingFundPages) {
            back();
            return;
        }
        weView_->goBack();
        stopLoadImages();
        return;
    }
    // Reached when the web view has no history, and also when showHospitalUserPage has dropped
    // weView_.
    back();
    stopLoadImages();
}

void WebModlesVC::tcgClick() {}

void WebModlesVC::gjjClick() {
    if (!weView_) return;
    std::string address = onBase(kWebServerSetting, kInstructionPath);
    if (address.empty()) {
        platform::logWarning("web module: no web server address for the instruction page");
        return;
    }
    weView_->loadRequest(ui::UrlRequest(address));
}

// Repeats the request that was let through last rather than the module's first address, so a
// failure deep in the module is retried where it happened. Before the first accepted request there
// is nothing to repeat.
void WebModlesVC::reloadWebView() {
    if (weView_ && nowRequest_) weView_->loadRequest(*nowRequest_);
}

// Builds the order from fixed texts and the page's values. A page value that is neither text nor
// number leaves its key out instead of sending it empty: a txAmt of 100 becomes "100", while a
// null txAmt gives no "txAmt" key. The ordNo argument travels under "reqJrnNo".
platform::Value WebModlesVC::paymentParameters(const platform::Value& rptUuid, const platform::Value& ordNo,
                                               const platform::Value& acceptBizNo,
                                               const platform::Value& merOrderId, const platform::Value& txAmt,
                                               const platform::Value& userInfos) {
    platform::Value order = platform::Value::object();
    auto put = [&order](std::string_view key, const platform::Value& value) {
        if (auto text = orderText(value)) order.set(key, *text);
    };
    put("rptUuid", rptUuid);
    order.set("userTokenNo", "");
    put("reqJrnNo", ordNo);
    order.set("version", kPaymentVersion);
    put("acceptBizNo", acceptBizNo);
    order.set("custId", kPaymentCustId);
    order.set("custName", kPaymentCustName);
    put("merOrderId", merOrderId);
    put("txAmt", txAmt);
    order.set("ccy", kPaymentCurrency);
    order.set("prdCode", "");
    order.set("prdName", kPaymentProductName);
    order.set("prdDesc", kPaymentProductDesc);
    order.set("prdPrice", "");
    order.set("prdCount", "");
    order.set("remark", "");
    // Passed on in whatever form the page gave it, not turned into text like the other page
    // values.
    if (!userInfos.isAbsent() && !userInfos.isNull()) order.set("userInfos", userInfos);
    return order;
}

void WebModlesVC::payAction(const platform::Value& rptUuid, const platform::Value& ordNo,
                            const platform::Value& acceptBizNo, const platform::Value& merOrderId,
                            const platform::Value& txAmt, const platform::Value& userInfos) {
    platform::Value order = paymentParameters(rptUuid, ordNo, acceptBizNo, merOrderId, txAmt, userInfos);
    std::weak_ptr<WebModlesVC> weak = selfModule();
    // The payment starts in a later turn of the main loop, after the bridge's handler has
    // returned. The order is captured by value because the local one is gone by then, and a screen
    // closed in the meantime starts no payment.
    platform::RunLoop::main().post([weak, order] {
        auto screen = weak.lock();
        if (!screen) return;
        RuvoPayment::doPayment(screen, setting(kWeChatAppIdSetting), order,
                               [weak](const std::string& /*message*/, int status) {
                                   // Any other status leaves the page as it is, so the user can
                                   // try again from there.
                                   if (status != kPaidStatus) return;
                                   if (auto paid = weak.lock()) paid->showHospitalUserPage();
                               });
    });
}

void WebModlesVC::wxpayFinish(const platform::Notification& notification) {
    // Every screen observing hears every return; only the one whose own
    // cashier started the payment acts on it.
    if (!RuvoPayment::isOwnWeChatPayment(*this)) return;
    // getCurrentVC may give a navigation controller, so the screen on top of it is taken instead.
    // That screen is popped whatever the payment's result; the user page follows only when the
    // notification carries the text "0".
    auto top = getCurrentVC();
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(top)) top = navigation->topViewController();
    if (top) {
        if (auto navigation = top->navigationController()) navigation->popViewController(true);
    }
    if (notification.object.isString() && notification.object.text() == "0") showHospitalUserPage();
}

void WebModlesVC::showHospitalUserPage() {
    std::string base = setting(kHospitalServiceSetting);
    if (base.empty()) {
        platform::logWarning("web module: no hospital service address for the user page");
        return;
    }
    // Escaping as a form value keeps a '+', '&' or '=' in the token from being read as part of the
    // address. An absent token gives an empty value at the end.
    const std::string address =
        base + std::string(kHospitalUserPath) + platform::escapeFormValue(UserUtils::userInfo().token.value_or(std::string()));
    // Nothing in the application caches replies, so there is no cache to
    // empty before the page loads afresh.
    const ui::Rect frame = weView_ ? weView_->frame() : webFrame();
    // The frame was read above because the old view is let go here. weView_ stays empty
    // afterwards: gotoBack then goes straight to back(), and reloadWebView does nothing.
    if (weView_) {
        weView_->stop();
        weView_->removeFromSuperview();
        weView_.reset();
    }
    auto page = std::make_shared<ui::WebView>(frame);
    page->setBackgroundColor(ui::Color::white());
    view()->addSubview(page);
    page->loadRequest(ui::UrlRequest(address));
}

// --- Pages ---

bool WebModlesVC::isBridgePage(const std::string& pageUrl) const {
    // A page is accepted when it is on the same server as either configured base, whatever its
    // path. A setting that is empty is skipped, so it can match no page.
    for (std::string_view key : {kWebServerSetting, kSecondWebServerSetting}) {
        std::string base = setting(key);
        if (!base.empty() && isSameServer(pageUrl, base)) return true;
    }
    return false;
}

// The first of "call", "copy" and "qnmPay" found in the message is carried out and the other two
// are ignored. The back functions are tested separately, so a message with both "copy" and
// "backfunction" copies the text and then pops the screen.
void WebModlesVC::jsBridgeDidReceivedNotificationName(JSBridge& /*bridge*/, const std::string& /*name*/,
                                                      const platform::Value& userInfo, ui::WebView& /*webView*/) {
    // A pop further down may drop the last outside link to this screen; this one keeps it alive
    // until the handler returns.
    auto keep = selfModule();
    if (userInfo.contains("call")) {
        if (auto number = orderText(userInfo["call"])) ui::Application::shared().openURL(dialAddress("telprompt", *number));
    } else if (userInfo.contains("copy")) {
        if (auto text = orderText(userInfo["copy"])) {
            ui::Pasteboard::general().setString(*text);
            ui::Toast::show(platform::localizedString("已复制"), view());
        }
    } else if (userInfo.contains("qnmPay")) {
        const platform::Value& pay = userInfo["qnmPay"];
        // Pages send the order either as JSON text or as a ready object; both forms end up in this
        // one value, so the lookups below need not tell them apart.
        platform::Value order;
        if (pay.isString()) {
            order = platform::Value::parseJSON(pay.text()).value_or(platform::Value());
        } else if (pay.isObject()) {
            order = pay;
        }
        if (!order.isObject()) platform::logWarning("web module: the page's order is not a JSON object");
        payAction(order["rptUuid"], order["reqJrnNo"], order["acceptBizNo"], order["merOrderId"], order["txAmt"],
                  order["userInfos"]);
    }
    if (userInfo.contains("cx_backfunction")) {
        if (weView_) {
            weView_->goBack();
            // Undoes the taller or shifted frames that viewWillAppear and the social security page
            // set, to match the bar shown again below.
            weView_->setFrame(webFrame());
        }
        if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    }
    if (userInfo.contains("backfunction")) {
        if (auto navigation = navigationController()) navigation->popViewController(true);
    }
}

bool WebModlesVC::webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::UrlRequest& request,
                                                    ui::WebViewNavigationType /*type*/) {
    const std::string scheme = request.scheme();
    if (scheme == "tel" || scheme == "mailto") {
        // The page never loads them; the system dials or writes.
        const std::string target = request.url.substr(scheme.size() + 1);
        // The number is decoded first, since dialAddress escapes it again: "tel:%2A100" gives
        // "%2A100" after the colon, then "*100", which is escaped once. A mail address is passed
        // on as the page wrote it.
        ui::Application::shared().openURL(scheme == "tel" ? dialAddress("tel", platform::percentDecode(target))
                                                           : "mailto:" + target);
        return false;
    }
    // Whatever is neither handed to the system above nor a web address stops here, before the bar,
    // nowRequest_ or bikeString_ change.
    if (scheme != "http" && scheme != "https") {
        platform::logWarning("web module: refused to load " + request.url);
        return false;
    }
    auto keep = selfModule();
    startLoadImages();

    const std::string& address = request.url;
    // The right button is decided afresh for each request, so one page's button does not linger on
    // the next. The two module flags come after the clearing, otherwise their button would be
    // lost.
    if (contains(address, kMyQueryIndexPath)) {
        setInstructionButton();
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
    }
    if (isTCG_) setRegionButton();
    if (isGJJ_) setInstructionButton();
    styleBar();
    // Stored before the branches below, so the early return for the housing fund page also leaves
    // a request that can be reloaded.
    nowRequest_ = request;

    if (startsWith(address, onBase(kWebServerSetting, kHousingFundDetailPath))) {
        // The detail page needs no network check.
        bikeString_ = std::string(kHousingFundPages);
        return true;
    }
    if (startsWith(address, onBase(kBikePartnerWebSetting, kBikeMapPath)) ||
        startsWith(address, onBase(kBikePartnerWebSetting, kBikeManualPath))) {
        bikeString_ = std::string(kBikePages);
    } else {
        // Without this, an ordinary page opened after a bike page would still go back two entries
        // at a time.
        bikeString_.reset();
    }

    auto internet = platform::Reachability::forHost(kInternetHost);
    auto root = view();
    // This decides just which view lies in front; the load goes ahead either way. A later request
    // made with a connection brings the web view forward again, and having no reachability object
    // counts as no connection.
    if (internet && internet->isReachable()) {
        root->bringSubviewToFront(webView.sharedAs<ui::View>());
    } else {
        root->bringSubviewToFront(failedV_);
    }

    if (startsWith(address, onBase(kSecondWebServerSetting, kSocialSecurityPath))) {
        if (auto navigation = navigationController()) navigation->navigationBar()->setHidden(true);
        const ui::Rect screen = ui::Screen::main().bounds();
        // Moves the top up by kBarsHeight and keeps the bottom edge: -kBarsHeight plus the screen
        // height is where webFrame() ends too. The page's topmost strip thus lies above the view's
        // origin.
        webView.setFrame(ui::Rect(0, -kBarsHeight, screen.width(), screen.height()));
    }
    return true;
}

void WebModlesVC::webViewDidFinishLoad(ui::WebView& webView) {
    stopLoadImages();
    // The first page does not bounce.
    webView.scrollView()->setBounces(webView.canGoBack());
}

// Takes off the indicator and leaves the order of the views alone; the failure view is raised by
// the connection check made when a request starts.
void WebModlesVC::webViewDidFailLoadWithError(ui::WebView& /*webView*/, const ui::WebError& /*error*/) {
    stopLoadImages();
}

void WebModlesVC::webViewRunJavaScriptAlert(ui::WebView& /*webView*/, const std::string& message) {
    showWebPageAlert(message);
}
