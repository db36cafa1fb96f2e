/*
 * Turns a title kept in the user defaults into a web address and shows that page in a web view.
 * viewDidLoad reads the title once, so it must be stored before the view loads; the request itself
 * is queued on the main loop. After that the web view's delegate calls take over: a start shows
 * the waiting box and arms a timer, and a finish or a real failure clears both. A failure or an
 * expired timer goes through cancelWeb to the bundled error page, and errorPage_ both admits that
 * page's address and prevents a second attempt.
 */
#include "framework/roads/web/zk_oldweb_view_controller.h"

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/runtime/timer.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"

void ZKOldwebInfoObject::setWebIntoTitle(const std::string& title) {
    platform::UserDefaults::standard().setString(kTitleKey, title);
}

// Reading does not clear the value, so a screen opened without a new title gets the previous one
// again.
std::optional<std::string> ZKOldwebInfoObject::getWebIntoTitle() {
    return platform::UserDefaults::standard().stringForKey(kTitleKey);
}

// The timer's callback holds only a weak pointer, so a pending timer does not keep the screen
// alive; it is stopped here so that it does not fire for a screen that is gone.
ZKOldwebViewController::~ZKOldwebViewController() {
    if (webTimeout_) webTimeout_->invalidate();
}

// The title must match exactly: "火车" reads the setting "ticketTrainPage", while "火车票" matches
// nothing and gives no address.
std::optional<std::string> ZKOldwebViewController::pageForTitle(const std::optional<std::string>& title) {
    if (!title) return std::nullopt;
    const char* key = *title == "航班"       ? "ticketFlightPage"
                      : *title == "长途汽车" ? "ticketCoachPage"
                      : *title == "火车"     ? "ticketTrainPage"
                                             : nullptr;
    if (!key) return std::nullopt;
    const std::string address = platform::Settings::shared().string(key);
    // An empty setting counts as no page, so the caller has a single case to handle.
    if (address.empty()) return std::nullopt;
    return address;
}

void ZKOldwebViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(zk::colourFromHex("eeeeee"));
    const double width = view()->bounds().width();
    auto strip = std::make_shared<ui::Label>(ui::Rect(0, 0, width, 20));
    strip->setBackgroundColor(ui::Color::black());
    view()->addSubview(strip);
    const std::optional<std::string> title = ZKOldwebInfoObject::getWebIntoTitle();
    view()->addSubview(ZKOldSharedInterface::createNaviBarStatus());
    view()->addSubview(ZKOldSharedInterface::createNaviBarTitle(title.value_or(""), ui::Rect(0, 20, width, 44)));
    auto back = ZKOldSharedInterface::createNaviBarBackBtn();
    back->setAccessibilityLabel("返回");
    // A strong pointer captured by the button's closure would form a cycle from the screen through
    // its view and button back to the screen.
    std::weak_ptr<ZKOldwebViewController> weak = std::dynamic_pointer_cast<ZKOldwebViewController>(shared_from_this());
    back->addTarget(shared_from_this(), [weak] {
        if (auto screen = weak.lock()) screen->backAction();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(back);
    showWebView();
    // Without an address nothing is requested, so the bar stands over an empty web view.
    if (const auto address = pageForTitle(title)) loadwebInfo(*address);
}

void ZKOldwebViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, true);
        navigation->setToolbarHidden(true, true);
    }
}

void ZKOldwebViewController::backAction() {
    // Covers both ways of being opened, pushed on a navigation stack or presented without one.
    if (auto navigation = navigationController()) navigation->popViewController(true);
    else dismissViewController(true);
}

void ZKOldwebViewController::showWebView() {
    if (!webView_) {
        const ui::Rect bounds = view()->bounds();
        // The web view fills what the 20-point strip and the 44-point bar leave: in a view 568
        // high it starts at 64 and is 504 high.
        webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 20 - 44));
        webView_->setDelegate(std::dynamic_pointer_cast<ZKOldwebViewController>(shared_from_this()));
        webView_->setBackgroundColor(zk::colourFromHex("f0efef"));
        webView_->scrollView()->setBounces(false);
    }
    view()->addSubview(webView_);
}

void ZKOldwebViewController::loadwebInfo(const std::string& address) {
    openWebView(platform::escapeAddress(address));
}

void ZKOldwebViewController::openWebView(const std::string& address) {
    // On the loop's next turn, as the page has always been loaded.
    std::weak_ptr<ZKOldwebViewController> weak = std::dynamic_pointer_cast<ZKOldwebViewController>(shared_from_this());
    platform::RunLoop::main().post([weak, address] {
        auto screen = weak.lock();
        // The screen may have been closed between the post and this turn of the loop.
        if (!screen || !screen->webView_) return;
        screen->webView_->loadRequest(
            ui::UrlRequest(address, kLoadTimeout, ui::UrlRequestCachePolicy::ReloadIgnoringLocalCacheData));
    });
}

