/*
 * Drives the web container screen against two fake servers, one set as the app's own web server
 * and one standing for another origin. A test opens the container on a page, follows links or
 * posts bridge messages as a page would, and then looks at what reached the app: the navigation
 * stack, the pasteboard, opened addresses, the cashier or the log. Loading, transitions and bridge
 * work run through the main loop, so a test has to settle a page or advance the clock before it
 * checks the outcome. Several of these targets are shared by the process and are reset around
 * every test.
 */
#include "app/common/web_modles_vc.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/navigation_item_ex.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/common/web_console_commands.h"
#include "app/wallet/gateway/ruvo_payment.h"
#include "platform/bundle/settings.h"
#include "platform/device/reachability.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/console/console.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/script_syntax.h"
#include "platform/ui/toast.h"
#include "tests/app/common/screen_fixture.h"
#include "tests/app/common/web_test_pages.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

namespace {

using platform::Value;

// Puts a root screen and a navigation controller in the window, with the same pages on both
// servers. Whether a page counts as the app's own thus depends on the server it came from and not
// on its path.
class WebModules : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Pasteboard, toasts, network status and payment state outlive a single test, so they are
        // cleared before the screens are built.
        ui::Pasteboard::general().clear();
        ui::Toast::hideAll();
        platform::NetworkConditions::reset();
        RuvoPayment::reset();
        // Each page exists under the same path on both servers, so an origin test can change the
        // server and nothing else. A test that needs a new path has to add it here.
        for (const char* path : {"/web/a.html", "/web/b.html", "/web/c.html", "/web/inquiry/instruction.html",
                                 "/web/myquery/index.html", "/web/myquery/gjjxx.html", "/map.php", "/map2.php",
                                 "/web/inquiry/shebao.html", "/mobi/info/user", "/web/quenm/quenm_main.html"}) {
            web.route("GET", path, FakeHttpReply::text(200, html(path), "text/html"));
            other.route("GET", path, FakeHttpReply::text(200, html(path), "text/html"));
        }
        auto& settings = platform::Settings::shared();
        // The pages' server has to be set before a container opens, because the bridge answers
        // only pages of the configured web server.
        settings.setOverride("webServerBase", web.baseUrl());
        settings.setOverride("secondWebServerBase", web.baseUrl());
        settings.setOverride("bikePartnerWebBase", web.baseUrl());
        settings.setOverride("hospitalServiceBase", web.baseUrl());
        // The identity request after a sign-in goes elsewhere than the pages.
        settings.setOverride("identityServiceBase", other.baseUrl() + "/ca");
        // The payment test expects this value again as the app URL scheme of the cashier.
        settings.setOverride("wechatAppId", "wx00112233445566ff");

        root = std::make_shared<RootScreen>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        driver.runLayout();
    }
    void TearDown() override {
        // Clears the shared state while the window and the screens still exist; the base fixture
        // is taken down last.
        RuvoPayment::reset();
        platform::NetworkConditions::reset();
        ui::Toast::hideAll();
        ScreenFixture::TearDown();
    }

    // Pushes a container on the address and waits for its first page.
    std::shared_ptr<WebModlesVC> open(const std::string& url, std::function<void(WebModlesVC&)> configure = {}) {
        auto module = std::make_shared<WebModlesVC>();
        module->setUrl(url);
        module->setFirstTitle("模块");
        // The mode flags are set before the push, because the push makes the container load its
        // view and first page, and by then the mode must be known.
        if (configure) configure(*module);
        navigation->pushViewController(module, false);
        driver.runLayout();
        // Waits only if a load has begun. An address that the container refuses never starts one,
        // and waiting for it would prove nothing.
        if (module->weView() && module->weView()->isLoading()) settle(module);
        return module;
    }
    void settle(const std::shared_ptr<WebModlesVC>& module) {
        // A failed ASSERT leaves only this helper, so a test goes on after a page that never came
        // and may fail again further down.
        ASSERT_TRUE(runUntil([&] { return !module->weView()->isLoading(); })) << "the page never came";
    }
    void follow(const std::shared_ptr<WebModlesVC>& module, const std::string& url) {
        // Expects the container to accept the link. Tests of refused links call simulateLinkClick
        // themselves and expect false.
        ASSERT_TRUE(module->weView()->simulateLinkClick(url));
        settle(module);
    }
    // The page keeps `message` (a JSON text) under id 1 and posts it by a
    // jsbridge link, as the pages' script does.
    void post(const std::shared_ptr<WebModlesVC>& module, const std::string& message,
              const std::string& link = "jsbridge://PostNotificationWithId-1") {
        // Defined on the page shown at the moment, and before the link is followed, because the
        // container asks the page for the message while it handles the link. After a change of
        // page the function has to be defined again, which calling this helper does.
        auto page = module->weView()->scriptedPage();
        page->defineFunction("jsBridge.popNotificationObject",
                             [message](const std::vector<Value>& args) -> Value {
                                 // Answers only a call with the single argument 1, so a message
                                 // arrives only if the container took the right id from the link.
                                 return args.size() == 1 && args[0].integerValue() == 1 ? Value(message) : Value();
                             });
        // The bridge cancels its own links.
        EXPECT_FALSE(module->weView()->simulateScriptNavigation(link));
    }
    std::vector<std::string> scripts(const std::shared_ptr<WebModlesVC>& module) {
        return module->weView()->scriptedPage()->evaluatedScripts();
    }
    std::shared_ptr<ui::Button> rightButton(const std::shared_ptr<WebModlesVC>& module) {
        // The visible button is the custom view inside the bar item, so both the title and the
        // taps have to go through it.
        auto item = module->navigationItem()->rightBarButtonItem();
        return item ? std::dynamic_pointer_cast<ui::Button>(item->customView()) : nullptr;
    }
    std::string rightTitle(const std::shared_ptr<WebModlesVC>& module) {
        auto button = rightButton(module);
        // Returns "(none)" for a missing button, which a failed comparison then shows apart from a
        // button with an empty title.
        return button ? button->titleForState(ui::ControlState::Normal).value_or("") : "(none)";
    }
    void signIn(const std::string& token) {
        UserInfo info;
        info.useraccount = "u1";
        info.token = token;
        // Storing the record also sends an identity request. It goes to the other server, so it
        // doesn't disturb the page requests that the tests count on web.
        UserUtils::setUserInfo(info);
    }

    // Members are destroyed from the bottom up: the screens' handles first, then the servers, and
    // the sandboxed home last.
    SandboxHome home;
    FakeHttpServer web;
    FakeHttpServer other;  // another origin: same host, another port
    std::shared_ptr<RootScreen> root;
    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace

