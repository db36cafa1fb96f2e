#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view_controller.h"
#include "platform/ui/web_view.h"

namespace platform {
class Timer;
}
namespace ui {
class ActivityIndicatorView;
class View;
}  // namespace ui

// The title the next ticket page opens with, kept under "webintotitle".
class ZKOldwebInfoObject {
public:
    static constexpr const char* kTitleKey = "webintotitle";
    static void setWebIntoTitle(const std::string& title);
    static std::optional<std::string> getWebIntoTitle();
};

// A ticket-search page (航班, 长途汽车, 火车: the settings "ticketFlightPage",
// "ticketCoachPage", "ticketTrainPage") under the framework's bar, with a
// waiting box and a 10-second load time-out. A failed or late load shows
// the bundled "500.html", at most once per opening, so a failing error page
// does not load itself again. The page may go to http and https addresses
// and the error page; "tel:" goes to the phone; anything else stays.
class ZKOldwebViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    static constexpr double kLoadTimeout = 10;
    static constexpr const char* kErrorPage = "500.html";

    ~ZKOldwebViewController() override;

    // The address the stored title chooses; none for any other title.
    static std::optional<std::string> pageForTitle(const std::optional<std::string>& title);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void backAction();

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    bool isWaiting() const;
    bool timeoutPending() const { return webTimeout_ != nullptr; }

    // ui::WebViewDelegate
    bool webViewShouldStartLoadWithRequest(ui::WebView&, const ui::UrlRequest&, ui::WebViewNavigationType) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void webViewDidFailLoadWithError(ui::WebView&, const ui::WebError&) override;

private:
    void showWebView();
    void loadwebInfo(const std::string& address);
    void openWebView(const std::string& address);
    void loadWaitViewAction();
    void closeWaitViewAction();
    void cancelTimeout();
    void cancelWeb();

    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::View> waitView_;
    std::shared_ptr<ui::ActivityIndicatorView> waitActView_;
    std::shared_ptr<platform::Timer> webTimeout_;
    std::optional<std::string> errorPage_;  // its file address, once it was asked for
};
