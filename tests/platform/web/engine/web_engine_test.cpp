// The web view on the browser engine: real pages from a loopback server,
// drawn, scripted and touched in headless Chromium.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/image_codec.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/render/view_renderer.h"
#include "platform/ui/script_context.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"
#include "platform/web/browser.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

using platform::Value;
using ui::UrlRequest;
using ui::WebView;
using Nav = ui::WebViewNavigationType;

// The zero margin puts the body at the view's corner, so page positions can be worked out from the
// element heights. The charset lets the pages carry Chinese text.
std::string html(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=utf-8><meta name=viewport content='width=device-width'><title>" + title +
           "</title></head><body style='margin:0'>" + body + "</body></html>";
}

// Records the callbacks for the tests to poll while the main loop runs. All but alerts share the
// events list, so their order can be compared across kinds.
class EngineDelegate : public ui::WebViewDelegate {
public:
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix;
    // "http" covers https as well. A refused address is still recorded, which is how the tests see
    // that it was asked about.
    bool webViewShouldStartLoadWithRequest(WebView&, const UrlRequest& request, Nav type) override {
        asked.push_back({request.url, type});
        events.push_back("ask " + request.url);
        // Pages load; the application's own schemes are caught here.
        for (const char* page : {"http", "about:", "file:"})
            if (request.url.rfind(page, 0) == 0) return true;
        return false;
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView& view) override {
        ++finished;
        events.push_back("finish " + view.url().value_or("?"));
    }
    void webViewDidFailLoadWithError(WebView&, const ui::WebError& error) override {
        errors.push_back(error);
        events.push_back("fail");
    }
    void webViewRunJavaScriptAlert(WebView&, const std::string& message) override { alerts.push_back(message); }

    std::vector<std::pair<std::string, Nav>> asked;
    std::vector<std::string> events;
    std::vector<ui::WebError> errors;
    std::vector<std::string> alerts;
    int finished = 0;
};

// Each test gets its own home, server, delegate and view, while the browser is shared by the
// suite. Members are destroyed in reverse order, so the fixture lets go of the view before the
// delegate, the server and the home that it uses.
class WebEngineTest : public MainLoopTest {
protected:
    static void SetUpTestSuite() { platform::web::Browser::setEnabled(true); }
    // One browser for the whole program, as in the application.
    static void TearDownTestSuite() {
        platform::web::Browser::shutDown();
        platform::web::Browser::setEnabled(false);
    }

    void SetUp() override {
        MainLoopTest::SetUp();
        web = std::make_shared<WebView>(ui::Rect(0, 0, 320, 400));
        web->setDelegate(delegate);
    }

    // Loads `path` of the server and waits for the page (real time: the
    // browser is another process).
    bool load(const std::string& path) {
        // The count is taken before the request, so pages that finished earlier don't satisfy the
        // wait and this one cannot be missed.
        const int before = delegate->finished;
        web->loadRequest(UrlRequest(server.url(path)));
        return waitForPages(before + 1);
    }
    // Any recorded error ends the wait too, so a failed load need not use up the 15 seconds. A
    // true result can therefore mean failure, and errors are not cleared between loads: look at
    // the delegate's errors where the difference matters.
    bool waitForPages(int count) {
        return runUntil([&] { return delegate->finished >= count || !delegate->errors.empty(); }, 15);
    }
    std::string eval(const std::string& script) { return web->stringByEvaluatingJavaScriptFromString(script); }

    SandboxHome home;
    FakeHttpServer server;
    std::shared_ptr<EngineDelegate> delegate = std::make_shared<EngineDelegate>();
    std::shared_ptr<WebView> web;
};

