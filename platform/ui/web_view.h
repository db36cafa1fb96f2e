#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/http_request.h"
#include "platform/ui/bitmask.h"
#include "platform/ui/script_context.h"
#include "platform/ui/scripted_page.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/url_request.h"
#include "platform/ui/view.h"

namespace ui {

class WebView;
class Image;
class WebEngineLink;

// What the page shows that a person can act on (the console's outline).
struct PageElement {
    enum class Kind { Link, Button, Field };
    Kind kind = Kind::Link;
    std::string text;   // a link's or button's words; a field's label, name or placeholder
    std::string value;  // a field's text ("" for a password)
};

// Why a load was asked for.
enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Texts in the page that turn into links.
enum class DataDetectorTypes : unsigned {
    None = 0,
    PhoneNumber = 1 << 0,
    Link = 1 << 1,
    Address = 1 << 2,
    CalendarEvent = 1 << 3,
    All = 0xFFFF'FFFF,
};
UI_BITMASK_OPERATORS(DataDetectorTypes)

enum class WebErrorCode {
    Cancelled,          // replaced by another load before it finished
    BadUrl,             // empty or unparsable
    UnsupportedScheme,  // nothing loads this scheme (an app's own link scheme that was let through)
    FileNotFound,       // a file: URL whose file is missing or unreadable
    Transport,          // the HTTP exchange failed; `transport` says how
};

struct WebError {
    WebErrorCode code = WebErrorCode::Transport;
    std::string message;  // readable, names the cause
    std::string url;      // of the load that failed
    std::optional<platform::HttpError> transport;  // for Transport

    static WebError make(WebErrorCode code, std::string message, std::string url) {
        WebError error;
        error.code = code;
        error.message = std::move(message);
        error.url = std::move(url);
        return error;
    }
};

// Told of a web view's loads, on the main thread. Optional methods.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every load of a page; false drops it: no request goes
    // out and no other method is told. This is where native code catches
    // the links of its own schemes.
    virtual bool webViewShouldStartLoadWithRequest(WebView& /*webView*/, const UrlRequest& /*request*/,
                                                   WebViewNavigationType /*type*/) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& /*webView*/) {}
    // The page is in (whatever the HTTP status: a 404 page is a page).
    virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
    virtual void webViewDidFailLoadWithError(WebView& /*webView*/, const WebError& /*error*/) {}
    // A page script called alert(message). Shows nothing unless implemented.
    virtual void webViewRunJavaScriptAlert(WebView& /*webView*/, const std::string& /*message*/) {}
};

// A page view. With the browser engine on (platform::web::Browser) it shows
// the page as the browser draws it: one page target per view, sized to the
// view at the screen's scale; its scripts run, touches, scrolling and keys
// reach the page, every navigation the page makes is put to the delegate
// first (refused: no request goes out), and the native objects of the
// script context are page objects. Without the engine (off, missing or
// failing to start) it loads pages itself (HTTP through
// platform::HttpClient, files, HTML texts) and shows their text; what the
// pages' scripts do is then scripted (ScriptedPage); tests and the device
// console act as the user on the page through the simulate… entries.
// Either way it keeps the HTML and title, a back-forward history and a
// script context, and tells its delegate about every load as the
// platform's page view does. Main thread only.
//
// A load: shouldStart (refused: nothing more) → a load still running is
// cancelled (didFail with Cancelled) → didStart → later, never inside the
// call that started it, either didFinish (the page, its URL, title and a
// fresh script context are in place by then) or didFail. stop() ends a load
// without telling the delegate. Redirects are followed without asking.
//
// History: a finished load of a new page drops the forward entries and
// adds one; reload replaces the current entry; back and forward move
// through the list at once when their load starts (so two goBack() calls
// in a row go back two pages) and load the entry again: HTTP entries from
// the network, HTML-text entries from their text, files from disk.
class WebView : public View {
public:
    explicit WebView(const Rect& frame = Rect::zero());
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Loading ---
    // http(s) over the network, file: from disk (also "file://" paths into
    // the resources or the sandbox), about:blank as an empty page; "tel:"
    // goes to Application::openURL once the delegate let it start (no load
    // starts, the page shown stays); other schemes fail with
    // UnsupportedScheme once the delegate let them start.
    void loadRequest(const UrlRequest& request);
    // The text as the page; links resolve against `baseUrl` (about:blank
    // when none is given). The delegate is asked with a request for the base.
    void loadHTMLString(const std::string& html, const std::optional<std::string>& baseUrl = std::nullopt);
    void reload();
    void stop();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const { return loading_; }

