/*
 * Drives a web view through whole page loads against a local fake server and checks what its
 * delegate hears, in which order, and what page state is left. A load first asks the delegate,
 * then reports a start, and ends later on the main loop with a finish or a failure, so tests run
 * the loop before they look at results. The fixture gives a test its own server, recording
 * delegate and view. History, redirects, forms, HTML strings, local files, cancellation, script
 * contexts and alerts are built on that same path.
 */
#include "platform/ui/web_view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <unistd.h>

#include "platform/ui/application.h"
#include "platform/ui/script_syntax.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

using platform::Value;
using ui::UrlRequest;
using ui::WebErrorCode;
using ui::WebView;
using ui::WebViewNavigationType;
using Nav = WebViewNavigationType;

// Title and body go in unescaped, so a test can put entities or tags into either and see how the
// view reads them.
std::string page(const std::string& title, const std::string& body = "") {
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// Writes down what the web view tells it, in order.
class RecordingDelegate : public ui::WebViewDelegate {
public:
    // The question is recorded before it is answered, so refused navigations show up in asked and
    // events too. With no refuse hook set, the load goes ahead.
    bool webViewShouldStartLoadWithRequest(WebView&, const UrlRequest& request, Nav type) override {
        asked.push_back({request, type});
        events.push_back("ask " + request.url);
        return !refuse || !refuse(request);
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView& view) override {
        ++finished;
        // The address comes from the view and not from the request, so after a redirect the event
        // names the page that was reached.
        events.push_back("finish " + view.url().value_or("?"));
        // The hook runs after the count and the event are recorded, while the view is still inside
        // its finish callback.
        if (onFinish) onFinish(view);
    }
    void webViewDidFailLoadWithError(WebView&, const ui::WebError& error) override {
        errors.push_back(error);
        events.push_back("fail " + error.url);
    }
    // Alerts have their own list and leave no trace in events, so they do not disturb the
    // comparisons of load order.
    void webViewRunJavaScriptAlert(WebView&, const std::string& message) override { alerts.push_back(message); }

    // Returning true here refuses the load, the reverse of what the delegate method itself
    // returns.
    std::function<bool(const UrlRequest&)> refuse;
    std::function<void(WebView&)> onFinish;
    std::vector<std::pair<UrlRequest, Nav>> asked;
    std::vector<std::string> events;
    std::vector<ui::WebError> errors;
    std::vector<std::string> alerts;
    int finished = 0;
};

class WebViewTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        webView = std::make_shared<WebView>(ui::Rect(0, 0, 320, 504));
        webView->setDelegate(delegate);
    }

    // Runs the loop until the web view has no load running.
    void settle() { ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); })) << "load never ended"; }

    // The assertion inside settle() leaves only settle(), so a load that never ends marks the test
    // as failed but the lines after this call still run.
    void loadAndSettle(const std::string& path) {
        webView->loadRequest(UrlRequest(server.url(path)));
        settle();
    }

    // Members are destroyed in reverse order: the view goes first, then the delegate, and the
    // server last, so a running load does not outlive the server it talks to.
    FakeHttpServer server;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<WebView> webView;
};

TEST_F(WebViewTest, HttpLoadReachesTheServerAndFinishesWithTheTitle) {
    // The title mixes outer blanks, a line break, a named entity and a numeric one. Entities are
    // decoded and each run of blanks becomes one space, which gives "Hello & welcome 中".
    server.route("GET", "/page.html", FakeHttpReply::text(200, page("  Hello &amp;\n  welcome &#x4E2D; "), "text/html"));
    UrlRequest request(server.url("/page.html?token=t1"), 5.0);
    request.setHeader("X-Client", "vimbo");
    webView->loadRequest(request);

    // Started, but nothing comes back inside the call.
    EXPECT_TRUE(webView->isLoading());
    // While the load runs, request() already gives the new request, including its time-out and
    // header.
    EXPECT_EQ(webView->request(), request);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"ask " + request.url, "start"}));
    ASSERT_EQ(delegate->asked.size(), 1u);
    EXPECT_EQ(delegate->asked[0].second, Nav::Other);

    settle();
    ASSERT_EQ(server.requestCount(), 1u);
    FakeHttpRequest seen = server.requests()[0];
    EXPECT_EQ(seen.path, "/page.html");
    EXPECT_EQ(seen.query, "token=t1");
    EXPECT_EQ(seen.header("X-Client"), "vimbo");

    EXPECT_EQ(delegate->events.back(), "finish " + request.url);
    EXPECT_EQ(webView->title(), "Hello & welcome 中");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Hello & welcome 中");
    EXPECT_EQ(webView->url(), request.url);
    EXPECT_EQ(webView->pageStatus(), 200);
    EXPECT_NE(webView->pageHTML().find("<body>"), std::string::npos);
    // This first page is the sole history entry, so there is nothing behind it.
    EXPECT_FALSE(webView->canGoBack());
    EXPECT_TRUE(delegate->errors.empty());
}