TEST_F(WebEngineTest, APageLoadsRunsItsScriptsAndTellsTheDelegateInOrder) {
    server.route("GET", "/a.html",
                 FakeHttpReply::text(200, html("Plain", "<p id=p>words</p><script>document.title='Ran'</script>"),
                                     "text/html; charset=utf-8"));
    server.route("GET", "/missing.html", FakeHttpReply::text(404, html("Gone", "no page"), "text/html"));
    ASSERT_TRUE(load("/a.html"));
    EXPECT_TRUE(web->showsEnginePage());
    // The whole list is compared, so an extra or repeated callback fails as well as a wrong order.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"ask " + server.url("/a.html"), "start",
                                                          "finish " + server.url("/a.html")}));
    EXPECT_EQ(web->title(), "Ran");  // the page's script ran
    EXPECT_EQ(web->pageText(), "words");
    EXPECT_EQ(web->pageStatus(), 200);
    // The page was sent with id=p unquoted. The quotes show that this text is written from the
    // browser's live document, not from the reply.
    EXPECT_NE(web->pageHTML().find("<p id=\"p\">words</p>"), std::string::npos);

    // A 404 page is a page; history and back work as before.
    ASSERT_TRUE(load("/missing.html"));
    EXPECT_EQ(web->pageStatus(), 404);
    EXPECT_EQ(web->historyUrls(), (std::vector<std::string>{server.url("/a.html"), server.url("/missing.html")}));
    const int finished = delegate->finished;
    web->goBack();
    ASSERT_TRUE(waitForPages(finished + 1));
    EXPECT_EQ(web->url(), server.url("/a.html"));
    EXPECT_EQ(web->historyIndex(), 0);
}

TEST_F(WebEngineTest, EveryNavigationOfThePageIsAskedFirstAndRefusedOnesSendNothing) {
    server.route("GET", "/start.html",
                 FakeHttpReply::text(200,
                                     html("Start", "<a id=own href='ruvopay://h5quit?order=1'>pay</a>"
                                                   "<a id=next href='/next.html'>next</a>"
                                                   "<a id=file href='file:///etc/hostname'>file</a>"
                                                   "<form id=f method=post action='/sent.html'><input name=q value='x y'>"
                                                   "<button id=send>send</button></form>"),
                                     "text/html"));
    server.route("GET", "/next.html", FakeHttpReply::text(200, html("Next", "next page"), "text/html"));
    server.route("POST", "/sent.html", [](const FakeHttpRequest& request) {
        return FakeHttpReply::text(200, html("Sent", "got " + request.formField("q").value_or("?")), "text/html");
    });
    // One script run in the page and what it should cause: the first address the delegate is asked
    // about, the kind of navigation, and the title that shows once it is settled.
    struct Case {
        const char* script;
        std::string asked;
        Nav type;
        const char* title;  // of the page shown after it
    };
    // The order matters because each case starts on the page the previous one left. The two
    // refused addresses stay on "Start", the link leads to "Next", and history.back() returns to
    // the page whose form the last case sends.
    const std::vector<Case> cases = {
        {"document.getElementById('own').click()", "ruvopay://h5quit?order=1", Nav::LinkClicked, "Start"},
        {"location.href='jsbridge://NotificationReady'", "jsbridge://NotificationReady", Nav::Other, "Start"},
        {"document.getElementById('next').click()", server.url("/next.html"), Nav::LinkClicked, "Next"},
        {"history.back()", server.url("/start.html"), Nav::Other, "Start"},
        {"document.getElementById('send').click()", server.url("/sent.html"), Nav::FormSubmitted, "Sent"},
    };
    ASSERT_TRUE(load("/start.html"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        delegate->asked.clear();
        // Read before the script runs, because the page may already finish while the loop below is
        // still waiting for the question.
        const int finished = delegate->finished;
        eval(c.script);
        ASSERT_TRUE(runUntil([&] { return !delegate->asked.empty(); }, 10));
        EXPECT_EQ(delegate->asked.front().first, c.asked);
        EXPECT_EQ(delegate->asked.front().second, c.type);
        // Only the web addresses were allowed, so only they have a finished page to wait for.
        // After a refusal no finish comes and the wait would run out.
        if (c.asked.rfind("http", 0) == 0) {
            ASSERT_TRUE(waitForPages(finished + 1));
        }
        EXPECT_EQ(web->title(), c.title);
    }
    // The server echoes the field it received, so this shows that the space in "x y" survived the
    // form's encoding and decoding.
    EXPECT_EQ(web->pageText(), "got x y");
    for (const auto& request : server.requests()) EXPECT_EQ(request.path.find("h5quit"), std::string::npos);

    // A page from the network never reaches a local file.
    ASSERT_TRUE(load("/start.html"));
    delegate->asked.clear();
    eval("document.getElementById('file').click()");
    EXPECT_EQ(eval("fetch('file:///etc/hostname').then(()=>'read',()=>'refused'); 'sent'"), "sent");
    // The condition is never true, so this always runs for the full half second. A navigation that
    // must not happen gives no signal to wait for, only time in which it could show up.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(web->url(), server.url("/start.html"));
    // The delegate would have allowed a file: address, so the refusal has to come before it is
    // asked.
    for (const auto& asked : delegate->asked) EXPECT_NE(asked.first.rfind("file:", 0), 0u) << asked.first;
}

TEST_F(WebEngineTest, ScriptsAnswerAsTextAndALoopingScriptIsEndedAfterItsBound) {
    server.route("GET", "/s.html",
                 FakeHttpReply::text(200, html("S", "<script>function add(a,b){return a+b}</script>"), "text/html"));
    ASSERT_TRUE(load("/s.html"));
    // Results come back as JavaScript turns them into text: an array joins with commas and an
    // object gives its generic name. Undefined, null and a thrown error all give an empty text, so
    // a caller can't tell them apart.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"add(1, 2)", "3"},
        {"[1, 'a', true]", "1,a,true"},
        {"({a: 1})", "[object Object]"},
        {"undefined", ""},
        {"null", ""},
        {"throw new Error('no')", ""},
        {"document.title", "S"},
        {"'\u4e2d\u6587'", "中文"},
    };
    for (const auto& [script, text] : cases) EXPECT_EQ(eval(script), text) << script;
    // An endless script must not hang the caller; it returns empty like a failed one. The next
    // call still finds add, so the page was neither reloaded nor lost.
    EXPECT_EQ(eval("while (true) {}"), "");
    EXPECT_EQ(eval("add(2, 2)"), "4");  // the loop was ended; the page goes on

    // A timer callback runs only after the current script is done, so the alert doesn't come up
    // inside the eval call. The main loop then has to run for it to reach the delegate.
    eval("setTimeout(function(){ alert('hello') }, 0)");
    ASSERT_TRUE(runUntil([&] { return !delegate->alerts.empty(); }, 5));
    EXPECT_EQ(delegate->alerts, std::vector<std::string>{"hello"});
}

