// The web view's side of the browser engine: the page target behind the
// view, its events brought to the main loop, pixels, input and the page's
// elements for the console.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/script_syntax.h"
#include "platform/ui/web_view.h"
#include "platform/web/browser.h"
#include "platform/web/page_target.h"

namespace ui {

namespace {

using Anchor = std::weak_ptr<WebView*>;

// Number of views whose engineLoading_ is set. It changes only in setEngineLoading, which skips
// repeated values, so one view adds at most one.
std::atomic<int> gEngineLoads{0};
// When input last reached a page (steady clock, nanoseconds).
std::atomic<long long> gLastInput{0};

// The steady clock keeps the settle time in enginePagesBusy right when the wall clock is changed.
long long steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Called just before a click, text or key goes to the page, so enginePagesBusy already reports
// busy while the page reacts.
void noteInput() { gLastInput = steadyNow(); }

// Matches the browser's reason words exactly. A reason not listed here reads as Other, and none
// gives BackForward or FormResubmitted.
WebViewNavigationType navigationTypeFor(const std::string& reason) {
    if (reason == "anchorClick") return WebViewNavigationType::LinkClicked;
    if (reason == "formSubmissionGet" || reason == "formSubmissionPost") return WebViewNavigationType::FormSubmitted;
    if (reason == "reload") return WebViewNavigationType::Reload;
    return WebViewNavigationType::Other;
}

// What finishEngineLoad reads of a page in one evaluation.
constexpr const char* kPageInfoScript =
    "JSON.stringify({url: location.href, title: document.title,"
    " html: document.documentElement ? document.documentElement.outerHTML : '',"
    " text: document.body ? document.body.innerText : '',"
    " height: Math.max(document.documentElement ? document.documentElement.scrollHeight : 0,"
    " document.body ? document.body.scrollHeight : 0)})";

// The element a console line names: a CSS selector, else the shown words
// of a link, button or field (exact first, then a part), scrolled into
// view; the script's result is {x, y, what} of its middle, or {error}.
std::string findElementScript(const std::string& target) {
    // An invalid selector makes querySelector throw; the catch leaves element null and the search
    // by words runs, as it does when a valid selector matches nothing. A target such as "button"
    // is a valid selector, so it takes the first button element whatever its words are. The
    // rectangle is measured after scrollIntoView because click positions count from the visible
    // area: left 10, width 100, top 200, height 40 gives x 60, y 220.
    return "(function(target){\n"
           "function field(e){return (e.tagName==='INPUT'&&!/^(button|submit|reset|image)$/i.test(e.type))||e.tagName==='TEXTAREA'||e.tagName==='SELECT';}\n"
           "function words(e){if(field(e))return ((e.labels&&e.labels[0]?e.labels[0].innerText:'')||e.placeholder||e.getAttribute('aria-label')||e.name||'').trim();\n"
           " return ((e.innerText||e.value||e.getAttribute('aria-label')||'')+'').trim();}\n"
           "var element=null;\n"
           "try{element=document.querySelector(target);}catch(e){}\n"
           "if(!element){\n"
           " var list=Array.prototype.slice.call(document.querySelectorAll('a,button,input,textarea,select,label,[onclick],[role=button]'));\n"
           " element=list.find(function(e){return words(e)===target;})||list.find(function(e){return words(e).indexOf(target)>=0;})||null;\n"
           " if(element&&element.tagName==='LABEL'&&element.control)element=element.control;\n"
           "}\n"
           "if(!element)return JSON.stringify({error:'nothing on the page is '+target});\n"
           "element.scrollIntoView({block:'center',inline:'center'});\n"
           "var r=element.getBoundingClientRect();\n"
           "if(r.width<=0||r.height<=0)return JSON.stringify({error:target+' is not shown'});\n"
           "var kind=element.tagName.toLowerCase();\n"
           "return JSON.stringify({x:r.left+r.width/2,y:r.top+r.height/2,what:kind+' \"'+words(element).slice(0,60)+'\"'});\n"
           "})(" + javaScriptStringLiteral(target) + ")";
}

// A function without its call: pageElements appends the limit, as in "(40)". Elements that are not
// shown are skipped before they count towards the limit. Each entry has k (kind) and t (words),
// and fields also have v: "on" or "off" for a checkbox or radio button, the chosen option's text
// for a select, and an empty text for a password.
constexpr const char* kElementsScript =
    "(function(limit){\n"
    "function shown(e){var r=e.getBoundingClientRect();var s=getComputedStyle(e);"
    "return r.width>0&&r.height>0&&s.visibility!=='hidden'&&s.display!=='none';}\n"
    "var out=[];\n"
    "document.querySelectorAll('a[href],button,input,textarea,select,[onclick],[role=button]').forEach(function(e){\n"
    " if(out.length>=limit||!shown(e))return;\n"
    " var tag=e.tagName.toLowerCase(),type=(e.type||'').toLowerCase();\n"
    " if(tag==='input'&&type==='hidden')return;\n"
    " var button=tag==='button'||type==='submit'||type==='button'||type==='reset'||(tag!=='a'&&tag!=='input'&&tag!=='textarea'&&tag!=='select');\n"
    " if(tag==='a'){out.push({k:'link',t:(e.innerText||e.title||'').trim()});return;}\n"
    " if(button){out.push({k:'button',t:((e.innerText||e.value||e.getAttribute('aria-label')||'')+'').trim()});return;}\n"
    " var label=(e.labels&&e.labels[0]?e.labels[0].innerText:'')||e.placeholder||e.name||'';\n"
    " var value=type==='password'?'':(tag==='select'&&e.selectedOptions[0]?e.selectedOptions[0].text:((type==='radio'||type==='checkbox')?(e.checked?'on':'off'):e.value));\n"
    " out.push({k:'field',t:label.trim(),v:value});\n"
    "});\n"
    "return JSON.stringify(out);\n"
    "})";

}  // namespace

// The page target of one web view and what it reports, carried to the main
// loop; also the page's scroll position and taps.
class WebEngineLink : public platform::web::PageListener,
                      public ScrollViewDelegate,
                      public std::enable_shared_from_this<WebEngineLink> {
public:
    // Takes the weak anchor, so the link, which the browser side may also hold, does not make a
    // view that has died look alive.
    explicit WebEngineLink(std::weak_ptr<WebView*> anchor) : anchor_(std::move(anchor)) {}

    // Null while openEngine is still opening the target, which needs the link as its listener
    // first. The view stores the link in engine_ only once this is set, so code that has checked
    // engine_ uses the page without another check.
    std::shared_ptr<platform::web::PageTarget> page;
    std::shared_ptr<TapGestureRecognizer> tap;

    // Must be called again for every new page's context, or calls from the page reach the old
    // context's objects, or none once that context is gone.
    void setContext(const std::shared_ptr<ScriptContext>& context) {
        std::lock_guard lock(mutex_);
        context_ = context;
    }

    // On the main loop, while the view lives.
    template <class F>
    void onMain(F work) {
        // The anchor is locked when the work runs, not when it is posted, so work for a view that
        // died in between is dropped. The work must own what it uses: the listener methods below
        // capture their reference arguments by value because the caller's strings may be gone by
        // then.
        platform::RunLoop::main().post([anchor = anchor_, work = std::move(work)]() mutable {
            if (auto view = anchor.lock()) work(**view);
        });
    }

    void pageRequestedNavigation(const std::string& url, const std::string& reason) override {
        onMain([url, reason](WebView& view) { view.engineRequestedNavigation(url, reason); });
    }
    void pageDocumentRequest(const platform::web::PausedDocument& request) override {
        // The whole request is copied into the work. Its requestId is what engineDocumentRequest
        // later uses to continue or fail the request the page is waiting on.
        onMain([request](WebView& view) {
            view.engineDocumentRequest(request.requestId, request.url, request.method, request.postData,
                                       request.contentType, request.reason, request.redirect);
        });
        // A view that went meanwhile never answers: the page's request is
        // dropped with it (the target closes).
    }
    void pageCommitted(const std::string& loaderId, const std::string& url, bool failed) override {
        onMain([loaderId, url, failed](WebView& view) { view.engineCommitted(loaderId, url, failed); });
    }
    void pageResponse(const std::string& loaderId, int status) override {
        onMain([loaderId, status](WebView& view) { view.engineResponse(loaderId, status); });
    }
    void pageLoaded(const std::string& loaderId) override {
        onMain([loaderId](WebView& view) { view.engineLoaded(loaderId); });
    }
    void pageAlert(const std::string& message) override {
        onMain([message](WebView& view) { view.simulatePageAlert(message); });
    }
    void pageChanged() override {
        // exchange returns the previous value, so the first change posts and later ones find true
        // and leave. If the view dies before the work runs, the flag stays set, which does no harm
        // as there is no view to redraw.
        if (changePosted_.exchange(true)) return;  // one redraw a round of the loop is enough
        // Keeps the link alive until the posted work has cleared the flag, even if the view lets
        // go of engine_ first.
        auto self = shared_from_this();
        onMain([self](WebView& view) {
            // Cleared before the redraw is asked for, so a change reported during engineChanged
            // posts a new round and is not lost.
            self->changePosted_ = false;
            view.engineChanged();
        });
    }
    void pageEnded() override {
        onMain([](WebView& view) { view.engineEnded(); });
    }
    // Unlike the other events this one is not posted to the main loop, so it must not touch the
    // view. It reaches the context through the mutex and passes the call on to the script queue.
    void pageBridgeCall(platform::web::BridgeCall call,
                        std::function<void(const std::string& body)> answer) override {
        std::shared_ptr<ScriptContext> context;
        {
            // The lock covers just the copy of the pointer; it is released before any native
            // method runs, so setContext on the main loop does not wait for one.
            std::lock_guard lock(mutex_);
            context = context_.lock();
        }
        if (!context) return answer(platform::web::bridgeError("Error: the page has no native objects"));
        // Native methods run on the pages' script thread, as calls of the
        // scripted page do; the page waits for the answer.
        ScriptContext::scriptQueue()->async([context, call = std::move(call), answer = std::move(answer)]() mutable {
            // The captured strong pointer keeps the context alive until the call is answered, even
            // if the view has moved on to another page.
            ScriptResult result = context->call(call.object, call.method, std::move(call.arguments));
            // The exception is read only when the result is not ok. Both outcomes send an answer,
            // as the page's script is waiting for one.
            answer(result.ok() ? platform::web::bridgeAnswer(result.value) : platform::web::bridgeError(*result.exception));
        });
        pageChanged();
    }

    // --- ScrollViewDelegate ---
    void scrollViewDidScroll(ScrollView& /*scrollView*/) override {
        // Called directly and not posted: syncingScroll_ is then still set when the scroll view
        // reports an offset that syncScrollFromPage is just setting.
        if (auto view = anchor_.lock()) (*view)->engineScrolled();
    }

private:
    std::weak_ptr<WebView*> anchor_;
    // Guards context_, which setContext writes and pageBridgeCall reads.
    std::mutex mutex_;
    // Weak, so the link does not prolong the life of a page's context once the view has replaced
    // it.
    std::weak_ptr<ScriptContext> context_;
    std::atomic<bool> changePosted_{false};
};

int WebView::engineLoadsRunning() { return gEngineLoads.load(); }

bool WebView::enginePagesBusy() {
    if (gEngineLoads.load() > 0) return true;
    const long long last = gLastInput.load();
    // Zero stands for no input yet. The settle time is 0.3 * 1e9 = 300,000,000 ns: input 200 ms
    // ago still counts as busy, input 350 ms ago does not.
    return last != 0 && steadyNow() - last < static_cast<long long>(kInputSettleSeconds * 1e9);
}

void WebView::setEngineLoading(bool loading) {
    // Without this check a second call with the same value would count the view twice, or take it
    // off twice, and enginePagesBusy would be wrong for the whole program.
    if (loading == engineLoading_) return;
    engineLoading_ = loading;
    gEngineLoads += loading ? 1 : -1;
}

// Both parts are needed: openEngine sets engine_ before any page has come in, and the view may go
// on showing a text page while the engine is open.
bool WebView::showsEnginePage() const { return enginePage_ && engine_; }

bool WebView::wantsEngine(const std::string& scheme, bool hasHtml) const {
    if (!platform::web::Browser::isEnabled()) return false;
    // A page given as HTML text goes to the engine whatever the scheme of its base. Without a
    // text, a scheme outside this list is left to the view's own loading. Schemes are compared in
    // lower case.
    return hasHtml || scheme == "http" || scheme == "https" || scheme == "file" || scheme == "about";
}

bool WebView::openEngine() {
    if (engine_) return true;
    if (engineTried_) return false;
    // Set before the attempt, so a browser that fails to start is not tried again by this view. It
    // also stays set when engineEnded drops engine_, which is what keeps the view on text from
    // then on.
    engineTried_ = true;
    auto browser = platform::web::Browser::shared();
    if (!browser) return false;  // said why once, in the log
    auto link = std::make_shared<WebEngineLink>(anchor_);
    std::string why;
    // A view without a size yet still opens a target: 0 by 480 becomes 1 by 480. engineResized
    // sends the real size later.
    link->page = platform::web::PageTarget::open(browser, std::max<Float>(1, bounds().width()),
                                                 std::max<Float>(1, bounds().height()), Screen::main().scale(), link,
                                                 &why);
    if (!link->page) {
        platform::logWarning("web view: no page in the browser (" + why + "); this view shows pages as text");
        return false;
    }
    // From here on the engine counts as open. Every failure above returns before this line, so
    // engine_ does not hold a link without a page.
    engine_ = link;
    link->setContext(context_);
    scrollView_->setDelegate(link);
    link->tap = std::make_shared<TapGestureRecognizer>();
    // The handler keeps the anchor weakly. A strong copy would keep the anchor's pointer alive
    // after the view and let a late tap reach a dead object.
    link->tap->addTarget(link, [anchor = std::weak_ptr<WebView*>(anchor_)](GestureRecognizer& recognizer) {
        auto view = anchor.lock();
        if (!view || recognizer.state() != GestureRecognizerState::Recognized) return;
        WebView& web = **view;
        if (!web.showsEnginePage()) return;
        // The position in the view serves as the position in the page's viewport, since openEngine
        // and engineResized give the viewport the view's own size.
        const Point at = recognizer.locationInView(&web);
        noteInput();
        web.engine_->page->click(at.x, at.y);
        web.engineChanged();
    });
    // Touches go on to the scroll view and its content while the recognizer watches them.
    link->tap->setCancelsTouchesInView(false);
    scrollView_->addGestureRecognizer(link->tap);
    return true;
}

// Needs load_ to hold the load with this id and engine_ to be open; neither is checked. It only
// sets the load going: the engine's later answers end it through finishEngineLoad or failLoad.
void WebView::startEngineLoad(std::uint64_t id) {
    Load& load = *load_;
    load.engine = true;
    setEngineLoading(true);
    auto page = engine_->page;
    Anchor anchor = anchor_;
    // The request's own time limit; a page that never finishes fails then.
    const double limit = load.request.timeoutSeconds > 0 ? load.request.timeoutSeconds : 60;
    // The timer is not cancelled when the load ends; comparing the id makes it do nothing if the
    // load has finished or another has taken its place. A timeoutSeconds of 0 or less gives 60
    // seconds.
    platform::RunLoop::main().postAfter(limit, [anchor, id, url = load.request.url] {
        auto view = anchor.lock();
        if (!view || !(*view)->load_ || (*view)->load_->id != id) return;
        // engine_ may have been dropped since the load began, so it is checked again before the
        // browser is told to stop.
        if ((*view)->engine_) (*view)->engine_->page->stopLoading();
        (*view)->failLoad(id, WebError::make(WebErrorCode::Transport, "the page did not finish loading in time", url));
    });

    if (load.pausedRequest) {
        // The page's own navigation, held until now: let it go.
        page->continueRequest(*load.pausedRequest);
        // No navigate call is made here, so no answer brings a loader id; engineCommitted takes it
        // from the page's first commit.
        return;
    }
    auto answered = [link = std::weak_ptr<WebEngineLink>(engine_), id](const std::string& loaderId,
                                                                        const std::string& errorText) {
        if (auto l = link.lock())
            l->onMain([id, loaderId, errorText](WebView& view) { view.engineNavigateAnswered(id, loaderId, errorText); });
    };
    platform::web::PageTarget::Navigation navigation;
    const std::string scheme = urlScheme(load.request.url);
    // A text with an http or https base skips this branch and goes along in navigation.html below,
    // so the page gets that address. Other bases, such as about:blank, take the two steps here:
    // open the empty document, then set its content.
    if (load.html && scheme != "http" && scheme != "https") {
        // No address of its own: an empty document takes the text.
        navigation.url = "about:blank";
        // The text and the page are captured because the answer comes later, when load_ may
        // already hold another load.
        page->navigate(std::move(navigation), [page, html = *load.html, link = std::weak_ptr<WebEngineLink>(engine_),
                                               id](const std::string&, const std::string& errorText) {
            if (!errorText.empty()) {
                if (auto l = link.lock())
                    l->onMain([id, errorText](WebView& view) { view.engineNavigateAnswered(id, "", errorText); });
                return;
            }
            page->setContent(html, [link, id](bool ok) {
                if (auto l = link.lock())
                    l->onMain([id, ok](WebView& view) {
                        if (ok) {
                            // This load ends on setContent's answer, passed through the main loop;
                            // finishEngineLoad checks the id in case the load was replaced
                            // meanwhile.
                            view.finishEngineLoad(id);
                        } else {
                            view.engineNavigateAnswered(id, "", "the page's text could not be shown");
                        }
                    });
            });
        });
        return;
    }
    navigation.url = load.request.url;
    navigation.html = load.html;
    navigation.method = load.request.method.empty() ? "GET" : load.request.method;
    navigation.body = load.request.body;
    for (const auto& [name, value] : load.request.headers) navigation.headers.emplace_back(name, value);
    page->navigate(std::move(navigation), answered);
}

void WebView::engineNavigateAnswered(std::uint64_t id, const std::string& loaderId, const std::string& errorText) {
    // An answer for a load that was cancelled or replaced is dropped here, so it cannot end the
    // load now running.
    if (!load_ || load_->id != id) return;
    if (!errorText.empty()) {
        // The browser reports errors as text, so a missing file is told from other failures by
        // this part of it.
        const bool missingFile = errorText.find("FILE_NOT_FOUND") != std::string::npos;
        failLoad(id, WebError::make(missingFile ? WebErrorCode::FileNotFound : WebErrorCode::Transport,
                               "the page could not be loaded (" + errorText + ")", load_->request.url));
        return;
    }
    // No error and no loader id means the browser made no new document, as for a jump to an anchor
    // in the same page. No load event would follow, so the load is finished now.
    if (loaderId.empty()) return finishEngineLoad(id);  // stayed in the document
    // The commit may have come before this answer; the id that engineCommitted stored is then
    // kept.
    if (load_->loaderId.empty()) load_->loaderId = loaderId;
}

void WebView::engineCommitted(const std::string& loaderId, const std::string& url, bool failed) {
    if (!load_ || !load_->engine) return;
    // An empty loader id accepts the first commit that arrives; once it is known, commits of other
    // documents are ignored.
    if (!load_->loaderId.empty() && load_->loaderId != loaderId) return;
    load_->loaderId = loaderId;
    if (failed) {
        failLoad(load_->id, WebError::make(WebErrorCode::Transport, "the page could not be loaded", url));
    }
}

void WebView::engineResponse(const std::string& loaderId, int status) {
    // Kept even when no load takes it, because a response can arrive before the view knows which
    // load it belongs to. finishEngineLoad falls back on it.
    lastResponse_ = {loaderId, status};
    if (load_ && load_->engine && (load_->loaderId.empty() || load_->loaderId == loaderId)) load_->status = status;
}

void WebView::engineLoaded(const std::string& loaderId) {
    // The loader id must have come from a commit or the navigate answer before this. A load event
    // of an earlier document has another id and does not end the current load.
    if (!load_ || !load_->engine || load_->loaderId != loaderId) return;
    finishEngineLoad(load_->id);
}

void WebView::finishEngineLoad(std::uint64_t id) {
    if (!load_ || load_->id != id || !engine_) return;
    int status = load_->status;
    // If the load itself saw no status but the last response came from its loader, say 404, that
    // is used. A response of another loader is not, and the status stays 0.
    if (status == 0 && lastResponse_.first == load_->loaderId) status = lastResponse_.second;
    bool timedOut = false;
    auto info = evaluateInEngine(kPageInfoScript, &timedOut);
    // Looked up again after the evaluation, since the lines below read load_ and it may have ended
    // or been replaced by then.
    if (!load_ || load_->id != id) return;
    auto parsed = info ? platform::Value::parseJSON(*info) : std::nullopt;
    EnginePage page;
    std::string url = load_->request.url;
    std::string html;
    // When the page gave no usable answer the load still finishes, with the request's address and
    // an empty title, text and HTML.
    if (parsed && parsed->isObject()) {
        page.title = (*parsed)["title"].stringValue();
        page.text = (*parsed)["text"].stringValue();
        page.height = (*parsed)["height"].doubleValue();
        html = (*parsed)["html"].stringValue();
        const std::string shown = (*parsed)["url"].stringValue();
        // A page put in by its text keeps the address it was given.
        if (!shown.empty() && shown != "about:blank") url = shown;
    } else if (timedOut) {
        platform::logWarning("web view: the page at " + url + " does not answer; it shows as it is");
    }
    // The picture of the previous page must not be taken for the new one, so the next draw
    // captures again.
    frameStale_ = true;
    finishLoad(id, std::move(url), std::move(html), status, std::move(page));
}

void WebView::engineRequestedNavigation(const std::string& url, const std::string& reason) {
    // The result is ignored: no paused request hangs on this event, so a refusal needs no answer
    // to the page.
    navigate(url, navigationTypeFor(reason));
}

void WebView::engineDocumentRequest(const std::string& requestId, const std::string& url, const std::string& method,
                                    const std::string& body, const std::string& contentType, const std::string& reason,
                                    bool redirect) {
    // The request id belongs to the page target; without the engine there is nothing to answer it
    // through.
    if (!engine_) return;
    // A copy of the pointer, so the request can still be answered if the delegate's code or
    // startLoad makes the view drop its engine.
    auto page = engine_->page;
    UrlRequest request(url);
    request.method = method.empty() ? "GET" : method;
    request.body = body;
    if (!contentType.empty()) request.setHeader("Content-Type", contentType);
    if (redirect && load_ && load_->engine) {
        // A redirect of the load running: asked like any navigation, but it
        // stays the same load.
        auto alive = keepAlive();
        bool allowed = true;
        if (auto delegate = this->delegate())
            allowed = delegate->webViewShouldStartLoadWithRequest(*this, request, WebViewNavigationType::Other);
        if (allowed) {
            page->continueRequest(requestId);
        } else {
            page->failRequest(requestId);
            // The paused request is failed first, then the load is dropped. Passing false keeps
            // the delegate from getting a didFail for a load it has just refused.
            cancelRunningLoad(false);
        }
        return;
    }
    // The request stays paused while the delegate is asked. If the load starts, startEngineLoad
    // continues it by this id; if not, it is failed here, so the page is not left waiting.
    if (!startLoad(std::move(request), navigationTypeFor(reason), Commit::Push, std::nullopt, -1, requestId))
        page->failRequest(requestId);
}

void WebView::engineChanged() {
    // Both steps are needed: the flag makes drawEnginePage take a new picture, and setNeedsDisplay
    // makes a draw happen.
    frameStale_ = true;
    setNeedsDisplay();
}

void WebView::engineEnded() {
    platform::logWarning("web view: the page's renderer ended; this view shows pages as text from now on");
    // The running load is failed while engine_ is still set, then the engine and its last picture
    // go, so a dead page is not drawn.
    if (load_ && load_->engine) {
        failLoad(load_->id, WebError::make(WebErrorCode::Transport, "the page's renderer ended", load_->request.url));
    }
    engine_.reset();
    enginePage_ = false;
    frame_.reset();
    setNeedsDisplay();
}

void WebView::engineObjectRegistered(std::uint64_t generation, const std::string& name,
                                     const std::shared_ptr<ScriptObject>& object) {
    // The generation tells which page's context the object was registered in; a late registration
    // for an earlier page must not define a name in the current one.
    if (!showsEnginePage() || generation != contextGeneration_) return;
    // A null object means the name was removed, so it is deleted from the page's window.
    if (object) {
        engine_->page->evaluateLater(platform::web::bridgeDefineScript(name, object->exportNames()));
    } else {
        engine_->page->evaluateLater("delete window[" + javaScriptStringLiteral(name) + "]");
    }
}

// Waits for the page, up to kScriptSeconds. The result is nullopt without an engine, after a
// timeout and after an exception; timedOut tells the second case apart and is not written when
// there is no engine, so callers set it to false first.
std::optional<std::string> WebView::evaluateInEngine(const std::string& script, bool* timedOut) {
    if (!engine_) return std::nullopt;
    auto result = engine_->page->evaluate(script, kScriptSeconds);
    if (timedOut) *timedOut = result.timedOut;
    if (result.timedOut) {
        platform::logWarning("web view: a script ran past " + std::to_string(static_cast<int>(kScriptSeconds)) +
                             " s in the page and was ended; its result is empty");
        return std::nullopt;
    }
    // Any script may have changed the page, also one that then threw, so the next draw takes a new
    // picture. No redraw is asked for here; callers that want one call engineChanged.
    frameStale_ = true;
    if (result.threw) return std::nullopt;
    return scriptValueText(result.value);
}

void WebView::engineScrolled() {
    // An offset that came from the page is not sent back to it. Without this, syncScrollFromPage
    // would make the page scroll to where it already is.
    if (syncingScroll_ || !showsEnginePage()) return;
    const Point offset = scrollView_->contentOffset();
    engine_->page->evaluateLater("window.scrollTo(" + std::to_string(offset.x) + "," + std::to_string(offset.y) + ")");
    engineChanged();
}

void WebView::engineResized() {
    // engine_ must be open; this is not checked here. The viewport is set before the scroll
    // position is read, because a new width can change the page's height.
    engine_->page->setViewport(std::max<Float>(1, bounds().width()), std::max<Float>(1, bounds().height()),
                               Screen::main().scale());
    if (enginePage_) syncScrollFromPage();
    engineChanged();
}

void WebView::engineStop() { engine_->page->stopLoading(); }

void WebView::engineTookPage() {
    // Expects context_ and enginePage_ to be those of the new page already: the link gets the
    // context for the page's calls, and syncScrollFromPage returns at once while enginePage_ is
    // false.
    engine_->setContext(context_);
    syncScrollFromPage();
    engineChanged();
}

void WebView::drawEnginePage(Canvas& canvas) {
    if (frameStale_ || !frame_) {
        // Taken only when something changed since the last picture, so the
        // device view's frequent redraws cost nothing while the page rests.
        if (auto png = engine_->page->capture(kScriptSeconds)) {
            // If the picture cannot be decoded, the previous one stays in frame_ and is drawn
            // again.
            if (auto image = Image::fromData(*png, Screen::main().scale())) frame_ = image;
        }
        // Cleared even when the capture failed. Otherwise each redraw of a page that does not
        // answer could wait up to kScriptSeconds again; now an existing picture is reused until
        // the next change.
        frameStale_ = false;
    }
    if (frame_) canvas.drawImage(frame_, Rect(Point::zero(), bounds().size));
}

void WebView::syncScrollFromPage() {
    if (!showsEnginePage()) return;
    auto text = evaluateInEngine(
        "JSON.stringify([window.scrollX, window.scrollY, Math.max(document.documentElement.scrollHeight,"
        " document.body ? document.body.scrollHeight : 0)])");
    auto parsed = text ? platform::Value::parseJSON(*text) : std::nullopt;
    if (!parsed || !parsed->isArray()) return;
    engineHeight_ = (*parsed)[2].doubleValue();
    syncingScroll_ = true;
    // The content is at least as high as the view: in a view 480 high, a page of 300 gives 480 and
    // one of 1200 gives 1200. The size is set before the offset so that the offset lies within the
    // content.
    scrollView_->setContentSize({bounds().width(), std::max<Float>(bounds().height(), engineHeight_)});
    scrollView_->setContentOffset({(*parsed)[0].doubleValue(), (*parsed)[1].doubleValue()});
    syncingScroll_ = false;
}

std::vector<PageElement> WebView::pageElements(std::size_t limit) {
    std::vector<PageElement> elements;
    if (!showsEnginePage()) return elements;
    auto text = evaluateInEngine(std::string(kElementsScript) + "(" + std::to_string(limit) + ")");
    auto parsed = text ? platform::Value::parseJSON(*text) : std::nullopt;
    // A page that does not answer in time gives an empty list, the same as a page without
    // elements.
    if (!parsed || !parsed->isArray()) return elements;
    for (const auto& item : parsed->items()) {
        PageElement element;
        const std::string kind = item["k"].stringValue();
        element.kind = kind == "link" ? PageElement::Kind::Link
                       : kind == "button" ? PageElement::Kind::Button
                                          : PageElement::Kind::Field;
        element.text = item["t"].stringValue();
        element.value = item["v"].stringValue();
        elements.push_back(std::move(element));
    }
    return elements;
}

std::optional<std::string> WebView::tapPageElement(const std::string& target, std::string* why) {
    auto fail = [why](std::string text) -> std::optional<std::string> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    if (!showsEnginePage()) return fail("the page is not in a browser");
    auto text = evaluateInEngine(findElementScript(target));
    auto found = text ? platform::Value::parseJSON(*text) : std::nullopt;
    if (!found || !found->isObject()) return fail("the page did not answer");
    if ((*found)["error"].isString()) return fail((*found)["error"].text());
    // The search script may have scrolled the page. The scroll view takes over the new position,
    // or its next scroll would start from the old one and make the page jump.
    syncScrollFromPage();
    noteInput();
    engine_->page->click((*found)["x"].doubleValue(), (*found)["y"].doubleValue());
    engineChanged();
    return "tapped " + (*found)["what"].stringValue();
}

std::optional<std::string> WebView::typeIntoPageElement(const std::string& target, const std::string& text,
                                                        std::string* why) {
    // The tap is what gives the field its focus, and on failure it has already filled in why.
    auto tapped = tapPageElement(target, why);
    if (!tapped) return std::nullopt;
    // Tapping something that takes no text, such as a checkbox, ends here; the tap itself has been
    // made and is not undone.
    if (!pageHasFocusedField()) {
        if (why) *why = target + " takes no text";
        return std::nullopt;
    }
    // The field's old text goes, as a person selecting it all would do.
    evaluateInEngine("(function(e){if(e.select)e.select();else document.execCommand('selectAll');})(document.activeElement)");
    engine_->page->insertText(text);
    engineChanged();
    // Replaces the leading word of the tap's description: tapped input "Name" becomes typed into
    // input "Name".
    return "typed into " + tapped->substr(std::string("tapped ").size());
}

bool WebView::pageHasFocusedField() {
    if (!showsEnginePage()) return false;
    auto text = evaluateInEngine(
        "(function(e){return !!e&&(e.isContentEditable||e.tagName==='TEXTAREA'||"
        "(e.tagName==='INPUT'&&!/^(button|submit|reset|checkbox|radio|file|image|hidden)$/i.test(e.type)));})"
        "(document.activeElement)");
    // The script's boolean arrives as text, hence the comparison with "true". A timeout or an
    // exception reads as no focused field. So does focus inside a frame, because activeElement is
    // then the frame element itself.
    return text && *text == "true";
}

void WebView::typeInPage(const std::string& text) {
    if (!showsEnginePage()) return;
    noteInput();
    // Goes to whatever has the focus; this is not checked here, so callers ask pageHasFocusedField
    // first if it matters.
    engine_->page->insertText(text);
    engineChanged();
}

void WebView::pressKeyInPage(const std::string& key) {
    if (!showsEnginePage()) return;
    noteInput();
    engine_->page->pressKey(key);
    engineChanged();
}

}  // namespace ui
