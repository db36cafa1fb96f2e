// The web-module container and its script bridge with the pages in the
// browser engine: the page's own script posts through the bridge's link
// and through its native object, and the container does what the message
// says; a message from the container reaches the page's script.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/common/web_modles_vc.h"
#include "platform/bundle/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/toast.h"
#include "platform/web/browser.h"
#include "tests/app/common/screen_fixture.h"
#include "tests/app/common/web_test_pages.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

namespace {

// The page of a module: its script keeps messages under ids for the
// bridge's link, and shows what the container sends in its title.
constexpr const char* kModulePage =
    "<!DOCTYPE html><html><head><meta charset=utf-8><title>模块页</title><script>"
    "window.jsBridge = {queue: {}, next: 1,"
    " popNotificationObject: function(id) { var m = this.queue[id]; delete this.queue[id]; return JSON.stringify(m); },"
    " trigger: function(json) { document.title = 'got ' + JSON.parse(json).name; }};"
    "function byLink(info) { var id = jsBridge.next++; jsBridge.queue[id] = {name: 'link', userInfo: info};"
    " location.href = 'jsbridge://PostNotificationWithId-' + id; }"
    "</script></head><body>module</body></html>";

class WebModulesOnTheEngine : public ScreenFixture {
protected:
    static void SetUpTestSuite() { platform::web::Browser::setEnabled(true); }
    static void TearDownTestSuite() {
        platform::web::Browser::shutDown();
        platform::web::Browser::setEnabled(false);
    }
    void SetUp() override {
        ScreenFixture::SetUp();
        ui::Pasteboard::general().clear();
        ui::Toast::hideAll();
        web.route("GET", "/web/a.html", FakeHttpReply::text(200, kModulePage, "text/html"));
        platform::Settings::shared().setOverride("webServerBase", web.baseUrl());
        platform::Settings::shared().setOverride("secondWebServerBase", web.baseUrl());
        root = std::make_shared<RootScreen>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        driver.runLayout();
        module = std::make_shared<WebModlesVC>();
        module->setUrl(web.url("/web/a.html"));
        module->setFirstTitle("模块");
        navigation->pushViewController(module, false);
        driver.runLayout();
        ASSERT_TRUE(runUntil([&] { return module->weView() && !module->weView()->isLoading(); }, 15));
        ASSERT_TRUE(module->weView()->showsEnginePage());
    }
    std::string eval(const std::string& script) {
        return module->weView()->stringByEvaluatingJavaScriptFromString(script);
    }

    SandboxHome home;
    FakeHttpServer web;
    std::shared_ptr<RootScreen> root;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<WebModlesVC> module;
};

TEST_F(WebModulesOnTheEngine, ThePagesScriptPostsByLinkAndByTheNativeObject) {
    eval("byLink({copy: '粤B 12345'})");
    ASSERT_TRUE(runUntil([] { return ui::Pasteboard::general().string().has_value(); }, 10));
    EXPECT_EQ(ui::Pasteboard::general().string(), "粤B 12345");
    EXPECT_EQ(ui::Toast::visibleTexts(), std::vector<std::string>{"已复制"});
    EXPECT_TRUE(module->weView()->url()->find("/web/a.html") != std::string::npos);  // the link loaded nothing

    // The native object is a page object the page calls at once.
    EXPECT_EQ(eval("typeof jsBridgeNative.postNotificationNameUserInfo"), "function");
    eval("jsBridgeNative.postNotificationNameUserInfo('native', {backfunction: '1'})");
    ASSERT_TRUE(runUntil([&] { return navigation->topViewController() != module; }, 10));
    // Neither message loaded a page again.
    std::size_t pages = 0;
    for (const auto& request : web.requests()) pages += request.path == "/web/a.html";
    EXPECT_EQ(pages, 1u);
}

TEST_F(WebModulesOnTheEngine, AMessageOfTheContainerReachesThePageScript) {
    module->jsBridge()->postNotification("hello", platform::Value::object());
    EXPECT_EQ(eval("document.title"), "got hello");
}

}  // namespace
