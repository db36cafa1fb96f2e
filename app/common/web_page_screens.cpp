/*
 * Runs the application's web page screens: a common base owns the web view, the bar items and the
 * load callbacks, and three screens vary it through hooks. loadView makes the web view the
 * screen's view and starts the request; viewDidLoad then sets up the bars. Load callbacks switch
 * the network indicator and rebuild the bar from the web view's current state, and a finished load
 * goes on to pageDidFinish. isHideBottom_ decides whether there is a bar at all, so it has to be
 * settled in prepareViewSetUp, before the first refreshToolbar.
 */
#include "app/common/web_page_screens.h"

#include <vector>

#include "app/common/navigation_item_ex.h"
#include "app/common/web_page_alert.h"
#include "platform/bundle/localization.h"
#include "platform/device/device_info.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/toolbar.h"

namespace {

// A plain switch on the shared application: calls are not counted, so a single off cancels any
// number of earlier ons.
void setNetworkActivity(bool on) { ui::Application::shared().setNetworkActivityIndicatorVisible(on); }

}  // namespace

// --- WebPageScreen ---

WebPageScreen::WebPageScreen(std::string url) : URL_(std::move(url)) {}

// Tests the field instead of calling webView(), which would build a view for a screen that never
// loaded one and ask for a shared pointer to an object already being destroyed.
WebPageScreen::~WebPageScreen() {
    if (webView_) {
        webView_->stop();
        webView_->setDelegate({});
    }
    // Covers a screen destroyed in mid-load, when no finish or failure callback will switch the
    // indicator off.
    setNetworkActivity(false);
}

bool WebPageScreen::isTablet() const {
    return platform::DeviceInfo::current().userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad;
}

// Created on first use, because the delegate needs a shared pointer to the screen, which a
// constructor cannot supply. The screen must therefore already be owned by a shared_ptr, as the
// init functions arrange with make_shared.
const std::shared_ptr<ui::WebView>& WebPageScreen::webView() {
    if (!webView_) {
        webView_ = std::make_shared<ui::WebView>(ui::Screen::main().bounds());
        webView_->setDelegate(sharedAs<WebPageScreen>());
        webView_->setScalesPageToFit(true);
    }
    return webView_;
}

// Bar items act while the screen lives; they do not keep it.
const std::shared_ptr<ui::BarButtonItem>& WebPageScreen::backBarButtonItem() {
    // The action captures a bare this, so the target passed beside it is what ties the action to
    // the screen's life. The item is kept, so updateToolbarItems enables and disables the same
    // object on each rebuild.
    if (!backItem_) {
        backItem_ = ui::BarButtonItem::withImage(ui::Image::named(kBackImage), ui::BarButtonItemStyle::Plain);
        backItem_->setTarget(sharedAs<WebPageScreen>(), ui::BarButtonItem::PlainAction([this] { goBackClicked(); }));
        backItem_->setWidth(kArrowItemWidth);
    }
    return backItem_;
}

const std::shared_ptr<ui::BarButtonItem>& WebPageScreen::forwardBarButtonItem() {
    if (!forwardItem_) {
        forwardItem_ = ui::BarButtonItem::withImage(ui::Image::named(kForwardImage), ui::BarButtonItemStyle::Plain);
        forwardItem_->setTarget(sharedAs<WebPageScreen>(),
                                ui::BarButtonItem::PlainAction([this] { goForwardClicked(); }));
        forwardItem_->setWidth(kArrowItemWidth);
    }
    return forwardItem_;
}

const std::shared_ptr<ui::BarButtonItem>& WebPageScreen::refreshBarButtonItem() {
    if (!refreshItem_) {
        refreshItem_ = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Refresh);
        refreshItem_->setTarget(sharedAs<WebPageScreen>(), ui::BarButtonItem::PlainAction([this] { reloadClicked(); }));
    }
    return refreshItem_;
}