// Covers the address and the first layout together. In the query the space becomes %20 and each
// Chinese character three escaped bytes, while %2B stays; escaping it again would give %252B and
// the server would read a wrong token.
TEST_F(WebModules, LoadsItsAddressEscapedOnceWithTheLayoutOfThePart) {
    // The opener escaped its query values; the container escapes only what
    // may not stand in an address and leaves "%2B" alone.
    auto module = open(web.url("/web/a.html?userToken=a%2Bb&regionId=320100&name=王 五"));

    ASSERT_EQ(web.requests().size(), 1u);
    EXPECT_EQ(web.requests()[0].path, "/web/a.html");
    EXPECT_EQ(web.requests()[0].query, "userToken=a%2Bb&regionId=320100&name=%E7%8E%8B%20%E4%BA%94");
    EXPECT_EQ(module->url(), web.url("/web/a.html?userToken=a%2Bb&regionId=320100&name=%E7%8E%8B%20%E4%BA%94"));

    EXPECT_EQ(module->getTitle(), "模块");
    EXPECT_TRUE(module->hidesBottomBarWhenPushed());
    auto back = module->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tag(), UINavigationItemEx::kBackTag);

    // 320 × 568 screen: page and failure view below the bars.
    EXPECT_EQ(module->weView()->frame(), ui::Rect(0, 0, 320, 504));
    EXPECT_TRUE(module->weView()->scalesPageToFit());
    EXPECT_EQ(module->weView()->backgroundColor(), ui::Color::white());
    EXPECT_EQ(module->failedV()->frame(), ui::Rect(0, 0, 320, 504));
    EXPECT_EQ(module->failedV()->backgroundColor(), ui::Color::rgb(238, 238, 238));
    // Centred in the width of 320: 105 + 110 + 105. The image below is centred as well, 74.5 + 171
    // + 74.5. The height of 504 is the screen's 568 less 64 for the bars.
    EXPECT_EQ(module->reloadButton()->frame(), ui::Rect(105, 312, 110, 40));
    ASSERT_EQ(module->failedV()->subviews().size(), 2u);
    EXPECT_EQ(module->failedV()->subviews()[1]->frame(), ui::Rect(74.5, 56, 171, 192));
    // The page is in front of the failure view; the first page does not bounce.
    const auto& subviews = module->view()->subviews();
    // The last subview is drawn on top, so the order of the subviews decides whether the user sees
    // the page or the failure view.
    EXPECT_EQ(subviews.back(), module->weView());
    EXPECT_FALSE(module->weView()->scrollView()->bounces());
    follow(module, web.url("/web/b.html"));
    EXPECT_TRUE(module->weView()->scrollView()->bounces());
}

