// The traffic module's home pages and its ticket pages.
#include "framework/roads/home/zk_home_page_view_controller.h"
#include "framework/roads/home/zk_feature_screens.h"
#include "framework/roads/home/zk_oldhome_page_view_controller.h"
#include "framework/roads/web/zk_oldweb_view_controller.h"

#include "framework/core/shared/framework_values.h"
#include "framework/core/zk_pub_shared_service.h"
#include "platform/bundle/settings.h"
#include "platform/location/location_service.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "tests/platform/ui/controllers/controllers_fixture.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

namespace {

using platform::LocationAuthorization;

// A feature screen that lands later; counts how often it is made.
struct FeatureScreen : ui::ViewController, ZKJustOpenedScreen {
    bool justOpened = false;
    // Keeps the last value passed in, so a test can tell whether the page announced the opening.
    void setPushOrPopView(bool value) override { justOpened = value; }
};

class RoadsHomeTest : public uitest::ControllersTest {
protected:
    void SetUp() override {
        ControllersTest::SetUp();
        home_ = std::make_unique<SandboxHome>();
        guard_ = platform::installLogSink(logSink);
        platform::LocationDevice::reset();
        // Access is granted by default so that taps raise no location alert unless a test asks for
        // one.
        platform::LocationDevice::setAuthorization(LocationAuthorization::AuthorizedWhenInUse);
        ZKFeatureScreens::reset();
        // Just these two screens get a factory. 查违章 leads to a name that is not installed, which
        // the test of a screen not yet built depends on.
        for (const char* name : {"ZKOldFirstViewController", "ZKParkViewController"})
            ZKFeatureScreens::install(name, [this, name] {
                // The factory writes into this fixture, so TearDown has to empty the registry
                // before the fixture is destroyed.
                ++made[name];
                return std::make_shared<FeatureScreen>();
            });
    }
    void TearDown() override {
        // The controllers are let go first, while the registry, the log sink and the sandbox they
        // may use are still in place; the rest follows, with the base class last.
        window->setRootViewController(nullptr);
        ZKFeatureScreens::reset();
        platform::LocationDevice::reset();
        guard_.reset();
        home_.reset();
        ControllersTest::TearDown();
    }
    // The page on a navigation controller (or alone) in a key window.
    void show(bool inNavigation = true) {
        window = std::make_shared<ui::Window>();
        if (inNavigation) {
            // A plain controller lies beneath the page, so the page is pushed as it would be in
            // the program and is not the root itself.
            navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
            window->setRootViewController(navigation);
            window->makeKeyAndVisible();
            navigation->pushViewController(page, false);
        } else {
            window->setRootViewController(std::make_shared<ui::ViewController>());
            window->makeKeyAndVisible();
            window->rootViewController()->presentViewController(page, false);
        }
        // Steps the test clock past the transition so that later checks see the settled state.
        advance(ui::ViewController::kTransitionDuration);
    }
    // Finds a button by its visible title and gives null when the panel has none.
    std::shared_ptr<ui::Button> button(const std::string& title) const {
        for (const auto& sub : page->buttonPanel()->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(sub); b && b->currentTitle() == title)
                return b;
        return nullptr;
    }
    // The title must belong to a button on the current page, because the result of the search is
    // used without a check.
    void tap(const std::string& title) {
        button(title)->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
        advance(ui::ViewController::kTransitionDuration);
    }

