/*
 * Carries messages between a web view's page and the delegate. Page messages arrive by two routes,
 * a cancelled link load or a call on the native object, and both are normalised by messageFrom()
 * and handed over by deliver(). Messages to the page go through queue_, which flushQueue() empties
 * either at once or when the page reports ready. The page filter is consulted before a message
 * passes in either direction. As the web view's delegate, the bridge also forwards the ordinary
 * load and alert calls.
 */
#include "app/common/js_bridge.h"

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/script_syntax.h"
#include "platform/ui/url_request.h"

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// The message as the page sent it: name and userInfo, userInfo always an
// object (a JSON text of one is read).
platform::Value messageFrom(const platform::Value& name, const platform::Value& userInfo) {
    platform::Value info = userInfo;
    // Text that does not parse, or parses to something else such as "[1,2]", is caught by the next
    // check and ends as an empty object, so the delegate can rely on the type.
    if (info.isString()) info = platform::Value::parseJSON(info.text()).value_or(platform::Value());
    if (!info.isObject()) info = platform::Value::object();
    platform::Value message = platform::Value::object();
    message.set("name", name.isString() ? name : platform::Value(""));
    message.set("userInfo", info);
    return message;
}

}  // namespace

std::shared_ptr<JSBridge> JSBridge::bridgeForWebView(const std::shared_ptr<ui::WebView>& webView,
                                                     std::weak_ptr<JSBridgeDelegate> delegate) {
    // The constructor is private, which rules out std::make_shared. The bridge must be owned by a
    // shared_ptr before use, because deliver() calls shared_from_this(), which throws on an object
    // without such an owner.
    std::shared_ptr<JSBridge> bridge(new JSBridge());
    bridge->webView_ = webView;
    bridge->delegate_ = std::move(delegate);
    if (webView) webView->setDelegate(bridge);
    return bridge;
}

// The filter is tested for being set first, since calling an empty std::function throws.
bool JSBridge::acceptsPage(const std::string& pageUrl) const { return filter_ && filter_(pageUrl); }

bool JSBridge::pageAccepted(const ui::WebView& webView) const {
    const auto& url = webView.url();
    if (url && acceptsPage(*url)) return true;
    platform::logWarning("js bridge: ignored the page " + (url ? *url : std::string("(none)")) +
                         ", which is not one of the application's web servers");
    return false;
}

void JSBridge::postNotification(const std::string& name, const platform::Value& userInfo) {
    auto view = webView();
    if (!view || !pageAccepted(*view)) return;
    platform::Value message = platform::Value::object();
    message.set("name", name);
    message.set("userInfo", userInfo.isObject() ? userInfo : platform::Value::object());
    // The message joins the queue even when the page is ready, so older waiting messages go out
    // before it and the order of posting is kept.
    queue_.push_back(message.toJSON());
    // The script answers with text, hence the comparison with "true". Any other answer leaves the
    // message queued until the page loads the ready link.
    if (view->stringByEvaluatingJavaScriptFromString("window['jsBridge']?'true':'false'") == "true") {
        flushQueue(*view);
    }
}

void JSBridge::flushQueue(ui::WebView& webView) {
    std::vector<std::string> pending;
    // The queue is emptied before any script runs. If a script leads to another
    // postNotification(), the new message goes into queue_ and cannot disturb the vector being
    // looped over.
    pending.swap(queue_);
    for (const std::string& json : pending) {
        // The JSON is wrapped as a script string literal, so trigger() receives one text argument
        // and quotes inside the message cannot end it early.
        webView.stringByEvaluatingJavaScriptFromString("jsBridge.trigger(" + ui::javaScriptStringLiteral(json) + ")");
    }
}

void JSBridge::handleLink(ui::WebView& webView, const std::string& url) {
    const std::string host = ui::urlHost(url);
    if (startsWith(host, kPostHostPrefix)) {
        // popMessage() pastes the id into a script, so only the plain digits that postLinkId()
        // lets through may reach it: "PostNotificationWithId-12" gives "12", while
        // "PostNotificationWithId-12a" gives "" and stops here.
        std::string id = postLinkId(url);
        if (id.empty()) {
            platform::logWarning("js bridge: refused a message id that is not a number: " + url);
            return;
        }
        if (pageAccepted(webView)) popMessage(webView, id);
    } else if (host == kReadyHost) {
        if (pageAccepted(webView)) flushQueue(webView);
    }
}

