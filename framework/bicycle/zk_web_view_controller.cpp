/*
 * Shows one web page with a grey waiting cover over it, and a text in its place when loading
 * fails. Each appearance attaches the web view, raises the cover and loads the address under a
 * timer; finishing, failing, running out of time or leaving the screen takes the cover down. The
 * views are built once, then attached and detached, and whether one is attached is also how the
 * waiting and failure states are read. Addresses other than http and https are refused, both for
 * the first load and for requests made by the page.
 */
#include "framework/bicycle/zk_web_view_controller.h"

#include "framework/core/shared/framework_values.h"
#include "framework/violations/screens/screen_style.h"
#include "platform/log/log.h"
#include "platform/runtime/timer.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_types.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"

namespace {

// Compares the beginning exactly, letter case included.
bool isWebAddress(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

}  // namespace

ZKWebViewController::~ZKWebViewController() { cancelTimeout(); }

std::shared_ptr<ZKWebViewController> ZKWebViewController::self() {
    return std::dynamic_pointer_cast<ZKWebViewController>(shared_from_this());
}

void ZKWebViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    setEdgesForExtendedLayout(ui::RectEdge::None);
}

void ZKWebViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, true);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, true);
        navigation->setToolbarHidden(true, true);
    }
    zk::violations::styleNavigationBar(*this);
    createZKWebView();
    // Must come after the web view is added, so the cover lies on top, and before the load, since
    // a refused address fails at once and loadFailed then has a cover to remove.
    startWaitActivity();
    loadZKWebURL(webUrl_);
}

void ZKWebViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // A load still running ends here; the next showing loads afresh.
    cancelTimeout();
    if (webView_) webView_->stop();
    clearZKWebView();
    stopWaitActivity();
}

void ZKWebViewController::createZKWebView() {
    if (!webView_) {
        const ui::Rect bounds = view()->bounds();
        // The 64 points taken off are the height of the bars above: a view 667 high gives a page
        // of 603.
        webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 64));
        webView_->setDelegate(std::weak_ptr<ui::WebViewDelegate>(self()));
    }
    view()->addSubview(webView_);
}

void ZKWebViewController::clearZKWebView() {
    if (webView_) webView_->removeFromSuperview();
}

void ZKWebViewController::loadZKWebURL(const std::optional<std::string>& address) {
    if (!address || !webView_) return;
    const std::string escaped = platform::escapeAddress(*address);
    // Checked on the escaped text, the same text that is then requested.
    if (!isWebAddress(escaped)) {
        platform::logInfo("ZKWebViewController: not a web address, nothing loaded");
        loadFailed();
        return;
    }
    // At most one timer runs: a new load ends the timer of the one before it.
    cancelTimeout();
    std::weak_ptr<ZKWebViewController> weak = self();
    timeout_ = platform::Timer::scheduled(kLoadTimeout, false, [weak](platform::Timer&) {
        auto screen = weak.lock();
        if (!screen) return;
        // The timer has fired, so its handle is dropped before the failure is shown. The locked
        // pointer keeps the screen alive until the callback ends.
        screen->timeout_.reset();
        if (screen->webView_) screen->webView_->stop();
        screen->loadFailed();
    });
    webView_->loadRequest(ui::UrlRequest(escaped, kLoadTimeout));
}

bool ZKWebViewController::webViewShouldStartLoadWithRequest(ui::WebView&, const ui::UrlRequest& request,
                                                            ui::WebViewNavigationType) {
    if (isWebAddress(request.url)) return true;
    // The address may carry the page's own values: only its scheme is logged.
    const std::size_t colon = request.url.find(':');
    // For "tel:123" the colon is at 3 and "tel" is logged. Without a colon, find gives npos and
    // the limit of 16 characters applies instead.
    platform::logInfo("ZKWebViewController: refused a load of scheme \"" +
                      request.url.substr(0, std::min<std::size_t>(colon, 16)) + "\"");
    return false;
}

