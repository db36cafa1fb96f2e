#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/web_view.h"
#include "platform/value/value.h"

class JSBridge;

// What a bridge tells the screen that owns it: the page messages, and the
// web view's own delegate calls, which the bridge passes on (it is the web
// view's delegate). Optional methods.
class JSBridgeDelegate : public ui::WebViewDelegate {
public:
    // A message of a page: its "name" ("" when it had none) and its
    // "userInfo" (always an object; empty when the page sent none).
    virtual void jsBridgeDidReceivedNotificationName(JSBridge& /*bridge*/, const std::string& /*name*/,
                                                     const platform::Value& /*userInfo*/,
                                                     ui::WebView& /*webView*/) {}
};

// The script bridge between a web view's pages and native code.
//
// A page sends a message by keeping it under a numeric id and loading
// "jsbridge://PostNotificationWithId-<id>" (scheme in any case); the bridge
// cancels that load, evaluates "jsBridge.popNotificationObject(<id>)" in the
// page and reads the answer as a JSON object {"name": text, "userInfo":
// object}. "jsbridge://NotificationReady" makes it deliver the messages it
// queued for the page through "jsBridge.trigger(<message JSON>)"; other
// hosts of the scheme are ignored. Every other load goes on to the
// delegate.
//
// Pages whose script context can hold native objects may also post at once:
// after every finished load the bridge registers an object under the global
// name "jsBridgeNative" whose "postNotificationName:userInfo:" (exported as
// postNotificationNameUserInfo; userInfo an object or its JSON text) gives
// the same message. Such calls come on the script thread; the message
// reaches the delegate on the main loop, and only while the page that made
// the call is still shown.
//
// Only pages that the page filter accepts (by the address of the page
// shown) are answered; without a filter no page is. Main thread only, but
// for the native object's calls.
class JSBridge : public ui::WebViewDelegate, public std::enable_shared_from_this<JSBridge> {
public:
    static constexpr std::string_view kScheme = "jsbridge";
    static constexpr std::string_view kPostHostPrefix = "PostNotificationWithId-";
    static constexpr std::string_view kReadyHost = "NotificationReady";
    static constexpr std::string_view kNativeObjectName = "jsBridgeNative";
    static constexpr std::string_view kPostSelector = "postNotificationName:userInfo:";
    // Longest message id taken: ids are counters, and more digits would not
    // read back as the same number in the page.
    static constexpr size_t kMaxIdDigits = 15;

    using PageFilter = std::function<bool(const std::string& pageUrl)>;

    // Makes the bridge the web view's delegate.
    static std::shared_ptr<JSBridge> bridgeForWebView(const std::shared_ptr<ui::WebView>& webView,
                                                      std::weak_ptr<JSBridgeDelegate> delegate);

    std::shared_ptr<ui::WebView> webView() const { return webView_.lock(); }
    std::shared_ptr<JSBridgeDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JSBridgeDelegate> delegate) { delegate_ = std::move(delegate); }

    void setPageFilter(PageFilter filter) { filter_ = std::move(filter); }
    // Whether the filter accepts the page at `pageUrl`.
    bool acceptsPage(const std::string& pageUrl) const;

    // Sends a message to the page shown: at once when the page has its
    // jsBridge object, else queued until it reports ready. Nothing for a
    // page the filter refuses.
    void postNotification(const std::string& name, const platform::Value& userInfo);
    size_t queuedMessageCount() const { return queue_.size(); }

    // Whether the address is one of the bridge's own links.
    static bool isBridgeLink(std::string_view url);
    // The message id of a post link when it is a plain decimal number, else
    // "" (then nothing is evaluated).
    static std::string postLinkId(std::string_view url);

    // --- ui::WebViewDelegate ---
    bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::UrlRequest& request,
                                           ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;
    void webViewRunJavaScriptAlert(ui::WebView& webView, const std::string& message) override;

private:
    JSBridge() = default;
    bool pageAccepted(const ui::WebView& webView) const;
    void handleLink(ui::WebView& webView, const std::string& url);
    void popMessage(ui::WebView& webView, const std::string& id);
    void deliver(ui::WebView& webView, const platform::Value& message);
    void flushQueue(ui::WebView& webView);
    void registerNativeObject(ui::WebView& webView);

    std::weak_ptr<ui::WebView> webView_;
    std::weak_ptr<JSBridgeDelegate> delegate_;
    PageFilter filter_;
    std::vector<std::string> queue_;  // message JSON texts
};
