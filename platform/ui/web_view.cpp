/*
 * Loads web pages, keeps the back and forward list and shows a page through an engine or as plain
 * text. Requests, HTML strings, history moves, links and forms all pass through startLoad, which
 * asks the delegate, cancels the running load and numbers the new one. The outcome arrives later
 * in finishLoad or failLoad, which drop a number that is no longer current. finishLoad writes the
 * history entry and makes a new script context for the page. Delegate calls may start or stop
 * loads, so state is settled before them and checked again after.
 */
#include "platform/ui/web_view.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>

#include "platform/log/log.h"
#include "platform/runtime/run_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/application.h"
#include "platform/ui/html_title.h"
#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

using Anchor = std::weak_ptr<WebView*>;

WebError makeError(WebErrorCode code, std::string message, std::string url) {
    return WebError::make(code, std::move(message), std::move(url));
}

// A directory can be opened as a stream on some systems, so the file load needs this check besides
// the stream's own.
bool isDirectory(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// anchor_ shares a pointer to this view. Callbacks hold it weakly and look it up when they run, so
// one that comes after the destructor finds nothing.
WebView::WebView(const Rect& frame)
    : View(frame), anchor_(std::make_shared<WebView*>(this)), scriptedPage_(ScriptedPage::create()) {
    scrollView_ = std::make_shared<ScrollView>(Rect(Point::zero(), bounds().size));
    scrollView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    scrollView_->setContentSize(bounds().size);
    addSubview(scrollView_);
    // A context without a page, so that scripts can be evaluated before the first load.
    context_ = makeContext("", "");
}

WebView::~WebView() {
    // Reset first, so that a callback set off by the cancelling below no longer finds the view.
    anchor_.reset();
    if (load_) load_->task.cancel();
    setEngineLoading(false);
}

void WebView::boundsSizeDidChange(Size oldSize) {
    View::boundsSizeDidChange(oldSize);
    scrollView_->setContentSize(bounds().size);
    if (engine_) engineResized();
}

void WebView::setScriptedPage(std::shared_ptr<ScriptedPage> page) {
    // Null is replaced by a new page, because later calls use scriptedPage_ without checking it.
    scriptedPage_ = page ? std::move(page) : ScriptedPage::create();
}

void WebView::loadRequest(const UrlRequest& request) {
    startLoad(request, WebViewNavigationType::Other, Commit::Push, std::nullopt);
}

void WebView::loadHTMLString(const std::string& html, const std::optional<std::string>& baseUrl) {
    // Without a base the page counts as about:blank, which is then the address the delegate and
    // the history see.
    std::string base = baseUrl && !baseUrl->empty() ? *baseUrl : std::string("about:blank");
    startLoad(UrlRequest(base), WebViewNavigationType::Other, Commit::Push, html);
}

void WebView::reload() {
    if (historyIndex_ >= 0 && historyIndex_ < static_cast<int>(history_.size())) {
        // The entry holds the whole request, so a form is sent again with its body; the type lets
        // the delegate tell that from a plain reload.
        bool post = platform::equalsIgnoringCase(history_[historyIndex_].request.method, "POST");
        loadEntry(historyIndex_, post ? WebViewNavigationType::FormResubmitted : WebViewNavigationType::Reload,
                  Commit::Replace);
    } else if (load_) {
        // Nothing shown yet: start the first page over.
        UrlRequest request = load_->request;
        // Copied out beforehand, because startLoad clears load_ on its way.
        std::optional<std::string> html = load_->html;
        startLoad(std::move(request), WebViewNavigationType::Reload, Commit::Push, std::move(html));
    }
}

void WebView::stop() {
    // The engine is told while load_ is still set, since cancelRunningLoad clears it. The delegate
    // hears nothing of a stop.
    if (load_ && load_->engine && engine_) engineStop();
    cancelRunningLoad(false);
}

bool WebView::canGoBack() const { return historyIndex_ > 0; }

bool WebView::canGoForward() const {
    return historyIndex_ >= 0 && historyIndex_ + 1 < static_cast<int>(history_.size());
}

void WebView::goBack() {
    if (!canGoBack()) return;
    int target = historyIndex_ - 1;
    bool post = platform::equalsIgnoringCase(history_[target].request.method, "POST");
    // Commit::Entry moves within the list: finishLoad overwrites the target's entry, and the pages
    // ahead stay reachable.
    loadEntry(target, post ? WebViewNavigationType::FormResubmitted : WebViewNavigationType::BackForward,
              Commit::Entry);
}

void WebView::goForward() {
    if (!canGoForward()) return;
    int target = historyIndex_ + 1;
    bool post = platform::equalsIgnoringCase(history_[target].request.method, "POST");
    loadEntry(target, post ? WebViewNavigationType::FormResubmitted : WebViewNavigationType::BackForward,
              Commit::Entry);
}

std::vector<std::string> WebView::historyUrls() const {
    std::vector<std::string> urls;
    urls.reserve(history_.size());
    for (const HistoryEntry& entry : history_) urls.push_back(entry.url);
    return urls;
}

void WebView::loadEntry(int index, WebViewNavigationType type, Commit commit) {
    HistoryEntry entry = history_[static_cast<size_t>(index)];  // a copy: the delegate may change the list
    // Only Commit::Entry passes an index; the -1 of a reload leaves the position as it is.
    startLoad(std::move(entry.request), type, commit, std::move(entry.html), commit == Commit::Entry ? index : -1);
}

// True means that the load was started, not that it works: failures come later through failLoad.
// False means that the delegate refused it or, for a "tel:" address, that openURL did.
bool WebView::startLoad(UrlRequest request, WebViewNavigationType type, Commit commit,
                        std::optional<std::string> html, int historyTarget, std::optional<std::string> pausedRequest) {
    // Held across the delegate calls below, as a delegate may let go of the view.
    auto alive = keepAlive();
    if (auto delegate = this->delegate()) {
        // Asked before anything changes, so a refusal leaves the running load and the shown page
        // alone.
        if (!delegate->webViewShouldStartLoadWithRequest(*this, request, type)) return false;
    }
    // As the phone's page view does, a "tel:" address is no page: the
    // system's phone function gets it, and the page shown stays.
    if (urlScheme(request.url) == "tel") return Application::shared().openURL(request.url);
    // The delegate hears that the old load was cancelled before it hears that the new one started.
    cancelRunningLoad(true);
    // The position moves as the load starts, which is how finishLoad knows the entry to overwrite.
    if (historyTarget >= 0 && historyTarget < static_cast<int>(history_.size())) historyIndex_ = historyTarget;

    // The number ties a late answer to its load: when load 5 was replaced by load 6, the answer to
    // 5 finds id 6 in load_ and is dropped.
    const std::uint64_t id = nextLoadId_++;
    Load load;
    load.id = id;
    load.request = request;
    load.commit = commit;
    load.html = html;
    load_ = std::move(load);
    request_ = request;
    loading_ = true;

    if (auto delegate = this->delegate()) delegate->webViewDidStartLoad(*this);
    if (!load_ || load_->id != id) return true;  // the delegate stopped it or started another

    Anchor anchor = anchor_;
    const std::string url = request.url;
    const std::string scheme = urlScheme(url);
    auto& loop = platform::RunLoop::main();

    // A paused request goes to the engine whatever its scheme. openEngine is tried only when an
    // engine is wanted, and when it fails the plain loaders below take over.
    if ((pausedRequest || wantsEngine(scheme, html.has_value())) && openEngine()) {
        load_->pausedRequest = std::move(pausedRequest);
        startEngineLoad(id);
        return true;
    }
    if (html) {
        // Posted and not finished at once, so that loading from memory also reports its end
        // through the loop. Status 0 marks a page that came without HTTP.
        loop.post([anchor, id, url, text = std::move(*html)] {
            if (auto view = anchor.lock()) (*view)->finishLoad(id, url, text, 0);
        });
    } else if (scheme == "http" || scheme == "https") {
        platform::HttpRequest http;
        http.method = request.method.empty() ? "GET" : request.method;
        http.url = url;
        http.headers = request.headers;
        http.body = request.body;
        http.timeoutSeconds = request.timeoutSeconds;
        http.followRedirects = true;
        // The task is kept in load_ so that a stop, a newer load or the destructor can cancel it.
        load_->task = platform::HttpClient::shared().send(std::move(http), [anchor, id, url](platform::HttpResult result) {
            auto view = anchor.lock();
            if (!view) return;
            // A response counts as a page whatever its status: a 404 goes to finishLoad and is
            // kept in pageStatus_.
            if (result.response) {
                // After redirects this is the address that relative links must resolve against;
                // the requested one serves when the response names none.
                std::string finalUrl = result.response->url.empty() ? url : result.response->url;
                (*view)->finishLoad(id, std::move(finalUrl), std::move(result.response->body), result.response->status);
            } else {
                // A result with neither response nor error still ends the load, with a default
                // error.
                platform::HttpError error = result.error.value_or(platform::HttpError{});
                WebError failure = makeError(WebErrorCode::Transport, error.message, url);
                failure.transport = std::move(error);
                (*view)->failLoad(id, std::move(failure));
            }
        });
    } else if (scheme == "file") {
        loop.post([anchor, id, url] {
            auto view = anchor.lock();
            if (!view) return;
            auto path = pathForFileUrl(url);
            if (!path) {
                (*view)->failLoad(id, makeError(WebErrorCode::BadUrl, "not a local file URL: " + url, url));
                return;
            }
            std::ifstream in(*path, std::ios::binary);
            if (!in || isDirectory(*path)) {
                (*view)->failLoad(id, makeError(WebErrorCode::FileNotFound, "no readable file at " + *path, url));
                return;
            }
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in.bad()) {
                (*view)->failLoad(id, makeError(WebErrorCode::FileNotFound, "could not read " + *path, url));
                return;
            }
            (*view)->finishLoad(id, url, std::move(text), 0);
        });
    } else if (scheme == "about") {
        // The page is empty whatever follows "about:".
        loop.post([anchor, id, url] {
            if (auto view = anchor.lock()) (*view)->finishLoad(id, url, "", 0);
        });
    } else {
        WebError error = url.empty() || scheme.empty()
                             ? makeError(WebErrorCode::BadUrl, "not a URL: \"" + url + "\"", url)
                             : makeError(WebErrorCode::UnsupportedScheme, "no page loads the scheme \"" + scheme + "\"", url);
        // Even an address that cannot be loaded fails from the loop, after webViewDidStartLoad, so
        // the delegate sees the usual order.
        loop.post([anchor, id, error = std::move(error)] {
            if (auto view = anchor.lock()) (*view)->failLoad(id, error);
        });
    }
    return true;
}