TEST_F(WebViewTest, AnErrorStatusStillFinishesWithItsPage) {
    loadAndSettle("/missing.html");  // the fake server's 404
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_TRUE(delegate->errors.empty());
    EXPECT_EQ(webView->pageStatus(), 404);

    server.route("GET", "/broken", FakeHttpReply::text(500, page("Server Error"), "text/html"));
    loadAndSettle("/broken");
    EXPECT_EQ(delegate->finished, 2);
    EXPECT_EQ(webView->title(), "Server Error");
    // The 404 page counts as a visited page and took a history entry, so the 500 page has
    // something to go back to.
    EXPECT_TRUE(webView->canGoBack());
}

TEST_F(WebViewTest, TransportFailuresFailTheLoad) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/x.html";
    webView->loadRequest(UrlRequest(url));
    settle();
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].code, WebErrorCode::Transport);
    // The transport detail is optional, and this assertion has to come before the next line
    // dereferences it.
    ASSERT_TRUE(delegate->errors[0].transport);
    EXPECT_EQ(delegate->errors[0].transport->code, platform::HttpErrorCode::CouldNotConnect);
    EXPECT_EQ(delegate->errors[0].url, url);
    EXPECT_EQ(delegate->finished, 0);
    // No page was ever shown, so a failed first load leaves neither an address nor a history
    // entry.
    EXPECT_EQ(webView->url(), std::nullopt);
    EXPECT_TRUE(webView->historyUrls().empty());

    // A dropped connection and a request past its time-out fail too.
    server.route("GET", "/drop", FakeHttpReply::drop());
    server.route("GET", "/hang", FakeHttpReply::neverAnswer());
    loadAndSettle("/drop");
    // The short time-out of 0.2 makes the unanswered request end by itself; settle() would
    // otherwise have nothing to wait for.
    webView->loadRequest(UrlRequest(server.url("/hang"), 0.2));
    settle();
    ASSERT_EQ(delegate->errors.size(), 3u);
    EXPECT_EQ(delegate->errors[1].code, WebErrorCode::Transport);
    EXPECT_EQ(delegate->errors[2].transport->code, platform::HttpErrorCode::TimedOut);
    EXPECT_EQ(delegate->finished, 0);
}

