// The web page screen against a page server of the test's own: the waiting
// cover, the escaped address, the failure text after an error or 15 s of
// silence, reopening, and what it refuses to load.
#include "framework/bicycle/zk_web_view_controller.h"

#include "framework/core/shared/framework_values.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

namespace {

constexpr const char* kRecordPath = "/morlask/bike.php";

// Holds one screen and a navigation controller already in a window, but doesn't push the screen
// yet, so a test can set the address before open(). The page server answers in real time, while
// the 15 s limit runs on the test's clock; runUntil() is for the first and advance() for the
// second.
class BicycleWebPageTest : public uitest::ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        home = std::make_unique<SandboxHome>();
        // Log lines reach the memory sink only while this guard lives, so it is set before the
        // screen does anything.
        guard = platform::installLogSink(logged);
        screen->setTitle("租车记录");
        window = showInWindow(navigation);
    }
    void TearDown() override {
        // The controllers leave the window before it goes, then the log guard and the home are
        // released, and the base fixture comes last. This undoes SetUp from the end backwards.
        window->setRootViewController(nullptr);
        window.reset();
        guard.reset();
        home.reset();
        ControllersTest::TearDown();
    }
    void open() {
        navigation->pushViewController(screen, false);
        runUntilIdle();
    }
    void leave() {
        // The fixture still owns the screen after the pop, so a following open() shows the same
        // object again with whatever state it kept.
        navigation->popViewController(false);
        runUntilIdle();
    }
    bool finished() {
        // True means only that the load ended, well or badly, within the limit; the caller still
        // has to check which.
        return runUntil([&] { return !screen->isWaiting() || screen->showsFailure(); }, 10.0);
    }
    // The page view may exist without being shown: after a failure it is taken out of the screen's
    // view, so its parent is what counts.
    bool pageShown() const { return screen->webView() && screen->webView()->superview() == screen->view(); }

    std::unique_ptr<SandboxHome> home;
    FakeHttpServer server;
    std::shared_ptr<platform::MemoryLogSink> logged = std::make_shared<platform::MemoryLogSink>();
    platform::LogSinkGuard guard;
    std::shared_ptr<ZKWebViewController> screen = std::make_shared<ZKWebViewController>();
    // A plain controller sits at the root, so the screen has something beneath it and can be
    // popped.
    std::shared_ptr<ui::NavigationController> navigation =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    std::shared_ptr<ui::Window> window;
};

TEST_F(BicycleWebPageTest, WithoutAnAddressNothingIsAskedAndTheCoverStays) {
    open();
    EXPECT_TRUE(screen->isWaiting());
    EXPECT_TRUE(pageShown());
    // Twice the time-out: with no address no load begins, so no time-out runs either and the cover
    // stays for good.
    advance(30);
    runUntilIdle();
    EXPECT_TRUE(screen->isWaiting());
    EXPECT_FALSE(screen->showsFailure());
    EXPECT_EQ(server.requestCount(), 0u);
    // The bar is the framework's: shown, white title and items.
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->navigationBar()->effectiveTintColor(), zk::colourFromHex("ffffff"));
    EXPECT_EQ(navigation->navigationBar()->titleColor(), zk::colourFromHex("ffffff"));
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), zk::colourFromHex("000000"));
}

TEST_F(BicycleWebPageTest, TheWholeAddressIsEscapedLeavingEscapesAsTheyAre) {
    server.route("GET", std::string(kRecordPath), FakeHttpReply::text(200, "<html><body>租车记录</body></html>",
                                                                      "text/html; charset=utf-8"));
    // The address mixes spaces, Chinese text and a ready-made escape. Spaces become %20, each
    // Chinese character three escaped bytes, and %41 stays instead of turning into %2541. The
    // slashes, '?' and '=' remain too, or the address would lose its structure.
    screen->setWebUrl(server.url(kRecordPath) + "?s=/home/BikeLendRevert/revertBike/phone/138 0000 维萨%41");
    open();
    ASSERT_TRUE(finished());
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_FALSE(screen->showsFailure());
    EXPECT_TRUE(pageShown());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "s=/home/BikeLendRevert/revertBike/phone/138%200000%20%E7%BB%B4%E8%90%A8%41");
}