// Each case posts one message and checks every possible effect, so an effect that should not
// happen is caught too. A call excludes the other keys, while copy and backfunction work together.
TEST_F(WebModules, BridgeMessagesFromALinkDoWhatTheirKeysSay) {
    struct Case {
        const char* name;
        std::string userInfo;
        std::vector<std::string> opened;
        std::optional<std::string> copied;
        bool popped;
    };
    // For backfunction the key alone counts, as the case with an empty value shows. A message with
    // unknown keys does nothing.
    const std::vector<Case> cases = {
        {"call only", R"({"call":"13800138000"})", {"telprompt:13800138000"}, std::nullopt, false},
        {"call wins over copy", R"({"call":"110","copy":"x"})", {"telprompt:110"}, std::nullopt, false},
        {"copy", R"({"copy":"粤B 12345"})", {}, "粤B 12345", false},
        {"copy then leave", R"({"copy":"abc","backfunction":"1"})", {}, "abc", true},
        {"leave", R"({"backfunction":""})", {}, std::nullopt, true},
        {"unknown keys", R"({"share":"x"})", {}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The opened addresses, the pasteboard and the toasts would otherwise carry over from one
        // case to the next.
        ui::Pasteboard::general().clear();
        ui::Toast::hideAll();
        ui::Application::shared().reset();
        auto module = open(web.url("/web/a.html"));
        post(module, R"({"name":"native","userInfo":)" + c.userInfo + "}");
        // Lets the transition finish, so that a container that was told to leave is off the stack
        // when it is checked.
        advance(ui::ViewController::kTransitionDuration);

        EXPECT_EQ(ui::Application::shared().openedURLs(), c.opened);
        EXPECT_EQ(ui::Pasteboard::general().string(), c.copied);
        if (c.copied) {
            EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"已复制"});
        }
        // Compares two truth values: the container is on top exactly when the case does not expect
        // it to leave.
        EXPECT_EQ(navigation->topViewController() == module, !c.popped);
        navigation->popToRootViewController(false);
    }
}

TEST_F(WebModules, TheLinkIsCancelledAndOnlyNumericIdsAreAskedFor) {
    auto module = open(web.url("/web/a.html"));
    auto page = module->weView()->scriptedPage();
    // Answers any id with a message to copy, so if one of the bad links were asked for, "got"
    // would land on the pasteboard.
    page->defineFunction("jsBridge.popNotificationObject",
                         [](const std::vector<Value>&) -> Value { return Value(R"({"userInfo":{"copy":"got"}})"); });
    // The id goes into a script, so only plain digits may pass. Tried here are script text after
    // the id, no id, a hexadecimal number, a minus sign, a number of 16 digits and a link with
    // another name. All are still cancelled as navigation.
    for (const char* link : {"jsbridge://PostNotificationWithId-1);alert(document.cookie", "jsbridge://PostNotificationWithId-",
                             "jsbridge://PostNotificationWithId-0x1f", "jsbridge://PostNotificationWithId--2",
                             "jsbridge://PostNotificationWithId-1234567890123456", "jsbridge://Elsewhere-1"}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(module->weView()->simulateScriptNavigation(link));
    }
    for (const std::string& script : scripts(module)) EXPECT_EQ(script.find("popNotificationObject"), std::string::npos);
    EXPECT_FALSE(ui::Pasteboard::general().string());

    // The scheme in any case; the page stays where it was.
    EXPECT_FALSE(module->weView()->simulateScriptNavigation("JSBridge://PostNotificationWithId-42"));
    // The id enters the script as a bare number, without quotes, which is possible only because it
    // was checked to be digits.
    EXPECT_EQ(scripts(module).back(), "jsBridge.popNotificationObject(42)");
    EXPECT_EQ(ui::Pasteboard::general().string(), "got");
    EXPECT_EQ(module->weView()->url(), web.url("/web/a.html"));
    // Only the first page was requested: a bridge link is a signal and never reaches a server.
    EXPECT_EQ(web.requests().size(), 1u);
}

// The link of a page from elsewhere is cancelled like any other bridge link, but the page is not
// asked for its message, so nothing is copied and the container stays.
TEST_F(WebModules, APageFromAnotherOriginGetsNoAnswer) {
    auto module = open(other.url("/web/a.html"));
    ASSERT_EQ(module->weView()->url(), other.url("/web/a.html"));
    post(module, R"({"userInfo":{"copy":"stolen","backfunction":"1"}})");
    // Without this wait a container that was wrongly leaving could still be on the stack, and the
    // check below would pass too early.
    advance(ui::ViewController::kTransitionDuration);

    for (const std::string& script : scripts(module)) EXPECT_EQ(script.find("popNotificationObject"), std::string::npos);
    EXPECT_FALSE(ui::Pasteboard::general().string());
    EXPECT_EQ(navigation->topViewController(), module);
    // No native object in its script context either.
    auto result = module->weView()->scriptContext()->call("jsBridgeNative", "postNotificationNameUserInfo",
                                                          {Value("x"), Value::object({{"backfunction", "1"}})});
    EXPECT_FALSE(result.ok());

    // The same page from the web server is answered.
    follow(module, web.url("/web/a.html"));
    // Same container, new page: the origin is judged by the page shown now and not by the address
    // the container was opened with.
    post(module, R"({"userInfo":{"copy":"mine"}})");
    EXPECT_EQ(ui::Pasteboard::general().string(), "mine");
}

