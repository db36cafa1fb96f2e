/*
 * Drives the in-app web page screens inside a real navigation stack, loading pages from a local
 * fake server and reading back titles, bar items, progress and alerts. A typical test creates a
 * screen, sets its options, pushes it, checks the state while the page is still loading, then
 * waits for the load to end and checks again. The order matters: options are set before the push,
 * and loading-state checks come before the wait. The progress display, network indicator and
 * navigation bar appearance are application-wide, so they are read from shared objects, not from
 * the screen.
 */
#include "app/common/web_page_screens.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/navigation_item_ex.h"
#include "platform/device/device_info.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"
#include "tests/app/common/screen_fixture.h"
#include "tests/app/common/web_test_pages.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

namespace {

// Members are built in declaration order, so the sandbox home exists before the server and screens
// and outlives them on teardown.
class WebPages : public ScreenFixture {
protected:
    void SetUp() override {
        // The base set-up runs first because the window and driver used below come from it.
        ScreenFixture::SetUp();
        server.route("GET", "/notice.html", FakeHttpReply::text(200, html("停水通知"), "text/html"));
        server.route("GET", "/next.html", FakeHttpReply::text(200, html("下一页"), "text/html"));
        server.route("GET", "/slow.html", [](const FakeHttpRequest&) {
            FakeHttpReply reply = FakeHttpReply::text(200, html("慢"), "text/html");
            // The delayed reply keeps the page loading long enough for a test to look at the
            // loading state and stop it.
            reply.delay = 0.3;
            return reply;
        });
        root = std::make_shared<RootScreen>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        driver.runLayout();
    }

    // The push is not animated, so no transition time has to pass; the layout pass then brings the
    // view and bars up to date before the caller checks them. The screen comes back with its own
    // type, so subclass methods stay usable.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation->pushViewController(screen, false);
        driver.runLayout();
        return screen;
    }
    // Waits for loading to end, whether by success, failure or a stop, so callers must check the
    // outcome themselves. The ASSERT returns from this helper alone; after a timeout the test
    // records a failure and carries on.
    void settle(const std::shared_ptr<ui::WebView>& page) {
        ASSERT_TRUE(runUntil([&] { return !page->isLoading(); })) << "the page never came";
    }
    // A visible display without text gives an empty string, which stays distinct from "(hidden)".
    std::string sharedStatus() {
        return ui::ProgressHUD::isVisible() ? ui::ProgressHUD::shared()->labelText().value_or("") : "(hidden)";
    }

