/*
 * Drives one browser page through a DevTools session of its own and reports to a PageListener what
 * happens there. open() makes the page, attaches to it and turns on its events; after that the
 * methods send commands under sessionId_, some waiting for the answer. Events enter through
 * handle() on the browser's reader thread, and held requests go on to paused(). navigate() leaves
 * its Navigation in expected_, which paused() takes up at the next document request of the main
 * frame. Both expected_ and loadingNetworkId_ cross threads this way, under mutex_.
 */
#include "platform/web/page_target.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/crypto/base64.h"
#include "platform/log/log.h"

namespace platform::web {

namespace {

// Seconds for the commands whose answer a caller waits for.
constexpr double kCommandSeconds = 5;

std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// Addresses whose navigation no request carries, which the web view must
// see: everything but the browser's own kinds of page.
bool isOutsideScheme(const std::string& scheme) {
    // A list of exceptions, so an unknown scheme such as "tel" is outside, and so are "file" and
    // the empty one.
    return scheme != "http" && scheme != "https" && scheme != "about" && scheme != "data" && scheme != "blob" &&
           scheme != "javascript" && scheme != "chrome-error";
}

// Header names have no case, so "content-type" must match "Content-Type". The casts keep negative
// chars out of tolower(), where they are undefined.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The first match wins. A missing header and an empty one both give an empty text.
std::string headerValue(const Value& headers, std::string_view name) {
    for (const auto& [key, value] : headers.members())
        if (sameName(key, name)) return value.stringValue();
    return {};
}

// The entries come first because they are base64 and can carry any bytes; a body may be split over
// several, joined here in order. The plain postData serves when there are none.
std::string postDataOf(const Value& request) {
    const Value& entries = request["postDataEntries"];
    if (entries.isArray() && entries.count() > 0) {
        std::string data;
        for (const Value& entry : entries.items()) {
            if (auto bytes = base64Decode(entry["bytes"].stringValue())) data.append(bytes->begin(), bytes->end());
        }
        return data;
    }
    return request["postData"].stringValue();
}

// Fetch commands take headers as a list of name and value objects, unlike the request in an event,
// which has them as members of one object.
Value header(std::string name, std::string value) {
    return Value::object({{"name", std::move(name)}, {"value", std::move(value)}});
}

}  // namespace

// Must not run on the reader thread, since each step waits for an answer that thread delivers. On
// failure the last reference to the page goes with the return, and the destructor closes the
// target if it already has an id.
std::shared_ptr<PageTarget> PageTarget::open(std::shared_ptr<Browser> browser, double width, double height,
                                             double scale, std::weak_ptr<PageListener> listener, std::string* why) {
    auto fail = [why](std::string text) -> std::shared_ptr<PageTarget> {
        if (why) *why = std::move(text);
        return nullptr;
    };
    if (!browser || !browser->isRunning()) return fail("the browser is not running");
    std::shared_ptr<PageTarget> page(new PageTarget());
    // Set before the first command, because the destructor needs it to clean up after a failed
    // step.
    page->browser_ = browser;
    page->listener_ = std::move(listener);

    auto created = browser->call("Target.createTarget", Value::object({{"url", "about:blank"}}), {}, kCommandSeconds);
    if (!created || created->error) return fail("no new page: " + (created ? *created->error : std::string("no answer")));
    page->targetId_ = created->result["targetId"].stringValue();
    // With `flatten`, the session's messages come over the same pipe marked with a sessionId,
    // which is what setSessionHandler() sorts them by.
    auto attached = browser->call("Target.attachToTarget",
                                  Value::object({{"targetId", page->targetId_}, {"flatten", true}}), {}, kCommandSeconds);
    if (!attached || attached->error) return fail("cannot attach to the new page");
    page->sessionId_ = attached->result["sessionId"].stringValue();

    // The browser keeps the handler and the page keeps the browser, so a strong pointer here would
    // tie them in a cycle. The lock() in the handler keeps the page alive while one event is
    // handled.
    std::weak_ptr<PageTarget> weak = page;
    browser->setSessionHandler(page->sessionId_, [weak](const DevToolsMessage& event) {
        if (auto self = weak.lock()) self->handle(event);
    });

    // Read before events are turned on, since handle() and paused() tell the page's own frame by
    // this id.
    auto tree = browser->call("Page.getFrameTree", Value::object(), page->sessionId_, kCommandSeconds);
    if (!tree || tree->error) return fail("the new page has no frame");
    page->mainFrame_ = tree->result["frameTree"]["frame"]["id"].stringValue();

    // Holds every request before it is sent. From here on each needs an answer (continue, fail or
    // fulfil), or its load hangs.
    Value everything = Value::array({Value::object({{"urlPattern", "*"}, {"requestStage", "Request"}})});
    // Each is waited for, so the bridge script and the request stage are in place before a caller
    // can navigate. The screencast is tiny and of lowest quality because handle() never looks at
    // the picture: a frame just means that the page has drawn.
    const std::vector<std::pair<std::string, Value>> setUp = {
        {"Page.enable", Value::object()},
        {"Page.setLifecycleEventsEnabled", Value::object({{"enabled", true}})},
        {"Network.enable", Value::object()},
        {"Fetch.enable", Value::object({{"patterns", everything}})},
        {"Page.addScriptToEvaluateOnNewDocument", Value::object({{"source", bridgeShimScript()}})},
        {"Page.startScreencast",
         Value::object({{"format", "jpeg"}, {"quality", 1}, {"maxWidth", 8}, {"maxHeight", 8}})},
    };
    for (const auto& [method, params] : setUp) {
        auto reply = browser->call(method, params, page->sessionId_, kCommandSeconds);
        if (!reply || reply->error) return fail(method + " failed");
    }
    page->setViewport(width, height, scale);
    return page;
}

// The handler goes first, so that no new event is passed to a dying page. The last reference may
// be the one an event handler holds on the reader thread, which is why closing is sent and not
// waited for.
PageTarget::~PageTarget() {
    if (!browser_) return;
    browser_->setSessionHandler(sessionId_, {});
    if (!targetId_.empty()) browser_->send("Target.closeTarget", Value::object({{"targetId", targetId_}}));
}

// Does not wait, so the reader thread may use it; a failure goes unnoticed, as no reply handler is
// given.
void PageTarget::command(const std::string& method, Value params) { browser_->send(method, params, sessionId_); }

void PageTarget::navigate(Navigation navigation, NavigateAnswer answer) {
    // Copied, because `navigation` may be moved away below while the command still needs the
    // address.
    const std::string url = navigation.url;
    const std::string scheme = schemeOf(url);
    {
        // Done before the command is sent: the request can pause on the reader thread before this
        // function returns.
        std::lock_guard lock(mutex_);
        // Only http(s) and file documents pass the request stage; the
        // others load without one.
        if (scheme == "http" || scheme == "https" || scheme == "file") {
            expected_ = std::move(navigation);
        } else {
            // Otherwise an earlier Navigation still waiting would be applied to some later
            // request.
            expected_.reset();
        }
    }
    browser_->send("Page.navigate", Value::object({{"url", url}}), sessionId_,
                   [answer = std::move(answer)](const DevToolsMessage& reply) {
                       if (!answer) return;
                       if (reply.error) return answer({}, *reply.error);
                       // The command can succeed while the load fails, so `answer` must look at
                       // the error text too. It runs on the reader thread.
                       answer(reply.result["loaderId"].stringValue(), reply.result["errorText"].stringValue());
                   });
}

// Replaces the markup of the current document without a navigation, so expected_ plays no part.
// `done` runs on the reader thread and gets false also when the process ended first.
void PageTarget::setContent(const std::string& html, std::function<void(bool ok)> done) {
    browser_->send("Page.setDocumentContent", Value::object({{"frameId", mainFrame_}, {"html", html}}), sessionId_,
                   [done = std::move(done)](const DevToolsMessage& reply) {
                       if (done) done(!reply.error);
                   });
}

// One of the two answers to pageDocumentRequest(), with the id from its PausedDocument;
// failRequest() is the other.
void PageTarget::continueRequest(const std::string& requestId) {
    command("Fetch.continueRequest", Value::object({{"requestId", requestId}}));
}

void PageTarget::failRequest(const std::string& requestId) {
    command("Fetch.failRequest", Value::object({{"requestId", requestId}, {"errorReason", "Aborted"}}));
}

// Both are forgotten before the command goes out, so a request that pauses late is taken neither
// for the stopped navigation nor for a redirect of it.
void PageTarget::stopLoading() {
    {
        std::lock_guard lock(mutex_);
        expected_.reset();
        loadingNetworkId_.clear();
    }
    command("Page.stopLoading", Value::object());
}

// Blocks for up to `seconds`, so it must stay off the reader thread. The result is timedOut, threw
// or a value; returnByValue asks for the value itself as JSON, not a handle to an object in the
// page.
PageTarget::Evaluation PageTarget::evaluate(const std::string& script, double seconds) {
    Evaluation evaluation;
    auto reply = browser_->call("Runtime.evaluate",
                                Value::object({{"expression", script}, {"returnByValue", true}}), sessionId_, seconds);
    if (!reply) {
        // Also set when the process ended, as call() gives nullopt for both.
        evaluation.timedOut = true;
        // A script that loops holds the page: end it, so the next one runs.
        command("Runtime.terminateExecution", Value::object());
        return evaluation;
    }
    // A script that throws still gets a successful reply, with exceptionDetails in it, so both
    // places are checked.
    if (reply->error || reply->result.contains("exceptionDetails")) {
        evaluation.threw = true;
        return evaluation;
    }
    const Value& result = reply->result["result"];
    // An undefined result leaves `value` as it was made, which keeps it apart from a script that
    // returns null.
    if (result["type"].stringValue() != "undefined") evaluation.value = result["value"];
    return evaluation;
}

// The outcome is dropped, exceptions included. Since nothing waits, it can be used where
// evaluate() would block the reader thread.
void PageTarget::evaluateLater(const std::string& script) {
    command("Runtime.evaluate", Value::object({{"expression", script}}));
}

// Gives PNG bytes; nullopt covers a time-out, a failed command and data that does not decode.
std::optional<Value::Bytes> PageTarget::capture(double seconds) {
    auto reply = browser_->call("Page.captureScreenshot", Value::object({{"format", "png"}}), sessionId_, seconds);
    if (!reply || reply->error) return std::nullopt;
    return base64Decode(reply->result["data"].stringValue());
}

void PageTarget::setViewport(double width, double height, double scale) {
    // A size of 0 would turn the override off, so 1 is the least: 0.4 rounds to 0 and becomes 1,
    // 320.5 becomes 321.
    const int w = std::max(1, static_cast<int>(std::lround(width)));
    const int h = std::max(1, static_cast<int>(std::lround(height)));
    browser_->call("Emulation.setDeviceMetricsOverride",
                   Value::object({{"width", w}, {"height", h}, {"deviceScaleFactor", scale > 0 ? scale : 1.0},
                                  {"mobile", true}}),
                   sessionId_, kCommandSeconds);
}

void PageTarget::mouse(const char* type, double x, double y, const char* button, int clicks) {
    // Waited for, so what a test or the console reads next sees its effect.
    browser_->call("Input.dispatchMouseEvent",
                   Value::object({{"type", type}, {"x", x}, {"y", y}, {"button", button}, {"clickCount", clicks}}),
                   sessionId_, kCommandSeconds);
}

// The move comes first so that the page sees the pointer arrive, as hover handlers expect; press
// and release at one point with a count of 1 make the click.
void PageTarget::click(double x, double y) {
    mouse("mouseMoved", x, y, "none", 0);
    mouse("mousePressed", x, y, "left", 1);
    mouse("mouseReleased", x, y, "left", 1);
}

void PageTarget::drag(double fromX, double fromY, double toX, double toY, int steps) {
    // At least one move is needed to reach the end point before the release.
    steps = std::max(1, steps);
    mouse("mouseMoved", fromX, fromY, "none", 0);
    mouse("mousePressed", fromX, fromY, "left", 1);
    for (int i = 1; i <= steps; ++i) {
        // From 0 to 100 in 4 steps the moves go to 25, 50, 75 and 100. Without the cast the
        // division would give 0 until the last step.
        const double t = static_cast<double>(i) / steps;
        // Not sent through mouse(), which has no `buttons`: the mask of 1 tells the page that the
        // left button is held during the move.
        browser_->call("Input.dispatchMouseEvent",
                       Value::object({{"type", "mouseMoved"}, {"x", fromX + (toX - fromX) * t},
                                      {"y", fromY + (toY - fromY) * t}, {"button", "left"}, {"buttons", 1}}),
                       sessionId_, kCommandSeconds);
    }
    mouse("mouseReleased", toX, toY, "left", 1);
}

// Positive deltas scroll right and down.
void PageTarget::wheel(double x, double y, double dx, double dy) {
    browser_->call("Input.dispatchMouseEvent",
                   Value::object({{"type", "mouseWheel"}, {"x", x}, {"y", y}, {"deltaX", dx}, {"deltaY", dy}}),
                   sessionId_, kCommandSeconds);
}

// Goes to the focused element without key events, so a page's keydown handlers do not see it;
// pressKey() is for those.
void PageTarget::insertText(const std::string& text) {
    browser_->call("Input.insertText", Value::object({{"text", text}}), sessionId_, kCommandSeconds);
}

// Enter carries the text "\r", without which it would be a bare key press that enters no line
// break. Other keys go as rawKeyDown, and those not named here with key code 0.
void PageTarget::pressKey(const std::string& key) {
    int code = 0;
    std::string text;
    if (key == "Enter") {
        code = 13;
        text = "\r";
    } else if (key == "Backspace") {
        code = 8;
    } else if (key == "Tab") {
        code = 9;
    }
    Value down = Value::object({{"type", text.empty() ? "rawKeyDown" : "keyDown"}, {"key", key}, {"code", key},
                                {"windowsVirtualKeyCode", code}});
    if (!text.empty()) down.set("text", text);
    browser_->call("Input.dispatchKeyEvent", down, sessionId_, kCommandSeconds);
    browser_->call("Input.dispatchKeyEvent",
                   Value::object({{"type", "keyUp"}, {"key", key}, {"code", key}, {"windowsVirtualKeyCode", code}}),
                   sessionId_, kCommandSeconds);
}

// --- Events (the reader thread) ---

void PageTarget::handle(const DevToolsMessage& event) {
    // On this thread commands are sent and never waited for: call() would wait for a reply that
    // this same thread has to read.
    const Value& p = event.params;
    const std::string& method = event.method;
    // This and the next two kinds come before the listener is looked up, because the browser waits
    // for an answer to each even when nobody listens.
    if (method == "Fetch.requestPaused") return paused(p);
    if (method == "Page.screencastFrame") {
        // This sessionId is the number of the frame, not the page session. Unacknowledged frames
        // make the browser stop sending more.
        command("Page.screencastFrameAck", Value::object({{"sessionId", p["sessionId"]}}));
        if (auto listener = listener_.lock()) listener->pageChanged();
        return;
    }
    if (method == "Page.javascriptDialogOpening") {
        // The page waits for its dialog; the web view's delegate is told
        // on the main loop, as the dialog is closed here at once.
        command("Page.handleJavaScriptDialog", Value::object({{"accept", true}}));
        // Other dialogs are accepted without a report, so confirm() returns true to the page.
        if (p["type"].stringValue() == "alert") {
            if (auto listener = listener_.lock()) listener->pageAlert(p["message"].stringValue());
        }
        return;
    }
    auto listener = listener_.lock();
    if (!listener) return;
    std::string mainFrame;
    {
        // Copied out so that the lock is free when the listener is called; it may call navigate()
        // or stopLoading(), which take the same mutex.
        std::lock_guard lock(mutex_);
        mainFrame = mainFrame_;
    }
    if (method == "Page.frameRequestedNavigation") {
        if (p["frameId"].stringValue() != mainFrame) return;
        const std::string url = p["url"].stringValue();
        {
            // Kept for paused(), which gives the reason to the document request with this address.
            std::lock_guard lock(mutex_);
            lastReasonUrl_ = url;
            lastReason_ = p["reason"].stringValue();
        }
        // No request will pause for such an address, so this is its one report; http and https
        // pages are reported from paused().
        if (isOutsideScheme(schemeOf(url))) listener->pageRequestedNavigation(url, p["reason"].stringValue());
    } else if (method == "Page.frameNavigated") {
        const Value& frame = p["frame"];
        // A frame with a parent is embedded in the page, and its navigation is not the page's.
        if (frame.contains("parentId")) return;
        {
            // Taken anew at each commit, so later events are compared with the current id.
            std::lock_guard lock(mutex_);
            mainFrame_ = frame["id"].stringValue();
        }
        // For a failed load the frame shows the browser's error page, and its `url` is that
        // page's; unreachableUrl has the address that was wanted.
        const bool failed = frame.contains("unreachableUrl");
        listener->pageCommitted(frame["loaderId"].stringValue(),
                                failed ? frame["unreachableUrl"].stringValue() : frame["url"].stringValue(), failed);
    } else if (method == "Page.lifecycleEvent") {
        if (p["name"].stringValue() == "load" && p["frameId"].stringValue() == mainFrame)
            listener->pageLoaded(p["loaderId"].stringValue());
    } else if (method == "Network.responseReceived") {
        // The loader id is of the same kind as in pageCommitted(), pageLoaded() and the answer of
        // navigate(), so a listener can tie the status to its load.
        if (p["type"].stringValue() == "Document" && p["frameId"].stringValue() == mainFrame)
            listener->pageResponse(p["loaderId"].stringValue(), p["response"]["status"].intValue());
    } else if (method == "Inspector.targetCrashed") {
        listener->pageEnded();
    }
}

// Sorts a held request by who must decide: a bridge call, something the page merely loads, a
// document navigate() asked for, or one the page went to by itself. Each path answers the request
// or leaves that to the listener.
void PageTarget::paused(const Value& params) {
    const std::string requestId = params["requestId"].stringValue();
    const Value& request = params["request"];
    const std::string url = request["url"].stringValue();
    std::string mainFrame;
    {
        std::lock_guard lock(mutex_);
        mainFrame = mainFrame_;
    }
    const bool inMainFrame = params["frameId"].stringValue() == mainFrame;
    if (url == kBridgeAddress) {
        if (!inMainFrame) {
            // Only the page itself talks to the program, not what it frames.
            command("Fetch.fulfillRequest",
                    Value::object({{"requestId", requestId}, {"responseCode", 403},
                                   {"body", base64Encode(bridgeError("Error: frames may not call the program"))}}));
            return;
        }
        return answerBridge(requestId, request);
    }
    // Images, scripts and documents of inner frames go on without asking; the listener decides
    // over main frame documents.
    if (params["resourceType"].stringValue() != "Document" || !inMainFrame) return continueRequest(requestId);

    std::optional<Navigation> ours;
    PausedDocument document;
    {
        // Taking the Navigation and noting its network id happen under one lock, so a navigate()
        // or stopLoading() on another thread cannot fall between them.
        std::lock_guard lock(mutex_);
        const std::string networkId = params["networkId"].stringValue();
        if (expected_) {
            ours = std::move(expected_);
            // A moved-from optional still counts as set, so without this the next document would
            // be taken for ours too.
            expected_.reset();
            loadingNetworkId_ = networkId;
        } else {
            // A redirect keeps its network id: if navigate() led to id A, a second pause with A is
            // a redirect, while a link followed later has id B. Empty ids are ruled out because
            // they would match the one stopLoading() cleared.
            document.redirect = !networkId.empty() && networkId == loadingNetworkId_;
            loadingNetworkId_ = networkId;
            // The reason belongs to the last announced address; for another one it stays unset.
            if (url == lastReasonUrl_) document.reason = lastReason_;
        }
    }
    if (ours) {
        // Tests whether there is html, not its length, so an empty page is served as well. The
        // request never reaches the network, yet the document gets the requested address.
        if (ours->html) {
            command("Fetch.fulfillRequest",
                    Value::object({{"requestId", requestId},
                                   {"responseCode", 200},
                                   {"responseHeaders", Value::array({header("Content-Type", "text/html; charset=utf-8")})},
                                   {"body", base64Encode(*ours->html)}}));
            return;
        }
        // Members left out keep the browser's own values, so just the differences are set.
        Value changes = Value::object({{"requestId", requestId}});
        if (!ours->method.empty() && ours->method != "GET") changes.set("method", ours->method);
        if (!ours->body.empty()) changes.set("postData", base64Encode(ours->body));
        if (!ours->headers.empty()) {
            // A header list replaces the whole set, so the browser's headers are copied except
            // those we override. With User-Agent and Accept from the browser and our "accept", the
            // result is User-Agent and then ours.
            Value headers = Value::array();
            for (const auto& [name, value] : request["headers"].members()) {
                bool replaced = false;
                for (const auto& own : ours->headers) replaced = replaced || sameName(name, own.first);
                if (!replaced) headers.push(header(name, value.stringValue()));
            }
            for (const auto& [name, value] : ours->headers) headers.push(header(name, value));
            changes.set("headers", headers);
        }
        command("Fetch.continueRequest", changes);
        return;
    }
    // The request stays held after this returns, until continueRequest() or failRequest() is
    // called with this id.
    document.requestId = requestId;
    document.url = url;
    document.method = request["method"].stringValue();
    document.postData = postDataOf(request);
    document.contentType = headerValue(request["headers"], "Content-Type");
    if (auto listener = listener_.lock()) {
        listener->pageDocumentRequest(document);
    } else {
        // With no listener nobody could decide, and the request would stay held.
        failRequest(requestId);
    }
}

// `answer` may be kept and called later from another thread, as it just sends a command. It holds
// the page weakly, so an open call does not keep a closed page alive, and an answer that comes too
// late is dropped.
void PageTarget::answerBridge(const std::string& requestId, const Value& request) {
    std::weak_ptr<PageTarget> weak = weak_from_this();
    auto answer = [weak, requestId](const std::string& body) {
        auto self = weak.lock();
        if (!self) return;
        // Errors go out with status 200 as well and are told by the body. The page's origin
        // differs from the bridge address, so without the Allow-Origin header its script could not
        // read the answer.
        self->command("Fetch.fulfillRequest",
                      Value::object({{"requestId", requestId},
                                     {"responseCode", 200},
                                     {"responseHeaders", Value::array({header("Content-Type", "application/json"),
                                                                       header("Access-Control-Allow-Origin", "*")})},
                                     {"body", base64Encode(body)}}));
    };
    auto read = readBridgeCall(postDataOf(request));
    if (auto* error = std::get_if<std::string>(&read)) return answer(bridgeError(*error));
    auto listener = listener_.lock();
    // Answered even so, or the script in the page would wait without end.
    if (!listener) return answer(bridgeError("Error: the page has no native objects"));
    listener->pageBridgeCall(std::move(std::get<BridgeCall>(read)), answer);
}

}  // namespace platform::web
