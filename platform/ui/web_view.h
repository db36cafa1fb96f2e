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

// A page view without a rendering engine: it loads pages for real (HTTP
// through platform::HttpClient, files, HTML texts), keeps their HTML and
// title, a back-forward history and a script context, and tells its
// delegate about every load as the platform's page view does. What the
// pages' scripts do is scripted (ScriptedPage); tests and the device
// console act as the user on the page through the simulate… entries.
// Main thread only.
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

    // --- Presentation ---
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    DataDetectorTypes dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(DataDetectorTypes types) { dataDetectorTypes_ = types; }
    // The view that scrolls the page; it fills the web view, and so does the
    // page's content size (pages are not laid out).
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }

    // Draws the page's text (there is no rendering engine for the rest).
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
    };

    bool startLoad(UrlRequest request, WebViewNavigationType type, Commit commit, std::optional<std::string> html,
                   int historyTarget = -1);
    void loadEntry(int index, WebViewNavigationType type, Commit commit);
    void finishLoad(std::uint64_t id, std::string url, std::string html, int status);
    void failLoad(std::uint64_t id, WebError error);
    void cancelRunningLoad(bool tellDelegate);
    std::shared_ptr<ScriptContext> makeContext(const std::string& title, const std::string& url);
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

    bool scalesPageToFit_ = false;
    DataDetectorTypes dataDetectorTypes_ = DataDetectorTypes::PhoneNumber;
};

}  // namespace ui