    SandboxHome home;
    FakeHttpServer server;
    std::shared_ptr<RootScreen> root;
    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace

TEST_F(WebPages, NoticePageShowsProgressThenThePagesTitle) {
    auto screen = KQ_WebViewController::initWithAddress(server.url("/notice.html"));
    screen->setIsHideBottom(true);
    screen->setTitle("通知详情");
    push(screen);

    EXPECT_EQ(screen->view(), screen->webView());
    EXPECT_EQ(screen->webView()->frame().size, ui::Size(320, 504));
    EXPECT_EQ(screen->webView()->backgroundColor(), ui::Color::white());
    EXPECT_TRUE(screen->webView()->scalesPageToFit());
    // Still loading here: the progress text is up and the title is the one set beforehand. After
    // the wait the page's own title replaces it.
    EXPECT_EQ(sharedStatus(), "正在加载...");
    EXPECT_EQ(screen->getTitle(), "通知详情");
    EXPECT_TRUE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    ASSERT_TRUE(screen->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem()->tag(), UINavigationItemEx::kBackTag);

    settle(screen->webView());
    EXPECT_EQ(screen->getTitle(), "停水通知");
    EXPECT_EQ(sharedStatus(), "(hidden)");
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    // No tool bar ever.
    EXPECT_TRUE(screen->toolbarItems().empty());
    EXPECT_TRUE(navigation->isToolbarHidden());

    // A title of its own wins over the page's.
    auto titled = KQ_WebViewController::initWithURL(server.url("/notice.html"));
    titled->setWebtitle("用户协议");
    titled->setIsHideBottom(true);
    push(titled);
    settle(titled->webView());
    EXPECT_EQ(titled->getTitle(), "用户协议");
}

TEST_F(WebPages, AFailedPageLeavesTheProgressUntilTheUserLeaves) {
    // Nothing is expected to listen on port 1, so the load fails instead of delivering a page.
    auto screen = KQ_WebViewController::initWithAddress("http://127.0.0.1:1/notice.html");
    screen->setIsHideBottom(true);
    push(screen);
    settle(screen->webView());
    // The failure turns off the network indicator but not the progress text; going back is what
    // clears that.
    EXPECT_EQ(sharedStatus(), "正在加载...");
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    ASSERT_TRUE(driver.back().ok());
    // The back action is animated, so its full duration must pass before the stack and the
    // progress display are checked.
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(sharedStatus(), "(hidden)");
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(WebPages, PhoneToolbarFollowsThePage) {
    auto screen = KQ_WebViewController::initWithAddress(server.url("/notice.html"));
    push(screen);
    EXPECT_FALSE(navigation->isToolbarHidden());
    settle(screen->webView());

    auto items = screen->toolbarItems();
    // Three real items and five spaces make eight. The count is asserted because the indexing
    // below would run out of range on a shorter list.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_TRUE(items[0]->isFixedSpace());
    EXPECT_EQ(items[1], screen->backBarButtonItem());
    EXPECT_TRUE(items[2]->isFlexibleSpace());
    EXPECT_EQ(items[3], screen->forwardBarButtonItem());
    EXPECT_TRUE(items[4]->isFlexibleSpace() && items[5]->isFlexibleSpace());
    EXPECT_EQ(items[6], screen->refreshBarButtonItem());
    EXPECT_TRUE(items[7]->isFixedSpace());
    // The first page has no history in either direction, so both items start disabled.
    EXPECT_FALSE(screen->backBarButtonItem()->isEnabled());
    EXPECT_FALSE(screen->forwardBarButtonItem()->isEnabled());
    EXPECT_EQ(screen->backBarButtonItem()->width(), 18);

    // While a page loads the stop item stands in the refresh item's place.
    ASSERT_TRUE(screen->webView()->simulateLinkClick(server.url("/slow.html")));
    // The list is fetched again because items is a copy taken before this load began.
    EXPECT_EQ(screen->toolbarItems()[6], screen->stopBarButtonItem());
    EXPECT_FALSE(screen->actionBarButtonItem()->isEnabled());
    screen->stopBarButtonItem()->performAction();
    EXPECT_FALSE(screen->webView()->isLoading());
    EXPECT_EQ(screen->toolbarItems()[6], screen->refreshBarButtonItem());

    ASSERT_TRUE(screen->webView()->simulateLinkClick(server.url("/next.html")));
    settle(screen->webView());
    EXPECT_TRUE(screen->backBarButtonItem()->isEnabled());
    screen->backBarButtonItem()->performAction();
    settle(screen->webView());
    // The stopped load left no history entry: after notice, slow (stopped) and next, one step back
    // lands on notice.
    EXPECT_EQ(screen->webView()->url(), server.url("/notice.html"));
    EXPECT_TRUE(screen->forwardBarButtonItem()->isEnabled());

    // Leaving hides the tool bar again.
    navigation->popViewController(false);
    EXPECT_TRUE(navigation->isToolbarHidden());
}

TEST_F(WebPages, TabletPutsTheItemsOnTheRightOfTheBar) {
    // The idiom is set before the screen is created, so the screen sees a tablet from the start.
    platform::DeviceInfo::current().setUserInterfaceIdiom(platform::UserInterfaceIdiom::Pad);
    auto screen = KQ_WebViewController::initWithAddress(server.url("/notice.html"));
    push(screen);
    settle(screen->webView());
    EXPECT_TRUE(navigation->isToolbarHidden());
    const auto& right = screen->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(right.size(), 8u);
    // Rightmost first.
    EXPECT_EQ(right[0], screen->actionBarButtonItem());
    EXPECT_EQ(right[2], screen->forwardBarButtonItem());
    EXPECT_EQ(right[4], screen->backBarButtonItem());
    EXPECT_EQ(right[6], screen->refreshBarButtonItem());
    // Items sit at even indexes with a 35-point space after each, so from left to right the user
    // sees refresh, back, forward, action.
    for (size_t i : {1u, 3u, 5u, 7u}) {
        EXPECT_TRUE(right[i]->isFixedSpace());
        EXPECT_EQ(right[i]->width(), 35);
    }
}

TEST_F(WebPages, WebViewControllerHasABlackTitleAndItsOwnBack) {
    auto screen = WebViewController::initWithAddress(server.url("/notice.html"));
    screen->setWebtitle("帮助");
    screen->setIsHideBottom(true);
    screen->setIsPresent(true);  // its back pops all the same
    // Clearing the shared appearance first means any background image found later was put there
    // after this point.
    ui::NavigationBar::resetAppearance();
    push(screen);

    auto label = std::dynamic_pointer_cast<ui::Label>(screen->navigationItem()->titleView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "帮助");
    EXPECT_EQ(label->frame().size, ui::Size(50, 35));
    EXPECT_EQ(label->textColor(), ui::Color::black());
    EXPECT_EQ(label->font(), ui::Font::boldSystemFont(20));
    // It never restyles the application-wide bar.
    EXPECT_TRUE(ui::NavigationBar::appearance().backgroundImages.empty());

    settle(screen->webView());
    EXPECT_EQ(sharedStatus(), "(hidden)");
    // The finished load has already hidden the progress display, so it is shown again to prove
    // that leaving hides it too.
    ui::ProgressHUD::show("x");
    ASSERT_TRUE(driver.back().ok());
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(sharedStatus(), "(hidden)");
}

TEST_F(WebPages, BrowserScreenHasNoToolbarAShareButtonAndAShorterPage) {
    // Installed before the title is set and the screen pushed, and removed at the end so that
    // later tests do not inherit it.
    UINavigationItemEx::installTitleSetter();
    auto screen = KQ_BrowserViewController::initWithAddress(server.url("/notice.html"));
    screen->setIsShare(true);
    screen->setWebtitle("活动");
    // The table fills the bottom of a 568-point screen: 460 + 108 = 568. It starts hidden and is
    // revealed once the page has loaded.
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 460, 320, 108));
    table->setHidden(true);
    screen->setTableview(table);
    push(screen);