// Shares one place in the bar with the refresh item; updateToolbarItems picks one of them by the
// loading state.
const std::shared_ptr<ui::BarButtonItem>& WebPageScreen::stopBarButtonItem() {
    if (!stopItem_) {
        stopItem_ = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Stop);
        stopItem_->setTarget(sharedAs<WebPageScreen>(), ui::BarButtonItem::PlainAction([this] { stopClicked(); }));
    }
    return stopItem_;
}

const std::shared_ptr<ui::BarButtonItem>& WebPageScreen::actionBarButtonItem() {
    if (!actionItem_) {
        actionItem_ = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Action);
        actionItem_->setTarget(sharedAs<WebPageScreen>(),
                               ui::BarButtonItem::PlainAction([this] { actionButtonClicked(); }));
    }
    return actionItem_;
}

// The progress indicator goes up before the request starts, so the dismissal in
// webViewDidFinishLoad cannot come ahead of it.
void WebPageScreen::loadURL(const std::string& url) {
    if (showsLoadingProgress()) ui::ProgressHUD::show(platform::localizedString(kLoadingStatus));
    webView()->loadRequest(ui::UrlRequest(url));
}

// Reads history and loading state afresh and rebuilds the whole row, so it has to be called again
// after each change of either. Example: loading, with one page behind and none ahead, gives back
// enabled, forward and action disabled, and stop in place of refresh.
void WebPageScreen::updateToolbarItems() {
    const auto& page = webView();
    backBarButtonItem()->setEnabled(page->canGoBack());
    forwardBarButtonItem()->setEnabled(page->canGoForward());
    actionBarButtonItem()->setEnabled(!page->isLoading());
    auto refreshOrStop = page->isLoading() ? stopBarButtonItem() : refreshBarButtonItem();

    if (isTablet()) {
        auto fixed = [] { return ui::BarButtonItem::fixedSpace(kPadFixedSpaceWidth); };
        // Rightmost first: action, fixed, forward, fixed, back, fixed,
        // refresh-or-stop, fixed.
        navigationItem()->setRightBarButtonItems({actionBarButtonItem(), fixed(), forwardBarButtonItem(), fixed(),
                                                  backBarButtonItem(), fixed(), refreshOrStop, fixed()});
        // A tablet carries the items in the navigation bar, so the toolbar is left alone here,
        // just as viewWillAppear does not show it there.
        return;
    }
    auto fixed = [] { return ui::BarButtonItem::fixedSpace(0); };
    auto flexible = [] { return ui::BarButtonItem::flexibleSpace(); };
    // The flexible spaces share the free width, one of them after back and two after forward. With
    // equal shares, 300 free points put 100 between back and forward and 200 before
    // refresh-or-stop.
    setToolbarItems({fixed(), backBarButtonItem(), flexible(), forwardBarButtonItem(), flexible(), flexible(),
                     refreshOrStop, fixed()});
    // Outside a navigation stack the items are still set; only copying the bar's style and tint to
    // the toolbar is skipped.
    if (auto navigation = navigationController()) {
        const auto& bar = navigation->navigationBar();
        const auto& toolbar = navigation->toolbar();
        toolbar->setBarStyle(bar->barStyle());
        toolbar->setTintColor(bar->ownTintColor());
    }
}

// The entry point that respects isHideBottom_. When it is set, updateToolbarItems is not reached,
// so a tablet gets no items in its navigation bar either.
void WebPageScreen::refreshToolbar() {
    if (isHideBottom_) {
        setToolbarItems({});
    } else {
        updateToolbarItems();
    }
}

void WebPageScreen::goBackClicked() { webView()->goBack(); }
void WebPageScreen::goForwardClicked() { webView()->goForward(); }
void WebPageScreen::reloadClicked() { webView()->reload(); }

void WebPageScreen::stopClicked() {
    webView()->stop();
    // Rebuilds right after the stop, so the loading state is read again without waiting for a load
    // callback.
    updateToolbarItems();
}

void WebPageScreen::actionButtonClicked() {}

void WebPageScreen::doneButtonClicked() { dismissViewController(true); }