TEST_F(WebEngineTest, NativeObjectsAreCalledSynchronouslyAndBadArgumentsGetTheirError) {
    server.route("GET", "/b.html", FakeHttpReply::text(200, html("B", "bridge"), "text/html"));
    ASSERT_TRUE(load("/b.html"));
    std::vector<Value> received;
    auto object = ui::ScriptObject::create();
    // The page calls this as payChannel: the colons go and the part after the first one gets a
    // capital. An exception thrown here becomes an error the page can catch, with the same
    // message.
    object->exportMethod("pay:channel:", [&](const std::vector<Value>& arguments) {
        received = arguments;
        if (!arguments[0].isObject()) throw std::invalid_argument("the order is not an object");
        return Value::object({{"paid", arguments[0]["amount"].doubleValue() * 2}});
    });
    web->scriptContext()->setObject("RuvoAppPayJS", object);

    // The script reads .paid straight from the call, with no promise or callback, so the native
    // result must be there when the call returns: 3 * 2 gives 6.
    EXPECT_EQ(eval("RuvoAppPayJS.payChannel({amount: 3}, 'card').paid"), "6");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], Value("card"));
    struct Case {
        std::string script;
        std::string message;  // what the page caught
    };
    // The first two errors come from the handler; a call without arguments must reach it with
    // something that is no object. The next two are stopped before it: a long text and a nested
    // array would otherwise get the handler's own message. The last is the script engine's error
    // for a method that was not exported.
    const std::vector<Case> cases = {
        {"RuvoAppPayJS.payChannel('three')", "the order is not an object"},
        {"RuvoAppPayJS.payChannel()", "the order is not an object"},
        {"RuvoAppPayJS.payChannel('x'.repeat(5 << 20))", "the call's arguments are too large"},
        {"var d = {}; for (var i = 0; i < 100; ++i) d = [d]; RuvoAppPayJS.payChannel(d)",
         "the arguments are nested too deeply"},
        {"RuvoAppPayJS.refund(1)", "RuvoAppPayJS.refund is not a function"},
    };
    for (const Case& c : cases) {
        // The script's value is that of its last expression, so it gives 'no error' or the caught
        // message. The message leaves out the error's type name.
        EXPECT_EQ(eval("try { " + c.script + "; 'no error' } catch (e) { e.message }"), c.message) << c.script;
    }
    // A removed object is gone from the page.
    web->scriptContext()->setObject("RuvoAppPayJS", nullptr);
    EXPECT_EQ(eval("typeof RuvoAppPayJS"), "undefined");
}