    std::shared_ptr<platform::MemoryLogSink> logSink = std::make_shared<platform::MemoryLogSink>();
    // Made together with the fixture, before SetUp runs. A test that changes the screen size or
    // the bar colour therefore builds a new page afterwards.
    std::shared_ptr<ZKOldhomePageViewController> page = std::make_shared<ZKOldhomePageViewController>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::NavigationController> navigation;
    // Counts factory calls by screen name; a name that was never made reads as 0.
    std::map<std::string, int> made;

private:
    std::unique_ptr<SandboxHome> home_;
    // Keeps logSink installed for as long as it lives; TearDown resets it ahead of the sandbox
    // home.
    platform::LogSinkGuard guard_;
};

TEST_F(RoadsHomeTest, TheLayoutFollowsTheScreen) {
    struct Case {
        double width, height;
        std::vector<double> xs;
        double buttonHeight, banner, panel;
    };
    // The banner is 0.575 of the width and the panel takes what is left below the 64 point bar:
    // 320 gives 184 and 568 - 64 - 184 = 320, while 375 gives 215.625 and 667 - 64 - 215.625 =
    // 387.375.
    for (const Case& c : {Case{320, 568, {23, 102, 181, 260}, 99, 184, 320},
                          Case{375, 667, {30, 123, 216, 309}, 132, 215.625, 387.375}}) {
        SCOPED_TRACE(c.width);
        // The size has to be in place before the page is made and laid out.
        ui::Screen::main().setBounds(ui::Rect(0, 0, c.width, c.height));
        page = std::make_shared<ZKOldhomePageViewController>();
        show();
        EXPECT_EQ(page->naviView()->frame(), ui::Rect(0, 0, c.width, 64));
        EXPECT_NEAR(page->bannerView()->frame().y(), 64, 1e-9);
        EXPECT_NEAR(page->bannerView()->frame().height(), c.banner, 1e-9);
        EXPECT_NEAR(page->buttonPanel()->frame().height(), c.panel, 1e-9);
        const char* titles[] = {"上下班", "道路", "停车位", "自行车", "查违章"};
        for (int k = 0; k < 5; ++k) {
            auto b = button(titles[k]);
            ASSERT_TRUE(b) << titles[k];
            // Four buttons fill a row, so the fifth (k = 4) returns to column 0 and starts one
            // button height down.
            const double x = c.xs[static_cast<std::size_t>(k % 4)];
            EXPECT_EQ(b->frame(), ui::Rect(x, k < 4 ? 0 : c.buttonHeight, 45, c.buttonHeight)) << titles[k];
        }
        window->setRootViewController(nullptr);
    }
    // The screen is shared by the whole process, so its size is put back for the tests that
    // follow.
    ui::Screen::main().reset();
}

TEST_F(RoadsHomeTest, TheBarTakesTheStoredColourAndBlackWithoutOne) {
    show();
    auto title = std::dynamic_pointer_cast<ui::Label>(page->naviView()->subviews().front());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Daxley");
    EXPECT_EQ(page->naviView()->backgroundColor(), ui::Color::black());
    window->setRootViewController(nullptr);

    // Stored before the second page is made; the first page was built without a colour and fell
    // back to black.
    ZKPubSharedService::setNaviBackGroundColorWithHex(std::string("47c9bc"));
    page = std::make_shared<ZKOldhomePageViewController>();
    show();
    const ui::Color teal = zk::colourFromHex("47c9bc");
    EXPECT_EQ(page->naviView()->backgroundColor(), teal);
    // The title label has a background of its own, which must match the bar or it would show as a
    // box.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(page->naviView()->subviews().front())->backgroundColor(), teal);
}

TEST_F(RoadsHomeTest, AFeatureScreenIsMadeOnceAndPushedOrPresented) {
    show();
    tap("道路");
    // Kept to compare identity: after going back, a second tap must bring up this very object and
    // leave the count at 1.
    auto first = navigation->topViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<FeatureScreen>(first));
    navigation->popViewController(false);
    advance(ui::ViewController::kTransitionDuration);
    tap("道路");
    EXPECT_EQ(navigation->topViewController(), first);
    EXPECT_EQ(made["ZKOldFirstViewController"], 1);
    // The parking finder is told it was just opened, at every tap.
    navigation->popViewController(false);
    advance(ui::ViewController::kTransitionDuration);
    tap("停车位");
    auto parking = std::dynamic_pointer_cast<FeatureScreen>(navigation->topViewController());
    ASSERT_TRUE(parking);
    EXPECT_TRUE(parking->justOpened);
    // What has not landed says so and opens nothing.
    navigation->popViewController(false);
    advance(ui::ViewController::kTransitionDuration);
    // No factory is installed for this button, so the page stays on top and the log line is the
    // only trace of the tap.
    tap("查违章");
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_TRUE(logSink->contains("ZKOldEditCarViewController is not built yet: nothing opens"));

    // Without a navigation controller: presented, and the back button dismisses the page.
    window->setRootViewController(nullptr);
    page = std::make_shared<ZKOldhomePageViewController>();
    show(false);
    tap("道路");
    EXPECT_TRUE(std::dynamic_pointer_cast<FeatureScreen>(page->presentedViewController()));
    // The feature screen has to go first, so that the back button then acts on the page itself.
    page->dismissViewController(false);
    advance(ui::ViewController::kTransitionDuration);
    page->backButtonAction();
    advance(ui::ViewController::kTransitionDuration);
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
}