TEST_F(WebViewTest, RefusedNavigationsStopBeforeAnything) {
    server.route("GET", "/cashier.html", FakeHttpReply::text(200, page("Cashier"), "text/html"));
    loadAndSettle("/cashier.html");
    delegate->refuse = [](const UrlRequest& r) { return r.scheme() == "ruvopay" || r.scheme() == "jsbridge"; };
    // Only events is emptied. The cashier load stays in asked, so the counts below start from one.
    delegate->events.clear();

    EXPECT_FALSE(webView->simulateLinkClick("ruvopay://h5quit?result=success"));
    ASSERT_EQ(delegate->asked.size(), 2u);
    EXPECT_EQ(delegate->asked[1].first.url, "ruvopay://h5quit?result=success");  // exactly as the page wrote it
    EXPECT_EQ(delegate->asked[1].second, Nav::LinkClicked);

    // A page script setting its location goes the same way, after the script.
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("location.href = 'jsbridge://PostNotificationWithId-7'"),
              "jsbridge://PostNotificationWithId-7");
    // Evaluating the script only queues the navigation: the delegate has still been asked twice,
    // and the third question comes once the loop runs.
    EXPECT_EQ(delegate->asked.size(), 2u);
    runUntilIdle();
    ASSERT_EQ(delegate->asked.size(), 3u);
    EXPECT_EQ(delegate->asked[2].second, Nav::Other);
    EXPECT_EQ(ui::urlHost(delegate->asked[2].first.url), "PostNotificationWithId-7");
    // Unlike the location change above, this call asks at once and returns the answer, so its
    // event is there without running the loop.
    EXPECT_FALSE(webView->simulateScriptNavigation("jsbridge://NotificationReady"));

    // Nothing started, nothing was sent, the page stays.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"ask ruvopay://h5quit?result=success",
                                                          "ask jsbridge://PostNotificationWithId-7",
                                                          "ask jsbridge://NotificationReady"}));
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(webView->title(), "Cashier");

    // Let through, a link of a scheme nothing loads fails and leaves the page.
    delegate->refuse = nullptr;
    // True means that the navigation was let through, not that it worked. The failure arrives
    // later through the delegate.
    EXPECT_TRUE(webView->simulateLinkClick("ruvopay://h5quit?result=fail"));
    settle();
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].code, WebErrorCode::UnsupportedScheme);
    EXPECT_EQ(webView->title(), "Cashier");
    // A failed load adds no history entry, so the cashier page is still the single one.
    EXPECT_EQ(webView->historyUrls().size(), 1u);
}

TEST_F(WebViewTest, ATelAddressGoesToThePhoneAndThePageStays) {
    // The application object is shared by the whole process. Resetting it here and at the end
    // keeps opened addresses from leaking between tests.
    ui::Application::shared().reset();
    server.route("GET", "/page.html", FakeHttpReply::text(200, page("Phones"), "text/html"));
    loadAndSettle("/page.html");
    delegate->events.clear();

    webView->loadRequest(UrlRequest("tel:0571-88881234"));
    EXPECT_FALSE(webView->isLoading());
    runUntilIdle();
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"tel:0571-88881234"});
    // Handing the number over is not a load: the delegate is asked, but hears neither a start nor
    // a finish or failure.
    EXPECT_EQ(delegate->events, std::vector<std::string>{"ask tel:0571-88881234"});
    EXPECT_EQ(webView->title(), "Phones");
    EXPECT_EQ(webView->historyUrls().size(), 1u);

    // Refused by the delegate, it goes nowhere.
    delegate->refuse = [](const UrlRequest& r) { return r.url.starts_with("tel:"); };
    webView->loadRequest(UrlRequest("tel:110"));
    runUntilIdle();
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 1u);
    ui::Application::shared().reset();
}

TEST_F(WebViewTest, LinksResolveAgainstThePageAddressAfterRedirects) {
    server.route("GET", "/start", FakeHttpReply::redirect(302, "/dir/a.html"));
    server.route("GET", "/dir/a.html", FakeHttpReply::text(200, page("A"), "text/html"));
    server.route("GET", "/dir/b.html", FakeHttpReply::text(200, page("B"), "text/html"));
    server.route("GET", "/top.html", FakeHttpReply::text(200, page("Top"), "text/html"));
    loadAndSettle("/start");
    // The final address of the redirect becomes the page address. That is why "b.html" below leads
    // to /dir/b.html; against /start it would have been /b.html.
    EXPECT_EQ(webView->url(), server.url("/dir/a.html"));

    ASSERT_TRUE(webView->simulateLinkClick("b.html?x=1"));
    EXPECT_EQ(delegate->asked.back().first.url, server.url("/dir/b.html?x=1"));
    EXPECT_EQ(delegate->asked.back().second, Nav::LinkClicked);
    settle();
    EXPECT_EQ(webView->title(), "B");
    EXPECT_EQ(server.requests().back().query, "x=1");

    // The current page is now /dir/b.html?x=1, so ".." climbs out of /dir and the query is not
    // carried along.
    ASSERT_TRUE(webView->simulateLinkClick("../top.html"));
    settle();
    EXPECT_EQ(webView->title(), "Top");
    EXPECT_EQ(server.requests().back().path, "/top.html");
}