// A page may also call a native object straight from the script thread. The call returns on that
// thread, and its effect follows later on the main loop.
TEST_F(WebModules, PagesMayPostThroughTheNativeObjectOnTheScriptThread) {
    auto module = open(web.url("/web/a.html"));
    auto context = module->weView()->scriptContext();
    ASSERT_TRUE(context->object("jsBridgeNative"));
    // The export name is built from the selector: the colons go and the next part starts with a
    // capital, which gives the postNotificationNameUserInfo called below.
    EXPECT_TRUE(context->object("jsBridgeNative")->hasExport(ui::exportName("postNotificationName:userInfo:")));

    // userInfo as an object or as its JSON text.
    auto first = context->callOnScriptThread("jsBridgeNative", "postNotificationNameUserInfo",
                                             {Value("n"), Value::object({{"copy", "from script"}})});
    // The main thread is blocked here and runs no loop, so the call must finish without waiting
    // for the main loop. If it did wait, this would time out after 2 seconds.
    ASSERT_EQ(first.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_TRUE(first.get().ok());
    ASSERT_TRUE(runUntil([] { return ui::Pasteboard::general().string().has_value(); }));
    EXPECT_EQ(ui::Pasteboard::general().string(), "from script");

    auto second = context->callOnScriptThread("jsBridgeNative", "postNotificationNameUserInfo",
                                              {Value("n"), Value(R"({"backfunction":1})")});
    // Only the end of the call is awaited here; the message itself is handled when the loop runs
    // next.
    second.wait();
    runUntilIdle();
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(WebModules, ANativeCallFromAPageThatHasGoneIsDropped) {
    auto module = open(web.url("/web/a.html"));
    // Holds on to the first page's context, so that its native object can still be called after
    // the container has moved on.
    auto context = module->weView()->scriptContext();
    follow(module, web.url("/web/b.html"));
    // The old page's object still exists in its context, but its page is gone.
    auto call = context->callOnScriptThread("jsBridgeNative", "postNotificationNameUserInfo",
                                            {Value("n"), Value::object({{"copy", "late"}})});
    call.wait();
    // Drains the loop first, so that the empty pasteboard means the message was dropped and not
    // just that it is still waiting.
    runUntilIdle();
    EXPECT_FALSE(ui::Pasteboard::general().string());
    // The new page got an object of its own.
    EXPECT_TRUE(module->weView()->scriptContext()->object("jsBridgeNative"));
}

// Follows one message from the app to the page: it is queued while the page is not ready, released
// by the ready link, and a later message is sent directly.
TEST_F(WebModules, MessagesForThePageAreEscapedAndQueuedUntilItIsReady) {
    auto module = open(web.url("/web/a.html"));
    auto page = module->weView()->scriptedPage();
    std::vector<std::string> triggered;
    page->defineFunction("jsBridge.trigger", [&triggered](const std::vector<Value>& args) -> Value {
        triggered.push_back(args.empty() ? "" : args[0].text());
        return Value();
    });
    // This script is the container's test for a ready page. Answering "false" keeps the message in
    // the queue.
    page->answer("window['jsBridge']?'true':'false'", "false");

    // Holds what could break a script: both kinds of quotes, a backslash, a newline, a closing
    // script tag and U+2028, which older JavaScript treats as the end of a line inside a string.
    const std::string tricky = "it's \"quoted\" \\ back\nnew line</script>\u2028";
    module->jsBridge()->postNotification("note", Value::object({{"text", tricky}}));
    EXPECT_TRUE(triggered.empty());
    EXPECT_EQ(module->jsBridge()->queuedMessageCount(), 1u);

    // The readiness script still answers "false" here, so it is the link alone that releases the
    // queue.
    EXPECT_FALSE(module->weView()->simulateScriptNavigation("jsbridge://NotificationReady"));
    ASSERT_EQ(triggered.size(), 1u);
    auto message = Value::parseJSON(triggered[0]);
    ASSERT_TRUE(message);
    EXPECT_EQ((*message)["name"].text(), "note");
    EXPECT_EQ((*message)["userInfo"]["text"].text(), tricky);
    // The text went in as one string literal, nothing of it as script.
    const std::string script = scripts(module).back();
    // The message is turned into JSON first and then into a string literal, so the page gets one
    // text argument and parses it itself. Both steps are needed; the checks below show that
    // neither a raw newline nor the closing tag survives.
    EXPECT_EQ(script, "jsBridge.trigger(" + ui::javaScriptStringLiteral(triggered[0]) + ")");
    EXPECT_EQ(script.find('\n'), std::string::npos);
    EXPECT_EQ(script.find("</script>"), std::string::npos);

    // A ready page gets it at once.
    page->answer("window['jsBridge']?'true':'false'", "true");
    module->jsBridge()->postNotification("again", Value::object());
    EXPECT_EQ(triggered.size(), 2u);
    EXPECT_EQ(module->jsBridge()->queuedMessageCount(), 0u);
}

TEST_F(WebModules, PhoneAndMailLinksGoToTheSystemAndOtherSchemesAreRefused) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    auto module = open(web.url("/web/a.html"));
    // Remembered to show that refused and handed-over links leave the current request alone, since
    // the reload button loads it again.
    const auto before = module->nowRequest();
    struct Case {
        const char* link;
        std::vector<std::string> opened;
    };
    // Phone and mail links go to the system with the scheme in lower case and the rest as written,
    // so %20 stays escaped. An empty list means that the link must be refused.
    const Case cases[] = {
        {"tel:110", {"tel:110"}},
        {"TEL:12345", {"tel:12345"}},
        {"tel:138%200013%208000", {"tel:138%200013%208000"}},
        {"mailto:help@example.cn?subject=hi", {"mailto:help@example.cn?subject=hi"}},
        {"ftp://127.0.0.1/x", {}},
        {"myapp://open?x=1", {}},
        {"javascript:alert(1)", {}},
        {"data:text/html,hi", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // The list of opened addresses grows through the whole loop, so each case compares only
        // what was added after this count.
        const auto openedBefore = ui::Application::shared().openedURLs().size();
        EXPECT_FALSE(module->weView()->simulateLinkClick(c.link));
        EXPECT_FALSE(module->weView()->isLoading());
        const auto& opened = ui::Application::shared().openedURLs();
        EXPECT_EQ(std::vector<std::string>(opened.begin() + static_cast<std::ptrdiff_t>(openedBefore), opened.end()),
                  c.opened);
        // The log line has to appear exactly when nothing was opened, so a refused link leaves a
        // trace and an opened one doesn't claim a refusal.
        EXPECT_EQ(sink->contains(std::string("refused to load ") + c.link), c.opened.empty());
    }
    EXPECT_FALSE(module->weView()->simulateLinkClick("file:///etc/passwd"));
    EXPECT_EQ(module->nowRequest(), before);
    EXPECT_EQ(module->weView()->url(), web.url("/web/a.html"));

    // Nor does an opener's address of another scheme load.
    auto local = open("file:///etc/hostname");
    // Had the address been taken over, there would be a load, an address or a request to repeat.
    // None of the three may exist.
    EXPECT_FALSE(local->weView()->isLoading());
    EXPECT_FALSE(local->weView()->url());
    EXPECT_FALSE(local->nowRequest());
}

// With a, b in the history, the first back shows a again and keeps the container. The second finds
// no earlier page and pops to the root screen.
TEST_F(WebModules, BackStepsThroughHistoryThenLeaves) {
    auto module = open(web.url("/web/a.html"));
    follow(module, web.url("/web/b.html"));
    driver.back();
    settle(module);
    EXPECT_EQ(module->weView()->url(), web.url("/web/a.html"));
    EXPECT_EQ(navigation->topViewController(), module);
    driver.back();
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(WebModules, BicyclePartnerModeLeavesAtOnceAndItsMapPagesSkipTwoPages) {
    auto bike = open(web.url("/web/a.html"), [](WebModlesVC& m) { m.setIsBike(true); });
    // Gives the container a page to go back to; without it, leaving at once would look the same as
    // the usual back.
    follow(bike, web.url("/web/b.html"));
    driver.back();
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), root);

    auto module = open(web.url("/web/a.html"));
    // Builds the history a, b, map.php?x=1, map2.php, map.php. The mark is set on map.php and gone
    // again on map2.php, so it follows the page shown now and has to be set when back is pressed.
    follow(module, web.url("/web/b.html"));
    follow(module, web.url("/map.php?x=1"));
    EXPECT_EQ(module->bikeString(), "自行车");
    follow(module, web.url("/map2.php"));
    EXPECT_FALSE(module->bikeString());
    follow(module, web.url("/map.php"));
    driver.back();
    settle(module);
    // Two pages back: from map.php past map2.php to the map page before it.
    EXPECT_EQ(module->weView()->url(), web.url("/map.php?x=1"));
}

TEST_F(WebModules, HousingFundDetailPageLeavesOnBackAndSkipsTheNetworkCheck) {
    auto module = open(web.url("/web/a.html"), [](WebModlesVC& m) { m.setIsGJJ(true); });
    // Changes only the reported status; the fake server still answers. The page can thus load, and
    // the only question is whether the network check brings the failure view forward.
    platform::NetworkConditions::setStatus(platform::NetworkStatus::NotReachable);
    follow(module, web.url("/web/myquery/gjjxx.html?id=1"));
    EXPECT_EQ(module->bikeString(), "公积金");
    // No check: the page stays in front.
    EXPECT_EQ(module->view()->subviews().back(), module->weView());
    // Makes sure that there is an earlier page, so the container leaves because of the kind of
    // page and not for lack of history.
    ASSERT_TRUE(module->weView()->canGoBack());
    driver.back();
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), root);
}