void JSBridge::popMessage(ui::WebView& webView, const std::string& id) {
    std::string text = webView.stringByEvaluatingJavaScriptFromString("jsBridge.popNotificationObject(" + id + ")");
    auto parsed = platform::Value::parseJSON(text);
    if (!parsed || !parsed->isObject()) {
        platform::logWarning("js bridge: message " + id + " is not a JSON object");
        return;
    }
    deliver(webView, messageFrom((*parsed)["name"], (*parsed)["userInfo"]));
}

void JSBridge::deliver(ui::WebView& webView, const platform::Value& message) {
    // The delegate may let go of the bridge or the web view.
    auto keepBridge = shared_from_this();
    auto keepView = webView.sharedAs<ui::WebView>();
    // The delegate is held weakly; once it is gone the message is dropped, not queued.
    if (auto target = delegate()) {
        target->jsBridgeDidReceivedNotificationName(*this, message["name"].text(), message["userInfo"], webView);
    }
}

void JSBridge::registerNativeObject(ui::WebView& webView) {
    // This runs after every finished load, so a refused page is passed over without the warning
    // that pageAccepted() would log.
    if (!webView.url() || !acceptsPage(*webView.url())) return;
    const auto& context = webView.scriptContext();
    // Both captures are weak because the context is given the object that holds this function: a
    // strong reference to the context would form a cycle, and one to the bridge would prolong its
    // life.
    std::weak_ptr<JSBridge> weakBridge = weak_from_this();
    std::weak_ptr<ui::ScriptContext> weakContext = context;
    auto object = ui::ScriptObject::create();
    object->exportMethod(kPostSelector, [weakBridge, weakContext](const std::vector<platform::Value>& arguments) {
        platform::Value message = messageFrom(arguments.at(0), arguments.at(1));
        // The script thread must not touch the screen: the message goes on
        // to the main loop.
        platform::RunLoop::main().post([weakBridge, weakContext, message = std::move(message)] {
            auto bridge = weakBridge.lock();
            auto context = weakContext.lock();
            if (!bridge || !context) return;
            auto view = bridge->webView();
            // A page that has gone (another one loaded) sends nothing more.
            if (!view || view->scriptContext() != context || !bridge->pageAccepted(*view)) return;
            bridge->deliver(*view, message);
        });
        // The calling script gets an empty value straight away, before the delegate has seen the
        // message, so no result can travel back this way.
        return platform::Value();
    });
    context->setObject(std::string(kNativeObjectName), std::move(object));
}

// --- ui::WebViewDelegate ---

bool JSBridge::webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::UrlRequest& request,
                                                 ui::WebViewNavigationType type) {
    // Bridge links are handled before the delegate is asked, so it never sees them, and false
    // cancels the load. Without a delegate every other load is allowed.
    if (isBridgeLink(request.url)) {
        handleLink(webView, request.url);
        return false;
    }
    if (auto target = delegate()) return target->webViewShouldStartLoadWithRequest(webView, request, type);
    return true;
}

void JSBridge::webViewDidStartLoad(ui::WebView& webView) {
    if (auto target = delegate()) target->webViewDidStartLoad(webView);
}

void JSBridge::webViewDidFinishLoad(ui::WebView& webView) {
    // Every page comes with a fresh script context.
    registerNativeObject(webView);
    // Told after the registration, so a delegate that runs page script from here already finds the
    // native object on an accepted page.
    if (auto target = delegate()) target->webViewDidFinishLoad(webView);
}

void JSBridge::webViewDidFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
    if (auto target = delegate()) target->webViewDidFailLoadWithError(webView, error);
}

void JSBridge::webViewRunJavaScriptAlert(ui::WebView& webView, const std::string& message) {
    if (auto target = delegate()) target->webViewRunJavaScriptAlert(webView, message);
}