TEST_F(BicycleWebPageTest, FifteenSecondsOfSilenceFailAndReopeningLoadsAgain) {
    server.route("GET", std::string(kRecordPath), FakeHttpReply::neverAnswer());
    screen->setWebUrl(server.url(kRecordPath));
    open();
    // The request must have arrived before the clock moves, so that the silence being timed is
    // really the server's.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }, 10.0));
    advance(14.9);
    EXPECT_TRUE(screen->isWaiting());
    EXPECT_FALSE(screen->showsFailure());
    // 14.9 s and then 15.1 s bracket the limit from both sides.
    advance(0.2);
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_TRUE(screen->showsFailure());
    EXPECT_FALSE(pageShown());

    // Back and in again: the cover, a new request, the page view over the old text.
    leave();
    server.route("GET", std::string(kRecordPath), FakeHttpReply::text(200, "<html>ok</html>", "text/html"));
    open();
    EXPECT_TRUE(screen->isWaiting());
    ASSERT_TRUE(runUntil([&] { return !screen->isWaiting(); }, 10.0));
    // One request from each opening: the second one doesn't reuse the first load.
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(pageShown());
    const auto& subviews = screen->view()->subviews();
    const auto webAt = std::find(subviews.begin(), subviews.end(), screen->webView());
    const auto textAt = std::find_if(subviews.begin(), subviews.end(), [](const auto& view) {
        auto label = std::dynamic_pointer_cast<ui::Label>(view);
        return label && label->text() == ZKWebViewController::kFailureText;
    });
    ASSERT_NE(textAt, subviews.end());
    // Later subviews are drawn on top, so the page covers the failure text, which is still there.
    // A page view missing from the list would give end() and pass as well; the check that the page
    // is shown rules that out.
    EXPECT_GT(webAt, textAt);
}

TEST_F(BicycleWebPageTest, AFailedLoadShowsTheTextOnce) {
    server.route("GET", std::string(kRecordPath), FakeHttpReply::drop());
    screen->setWebUrl(server.url(kRecordPath));
    open();
    ASSERT_TRUE(runUntil([&] { return screen->showsFailure(); }, 10.0));
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_FALSE(pageShown());
    // The time-out went with the failure.
    advance(20);
    runUntilIdle();
    EXPECT_TRUE(screen->showsFailure());
}

TEST_F(BicycleWebPageTest, OnlyWebAddressesLoad) {
    // The screen's own address of another scheme fails unsent.
    screen->setWebUrl(std::string("file:///etc/passwd"));
    open();
    // No server or clock is involved: the failure is there as soon as the screen is open.
    EXPECT_TRUE(screen->showsFailure());
    EXPECT_FALSE(screen->isWaiting());
    EXPECT_TRUE(logged->contains("not a web address"));
    leave();

    // A page's navigation elsewhere is refused and logged; web pages go.
    const std::vector<std::pair<std::string, bool>> loads = {
        {"http://127.0.0.1/a", true}, {"https://example.org/b", true}, {"tel:10086", false},
        {"file:///etc/hosts", false}, {"javascript:alert(1)", false}, {"vimbo://open", false}};
    ui::WebView page;
    for (const auto& [url, allowed] : loads)
        EXPECT_EQ(screen->webViewShouldStartLoadWithRequest(page, ui::UrlRequest(url), ui::WebViewNavigationType::LinkClicked),
                  allowed)
            << url;
    EXPECT_TRUE(logged->contains("refused a load of scheme \"javascript\""));
    // The log names the scheme and leaves out the rest of the address, so a page can't write its
    // own text into it.
    EXPECT_FALSE(logged->contains("alert(1)"));
}

TEST(BicycleWebPageText, EscapingAndUnescaping) {
    // Unlike the whole-address escaping above, this one is for a single value: '/', '?', '=' and
    // '%' are escaped as well, and a space is %20 and not '+'. Letters, digits and "-._~" stay as
    // they are.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"abc-._~XYZ09", "abc-._~XYZ09"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"租 车", "%E7%A7%9F%20%E8%BD%A6"},
    };
    for (const auto& [text, escaped] : table) {
        EXPECT_EQ(ZKWebViewController::URLEncodeString(text), escaped) << text;
        // Each row is also read backwards, so decoding must restore the exact text, including the
        // literal '+' and '%'.
        EXPECT_EQ(ZKWebViewController::URLDecodedString(escaped), text) << escaped;
    }
}

}  // namespace