// The handler holds the screen weakly, since the screen's own navigation item leads to it and a
// strong pointer could form a cycle. Locking also keeps the screen alive while back() runs, even
// if that removes it from the stack.
void WebPageScreen::installBackButton() {
    std::weak_ptr<WebPageScreen> weak = sharedAs<WebPageScreen>();
    UINavigationItemEx::setBackButtonOn(*this, sharedAs<WebPageScreen>(), [weak] {
        if (auto screen = weak.lock()) screen->back();
    });
}

// --- Lifecycle ---

void WebPageScreen::loadView() {
    setView(webView());
    webView()->setBackgroundColor(ui::Color::white());
    // The request is under way before viewDidLoad has set up title and buttons.
    loadURL(URL_);
}

void WebPageScreen::viewDidLoad() {
    KQ_BaseViewController::viewDidLoad();
    installBackButton();
    // Has to precede refreshToolbar: KQ_BrowserViewController sets isHideBottom_ here, and the
    // toolbar would otherwise be filled first.
    prepareViewSetUp();
    refreshToolbar();
    finishViewSetUp();
}

void WebPageScreen::viewWillAppear(bool animated) {
    KQ_BaseViewController::viewWillAppear(animated);
    // The toolbar belongs to the navigation controller and is shared by the screens on its stack,
    // so it is shown on arrival and hidden again on leaving. Both methods must test the same
    // condition, or the toolbar would stay visible on the next screen.
    if (!isTablet() && !isHideBottom_) {
        if (auto navigation = navigationController()) navigation->setToolbarHidden(false, animated);
    }
}

void WebPageScreen::viewWillDisappear(bool animated) {
    KQ_BaseViewController::viewWillDisappear(animated);
    if (!isTablet() && !isHideBottom_) {
        if (auto navigation = navigationController()) navigation->setToolbarHidden(true, animated);
    }
}

void WebPageScreen::viewDidDisappear(bool animated) {
    KQ_BaseViewController::viewDidDisappear(animated);
    // A load still running when the screen goes away would otherwise leave the indicator spinning
    // over other screens.
    setNetworkActivity(false);
}

// --- Loading ---

void WebPageScreen::webViewDidStartLoad(ui::WebView& /*webView*/) {
    setNetworkActivity(true);
    refreshToolbar();
}

void WebPageScreen::webViewDidFinishLoad(ui::WebView& webView) {
    setNetworkActivity(false);
    refreshToolbar();
    // The hook runs while the progress indicator is still up, so title and frame are settled
    // before it goes.
    pageDidFinish(webView);
    if (showsLoadingProgress()) ui::ProgressHUD::dismiss();
}

void WebPageScreen::webViewDidFailLoadWithError(ui::WebView& /*webView*/, const ui::WebError& /*error*/) {
    // The progress indicator stays: leaving the screen dismisses it.
    setNetworkActivity(false);
    // Offers refresh again in place of stop. pageDidFinish is not called on failure, so title and
    // frame stay as they were.
    refreshToolbar();
}

void WebPageScreen::webViewRunJavaScriptAlert(ui::WebView& /*webView*/, const std::string& message) {
    showWebPageAlert(message);
}

// --- KQ_WebViewController ---

KQ_WebViewController::KQ_WebViewController(std::string url) : WebPageScreen(std::move(url)) {}

std::shared_ptr<KQ_WebViewController> KQ_WebViewController::initWithAddress(const std::string& address) {
    return initWithURL(address);
}

std::shared_ptr<KQ_WebViewController> KQ_WebViewController::initWithURL(const std::string& url) {
    return std::make_shared<KQ_WebViewController>(url);
}

// A non-empty webtitle wins; a missing or empty one falls back to the document's own title. With
// webtitle "" and a page titled "News" the screen shows "News". This runs after each finished
// load, so the fallback follows the user from page to page.
void KQ_WebViewController::pageDidFinish(ui::WebView& webView) {
    const auto& title = webtitle();
    if (title && !title->empty()) {
        setTitle(*title);
    } else {
        setTitle(webView.stringByEvaluatingJavaScriptFromString("document.title"));
    }
}