TEST_F(WebViewTest, BackAndForwardWalkTheHistory) {
    for (const char* name : {"a", "b", "c", "d"}) {
        server.route("GET", std::string("/") + name, FakeHttpReply::text(200, page(name), "text/html"));
    }
    loadAndSettle("/a");
    EXPECT_FALSE(webView->canGoBack());
    webView->simulateLinkClick("/b");
    settle();
    webView->simulateLinkClick("/c");
    settle();
    EXPECT_TRUE(webView->canGoBack());
    EXPECT_FALSE(webView->canGoForward());

    webView->goBack();
    EXPECT_EQ(delegate->asked.back().second, Nav::BackForward);
    EXPECT_EQ(delegate->asked.back().first.url, server.url("/b"));
    EXPECT_TRUE(webView->canGoForward());  // moved when the load started
    settle();
    EXPECT_EQ(webView->title(), "b");
    EXPECT_EQ(server.requests().back().path, "/b");  // loaded again

    webView->goForward();
    settle();
    EXPECT_EQ(webView->title(), "c");

    // Two steps back at once land two pages back.
    webView->goBack();
    // The first step has already moved the index from 2 to 1 when its load started, so this one
    // moves on to 0 without waiting. Starting it cancels the load of /b, which is reported as an
    // error.
    webView->goBack();
    settle();
    EXPECT_EQ(webView->title(), "a");
    EXPECT_EQ(webView->historyIndex(), 0);
    EXPECT_FALSE(webView->canGoBack());
    ASSERT_FALSE(delegate->errors.empty());
    EXPECT_EQ(delegate->errors.back().code, WebErrorCode::Cancelled);  // the first step gave way

    // A new page drops the forward entries.
    webView->simulateLinkClick("/d");
    settle();
    // The index was 0 in the list a, b, c. Loading /d cuts off b and c before it is added, which
    // leaves a, d with the index at 1.
    EXPECT_EQ(webView->historyUrls(), (std::vector<std::string>{server.url("/a"), server.url("/d")}));
    EXPECT_FALSE(webView->canGoForward());

    // Going back can be refused like any load; the history stays.
    delegate->refuse = [](const UrlRequest&) { return true; };
    webView->goBack();
    EXPECT_FALSE(webView->isLoading());
    // The index moves only when a load starts, and a refused one never does, so it stays on /d.
    EXPECT_EQ(webView->historyIndex(), 1);
}

TEST_F(WebViewTest, FormsAndReloads) {
    server.route("GET", "/form.html", FakeHttpReply::text(200, page("Form"), "text/html"));
    server.route("POST", "/dir/submit", FakeHttpReply::text(200, page("Done"), "text/html"));
    server.route("GET", "/search", FakeHttpReply::text(200, page("Found"), "text/html"));
    loadAndSettle("/form.html");

    webView->reload();
    EXPECT_EQ(delegate->asked.back().second, Nav::Reload);
    settle();
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_EQ(webView->historyUrls().size(), 1u);  // the same entry

    // The action resolves against /form.html to /dir/submit, and the method is POST when none is
    // given. The blank and the non-ASCII name must come through form encoding unchanged.
    ASSERT_TRUE(webView->simulateFormSubmit("dir/submit", {{"card", "6222 01"}, {"名", "张"}}));
    EXPECT_EQ(delegate->asked.back().second, Nav::FormSubmitted);
    settle();
    FakeHttpRequest post = server.requests().back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.formField("card"), "6222 01");
    EXPECT_EQ(post.formField("名"), "张");
    EXPECT_EQ(webView->title(), "Done");

    webView->reload();
    // Reloading a page that came from a POST sends the form again with the same body, and the
    // delegate can tell this from a plain reload by its type.
    EXPECT_EQ(delegate->asked.back().second, Nav::FormResubmitted);
    settle();
    EXPECT_EQ(server.requests().back().method, "POST");
    EXPECT_EQ(server.requests().back().body, post.body);

    ASSERT_TRUE(webView->simulateFormSubmit("/search?old=1", {{"q", "a&b"}}, "GET"));
    settle();
    // With GET the fields replace the query of the action, so old=1 is gone. The & inside the
    // value is escaped, or it would split q into two fields.
    EXPECT_EQ(server.requests().back().query, "q=a%26b");
    EXPECT_EQ(webView->title(), "Found");
}