void WebView::finishLoad(std::uint64_t id, std::string url, std::string html, int status,
                         std::optional<EnginePage> engine) {
    if (!load_ || load_->id != id) return;  // stopped or replaced meanwhile
    auto alive = keepAlive();
    // Taken out before the delegate is called, so that a load started from webViewDidFinishLoad
    // does not cancel this one.
    Load load = std::move(*load_);
    load_.reset();
    loading_ = false;
    setEngineLoading(false);

    // Keeps the request as it was sent beside the address it led to, so a reload repeats the
    // request and its redirects.
    HistoryEntry entry{load.request, url, load.html};
    const bool validIndex = historyIndex_ >= 0 && historyIndex_ < static_cast<int>(history_.size());
    if (load.commit == Commit::Push || !validIndex) {
        // A new page drops the entries ahead: with A, B, C and the position at A, loading D leaves
        // A, D and position 1. A reload with no valid entry to replace is added the same way.
        history_.resize(static_cast<size_t>(historyIndex_ + 1));
        history_.push_back(std::move(entry));
        historyIndex_ = static_cast<int>(history_.size()) - 1;
    } else {
        history_[static_cast<size_t>(historyIndex_)] = std::move(entry);
    }

    url_ = url;
    pageHTML_ = std::move(html);
    enginePage_ = engine.has_value();
    if (engine) {
        title_ = std::move(engine->title);
        pageText_ = std::move(engine->text);
        engineHeight_ = engine->height;
    } else {
        title_ = htmlTitle(pageHTML_);
        pageText_ = htmlText(pageHTML_);
    }
    pageStatus_ = status;
    // Making the context raises contextGeneration_, which voids location changes the previous page
    // still has queued.
    context_ = makeContext(title_, url);
    if (engine_) engineTookPage();

    // Told last, when address, text and context all belong to the new page and the delegate may
    // read them or run a script.
    if (auto delegate = this->delegate()) delegate->webViewDidFinishLoad(*this);
}