bool ZKOldwebViewController::webViewShouldStartLoadWithRequest(ui::WebView&, const ui::UrlRequest& request,
                                                               ui::WebViewNavigationType) {
    const std::string& url = request.url;
    // rfind with position 0 tests only the start of the address, and the comparison is
    // case-sensitive.
    const auto startsWith = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    if (startsWith("http://") || startsWith("https://")) return true;
    // The error page has a file address, which the test above refuses. Until cancelWeb has set
    // errorPage_, no file address passes.
    if (errorPage_ && url == *errorPage_) return true;
    if (startsWith("tel:")) {
        ui::Application::shared().openURL(url);
        return false;
    }
    platform::logInfo("ZKOldwebViewController: not loaded: " + url);
    return false;
}

void ZKOldwebViewController::webViewDidStartLoad(ui::WebView&) {
    loadWaitViewAction();
    // One time-out at a time, however many frames start.
    cancelTimeout();
    std::weak_ptr<ZKOldwebViewController> weak = std::dynamic_pointer_cast<ZKOldwebViewController>(shared_from_this());
    webTimeout_ = platform::Timer::scheduled(kLoadTimeout, false, [weak](platform::Timer&) {
        if (auto screen = weak.lock()) {
            // Dropped before cancelWeb runs, so timeoutPending already reports false. The error
            // page's own start arms a new timer; if that one expires too, cancelWeb only closes
            // the box.
            screen->webTimeout_.reset();
            screen->cancelWeb();
        }
    });
}

void ZKOldwebViewController::webViewDidFinishLoad(ui::WebView&) {
    closeWaitViewAction();
    cancelTimeout();
}

void ZKOldwebViewController::webViewDidFailLoadWithError(ui::WebView&, const ui::WebError& error) {
    // A load replaced by the next one is no failure of the page.
    if (error.code == ui::WebErrorCode::Cancelled) return;
    closeWaitViewAction();
    cancelTimeout();
    cancelWeb();
}

void ZKOldwebViewController::cancelTimeout() {
    if (webTimeout_) webTimeout_->invalidate();
    webTimeout_.reset();
}

void ZKOldwebViewController::cancelWeb() {
    closeWaitViewAction();
    // Once per opening: a failing error page is not loaded again.
    if (errorPage_ || !webView_) return;
    const auto path = platform::Bundle::main().pathForResource("500", "html");
    if (!path) return;
    // Set before the request, because webViewShouldStartLoadWithRequest compares the address with
    // it. If the bundle lacks the page, errorPage_ stays empty and a later failure looks for it
    // again.
    errorPage_ = "file://" + *path;
    webView_->loadRequest(ui::UrlRequest(*errorPage_, kLoadTimeout));
}

// The box is kept after it is closed, so having a parent view, and not merely existing, is what
// tells that it is showing.
bool ZKOldwebViewController::isWaiting() const { return waitView_ && waitView_->superview(); }

void ZKOldwebViewController::loadWaitViewAction() {
    const ui::Rect bounds = view()->bounds();
    // Built at the first start and reused. The 64-point spinner and the 21-point text add up to
    // the 85-point height; in a view 320 wide the box starts at x = 117.5.
    if (!waitView_) {
        waitView_ = std::make_shared<ui::View>(ui::Rect((bounds.width() - 85) / 2, (bounds.height() - 85) / 2, 85, 85));
        waitView_->setBackgroundColor(ui::Color::gray());
        waitView_->layer().setCornerRadius(10);
        waitView_->setClipsToBounds(true);
        waitView_->setAlpha(0.6);
        waitActView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
        waitActView_->setFrame(ui::Rect(10, 0, 64, 64));
        auto text = std::make_shared<ui::Label>(ui::Rect(0, 64, 85, 21));
        text->setText("数据加载中...");
        text->setFont(ui::Font::systemFont(12));
        text->setTextAlignment(ui::TextAlignment::Center);
        text->setTextColor(ui::Color::white());
        waitView_->addSubview(text);
    }
    waitView_->addSubview(waitActView_);
    // Needed at each start, as closeWaitViewAction takes the box off its parent.
    view()->addSubview(waitView_);
    waitActView_->startAnimating();
}

void ZKOldwebViewController::closeWaitViewAction() {
    // Both are null until a first load has started. A failure comes through here twice, once
    // directly and once through cancelWeb.
    if (!waitView_ || !waitActView_) return;
    waitActView_->stopAnimating();
    waitView_->removeFromSuperview();
}