    // The request of the latest load that started (while it runs, also
    // before it finished), nullopt before the first.
    const std::optional<UrlRequest>& request() const { return request_; }
    // The address of the page shown (after redirects), nullopt before the
    // first page came in.
    const std::optional<std::string>& url() const { return url_; }
    // The text of the page's <title> (entities decoded, blanks collapsed);
    // "" without one.
    const std::string& title() const { return title_; }
    // The page's HTML text as it was loaded.
    const std::string& pageHTML() const { return pageHTML_; }
    // The readable text of the page shown (htmlText of its HTML).
    const std::string& pageText() const { return pageText_; }
    // The height of pageText() laid out at the view's width (the system
    // font of kPageTextFontSize inside kPageTextInset on every side); what
    // "document.body.scrollHeight" reads when no page script answers it.
    Float pageContentHeight() const;
    static constexpr Float kPageTextFontSize = 16;
    static constexpr Float kPageTextInset = 8;
    // The HTTP status of the page shown (0 for files and texts).
    int pageStatus() const { return pageStatus_; }

    // The back-forward list (oldest first) and the position in it (-1 when
    // empty).
    std::vector<std::string> historyUrls() const;
    int historyIndex() const { return historyIndex_; }

    // --- Scripts ---
    // The evaluation's result as text ("" after an exception or for
    // undefined); recorded in scriptedPage().
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    // The script context of the page shown (a fresh one for every page;
    // one for the empty page before the first load).
    const std::shared_ptr<ScriptContext>& scriptContext() const { return context_; }
    // The scripted behaviour of every page this view shows, with the record
    // of scripts and calls.
    const std::shared_ptr<ScriptedPage>& scriptedPage() const { return scriptedPage_; }
    // Applies to the pages loaded from now on (the current context keeps the
    // old one).
    void setScriptedPage(std::shared_ptr<ScriptedPage> page);

    // --- What the user (or a page script) does on the page ---
    // Follows a link on the page: `url` read against the page's address,
    // then the delegate is asked with `type`. False when nothing started
    // (refused, unresolvable, or a page from the network reaching for a
    // local file, which pages may not do).
    bool navigate(const std::string& url, WebViewNavigationType type);
    bool simulateLinkClick(const std::string& url) { return navigate(url, WebViewNavigationType::LinkClicked); }
    // A page script set location.href (or a frame's address).
    bool simulateScriptNavigation(const std::string& url) { return navigate(url, WebViewNavigationType::Other); }
    // Submits a form: GET puts the fields into the query, POST sends them
    // URL-encoded.
    bool simulateFormSubmit(const std::string& action, const std::vector<platform::FormField>& fields,
                            const std::string& method = "POST");
    // A page script called alert(message).
    void simulatePageAlert(const std::string& message);

    // --- The browser engine ---
    // Whether the page shown came through the engine (drawn, scripted and
    // touched in the browser).
    bool showsEnginePage() const;
    // How long a script of native code may run in the page.
    static constexpr double kScriptSeconds = 2;
    // The links, buttons and fields on the page (at most `limit`); empty
    // without an engine page.
    std::vector<PageElement> pageElements(std::size_t limit = 40);
    // Taps the element that the CSS selector names, else the link, button
    // or field whose words are `target`: its description, or nullopt with
    // `why`.
    std::optional<std::string> tapPageElement(const std::string& target, std::string* why);
    // Replaces the text of the field that `target` names (as tapPageElement)
    // with `text`, as typed keys.
    std::optional<std::string> typeIntoPageElement(const std::string& target, const std::string& text,
                                                   std::string* why);
    // Keys for the page's focused field: text, or "Enter", "Backspace".
    bool pageHasFocusedField();
    void typeInPage(const std::string& text);
    void pressKeyInPage(const std::string& key);
    // Whether a page may still be changing: an engine load runs, or input
    // reached a page within the last kInputSettleSeconds (what it starts,
    // such as a form's submission, comes a moment later).
    static bool enginePagesBusy();
    static constexpr double kInputSettleSeconds = 0.3;
    // Engine loads running in the program.
    static int engineLoadsRunning();