TEST_F(WebEngineTest, ThePageIsDrawnAndTakesTapsTypingAndScrolling) {
    // The red band gives a known colour at a known place, the field and button give something to
    // find by text, and the 2000px block makes the page taller than the 400-point view, so it can
    // scroll.
    server.route("GET", "/t.html",
                 FakeHttpReply::text(
                     200,
                     html("T", "<div style='background:#ff0000;height:100px'></div>"
                               "<input id=name placeholder='姓名' value='old' style='height:40px'>"
                               "<button id=go style='height:40px' onclick=\"out.textContent='hi '+document.getElementById('name').value\">提交</button>"
                               "<p id=out></p><div style='height:2000px'></div>"),
                     "text/html"));
    ASSERT_TRUE(load("/t.html"));
    // At scale 2 the 320-point view becomes 640 pixels wide.
    auto png = ui::ViewRenderer::viewPNG(*web, 2);
    ASSERT_TRUE(png);
    auto bitmap = platform::decodeImage(*png);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width, 640);
    // Point (50, 50) is row 100 and column 100 at scale 2. With four bytes a pixel that is (100 *
    // 640 + 100) * 4 = 256400, well inside the band's 200 rows.
    const std::size_t at = (static_cast<std::size_t>(50 * 2) * bitmap->width + 100) * 4;  // in the red band
    EXPECT_EQ(bitmap->pixels[at], 255);
    EXPECT_EQ(bitmap->pixels[at + 1], 0);

    std::string why;
    // The field is found by its placeholder. Typing replaces the "old" it held, since the greeting
    // below contains only the new name.
    ASSERT_TRUE(web->typeIntoPageElement("姓名", "周远", &why)) << why;
    auto tapped = web->tapPageElement("提交", &why);
    ASSERT_TRUE(tapped) << why;
    EXPECT_EQ(*tapped, "tapped button \"提交\"");
    EXPECT_EQ(eval("out.textContent"), "hi 周远");
    EXPECT_FALSE(web->tapPageElement("nothing like it", &why));

    // A finger on the view (the device view's mouse) clicks the page there.
    auto window = std::make_shared<ui::Window>();
    window->addSubview(web);
    window->makeKeyAndVisible();
    // Emptied first, because the earlier tap left the same greeting; only a new click can bring it
    // back.
    eval("out.textContent = ''");
    // The rectangle is measured from the page's visible corner. The view fills the window from (0,
    // 0) and the page is not scrolled yet, so these numbers serve as the tap point unchanged.
    const double x = std::stod(eval("(function(r){return r.left + r.width / 2})(go.getBoundingClientRect())"));
    const double y = std::stod(eval("(function(r){return r.top + r.height / 2})(go.getBoundingClientRect())"));
    ASSERT_TRUE(ui::Driver().tapAt({x, y}));
    EXPECT_EQ(eval("out.textContent"), "hi 周远");
    window->setHidden(true);

    const auto elements = web->pageElements();
    // Just the field and the button are listed; the plain blocks and the paragraph are not. The
    // field's text is its placeholder and what was typed is its value.
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].kind, ui::PageElement::Kind::Field);
    EXPECT_EQ(elements[0].text, "姓名");
    EXPECT_EQ(elements[0].value, "周远");
    EXPECT_EQ(elements[1].kind, ui::PageElement::Kind::Button);

    // The web view's scroll view stands for the page's: scrolling it
    // scrolls the page.
    EXPECT_GT(web->scrollView()->contentSize().height, 2000);
    web->scrollView()->setContentOffset({0, 300});
    EXPECT_EQ(eval("window.scrollY"), "300");
}