// Goes through three containers: the shopping mode shows the stored place name, a plain container
// has a button only on the query page, and the housing fund mode has one from the start.
TEST_F(WebModules, RightButtonsFollowTheModeAndThePage) {
    platform::UserDefaults::standard().setString("posName", "玄武区");
    auto shopping = open(web.url("/web/a.html"), [](WebModlesVC& m) { m.setIsTCG(true); });
    EXPECT_EQ(rightTitle(shopping), "玄武区");
    EXPECT_EQ(shopping->navigationItem()->rightBarButtonItem()->tag(), UINavigationItemEx::kRightTag);
    // Changed while the container is open: the new name shows up with the next page start, so the
    // button is not fixed at creation.
    platform::UserDefaults::standard().setString("posName", "鼓楼区");
    follow(shopping, web.url("/web/b.html"));
    EXPECT_EQ(rightTitle(shopping), "鼓楼区");  // set again at every page start
    rightButton(shopping)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    EXPECT_FALSE(shopping->weView()->isLoading());  // the shopping button does nothing
    navigation->popToRootViewController(false);

    auto plain = open(web.url("/web/a.html"));
    EXPECT_FALSE(plain->navigationItem()->rightBarButtonItem());
    follow(plain, web.url("/web/myquery/index.html?userAccount=u1"));
    EXPECT_EQ(rightTitle(plain), "说明");
    follow(plain, web.url("/web/b.html"));
    EXPECT_FALSE(plain->navigationItem()->rightBarButtonItem());
    navigation->popToRootViewController(false);

    auto fund = open(web.url("/web/a.html"), [](WebModlesVC& m) { m.setIsGJJ(true); });
    EXPECT_EQ(rightTitle(fund), "说明");
    // Pressing the button loads the instruction page in the same container, where the button
    // stays.
    rightButton(fund)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    settle(fund);
    EXPECT_EQ(fund->weView()->url(), web.url("/web/inquiry/instruction.html"));
    EXPECT_EQ(rightTitle(fund), "说明");
}