void ZKWebViewController::webViewDidFinishLoad(ui::WebView&) {
    cancelTimeout();
    stopWaitActivity();
}

void ZKWebViewController::webViewDidFailLoadWithError(ui::WebView&, const ui::WebError& error) {
    // A load replaced by the next one is no failure of the page: the newer
    // load tells its own outcome.
    if (error.code == ui::WebErrorCode::Cancelled) return;
    // Otherwise the timer would later report the same load as failed a second time.
    cancelTimeout();
    loadFailed();
}

void ZKWebViewController::loadFailed() {
    stopWaitActivity();
    // The web view object is kept, and createZKWebView attaches it again at the next showing.
    clearZKWebView();
    createLabelError();
}

// May be called with no timer running, as happens when several endings of a load follow one
// another.
void ZKWebViewController::cancelTimeout() {
    if (timeout_) timeout_->invalidate();
    timeout_.reset();
}

void ZKWebViewController::createGrayBackView() {
    if (!grayBackView_) {
        grayBackView_ = std::make_shared<ui::View>(view()->frame());
        grayBackView_->setBackgroundColor(ui::Color::gray());
        grayBackView_->setAlpha(0.5);
    }
    view()->addSubview(grayBackView_);
}

void ZKWebViewController::clearGrayBackView() {
    if (grayBackView_) grayBackView_->removeFromSuperview();
}

void ZKWebViewController::startWaitActivity() {
    // Needed first: the indicator is placed inside the cover and centred by its bounds.
    createGrayBackView();
    if (!activityView_) {
        activityView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
        const ui::Rect cover = grayBackView_->bounds();
        // Centres a 60 by 60 square: in a cover of 375 by 603 its corner is at 157.5, 271.5.
        activityView_->setFrame(ui::Rect((cover.width() - 60) / 2, (cover.height() - 60) / 2, 60, 60));
    }
    grayBackView_->addSubview(activityView_);
    activityView_->startAnimating();
}

void ZKWebViewController::stopWaitActivity() {
    if (activityView_ && activityView_->isAnimating()) {
        activityView_->stopAnimating();
        activityView_->removeFromSuperview();
    }
    // Outside the check, so the cover goes even if the indicator was not turning; repeated calls
    // do no harm.
    clearGrayBackView();
}

void ZKWebViewController::createLabelError() {
    if (!labelError_) {
        const ui::Rect bounds = view()->bounds();
        labelError_ = std::make_shared<ui::Label>(ui::Rect(0, (bounds.height() - 40) / 2, bounds.width(), 40));
        labelError_->setBackgroundColor(ui::Color::clear());
        labelError_->setTextAlignment(ui::TextAlignment::Center);
        labelError_->setTextColor(zk::colourFromHex("595959"));
        labelError_->setFont(ui::Font::systemFont(16));
        labelError_->setText(kFailureText);
    }
    view()->addSubview(labelError_);
}

void ZKWebViewController::clearLabelError() {
    if (labelError_) labelError_->removeFromSuperview();
}

// Read from the view tree instead of a separate flag, so it cannot drift from what is attached.
bool ZKWebViewController::isWaiting() const { return grayBackView_ && grayBackView_->superview(); }

bool ZKWebViewController::showsFailure() const { return labelError_ && labelError_->superview(); }

std::string ZKWebViewController::URLEncodeString(std::string_view text) {
    std::string escaped = platform::escapeFormValue(text);
    // The form escaping takes "~" too, which may stand in an address.
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // "a~b" is escaped to "a%7Eb" and comes out as "a~b" again. Near the end, compare looks
        // only at the characters left, so it does not run past the string.
        if (escaped.compare(i, 3, "%7E") == 0) {
            out += '~';
            // Skips two of the three matched characters; the loop's own step takes the third.
            i += 2;
        } else {
            out += escaped[i];
        }
    }
    return out;
}

std::string ZKWebViewController::URLDecodedString(std::string_view text) { return platform::percentDecode(text); }