TEST_F(WebEngineTest, TheApplicationsOwnFilePagesLoadAndAMissingOneFails) {
    const std::string path = home.file("placeholder.html");
    ASSERT_TRUE(platform::writeFileAtomically(path, html("Placeholder", "<p>soon</p>")));
    web->loadRequest(UrlRequest("file://" + path));
    ASSERT_TRUE(waitForPages(1));
    // The wait above also ends on an error, so this is what proves the load. The message after <<
    // is evaluated only on failure, when errors[0] exists.
    ASSERT_TRUE(delegate->errors.empty()) << delegate->errors[0].message;
    EXPECT_EQ(web->title(), "Placeholder");
    EXPECT_EQ(web->url(), "file://" + path);
    web->loadRequest(UrlRequest("file://" + path + ".missing"));
    ASSERT_TRUE(runUntil([&] { return !delegate->errors.empty(); }, 10));
    EXPECT_EQ(delegate->errors[0].code, ui::WebErrorCode::FileNotFound);
}

TEST_F(WebEngineTest, APageThatNeverFinishesFailsAtItsTimeLimit) {
    server.route("GET", "/slow.html", FakeHttpReply::neverAnswer());
    // The second argument is the time limit that the test then steps past.
    web->loadRequest(UrlRequest(server.url("/slow.html"), 30));
    // Wait until the request has reached the server, so that the load is really under way before
    // time moves on.
    ASSERT_TRUE(server.waitForRequests(1, 10));
    runUntilIdle();
    EXPECT_TRUE(web->isLoading());
    // One past the limit of 30, so the load has to fail although the server never answered or
    // closed.
    advance(31);
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].code, ui::WebErrorCode::Transport);
    // A load ended by its limit must also leave the running count, or the engine would look busy
    // from then on.
    EXPECT_EQ(ui::WebView::engineLoadsRunning(), 0);
}

TEST_F(WebEngineTest, TheProfileIsPrivateAndGoesWithTheBrowser) {
    // The browser left by earlier tests has its profile under another test's home. Ending it makes
    // shared() start one whose profile lies in this home, as the path check below needs.
    platform::web::Browser::shutDown();  // one of this test's home
    auto browser = platform::web::Browser::shared();
    ASSERT_TRUE(browser);
    const std::string profile = browser->profilePath();
    const pid_t pid = browser->processId();
    EXPECT_EQ(profile.rfind(platform::Sandbox::tmpPath() + "/web-engine-", 0), 0u) << profile;
    struct stat info {};
    ASSERT_EQ(::stat(profile.c_str(), &info), 0);
    // The permission bits must be exactly 0700: the owner may do everything, group and others
    // nothing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The test's own reference goes first, so it can't keep the browser alive through the
    // shutdown.
    browser.reset();
    platform::web::Browser::shutDown();
    EXPECT_FALSE(std::filesystem::exists(profile));
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but was
    // not waited for would still answer 0.
    EXPECT_NE(::kill(pid, 0), 0);  // ended and reaped
}

TEST_F(WebEngineTest, WithoutABrowserPagesShowAsText) {
    // A running browser would go on serving pages whatever path is set, so it is ended before the
    // path is changed.
    platform::web::Browser::shutDown();
    platform::web::Browser::setExecutable("/nonexistent/chromium");
    server.route("GET", "/x.html", FakeHttpReply::text(200, html("X", "<p>text only</p>"), "text/html"));
    // The result is kept and the path changed back before the assert, because a failing ASSERT
    // leaves the test at once and later tests would be stuck with the missing program.
    const bool loaded = load("/x.html");
    platform::web::Browser::setExecutable("");
    ASSERT_TRUE(loaded);
    // The page still counts as finished without an engine, and its text and title are still
    // readable, so callers have to ask showsEnginePage to tell the two apart.
    EXPECT_FALSE(web->showsEnginePage());
    EXPECT_EQ(web->pageText(), "text only");
    EXPECT_EQ(web->title(), "X");
}

}  // namespace