TEST_F(WebViewTest, HtmlStringsLoadWithTheirBaseAddress) {
    server.route("GET", "/base/next.html", FakeHttpReply::text(200, page("Next"), "text/html"));
    const std::string base = server.url("/base/index.html");
    webView->loadHTMLString(page("Local <b>page</b>", "<a href='next.html'>next</a>"), base);
    ASSERT_EQ(delegate->asked.size(), 1u);
    EXPECT_EQ(delegate->asked[0].first.url, base);
    EXPECT_EQ(delegate->asked[0].second, Nav::Other);
    // The delegate is asked inside the call, but the finish waits for the main loop even though no
    // network is involved.
    EXPECT_EQ(delegate->finished, 0);
    runUntilIdle();
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_EQ(webView->url(), base);
    // Tags inside a title element are plain text to HTML, so they stay in the title.
    EXPECT_EQ(webView->title(), "Local <b>page</b>");
    EXPECT_EQ(server.requestCount(), 0u);

    ASSERT_TRUE(webView->simulateLinkClick("next.html"));
    settle();
    EXPECT_EQ(webView->title(), "Next");

    // Back to the text page comes from its text, not the network.
    webView->goBack();
    settle();
    EXPECT_EQ(webView->title(), "Local <b>page</b>");
    // The one request is the one for next.html; neither loading the text page nor returning to it
    // asked the server.
    EXPECT_EQ(server.requestCount(), 1u);

    // Without a base the page is about:blank and relative links lead nowhere.
    webView->loadHTMLString("<p>no title</p>");
    runUntilIdle();
    EXPECT_EQ(webView->url(), "about:blank");
    EXPECT_EQ(webView->title(), "");
    // The count is kept because a link that cannot be resolved is dropped before the delegate is
    // asked.
    size_t asked = delegate->asked.size();
    EXPECT_FALSE(webView->simulateLinkClick("next.html"));
    EXPECT_EQ(delegate->asked.size(), asked);
}

TEST_F(WebViewTest, LocalFilesLoadAndRemotePagesCannotReachThem) {
    SandboxHome home;
    ASSERT_TRUE(home.write("Documents/pages/a b.html", page("File A", "<a href='other.html'>")));
    ASSERT_TRUE(home.write("Documents/pages/other.html", page("File B")));
    // The file name has a blank in it, so the path must be escaped into an address first.
    const std::string url = ui::fileUrlForPath(home.file("Documents/pages/a b.html")).value();
    webView->loadRequest(UrlRequest(url));
    settle();
    EXPECT_EQ(webView->title(), "File A");
    // There is no HTTP answer behind a file, so its status is 0.
    EXPECT_EQ(webView->pageStatus(), 0);
    ASSERT_TRUE(webView->simulateLinkClick("other.html"));
    settle();
    EXPECT_EQ(webView->title(), "File B");

    webView->loadRequest(UrlRequest(ui::fileUrlForPath(home.file("Documents/pages/none.html")).value()));
    settle();
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].code, WebErrorCode::FileNotFound);

    // A page from the network may not open local files.
    server.route("GET", "/evil", FakeHttpReply::text(200, page("Remote"), "text/html"));
    loadAndSettle("/evil");
    // The refusal below comes from the view itself, before the delegate is asked, so a delegate
    // that allows everything cannot let such a link through.
    size_t asked = delegate->asked.size();
    EXPECT_FALSE(webView->simulateLinkClick(url));
    EXPECT_FALSE(webView->simulateScriptNavigation("file:///etc/passwd"));
    EXPECT_EQ(delegate->asked.size(), asked);
    EXPECT_EQ(webView->title(), "Remote");
}