// In this mode the bar belongs to whichever screen is on top: hidden when the container appears,
// shown when it disappears, whether another screen covers it or it is popped.
TEST_F(WebModules, HealthModeFillsTheScreenWithoutTheBarUntilItLeaves) {
    auto module = open(web.url("/web/quenm/quenm_main.html"), [](WebModlesVC& m) { m.setIsQNM(true); });
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(module->weView()->frame(), ui::Rect(0, 0, 320, 568));

    // Another screen over it gets the bar back; coming back hides it again.
    navigation->pushViewController(std::make_shared<RootScreen>(), false);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    navigation->popViewController(false);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // Leaving it for good shows the bar for the screen below.
    navigation->popViewController(false);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    // The bar's own images are set when it goes.
    const auto& bar = navigation->navigationBar();
    ASSERT_TRUE(bar->backgroundImageForBarMetrics(ui::BarMetrics::Default) == ui::Image::named("qnmBar.png"));
}

TEST_F(WebModules, QueryPageCanHideTheBarAndItsBackMessageShowsItAgain) {
    auto module = open(web.url("/web/a.html"));
    follow(module, web.url("/web/inquiry/shebao.html?x=1"));
    EXPECT_TRUE(navigation->navigationBar()->isHidden());
    // The view begins 64 points down, below the bars, so the page moves up by 64 and takes the
    // full height of 568 to fill the screen.
    EXPECT_EQ(module->weView()->frame(), ui::Rect(0, -64, 320, 568));

    // Unlike backfunction, this key steps back in the page history and keeps the container. The
    // frame and both ways of hiding the bar must be restored with it.
    post(module, R"({"userInfo":{"cx_backfunction":"1"}})");
    settle(module);
    EXPECT_EQ(module->weView()->url(), web.url("/web/a.html"));
    EXPECT_EQ(module->weView()->frame(), ui::Rect(0, 0, 320, 504));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(navigation->navigationBar()->isHidden());
}