    // --- Presentation ---
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    DataDetectorTypes dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(DataDetectorTypes types) { dataDetectorTypes_ = types; }
    // The view that scrolls the page; it fills the web view, and so does the
    // page's content size (pages are not laid out).
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }

    // Draws the page: the browser's picture of it, else its text.
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    void boundsSizeDidChange(Size oldSize) override;

private:
    enum class Commit { Push, Replace, Entry };
    struct HistoryEntry {
        UrlRequest request;
        std::string url;
        std::optional<std::string> html;  // for loadHTMLString pages
    };
    struct Load {
        std::uint64_t id = 0;
        UrlRequest request;
        Commit commit = Commit::Push;
        std::optional<std::string> html;
        platform::HttpTask task;
        // Through the engine: the page's document request it holds (a
        // navigation the page made), the new document's loader, its status.
        bool engine = false;
        std::optional<std::string> pausedRequest;
        std::string loaderId;
        int status = 0;
    };
    // What the engine tells of a page that came in.
    struct EnginePage {
        std::string title;
        std::string text;
        Float height = 0;
    };

    bool startLoad(UrlRequest request, WebViewNavigationType type, Commit commit, std::optional<std::string> html,
                   int historyTarget = -1, std::optional<std::string> pausedRequest = std::nullopt);
    void loadEntry(int index, WebViewNavigationType type, Commit commit);
    void finishLoad(std::uint64_t id, std::string url, std::string html, int status,
                    std::optional<EnginePage> engine = std::nullopt);
    void failLoad(std::uint64_t id, WebError error);
    void cancelRunningLoad(bool tellDelegate);
    std::shared_ptr<ScriptContext> makeContext(const std::string& title, const std::string& url);
    // The engine's side (web_view_engine.cpp).
    friend class WebEngineLink;
    bool openEngine();
    bool wantsEngine(const std::string& scheme, bool hasHtml) const;
    void startEngineLoad(std::uint64_t id);
    void finishEngineLoad(std::uint64_t id);
    void engineRequestedNavigation(const std::string& url, const std::string& reason);
    void engineDocumentRequest(const std::string& requestId, const std::string& url, const std::string& method,
                               const std::string& body, const std::string& contentType, const std::string& reason,
                               bool redirect);
    void engineNavigateAnswered(std::uint64_t id, const std::string& loaderId, const std::string& errorText);
    void engineCommitted(const std::string& loaderId, const std::string& url, bool failed);
    void engineResponse(const std::string& loaderId, int status);
    void engineLoaded(const std::string& loaderId);
    void engineChanged();
    void engineEnded();
    void engineObjectRegistered(std::uint64_t generation, const std::string& name,
                                const std::shared_ptr<ScriptObject>& object);
    void engineScrolled();
    void engineResized();
    void engineStop();
    void engineTookPage();
    void drawEnginePage(Canvas& canvas);
    void syncScrollFromPage();
    void setEngineLoading(bool loading);
    std::optional<std::string> evaluateInEngine(const std::string& script, bool* timedOut = nullptr);
    // Keeps the view alive while a delegate call may let go of it.
    std::shared_ptr<View> keepAlive() { return self(); }

    // Completions and script hooks hold this weakly: it dies with the view,
    // also when the view is not owned by a shared_ptr.
    std::shared_ptr<WebView*> anchor_;
    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<ScriptedPage> scriptedPage_;
    std::shared_ptr<ScriptContext> context_;
    std::uint64_t contextGeneration_ = 0;

    std::optional<Load> load_;
    std::uint64_t nextLoadId_ = 1;
    bool loading_ = false;
    std::optional<UrlRequest> request_;
    std::optional<std::string> url_;
    std::string title_;
    std::string pageHTML_;
    std::string pageText_;
    int pageStatus_ = 0;
    std::vector<HistoryEntry> history_;
    int historyIndex_ = -1;

    std::shared_ptr<WebEngineLink> engine_;
    bool engineTried_ = false;
    bool enginePage_ = false;      // the page shown came through the engine
    bool engineLoading_ = false;   // counted in engineLoadsRunning()
    Float engineHeight_ = 0;
    std::shared_ptr<const Image> frame_;  // the browser's latest picture of the page
    bool frameStale_ = true;
    std::pair<std::string, int> lastResponse_;  // loader and status the engine reported
    bool syncingScroll_ = false;

    bool scalesPageToFit_ = false;
    DataDetectorTypes dataDetectorTypes_ = DataDetectorTypes::PhoneNumber;
};

}  // namespace ui