void WebView::failLoad(std::uint64_t id, WebError error) {
    if (!load_ || load_->id != id) return;
    auto alive = keepAlive();
    // Only the load ends: url_, the page's text and the history list are not touched, so the
    // earlier page stays shown.
    load_.reset();
    loading_ = false;
    setEngineLoading(false);
    platform::logInfo("web view: load of " + error.url + " failed: " + error.message);
    if (auto delegate = this->delegate()) delegate->webViewDidFailLoadWithError(*this, error);
}

void WebView::cancelRunningLoad(bool tellDelegate) {
    if (!load_) return;
    // load_ is emptied before the task is cancelled, so an answer set off by the cancelling finds
    // no current load.
    Load old = std::move(*load_);
    load_.reset();
    loading_ = false;
    setEngineLoading(false);
    old.task.cancel();
    if (!tellDelegate) return;
    if (auto delegate = this->delegate()) {
        delegate->webViewDidFailLoadWithError(
            *this, makeError(WebErrorCode::Cancelled, "the load was replaced by another", old.request.url));
    }
}

std::shared_ptr<ScriptContext> WebView::makeContext(const std::string& title, const std::string& url) {
    // Scripts may run off the main thread, so the hooks hand their work to the main loop. alert
    // and contentHeight wait for it because the script needs the outcome; navigate and
    // objectRegistered do not wait.
    const std::uint64_t generation = ++contextGeneration_;
    Anchor anchor = anchor_;
    ScriptPageHooks hooks;
    hooks.alert = [anchor](const std::string& message) {
        auto show = [anchor, message] {
            if (auto view = anchor.lock()) (*view)->simulatePageAlert(message);
        };
        // An alert holds the script until it is shown, as on the platform.
        if (platform::RunLoop::main().isLoopThread()) {
            show();
        } else {
            platform::RunLoop::main().runSync(show);
        }
    };
    hooks.navigate = [anchor, generation](const std::string& target) {
        // Location changes take effect after the script, and only while
        // the page that made them is still shown.
        platform::RunLoop::main().post([anchor, generation, target] {
            auto view = anchor.lock();
            // Each new context counts the generation up, so a move asked for by the script of
            // context 3 is ignored once context 4 is in place.
            if (view && (*view)->contextGeneration_ == generation) {
                (*view)->navigate(target, WebViewNavigationType::Other);
            }
        });
    };
    hooks.contentHeight = [anchor]() -> double {
        double height = 0;
        // height may be captured by reference because this hook does not return before measure has
        // run; without a view it stays 0.
        auto measure = [anchor, &height] {
            if (auto view = anchor.lock()) height = (*view)->pageContentHeight();
        };
        // Layout belongs to the main thread.
        if (platform::RunLoop::main().isLoopThread()) {
            measure();
        } else {
            platform::RunLoop::main().runSync(measure);
        }
        return height;
    };
    hooks.objectRegistered = [anchor, generation](const std::string& name, const std::shared_ptr<ScriptObject>& object) {
        auto define = [anchor, generation, name, object] {
            if (auto view = anchor.lock()) (*view)->engineObjectRegistered(generation, name, object);
        };
        if (platform::RunLoop::main().isLoopThread()) {
            define();
        } else {
            platform::RunLoop::main().post(define);
        }
    };
    return ScriptContext::create(scriptedPage_, ScriptPageInfo{title, url}, std::move(hooks));
}