TEST_F(WebModules, WithoutNetworkTheFailureViewComesToTheFrontAndReloads) {
    // Set before the container opens, so that the check already fails for the first page.
    platform::NetworkConditions::setStatus(platform::NetworkStatus::NotReachable);
    auto module = open(web.url("/web/a.html"));
    EXPECT_EQ(module->view()->subviews().back(), module->failedV());
    // The request is kept although the failure view covers the page, because the reload button has
    // nothing else to load from.
    ASSERT_TRUE(module->nowRequest());
    EXPECT_EQ(module->nowRequest()->url, web.url("/web/a.html"));

    platform::NetworkConditions::setStatus(platform::NetworkStatus::ReachableViaWiFi);
    driver.runLayout();
    ASSERT_TRUE(driver.tap(module->reloadButton()).ok());
    settle(module);
    // One request from opening and one from the button: the first load also reached the server,
    // since only the reported status said there was no network.
    EXPECT_EQ(web.requests().size(), 2u);
    EXPECT_EQ(module->view()->subviews().back(), module->weView());
}

// Follows a payment through: the page posts an order, the gateway opens a cashier with it, the
// cashier ends paid, and the container replaces its page with the hospital page.
TEST_F(WebModules, PaymentOpensTheCashierAndAPaidOrderShowsTheHospitalPage) {
    signIn("tok+en/=&x");
    auto module = open(web.url("/web/quenm/quenm_main.html"));
    const std::string order =
        R"({"rptUuid":"R1","reqJrnNo":"J2","acceptBizNo":"A3","merOrderId":"M4","txAmt":12.5,"userInfos":[{"cardNo":"6222"}]})";
    // The order is a text inside the message and not an object in it, so it is written as a string
    // literal and its own quotes are escaped.
    post(module, R"({"userInfo":{"qnmPay":)" + ui::javaScriptStringLiteral(order) + "}}");
    // The gateway opens on the main queue, after the message.
    EXPECT_FALSE(RuvoPayment::currentCashier());
    runUntilIdle();
    auto cashier = RuvoPayment::currentCashier();
    ASSERT_TRUE(cashier);
    EXPECT_EQ(navigation->topViewController(), cashier);
    EXPECT_EQ(cashier->appURLScheme(), "wx00112233445566ff");
    EXPECT_EQ(cashier->acceptBizNo(), "A3");
    EXPECT_EQ(cashier->reqJrnNo(), "J2");
    // The order's values are merged into a fixed set of fields. The amount 12.5 is a number in the
    // order and a text here, while userInfos stays a list.
    const Value expected = Value::object({
        {"rptUuid", "R1"}, {"userTokenNo", ""}, {"reqJrnNo", "J2"}, {"version", "1.0.0.20150627_alpha"},
        {"acceptBizNo", "A3"}, {"custId", "ios_test_custId"}, {"custName", "ios_test_custName"},
        {"merOrderId", "M4"}, {"txAmt", "12.5"}, {"ccy", "CNY"}, {"prdCode", ""}, {"prdName", "商品名称"},
        {"prdDesc", "商品描述"}, {"prdPrice", ""}, {"prdCount", ""}, {"remark", ""},
        {"userInfos", Value::array({Value::object({{"cardNo", "6222"}})})},
    });
    EXPECT_EQ(cashier->paymentParam(), expected);

    // The page ends paid: the cashier closes and the hospital page shows.
    web.clearRequests();
    EXPECT_TRUE(cashier->handleQuitLink("ruvopay://h5quit?result=success"));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), module);
    // The web view with the bridge is gone, which is why the back at the end leaves the container
    // instead of stepping through the page history.
    EXPECT_FALSE(module->weView());
    ASSERT_TRUE(web.waitForRequests(1, 2.0));
    EXPECT_EQ(web.requests()[0].path, "/mobi/info/user");
    // The stored token is escaped once on its way into the address, so the server reads back
    // tok+en/=&x.
    EXPECT_EQ(web.requests()[0].query, "userToken=tok%2Ben%2F%3D%26x");
    // That page has no bridge: back leaves the container (once the alert of
    // the cashier's unreachable gateway is gone).
    ui::Dialog::dismissAll();
    driver.back();
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), root);
}