TEST_F(WebViewTest, ANewLoadCancelsTheRunningOneAndStopIsSilent) {
    server.route("GET", "/slow", FakeHttpReply::neverAnswer());
    server.route("GET", "/fast", FakeHttpReply::text(200, page("Fast"), "text/html"));
    webView->loadRequest(UrlRequest(server.url("/slow")));
    // Waiting until the server has the request makes sure that the next load interrupts one that
    // is truly under way.
    ASSERT_TRUE(server.waitForRequests(1, 5));
    webView->loadRequest(UrlRequest(server.url("/fast")));
    settle();
    // The old load is cancelled only after the delegate has accepted the new one, and its failure
    // is reported before the new start.
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"ask " + server.url("/slow"), "start", "ask " + server.url("/fast"),
                                        "fail " + server.url("/slow"), "start", "finish " + server.url("/fast")}));
    EXPECT_EQ(delegate->errors.at(0).code, WebErrorCode::Cancelled);

    delegate->events.clear();
    webView->loadRequest(UrlRequest(server.url("/slow")));
    // Stopping reports nothing, unlike being replaced by another load, which reports Cancelled.
    webView->stop();
    EXPECT_FALSE(webView->isLoading());
    webView->loadHTMLString(page("Text"));
    // The finish of the text page was already posted to the loop; stopping has to keep it from
    // arriving.
    webView->stop();
    // Any callback left over from the two stopped loads would get its turn here, before the events
    // are compared.
    advance(1);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"ask " + server.url("/slow"), "start", "ask about:blank",
                                                          "start"}));
    EXPECT_EQ(webView->title(), "Fast");
}

TEST_F(WebViewTest, DestroyingTheViewMidLoadTellsNobody) {
    server.route("GET", "/late", [](const FakeHttpRequest&) {
        FakeHttpReply reply = FakeHttpReply::text(200, page("Late"), "text/html");
        reply.delay = 0.1;
        return reply;
    });
    webView->loadRequest(UrlRequest(server.url("/late")));
    webView->loadHTMLString("x");  // cancels the first, posts its own finish
    webView->loadRequest(UrlRequest(server.url("/late")));
    ASSERT_TRUE(server.waitForRequests(1, 5));
    std::weak_ptr<WebView> weak = webView;
    webView.reset();
    // Neither the running load nor the finish posted for the text page may keep the view alive, so
    // dropping the last owner destroys it at once.
    EXPECT_TRUE(weak.expired());
    // The condition is never true, so the loop runs for the full 0.3, well past the 0.1 delay of
    // the reply. A late answer would have shown itself by then.
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(delegate->finished, 0);
}

TEST_F(WebViewTest, EveryPageGetsAFreshScriptContext) {
    server.route("GET", "/cashier.html", FakeHttpReply::text(200, page("Cashier"), "text/html"));
    auto bridge = ui::ScriptObject::create();
    bridge->exportMethod("getUserInfosSize", [](const std::vector<Value>&) { return Value("3"); });

    // Registered while the load runs: that context belongs to the old page.
    webView->loadRequest(UrlRequest(server.url("/cashier.html")));
    (*webView->scriptContext())["RuvoAppPayJS"] = bridge;
    // Holding the old context keeps it alive, so the new one cannot land at the same address and
    // make the comparison below misleading.
    std::shared_ptr<ui::ScriptContext> before = webView->scriptContext();
    // The new context is already in place when the finish callback runs, and it lacks the object
    // set during the load. This is where objects have to be registered again for the page.
    delegate->onFinish = [&](WebView& view) {
        EXPECT_FALSE(view.scriptContext()->object("RuvoAppPayJS"));
        (*view.scriptContext())["RuvoAppPayJS"] = bridge;
    };
    settle();
    EXPECT_NE(webView->scriptContext(), before);
    EXPECT_EQ(webView->scriptContext()->call("RuvoAppPayJS", "getUserInfosSize", {}).value, Value("3"));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("RuvoAppPayJS.getUserInfosSize()"), "3");
    EXPECT_EQ(webView->scriptContext()->pageInfo().title, "Cashier");

    // The scripted page outlives the contexts and keeps one record.
    webView->scriptedPage()->defineFunction("initCashier", [](const std::vector<Value>& args) {
        // Returning the argument count shows that the empty second argument arrives as well: the
        // result is "2", not "1".
        return Value(static_cast<int>(args.size()));
    });
    // The text is JSON with escaped quotes, backslashes and a newline escape. It needs a second
    // round of escaping as a script literal, and the recorded argument must then equal it exactly.
    const std::string order = "{\"txAmt\":\"1.00\",\"title\":\"a \\\"b\\\" \\\\ c\\nd\"}";
    std::string call = "initCashier(" + ui::javaScriptStringLiteral(order) + "," + ui::javaScriptStringLiteral("") + ")";
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString(call), "2");
    webView->reload();
    settle();
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString(call), "2");
    auto calls = webView->scriptedPage()->callsOf("initCashier");
    // One call was made before the reload and one after it, and both are in the same record.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].arguments, (std::vector<Value>{Value(order), Value("")}));
    EXPECT_EQ(webView->scriptedPage()->evaluatedScripts().back(), call);
    // A script that fails gives an empty string to the caller.
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("undefinedFunction()"), "");
}