Float WebView::pageContentHeight() const {
    if (showsEnginePage()) return engineHeight_;
    // The same width as draw() gives the text, so the two must change together.
    const Float width = std::max<Float>(0, bounds().width() - 2 * kPageTextInset);
    if (pageText_.empty()) return 0;
    const Rect text = TextMeasurer::shared().boundingRect(pageText_, Font::systemFont(kPageTextFontSize), {width, kFloatMax});
    // A text 100.2 points high gives 101 plus an inset above and below.
    return std::ceil(text.height()) + 2 * kPageTextInset;
}

void WebView::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    if (showsEnginePage()) return drawEnginePage(canvas);
    if (pageText_.empty()) return;
    const Rect area(kPageTextInset, kPageTextInset, std::max<Float>(0, bounds().width() - 2 * kPageTextInset),
                    std::max<Float>(0, bounds().height() - 2 * kPageTextInset));
    canvas.drawText(pageText_, area, Font::systemFont(kPageTextFontSize), Color::rgb(51, 51, 51));
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    if (showsEnginePage()) {
        // The engine runs the script in place of the scripted context, so the script is recorded
        // here.
        scriptedPage_->recordScript(script);
        return evaluateInEngine(script).value_or("");
    }
    auto context = context_;  // the script may lead to another page
    return context->evaluateScript(script).text();
}