void KQ_WebViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // The cancel button leaves everything in place; another button drops the whole stack down to
    // its root. With cancel at index 0, a tap on 1 pops.
    if (buttonIndex == alert.cancelButtonIndex()) return;
    if (auto navigation = navigationController()) navigation->popToRootViewController(true);
}

// --- WebViewController ---

WebViewController::WebViewController(std::string url) : WebPageScreen(std::move(url)) {}

std::shared_ptr<WebViewController> WebViewController::initWithAddress(const std::string& address) {
    return initWithURL(address);
}

std::shared_ptr<WebViewController> WebViewController::initWithURL(const std::string& url) {
    return std::make_shared<WebViewController>(url);
}

// Reads webtitle once, during viewDidLoad: a later change does not reach the label, and the
// document's title is not used. No title gives an empty label.
void WebViewController::customNavgationBar() {
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, kTitleLabelWidth, kTitleLabelHeight));
    label->setText(webtitle().value_or(std::string()));
    label->setFont(ui::Font::boldSystemFont(kTitleLabelFontSize));
    label->setTextColor(ui::Color::black());
    navigationItem()->setTitleView(std::move(label));
}

void WebViewController::backAction() {
    // A failed load leaves the progress indicator up, so leaving has to clear it.
    ui::ProgressHUD::dismiss();
    // viewIfLoaded avoids creating the view just to close the keyboard.
    if (auto v = viewIfLoaded()) v->endEditing(true);
    // The pop may release the stack's pointer to this screen; the local one keeps the object valid
    // until the method returns.
    auto keep = sharedAs<WebViewController>();
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// Replaces the base handler entirely, so the button runs backAction and not back().
void WebViewController::installBackButton() {
    std::weak_ptr<WebViewController> weak = sharedAs<WebViewController>();
    UINavigationItemEx::setBackButtonOn(*this, sharedAs<WebViewController>(), [weak] {
        if (auto screen = weak.lock()) screen->backAction();
    });
}

void WebViewController::finishViewSetUp() { customNavgationBar(); }

void WebViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (buttonIndex == alert.cancelButtonIndex()) return;
    if (auto navigation = navigationController()) navigation->popToRootViewController(true);
}

// --- KQ_BrowserViewController ---

KQ_BrowserViewController::KQ_BrowserViewController(std::string url) : WebPageScreen(std::move(url)) {}

KQ_BrowserViewController::~KQ_BrowserViewController() { tableview_.reset(); }

std::shared_ptr<KQ_BrowserViewController> KQ_BrowserViewController::initWithAddress(const std::string& address) {
    return initWithURL(address);
}

std::shared_ptr<KQ_BrowserViewController> KQ_BrowserViewController::initWithURL(const std::string& url) {
    return std::make_shared<KQ_BrowserViewController>(url);
}

void KQ_BrowserViewController::prepareViewSetUp() {
    setIsHideBottom(true);
    // Read once while the view loads, so isShare_ has to be set before that; a later change adds
    // no button.
    if (isShare_) {
        std::weak_ptr<KQ_BrowserViewController> weak = sharedAs<KQ_BrowserViewController>();
        UINavigationItemEx::setRightButtonOn(
            *this, sharedAs<KQ_BrowserViewController>(),
            [weak] {
                if (auto screen = weak.lock()) screen->shareClicked();
            },
            ui::Image::named(kShareImage), ui::Image::named(kShareHighImage));
    }
    navigationItem()->setTitle(webtitle());
}

void KQ_BrowserViewController::pageDidFinish(ui::WebView& webView) {
    ui::Rect frame = webView.frame();
    // Derived from the screen height, not the current frame, so repeated loads do not shrink the
    // page further. If the reduction were 100, a 667-point screen would give 567 after the first
    // load and after the tenth. Origin and width are kept.
    frame.size.height = ui::Screen::main().bounds().height() - kPageHeightReduction;
    webView.setFrame(frame);
    // The table is optional. When present it is revealed and its rows are read again after each
    // finished load, while a failed load leaves it as it was.
    if (tableview_) {
        tableview_->setHidden(false);
        tableview_->reloadData();
    }
}