// An order is passed on with whatever could be read from it. A key missing in the order is left
// out of the parameters and not sent empty, while fixed ones such as the currency are still there.
TEST_F(WebModules, IncompleteOrUnreadableOrdersStillReachTheGatewayAndUnpaidOnesChangeNothing) {
    auto module = open(web.url("/web/a.html"));
    post(module, R"({"userInfo":{"qnmPay":"{\"rptUuid\":\"R1\",\"reqJrnNo\":\"J2\"}"}})");
    runUntilIdle();
    auto cashier = RuvoPayment::currentCashier();
    ASSERT_TRUE(cashier);
    EXPECT_EQ(cashier->paymentParam()["rptUuid"].text(), "R1");
    EXPECT_FALSE(cashier->paymentParam().contains("txAmt"));
    EXPECT_FALSE(cashier->paymentParam().contains("userInfos"));
    EXPECT_EQ(cashier->paymentParam()["ccy"].text(), "CNY");

    EXPECT_TRUE(cashier->handleQuitLink("ruvopay://h5quit?result=cancel"));
    // A cancelled payment closes the cashier with status 6001, and the container keeps its page.
    EXPECT_EQ(cashier->paymentStatus(), 6001);
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), module);
    EXPECT_TRUE(module->weView());  // no hospital page

    post(module, R"({"userInfo":{"qnmPay":"not json"}})");
    runUntilIdle();
    // The second order must open a cashier of its own; otherwise the checks below would look at
    // the parameters of the first.
    ASSERT_NE(RuvoPayment::currentCashier(), cashier);
    EXPECT_FALSE(RuvoPayment::currentCashier()->paymentParam().contains("rptUuid"));
    EXPECT_EQ(RuvoPayment::currentCashier()->paymentParam()["version"].text(), "1.0.0.20150627_alpha");
}

TEST_F(WebModules, WeChatPayReturnPopsTheTopScreenAndAPaidOneShowsTheHospitalPage) {
    signIn("t1");
    auto module = open(web.url("/web/a.html"));
    // Stands for the screen that is on top when the user returns from WeChat; this is what the
    // notification pops.
    navigation->pushViewController(std::make_shared<RootScreen>(), false);
    web.clearRequests();
    // A return of a payment no cashier of this module started changes nothing.
    auto top = navigation->topViewController();
    // Even the paid result "0" is ignored as long as no payment of this container has been noted.
    platform::NotificationCenter::defaultCenter().post("WXPayNotification", Value("0"));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), top);
    EXPECT_TRUE(module->weView());

    // The module's own cashier handed a WeChat payment to the app.
    auto cashier = std::make_shared<CashierDskControl>();
    // The presenter ties the cashier to this container, and noting the payment makes the container
    // react to the notifications that follow.
    cashier->setPresenter(module);
    RuvoPayment::noteWeChatPayment(cashier);
    // Any handled return pops the top screen, but "2" is not a paid result, so the container keeps
    // its page. The payment stays noted, and the "0" sent below is handled without noting it
    // again.
    platform::NotificationCenter::defaultCenter().post("WXPayNotification", Value("2"));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), module);
    EXPECT_TRUE(module->weView());

    navigation->pushViewController(std::make_shared<RootScreen>(), false);
    platform::NotificationCenter::defaultCenter().post("WXPayNotification", Value("0"));
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), module);
    EXPECT_FALSE(module->weView());
    ASSERT_TRUE(web.waitForRequests(1, 2.0));
    EXPECT_EQ(web.requests()[0].query, "userToken=t1");

    // A container that is gone observes nothing.
    navigation->popToRootViewController(false);
    // The cashier above still exists with the container as its presenter, so the container can
    // expire only if neither the cashier nor the notification center owns it.
    std::weak_ptr<WebModlesVC> gone = module;
    module.reset();
    runUntilIdle();
    EXPECT_TRUE(gone.expired());
    platform::NotificationCenter::defaultCenter().post("WXPayNotification", Value("0"));
    EXPECT_EQ(navigation->topViewController(), root);
}

// A script alert becomes a native one with no title and a single button, and its text is passed on
// unchanged.
TEST_F(WebModules, PageAlertsShowAsPlainAlerts) {
    auto module = open(web.url("/web/a.html"));
    module->weView()->stringByEvaluatingJavaScriptFromString("alert('请先登录')");
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(alerts[0]->title());
    EXPECT_EQ(alerts[0]->message(), "请先登录");
    EXPECT_EQ(alerts[0]->buttonTitles(), std::vector<std::string>{"确定"});
}

TEST_F(WebModules, ConsoleOpensAPageInTheContainer) {
    std::string output;
    ui::Console console([&output](const std::string& text) { output += text; });
    registerWebConsoleCommands(console);
    ASSERT_TRUE(console.hasCommand("open-web"));

    // An address with a scheme the container would refuse makes the command fail, so no empty
    // container is pushed.
    console.execute("open-web ftp://127.0.0.1/x");
    EXPECT_TRUE(console.lastCommandFailed());
    // The quotes keep the title with its space together as one argument.
    console.execute("open-web " + web.url("/web/a.html") + " \"城市 服务\"");
    EXPECT_FALSE(console.lastCommandFailed()) << output;
    auto module = std::dynamic_pointer_cast<WebModlesVC>(navigation->topViewController());
    ASSERT_TRUE(module);
    EXPECT_EQ(module->getTitle(), "城市 服务");
    // The command returns without waiting for the page, so the load has to be awaited before the
    // address is checked.
    settle(module);
    EXPECT_EQ(module->weView()->url(), web.url("/web/a.html"));
}