bool WebView::navigate(const std::string& url, WebViewNavigationType type) {
    std::string base = url_ ? *url_ : std::string();
    auto resolved = resolveUrl(base, url);
    if (!resolved) {
        platform::logInfo("web view: cannot follow \"" + url + "\" from \"" + base + "\"");
        return false;
    }
    // Judged on the resolved address, so a relative target is covered too. A file page may open
    // other files; before the first page the base is empty and may not. loadRequest does not pass
    // through here, so the application can still load local files.
    if (urlScheme(*resolved) == "file" && urlScheme(base) != "file") {
        platform::logWarning("web view: a page from " + base + " may not load the local file " + *resolved);
        return false;
    }
    return startLoad(UrlRequest(*resolved), type, Commit::Push, std::nullopt);
}

bool WebView::simulateFormSubmit(const std::string& action, const std::vector<platform::FormField>& fields,
                                 const std::string& method) {
    std::string base = url_ ? *url_ : std::string();
    // A form without an action is sent to the address of its own page.
    auto resolved = resolveUrl(base, action.empty() ? base : action);
    if (!resolved) {
        platform::logInfo("web view: cannot submit to \"" + action + "\" from \"" + base + "\"");
        return false;
    }
    if (urlScheme(*resolved) == "file" && urlScheme(base) != "file") {
        platform::logWarning("web view: a page from " + base + " may not submit to the local file " + *resolved);
        return false;
    }
    UrlRequest request;
    std::string body = platform::formEncode(fields);
    if (platform::equalsIgnoringCase(method, "GET")) {
        // The fields replace the old query and fragment: an address ending in /find?a=1#top with
        // the field q=x becomes /find?q=x. Without either sign, the whole address is kept.
        std::string target = resolved->substr(0, resolved->find_first_of("?#"));
        request.url = body.empty() ? target : target + "?" + body;
    } else {
        // A method other than GET is sent as POST, and here the address keeps its query.
        request.url = *resolved;
        request.method = "POST";
        request.body = std::move(body);
        request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    }
    return startLoad(std::move(request), WebViewNavigationType::FormSubmitted, Commit::Push, std::nullopt);
}

void WebView::simulatePageAlert(const std::string& message) {
    auto alive = keepAlive();
    // Without a delegate the alert is dropped and the script goes on.
    if (auto delegate = this->delegate()) delegate->webViewRunJavaScriptAlert(*this, message);
}

}  // namespace ui