TEST_F(RoadsHomeTest, TheLocationAlertComesWhenPositioningIsOffOrNotAllowedAndTheScreenOpensAnyway) {
    struct Case {
        bool services;
        LocationAuthorization access;
        bool alert;
    };
    // An alert appears if either condition fails: full access does not help while the services are
    // off, and an undecided permission counts like a refusal.
    const Case cases[] = {
        {true, LocationAuthorization::AuthorizedAlways, false},
        {true, LocationAuthorization::AuthorizedWhenInUse, false},
        {true, LocationAuthorization::Denied, true},
        {true, LocationAuthorization::NotDetermined, true},
        {false, LocationAuthorization::AuthorizedAlways, true},
    };
    show();
    for (const Case& c : cases) {
        // Gives a different number for each pair of access and services, so a failure names its
        // case.
        SCOPED_TRACE(static_cast<int>(c.access) * 2 + c.services);
        platform::LocationDevice::setServicesEnabled(c.services);
        platform::LocationDevice::setAuthorization(c.access);
        tap("停车位");
        const auto alerts = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(alerts[0]->title(), std::optional<std::string>("定位服务"));
            EXPECT_EQ(alerts[0]->message(), std::optional<std::string>(ZKOldhomePageViewController::kLocationAlertMessage));
            EXPECT_EQ(alerts[0]->buttonTitles(), std::vector<std::string>{"好的"});
            // An alert left open would be counted again in the next case.
            alerts[0]->dismissWithClickedButtonIndex(0, false);
        }
        EXPECT_TRUE(std::dynamic_pointer_cast<FeatureScreen>(navigation->topViewController()));
        navigation->popViewController(false);
        advance(ui::ViewController::kTransitionDuration);
    }
}

// Checks the page against its own formulas as well as rounded results, so that a change of scale
// shows up in one or the other.
TEST_F(RoadsHomeTest, TheNineButtonPageAt320By568) {
    window = std::make_shared<ui::Window>();
    navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    auto nine = std::make_shared<ZKHomePageViewController>();
    navigation->pushViewController(nine, false);
    advance(ui::ViewController::kTransitionDuration);
    ASSERT_EQ(nine->buttons().size(), 9u);
    // Vertical gaps scale with the height against 640, here 0.8875: a gap of 10 becomes 8.875 and
    // one of 30 becomes 26.625.
    const double sh = 568.0 / 640;
    // The picture keeps a ratio of 187 to 360, so a width of 320 gives about 166.22. The first
    // button then starts at 44 + 166.22 + 8.875, about 219.10.
    const float top = 320.0f * 187 / 360;
    EXPECT_NEAR(nine->topImageView()->frame().height(), 166.22, 0.01);
    EXPECT_EQ(nine->topImageView()->frame().y(), 44);
    const ui::Rect first = nine->buttons()[0]->frame();
    // Three columns share the width after two margins of 16 and two gaps of 10, about 89.33 each,
    // so the second column starts near 115.33.
    EXPECT_NEAR(first.width(), (320.0 - 32 - 20) / 3, 0.001);
    EXPECT_NEAR(first.y(), 44 + top + 10 * sh, 0.001);
    EXPECT_NEAR(first.y(), 219.09, 0.01);
    EXPECT_NEAR(nine->buttons()[3]->frame().y(), first.y() + first.height() + 26.625, 0.001);
    EXPECT_NEAR(nine->buttons()[1]->frame().x(), 16 + first.width() + 10, 0.001);
    EXPECT_EQ(nine->title(), std::optional<std::string>("Lumetra"));
    // Nothing happens on a tap.
    EXPECT_FALSE(nine->buttons()[8]->hasActions(ui::ControlEvents::AllEvents));
}

// Adds a local HTTP server and opens the ticket page above the home page, so loads can succeed,
// hang or break off on demand.
class RoadsTicketPageTest : public RoadsHomeTest {
protected:
    std::shared_ptr<ZKOldwebViewController> openPage(const std::string& title) {
        // The page gets its title through this shared object and not as an argument, so it is set
        // before the page is made.
        ZKOldwebInfoObject::setWebIntoTitle(title);
        auto web = std::make_shared<ZKOldwebViewController>();
        show();
        navigation->pushViewController(web, false);
        advance(ui::ViewController::kTransitionDuration);
        return web;
    }
    // Gives an empty string when nothing was requested, which lets tests compare without checking
    // for a request first.
    static std::string requested(const ZKOldwebViewController& web) {
        return web.webView()->request() ? web.webView()->request()->url : "";
    }
    FakeHttpServer server;
};