TEST_F(WebViewTest, PageAlertsReachTheDelegate) {
    webView->simulatePageAlert("余额不足");
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("alert('from script')"), "");
    EXPECT_EQ(delegate->alerts, (std::vector<std::string>{"余额不足", "from script"}));

    // A page function that alerts while the script thread runs it: the
    // alert is shown on the main thread and the script waits for it.
    auto object = ui::ScriptObject::create();
    std::atomic<bool> shownOnMain{false};
    auto context = webView->scriptContext();
    std::weak_ptr<ui::ScriptContext> weakContext = context;  // the context holds the object
    // The method is exported with a trailing colon but called below as plain notify, so the colon
    // is not part of the name used in calls.
    object->exportMethod("notify:", [weakContext](const std::vector<Value>& args) {
        weakContext.lock()->evaluateScript("alert(" + ui::javaScriptStringLiteral(args[0].stringValue()) + ")");
        return Value(true);
    });
    context->setObject("Bridge", object);
    auto future = context->callOnScriptThread("Bridge", "notify", {Value("卡号错误")});
    // The loop has to run while the future is pending. Calling get() straight away would block the
    // main thread, which the script is waiting on to show its alert, and neither would go on.
    ASSERT_TRUE(runUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(future.get().value, Value(true));
    EXPECT_EQ(delegate->alerts.back(), "卡号错误");

    // Without a delegate nothing shows and nothing breaks.
    webView->setDelegate({});
    webView->simulatePageAlert("nobody");
    // Two alerts came from the first calls and one from the script thread; the alert sent after
    // the delegate was removed adds none.
    EXPECT_EQ(delegate->alerts.size(), 3u);
}

TEST_F(WebViewTest, PresentationFlagsAndScrollView) {
    EXPECT_FALSE(webView->scalesPageToFit());
    webView->setScalesPageToFit(true);
    EXPECT_TRUE(webView->scalesPageToFit());
    webView->setDataDetectorTypes(ui::DataDetectorTypes::PhoneNumber | ui::DataDetectorTypes::Link);
    EXPECT_TRUE(hasAll(webView->dataDetectorTypes(), ui::DataDetectorTypes::Link));
    webView->setOpaque(false);
    EXPECT_FALSE(webView->isOpaque());

    ASSERT_TRUE(webView->scrollView());
    EXPECT_EQ(webView->scrollView()->superview(), webView);
    webView->setFrame(ui::Rect(0, 0, 320, 568));
    EXPECT_EQ(webView->scrollView()->frame(), ui::Rect(0, 0, 320, 568));
    // With no page loaded, the content size follows the new frame, so the height goes from 504 to
    // 568 along with the view.
    EXPECT_EQ(webView->scrollView()->contentSize(), ui::Size(320, 568));
    webView->scrollView()->setBounces(false);
    EXPECT_FALSE(webView->scrollView()->bounces());
}

}  // namespace
