#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/value/value.h"
#include "platform/web/bridge_call.h"
#include "platform/web/browser.h"

namespace platform::web {

// A document request of the page's main frame that the page made itself
// (a link, a form, a script, a redirect); held by the engine until
// PageTarget::continueRequest or failRequest.
struct PausedDocument {
    std::string requestId;
    std::string url;
    std::string method;
    std::string postData;
    std::string contentType;
    // Why the page asked: "anchorClick", "formSubmissionPost", ... ("" unknown).
    std::string reason;
    bool redirect = false;  // of the navigation that is loading
};

// What a page target reports, on the browser's reader thread: hand it to
// the main loop, never wait on the browser here.
class PageListener {
public:
    virtual ~PageListener() = default;
    // The page asked to go to an address that no request will carry (an
    // application's own scheme, "tel:", "mailto:", "file:"): nothing loads.
    virtual void pageRequestedNavigation(const std::string& url, const std::string& reason) = 0;
    virtual void pageDocumentRequest(const PausedDocument& request) = 0;
    // A document came into the main frame (`failed`: the browser's error page
    // for an address it could not load).
    virtual void pageCommitted(const std::string& loaderId, const std::string& url, bool failed) = 0;
    virtual void pageResponse(const std::string& loaderId, int status) = 0;
    virtual void pageLoaded(const std::string& loaderId) = 0;
    virtual void pageAlert(const std::string& message) = 0;
    // Something on the page was drawn anew.
    virtual void pageChanged() = 0;
    // A call of a registered native object; `answer` takes the body
    // (bridgeAnswer or bridgeError) from any thread, once.
    virtual void pageBridgeCall(BridgeCall call, std::function<void(const std::string& body)> answer) = 0;
    // The page's renderer is gone (crashed or killed).
    virtual void pageEnded() = 0;
};

// One page of the browser, the engine behind one web view: a target with
// its session, sized to the view, its main frame's documents held for the
// view to allow, the bridge's shim in every document and its calls
// answered here. The methods are called on the main thread.
class PageTarget : public std::enable_shared_from_this<PageTarget> {
public:
    // What a navigation of ours carries beyond its address.
    struct Navigation {
        std::string url;
        std::string method = "GET";
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<std::string> html;  // answered with this text in place of the network
    };
    struct Evaluation {
        Value value;        // absent for undefined
        bool threw = false;
        bool timedOut = false;
    };
    using NavigateAnswer = std::function<void(const std::string& loaderId, const std::string& errorText)>;

    static std::shared_ptr<PageTarget> open(std::shared_ptr<Browser> browser, double width, double height,
                                            double scale, std::weak_ptr<PageListener> listener, std::string* why);
    ~PageTarget();
    PageTarget(const PageTarget&) = delete;
    PageTarget& operator=(const PageTarget&) = delete;

    // `answer` on the reader thread: the new document's loader, or the error
    // text of a navigation that failed at once. No loader and no error: it
    // stayed in the document (a fragment).
    void navigate(Navigation navigation, NavigateAnswer answer);
    // The frame's document becomes this HTML text (a page without an
    // address of its own); `done` on the reader thread.
    void setContent(const std::string& html, std::function<void(bool ok)> done);
    void continueRequest(const std::string& requestId);
    void failRequest(const std::string& requestId);
    void stopLoading();

    Evaluation evaluate(const std::string& script, double seconds);
    // Sends the script and goes on; its result is dropped.
    void evaluateLater(const std::string& script);
    // The visible part as PNG bytes, nullopt on time-out or failure.
    std::optional<Value::Bytes> capture(double seconds);
    void setViewport(double width, double height, double scale);

    // Input at a point of the viewport (CSS pixels = the view's points).
    void click(double x, double y);
    void drag(double fromX, double fromY, double toX, double toY, int steps);
    void wheel(double x, double y, double dx, double dy);
    void insertText(const std::string& text);
    // "Enter", "Backspace", "Tab".
    void pressKey(const std::string& key);

    const std::shared_ptr<Browser>& browser() const { return browser_; }
    const std::string& sessionId() const { return sessionId_; }

private:
    PageTarget() = default;
    void handle(const DevToolsMessage& event);
    void paused(const Value& params);
    void answerBridge(const std::string& requestId, const Value& request);
    void command(const std::string& method, Value params);
    void mouse(const char* type, double x, double y, const char* button, int clicks);

    std::shared_ptr<Browser> browser_;
    std::weak_ptr<PageListener> listener_;
    std::string targetId_;
    std::string sessionId_;

    std::mutex mutex_;
    std::string mainFrame_;
    std::optional<Navigation> expected_;  // ours, until its request comes
    std::string loadingNetworkId_;        // of the main document loading
    std::string lastReasonUrl_;
    std::string lastReason_;
};

}  // namespace platform::web