    EXPECT_TRUE(screen->isHideBottom());
    EXPECT_TRUE(screen->toolbarItems().empty());
    // Checked while the page is still loading: this screen shows no progress text, unlike the
    // notice page.
    EXPECT_EQ(sharedStatus(), "(hidden)");
    auto share = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->tag(), UINavigationItemEx::kRightTag);
    auto label = std::dynamic_pointer_cast<ui::Label>(screen->navigationItem()->titleView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "活动");
    EXPECT_EQ(label->textColor(), UINavigationItemEx::kTitleColor);

    settle(screen->webView());
    // The page gives up the table's height, 568 - 108 = 460, and so ends exactly where the table
    // begins.
    EXPECT_EQ(screen->webView()->frame().size.height, 568 - 108);
    EXPECT_EQ(screen->webView()->frame().size.width, 320);
    EXPECT_FALSE(table->isHidden());
    UINavigationItemEx::uninstallTitleSetter();
}

TEST_F(WebPages, TheBrowserPicturesAreShipped) {
    struct Picture {
        const char* name;
        ui::Size size;
    };
    const Picture pictures[] = {
        {WebPageScreen::kBackImage, {18, 20}},
        {WebPageScreen::kForwardImage, {18, 20}},
        {KQ_BrowserViewController::kShareImage, {22, 22}},
        {KQ_BrowserViewController::kShareHighImage, {22, 22}},
    };
    for (const auto& p : pictures) {
        // Names the picture in any failure message, since all of them share the same checks.
        SCOPED_TRACE(p.name);
        auto image = ui::Image::named(p.name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), p.size);
        // Something of it shows.
        const auto& bitmap = image->bitmap();
        int opaque = 0;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x) opaque += bitmap.pixel(x, y)[3] > 128;
        // More than a twentieth of the pixels must be over half opaque, which catches a picture of
        // the right size that is blank. For an 18 by 20 bitmap, 360 / 20 = 18, so at least 19 are
        // needed.
        EXPECT_GT(opaque, bitmap.width * bitmap.height / 20);
    }
    // The two forms of the share button differ.
    EXPECT_NE(ui::Image::named(KQ_BrowserViewController::kShareImage)->bitmap().pixels,
              ui::Image::named(KQ_BrowserViewController::kShareHighImage)->bitmap().pixels);
}

TEST_F(WebPages, PageAlertsShowAsPlainAlerts) {
    auto screen = KQ_WebViewController::initWithAddress(server.url("/notice.html"));
    screen->setIsHideBottom(true);
    push(screen);
    settle(screen->webView());
    screen->webView()->simulatePageAlert("已提交");
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    // The title must be absent, so the page's message stands alone above a single button.
    EXPECT_FALSE(alerts[0]->title());
    EXPECT_EQ(alerts[0]->message(), "已提交");
    EXPECT_EQ(alerts[0]->buttonTitles(), std::vector<std::string>{"确定"});
}