TEST_F(RoadsTicketPageTest, EachTitleLoadsItsAddressExactly) {
    const std::pair<const char*, const char*> cases[] = {
        {"航班", "http://flight.vessar.example/h5/flight/?title=航班查询"},
        {"长途汽车", "http://coach.vessar.example/?from=singlemessage&isappinstalled=0?title=汽车票查询"},
        {"火车", "http://train.vessar.example/?title=火车票查询"},
    };
    for (const auto& [title, address] : cases) {
        EXPECT_EQ(ZKOldwebViewController::pageForTitle(std::string(title)), std::optional<std::string>(address));
        // The train address alone is redirected to the local server, and only after its built-in
        // value was checked. The other titles write to a key called "unused" and keep their own
        // addresses.
        platform::Settings::shared().setOverride(std::string(title) == "火车" ? "ticketTrainPage" : "unused",
                                                 platform::Value(server.url("/?title=火车票查询")));
    }
    // 汽车 is contained in 长途汽车 but must not match: a title counts only as a whole.
    for (const char* junk : {"", "汽车", "<null>"})
        EXPECT_FALSE(ZKOldwebViewController::pageForTitle(std::string(junk))) << junk;
    EXPECT_FALSE(ZKOldwebViewController::pageForTitle(std::nullopt));

    server.route("GET", "/", FakeHttpReply::text(200, "<html><title>火车票查询</title><body>车次</body></html>", "text/html"));
    auto web = openPage("火车");
    // The request carries the escaped form, unlike the plain text that pageForTitle returns.
    EXPECT_EQ(requested(*web), platform::escapeAddress(server.url("/?title=火车票查询")));
    // Loading and the waiting sign are two separate states, and both must have ended before the
    // title and the time-out are checked.
    ASSERT_TRUE(runUntil([&] { return !web->webView()->isLoading() && !web->isWaiting(); }, 10.0));
    EXPECT_EQ(web->webView()->title(), "火车票查询");
    EXPECT_FALSE(web->timeoutPending());
}

TEST_F(RoadsTicketPageTest, ALateOrFailedLoadShowsTheErrorPageOnce) {
    // A server that never answers leaves the time-out as the way out of waiting.
    server.route("GET", "/slow", FakeHttpReply::neverAnswer());
    platform::Settings::shared().setOverride("ticketFlightPage", platform::Value(server.url("/slow")));
    auto web = openPage("航班");
    EXPECT_TRUE(web->isWaiting());
    EXPECT_TRUE(web->timeoutPending());
    advance(ZKOldwebViewController::kLoadTimeout);
    EXPECT_NE(requested(*web).find("500.html"), std::string::npos) << requested(*web);
    // Remembered so that any further load after the second failure would show as a changed
    // address.
    const std::string errorPage = requested(*web);
    // The error page failing in turn loads nothing more.
    web->webViewDidFailLoadWithError(*web->webView(), ui::WebError::make(ui::WebErrorCode::FileNotFound, "gone", errorPage));
    // Twice the time-out passes, long enough for a timer started by the error page to fire if
    // there were one.
    advance(ZKOldwebViewController::kLoadTimeout * 2);
    EXPECT_EQ(requested(*web), errorPage);
    EXPECT_FALSE(web->isWaiting());

    // This connection breaks off instead of hanging, and the test waits for the outcome without
    // stepping past the time-out itself.
    server.route("GET", "/dropped", FakeHttpReply::drop());
    platform::Settings::shared().setOverride("ticketTrainPage", platform::Value(server.url("/dropped")));
    auto failing = openPage("火车");
    ASSERT_TRUE(runUntil([&] { return requested(*failing).find("500.html") != std::string::npos; }, 10.0));
}

TEST_F(RoadsTicketPageTest, ManyFramesShareOneTimeOutAndOnlyWebAddressesLoad) {
    // An unknown title yields no address, so the callbacks below can be called by hand with no
    // real load getting in between.
    auto web = openPage("没有这个页");
    EXPECT_EQ(requested(*web), "");  // the bar and an empty page
    // Frames starting one after another: one time-out, ended by a finish.
    web->webViewDidStartLoad(*web->webView());
    advance(6);
    web->webViewDidStartLoad(*web->webView());
    // Two starts are answered by one finish. Had the second start, 6 seconds later, set a time-out
    // of its own, one would still be pending here.
    web->webViewDidFinishLoad(*web->webView());
    EXPECT_FALSE(web->timeoutPending());
    // A leftover timer would fire in this span and load the error page, so the address must still
    // be empty.
    advance(ZKOldwebViewController::kLoadTimeout * 2);
    EXPECT_EQ(requested(*web), "");

    // Asks the page's own load filter, as a tapped link would. The scheme decides: http and https
    // pass, while local files, scripts and phone links are refused.
    const auto allowed = [&](const std::string& url) {
        return web->webViewShouldStartLoadWithRequest(*web->webView(), ui::UrlRequest(url),
                                                      ui::WebViewNavigationType::LinkClicked);
    };
    EXPECT_TRUE(allowed("https://train.vessar.example/list"));
    EXPECT_TRUE(allowed("http://train.vessar.example/list"));
    EXPECT_FALSE(allowed("file:///etc/passwd"));
    EXPECT_FALSE(allowed("javascript:alert(1)"));
    EXPECT_FALSE(allowed("tel:0571-88886666"));
}

}  // namespace
