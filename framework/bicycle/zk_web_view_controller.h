#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace platform {
class Timer;
}
namespace ui {
class ActivityIndicatorView;
class Label;
class View;
}  // namespace ui

// One web page by its address, under the title its opener sets and the
// navigation controller's bar in the framework's colour: a grey waiting
// cover until the page is in, "数据加载失败！" when it fails or stays silent
// for 15 s. Each showing attaches the kept page view and loads the address
// afresh; each departure takes it off.
//
// Only http and https pages load: the screen's own address of another
// scheme fails at once, a page's navigation elsewhere is refused and
// logged, and no native object is offered to the page's scripts. The
// address is escaped as a whole, leaving "%XX" as it is. Main loop only.
class ZKWebViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    static constexpr double kLoadTimeout = 15;
    static constexpr const char* kFailureText = "数据加载失败！";

    ~ZKWebViewController() override;

    const std::optional<std::string>& webUrl() const { return webUrl_; }
    void setWebUrl(std::optional<std::string> address) { webUrl_ = std::move(address); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void createZKWebView();
    // The page view keeps no cache of its own, so there is none to empty.
    void clearZKWebView();
    void loadZKWebURL(const std::optional<std::string>& address);
    void createGrayBackView();
    void clearGrayBackView();
    void startWaitActivity();
    void stopWaitActivity();
    void createLabelError();
    void clearLabelError();

    // Every byte but letters, digits and - . _ ~ escaped (the reserved
    // characters too); and back.
    static std::string URLEncodeString(std::string_view text);
    static std::string URLDecodedString(std::string_view text);

    // What the screen shows, for its tests and the console.
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    bool isWaiting() const;
    bool showsFailure() const;

    // ui::WebViewDelegate
    bool webViewShouldStartLoadWithRequest(ui::WebView&, const ui::UrlRequest&, ui::WebViewNavigationType) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void webViewDidFailLoadWithError(ui::WebView&, const ui::WebError&) override;

private:
    void loadFailed();
    void cancelTimeout();
    std::shared_ptr<ZKWebViewController> self();

    std::optional<std::string> webUrl_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::View> grayBackView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityView_;
    std::shared_ptr<ui::Label> labelError_;
    // The load's 15 s on the main loop's clock.
    std::shared_ptr<platform::Timer> timeout_;
};
