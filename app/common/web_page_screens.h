#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/kq_base_view_controller.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/table_view.h"
#include "platform/ui/web_view.h"

// Plain web page screens: one address in a page view, an optional browser
// tool bar (back, forward, reload or stop, action) and, for some, the
// shared progress indicator while the page loads. Pages here have no script
// bridge (web modules use WebModlesVC).
//
// The three screens share this design and differ in their title, their back
// action and a few extras:
//   KQ_WebViewController     the one in use (agreements, notice pages)
//   WebViewController        a black title label of its own
//   KQ_BrowserViewController a share button, no tool bar, a shorter page
// Main thread only.
class WebPageScreen : public KQ_BaseViewController, public ui::WebViewDelegate {
public:
    static constexpr const char* kLoadingStatus = "正在加载...";
    static constexpr const char* kBackImage = "KQ_BrowserViewController.bundle/KQ_BrowserViewControllerBack";
    static constexpr const char* kForwardImage = "KQ_BrowserViewController.bundle/KQ_BrowserViewControllerNext";
    static constexpr ui::Float kArrowItemWidth = 18;
    static constexpr ui::Float kPadFixedSpaceWidth = 35;

    ~WebPageScreen() override;

    // The page to load, as the initialisers set it.
    const std::string& URL() const { return URL_; }
    void setURL(std::string url) { URL_ = std::move(url); }
    const std::optional<std::string>& webtitle() const { return webtitle_; }
    void setWebtitle(std::optional<std::string> title) { webtitle_ = std::move(title); }
    // YES: no tool bar items are ever shown.
    bool isHideBottom() const { return isHideBottom_; }
    void setIsHideBottom(bool hide) { isHideBottom_ = hide; }
    // Carried for the openers; nothing here depends on them.
    bool isHome() const { return isHome_; }
    void setIsHome(bool home) { isHome_ = home; }
    const std::optional<std::string>& rightImage() const { return rightImage_; }
    void setRightImage(std::optional<std::string> name) { rightImage_ = std::move(name); }
    const std::optional<std::string>& rightImageHigh() const { return rightImageHigh_; }
    void setRightImageHigh(std::optional<std::string> name) { rightImageHigh_ = std::move(name); }

    // Created on first use: the main screen's size, this screen as delegate,
    // pages scaled to fit.
    const std::shared_ptr<ui::WebView>& webView();
    const std::shared_ptr<ui::BarButtonItem>& backBarButtonItem();
    const std::shared_ptr<ui::BarButtonItem>& forwardBarButtonItem();
    const std::shared_ptr<ui::BarButtonItem>& refreshBarButtonItem();
    const std::shared_ptr<ui::BarButtonItem>& stopBarButtonItem();
    const std::shared_ptr<ui::BarButtonItem>& actionBarButtonItem();

    // Loads the address in the page view.
    virtual void loadURL(const std::string& url);
    // Back, forward, reload-or-stop and action, as the page view's state
    // says: the phone's tool bar, or the right side of the bar on a tablet.
    void updateToolbarItems();

    void goBackClicked();
    void goForwardClicked();
    void reloadClicked();
    void stopClicked();
    void actionButtonClicked();
    void doneButtonClicked();

    // --- Lifecycle ---
    // The view is the page view; it loads URL at once.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- ui::WebViewDelegate ---
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
    void webViewRunJavaScriptAlert(ui::WebView& webView, const std::string& message) override;

protected:
    explicit WebPageScreen(std::string url);
    // The screen's own part of a finished page.
    virtual void pageDidFinish(ui::WebView& /*webView*/) {}
    // Whether loadURL shows the progress indicator (and a finished page
    // dismisses it).
    virtual bool showsLoadingProgress() const { return true; }
    // The back button's action.
    virtual void installBackButton();
    // View set-up steps of the screens: before the tool bar is decided, and
    // at the end.
    virtual void prepareViewSetUp() {}
    virtual void finishViewSetUp() {}
    bool isTablet() const;

private:
    void refreshToolbar();

    std::string URL_;
    std::optional<std::string> webtitle_;
    bool isHideBottom_ = false;
    bool isHome_ = false;
    std::optional<std::string> rightImage_;
    std::optional<std::string> rightImageHigh_;

    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::BarButtonItem> backItem_;
    std::shared_ptr<ui::BarButtonItem> forwardItem_;
    std::shared_ptr<ui::BarButtonItem> refreshItem_;
    std::shared_ptr<ui::BarButtonItem> stopItem_;
    std::shared_ptr<ui::BarButtonItem> actionItem_;
};

// The web page screen in use. When a page finishes it shows webtitle, or
// the page's document title when webtitle is empty, and dismisses the
// progress indicator.
class KQ_WebViewController : public WebPageScreen, public ui::AlertViewDelegate {
public:
    explicit KQ_WebViewController(std::string url = {});
    static std::shared_ptr<KQ_WebViewController> initWithAddress(const std::string& address);
    static std::shared_ptr<KQ_WebViewController> initWithURL(const std::string& url);

    // Any button but the cancel button returns the stack to its root.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

protected:
    void pageDidFinish(ui::WebView& webView) override;
};

// The same screen with a black bold 20-point title label (0, 0, 50, 35) of
// webtitle, installed at view load and at every appearance in place of the
// application-wide bar styling, and a back of its own that always pops.
class WebViewController : public WebPageScreen, public ui::AlertViewDelegate {
public:
    static constexpr ui::Float kTitleLabelWidth = 50;
    static constexpr ui::Float kTitleLabelHeight = 35;
    static constexpr ui::Float kTitleLabelFontSize = 20;

    explicit WebViewController(std::string url = {});
    static std::shared_ptr<WebViewController> initWithAddress(const std::string& address);
    static std::shared_ptr<WebViewController> initWithURL(const std::string& url);

    // Installs the title label.
    void customNavgationBar() override;
    // Dismisses the progress indicator, ends editing, pops.
    void backAction();

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

protected:
    void installBackButton() override;
    void finishViewSetUp() override;
};

// The same screen without tool bar or progress indicator, optionally with a
// share button; a finished page is made 108 points shorter than the screen
// and an optional table beneath is shown.
class KQ_BrowserViewController : public WebPageScreen {
public:
    static constexpr const char* kShareImage = "ico_share.png";
    static constexpr const char* kShareHighImage = "ico_share_a.png";
    // Status bar, navigation bar and a tool bar's height.
    static constexpr ui::Float kPageHeightReduction = 108;

    explicit KQ_BrowserViewController(std::string url = {});
    static std::shared_ptr<KQ_BrowserViewController> initWithAddress(const std::string& address);
    static std::shared_ptr<KQ_BrowserViewController> initWithURL(const std::string& url);

    bool isShare() const { return isShare_; }
    void setIsShare(bool share) { isShare_ = share; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    void setTableview(std::shared_ptr<ui::TableView> table) { tableview_ = std::move(table); }
    // Carried for the openers.
    const std::shared_ptr<ui::WebView>& phoneCallWebView() const { return phoneCallWebView_; }
    void setPhoneCallWebView(std::shared_ptr<ui::WebView> view) { phoneCallWebView_ = std::move(view); }
    long long cutype() const { return cutype_; }
    void setCutype(long long type) { cutype_ = type; }

    // What the share button does: no operation answers it.
    void shareClicked() {}

    ~KQ_BrowserViewController() override;

protected:
    bool showsLoadingProgress() const override { return false; }
    void prepareViewSetUp() override;
    void pageDidFinish(ui::WebView& webView) override;

private:
    bool isShare_ = false;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::WebView> phoneCallWebView_;
    long long cutype_ = 0;
};
