/*
 * Covers the manager in three parts: timed switches of the window's root, the search for the
 * screen now on top, and the router that turns pushed messages into pages, alerts and payments.
 * Messages go in through deliver(), and the hooks the fixture installs record what the router does
 * with them: screens made, cashier calls, closed orders and wallet loads. Most routing tests
 * therefore install the hooks and show a base screen before they deliver anything. Timed steps are
 * checked by moving the virtual clock just short of them and then past them.
 */
#include "app/shell/ui_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/kq_main_guide_view_controller.h"
#include "app/shell/kq_main_slide_view_controller.h"
#include "app/shell/kq_new_features.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "tests/app/shell/shell_fixture.h"

namespace {

// A screen a fake hook hands out, remembering what it was built with.
class HookScreen : public ui::ViewController {
public:
    explicit HookScreen(std::string kind) : kind(std::move(kind)) {}
    // Names the hook that built the screen, which is how a test tells the result pages apart.
    std::string kind;
    std::string content;
    platform::Value request;
    // Filled in by the password hook only, and 0 for screens from the other hooks.
    int type = 0;
    std::shared_ptr<ui::ViewController> backTo;
};

// One call to the cashier with everything it was given. The result callback is kept so that a test
// can answer later in the cashier's place, with a text and a status of its choice.
struct CloudPayCall {
    std::shared_ptr<ui::ViewController> top;
    std::string scheme, orderParam, userParam;
    PushRouteHooks::PayResult result;
};

class UIManagerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The sink is in place before the manager is fetched, so the records include whatever it
        // logs from then on.
        logGuard = platform::installLogSink(logSink);
        manager = UIManager::sharedInstance();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the manager first, the log sink last, so that
        // anything logged during the teardown still reaches the test's own sink.
        manager.reset();
        ShellTest::TearDown();
        logGuard.reset();
    }

    // The top screen: a plain screen inside a navigation controller.
    void showBaseScreen() {
        base = std::make_shared<ui::ViewController>();
        baseNavigation = std::make_shared<ui::NavigationController>(base);
        window->setRootViewController(baseNavigation);
        runUntilIdle();
    }

    // Hooks that record every call; the envelope "deciphers" a text that
    // starts with "ENC:" to the rest of it.
    void installHooks() {
        // A reference to the manager's own hooks, so the assignments take effect at once. The
        // functions capture the fixture and may only run while it exists.
        auto& hooks = manager->hooks();
        hooks.bikeFinishScreen = [this](const std::string& content) {
            auto screen = std::make_shared<HookScreen>("bike");
            screen->content = content;
            // Recorded on creation, so a test can also see a screen that was built but never
            // pushed.
            made.push_back(screen);
            return screen;
        };
        hooks.setReturnScreen = [this](const PushRouteHooks::Screen& top) { returnScreens.push_back(top); };
        hooks.decipher = [](const std::string& cipher) -> std::optional<std::string> {
            // A text without the prefix counts as undecipherable, which is how a test sends a
            // message that can't be opened.
            if (cipher.rfind("ENC:", 0) != 0) return std::nullopt;
            return cipher.substr(4);
        };
        // Gives a copy of the wallet as it is at the time of the call, so a test can change
        // balance or cards between deliveries without installing the hooks again.
        hooks.wallet = [this] { return wallet; };
        hooks.payValidateScreen = [this](const platform::Value& request) {
            auto screen = std::make_shared<HookScreen>("payValidate");
            screen->request = request;
            made.push_back(screen);
            return screen;
        };
        hooks.setPasswordScreen = [this](int type, const platform::Value& request) {
            auto screen = std::make_shared<HookScreen>("setPassword");
            screen->type = type;
            screen->request = request;
            made.push_back(screen);
            return screen;
        };
        hooks.cloudPay = [this](const PushRouteHooks::Screen& top, const std::string& scheme,
                                const std::string& orderParam, const std::string& userParam,
                                PushRouteHooks::PayResult result) {
            // Nothing is answered here. The order stays open until the test calls the stored
            // result.
            cloudPays.push_back({top, scheme, orderParam, userParam, std::move(result)});
        };
        hooks.closeOrder = [this](const platform::Value& request) { closedOrders.push_back(request); };
        hooks.completeScreen = [this](const PushRouteHooks::Screen& backTo, const std::string& content) {
            auto screen = std::make_shared<HookScreen>("complete");
            screen->backTo = backTo;
            screen->content = content;
            made.push_back(screen);
            return screen;
        };
        hooks.failedScreen = [this](const PushRouteHooks::Screen& backTo) {
            auto screen = std::make_shared<HookScreen>("failed");
            screen->backTo = backTo;
            made.push_back(screen);
            return screen;
        };
        // Read anew on each call, so flipping walletLoaded in the middle of a test changes what
        // the next switch does.
        hooks.walletUserLoaded = [this] { return walletLoaded; };
        hooks.loadWalletUser = [this] { ++walletLoads; };
    }

    // Enters through the push service instead of calling the manager, so the subscription is
    // tested along with the routing. The loop runs until idle, and the immediate effects can be
    // checked on return.
    void deliver(const std::string& content, const std::string& type) {
        platform::PushService::shared().injectCustomMessage(content, type);
        runUntilIdle();
    }
    // Adds the prefix the fake envelope needs, so callers write only the plain request.
    void deliverPayment(const std::string& plainJSON) { deliver("ENC:" + plainJSON, "msg_type_10"); }

    // Gives null when the top screen is the plain base. It reads baseNavigation, so
    // showBaseScreen() must have run first.
    std::shared_ptr<HookScreen> topHookScreen() const {
        return std::dynamic_pointer_cast<HookScreen>(baseNavigation->topViewController());
    }
    std::shared_ptr<ui::View> rootView() const { return window->rootViewController()->view(); }

    std::shared_ptr<platform::MemoryLogSink> logSink = std::make_shared<platform::MemoryLogSink>();
    platform::LogSinkGuard logGuard;
    std::shared_ptr<UIManager> manager;
    std::shared_ptr<ui::ViewController> base;
    std::shared_ptr<ui::NavigationController> baseNavigation;

    // The starting wallet has a balance of 10.00 and no cards. Its second value picks the page for
    // a balance payment: "1" leads to the validation page and "0" to the one for setting a
    // password.
    PushPaymentWallet wallet{"10.00", "1", {}};
    bool walletLoaded = false;
    int walletLoads = 0;
    std::vector<std::shared_ptr<HookScreen>> made;
    std::vector<PushRouteHooks::Screen> returnScreens;
    std::vector<CloudPayCall> cloudPays;
    std::vector<platform::Value> closedOrders;
};

// --- Root switches ---

TEST_F(UIManagerTest, EachSwitchSetsItsRootAtOnceAndOpensItToTouchesAtTheEnd) {
    struct Case {
        const char* name;
        std::function<void(UIManager&)> run;
        double duration;
        // A function rather than a pointer, because the root may not exist until the switch has
        // run.
        std::function<std::shared_ptr<ui::ViewController>(UIManager&)> root;
    };
    // The getters return pointers to different classes, so the lambdas name the common base as
    // their return type.
    const std::vector<Case> cases = {
        {"frame", [](UIManager& m) { m.showMainPage(true); }, UIManager::kMainSwitchDuration,
         [](UIManager& m) -> std::shared_ptr<ui::ViewController> { return m.mainSlideNavi(); }},
        {"entry page", [](UIManager& m) { m.showLoginPage(true); }, UIManager::kLoginSwitchDuration,
         [](UIManager& m) -> std::shared_ptr<ui::ViewController> { return m.mainGuideNavigationController(); }},
        {"first-run pages", [](UIManager& m) { m.showNewFeatures(); }, UIManager::kNewFeaturesSwitchDuration,
         [](UIManager& m) -> std::shared_ptr<ui::ViewController> { return m.newFeatures(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(*manager);
        auto root = c.root(*manager);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(window->rootViewController(), root);
        // The new root is in the window at once but takes no touches while the switch runs. The
        // driver is asked as well, so that a tap in a test would be refused in the same way.
        EXPECT_FALSE(root->view()->isUserInteractionEnabled());
        EXPECT_FALSE(driver.checkTappable(root->view()).ok());
        // Looks 0.01 s before the end and 0.01 s after it, which pins the moment touches are let
        // in to the stated duration.
        advance(c.duration - 0.01);
        EXPECT_FALSE(root->view()->isUserInteractionEnabled());
        advance(0.02);
        EXPECT_TRUE(root->view()->isUserInteractionEnabled());
        EXPECT_TRUE(driver.checkTappable(root->view()).ok());
        EXPECT_EQ(window->rootViewController(), root);
        // The view ends where it belongs, fully shown.
        EXPECT_EQ(root->view()->frame(), window->bounds());
        EXPECT_EQ(root->view()->alpha(), 1);
    }
    EXPECT_TRUE(manager->mainGuideNavigationController()->hidesBottomBarWhenPushed());
    EXPECT_TRUE(manager->newFeatures()->hidesBottomBarWhenPushed());
    // The roots the later switches replaced are kept.
    EXPECT_NE(manager->getMainSlideVC(), nullptr);
    EXPECT_NE(manager->mainGuideNavigationController(), nullptr);
}

TEST_F(UIManagerTest, TheFrameSwitchLoadsTheWalletUserAtItsEndUnlessLoaded) {
    installHooks();
    manager->showMainPage(true);
    advance(UIManager::kMainSwitchDuration - 0.01);
    // The load belongs to the end of the switch and must not happen while it is still running.
    EXPECT_EQ(walletLoads, 0);
    advance(0.02);
    EXPECT_EQ(walletLoads, 1);

    walletLoaded = true;
    manager->showMainPage(true);
    advance(UIManager::kMainSwitchDuration + 0.01);
    // The count stays at 1 because the user is already loaded, although a whole second switch has
    // ended.
    EXPECT_EQ(walletLoads, 1);

    // Without wallet hooks the switch still ends normally.
    manager->hooks() = {};
    // With all hooks cleared, the end of the switch has to test for a hook before calling it.
    // Touches being let in afterwards shows that it got past that point.
    manager->showMainPage(true);
    advance(UIManager::kMainSwitchDuration + 0.01);
    EXPECT_TRUE(rootView()->isUserInteractionEnabled());
}

TEST_F(UIManagerTest, TwoFrameSwitchesBuildTwoFramesAndKeepTheSecond) {
    EXPECT_EQ(manager->getMainSlideVC(), nullptr);
    manager->showMainPage(true);
    // A full second lets the switch end, so the second one starts from a settled frame and not in
    // the middle of the first.
    advance(1);
    auto first = manager->getMainSlideVC();
    auto firstNavigation = manager->mainSlideNavi();
    manager->showMainPage(true);
    advance(1);
    auto second = manager->getMainSlideVC();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(manager->mainSlideNavi(), firstNavigation);
    // The new frame sits at the bottom of a new navigation controller, so both parts are replaced
    // together and never mixed with the old ones.
    EXPECT_EQ(manager->mainSlideNavi()->viewControllers().front(), second);
    EXPECT_EQ(window->rootViewController(), manager->mainSlideNavi());

    // The entry page keeps the last frame.
    manager->showLoginPage(true);
    advance(1);
    EXPECT_EQ(manager->getMainSlideVC(), second);
}

TEST_F(UIManagerTest, FirstRunPagesAreBuiltOnceWithABlackBackground) {
    manager->showNewFeatures();
    advance(1);
    auto first = manager->newFeatures();
    ASSERT_NE(first, nullptr);
    // Leaves the first-run pages, so that the next call has to bring them back. Unlike the frame,
    // they are not built a second time.
    manager->showLoginPage(true);
    advance(1);
    manager->showNewFeatures();
    // No time needs to pass before these checks, since a switch sets its root at once.
    EXPECT_EQ(manager->newFeatures(), first);
    EXPECT_EQ(window->rootViewController(), first);
    EXPECT_EQ(first->view()->backgroundColor(), ui::Color::black());
}

TEST_F(UIManagerTest, ASwitchStartedDuringAnotherStaysInForce) {
    installHooks();
    struct Case {
        const char* name;
        // The two durations are kept apart because each switch ends on its own timer, counted from
        // its own start.
        std::function<void(UIManager&)> earlier, later;
        double earlierDuration, laterDuration;
    };
    auto main = [](UIManager& m) { m.showMainPage(true); };
    auto login = [](UIManager& m) { m.showLoginPage(true); };
    auto features = [](UIManager& m) { m.showNewFeatures(); };
    const std::vector<Case> cases = {
        {"frame, then entry page", main, login, UIManager::kMainSwitchDuration, UIManager::kLoginSwitchDuration},
        {"entry page, then frame", login, main, UIManager::kLoginSwitchDuration, UIManager::kMainSwitchDuration},
        {"first-run pages twice", features, features, UIManager::kNewFeaturesSwitchDuration,
         UIManager::kNewFeaturesSwitchDuration},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count starts again for each case, because the manager and its hooks are shared by
        // all of them.
        walletLoads = 0;
        c.earlier(*manager);
        auto earlierRoot = window->rootViewController();
        // Short enough to fall inside the earlier switch, so both are running after the later one
        // starts.
        const double gap = 0.2;
        advance(gap);
        c.later(*manager);
        auto laterRoot = window->rootViewController();
        // The earlier switch's end passes.
        advance(c.earlierDuration - gap + 0.01);
        EXPECT_EQ(window->rootViewController(), laterRoot);
        // The later root must stay closed although a timer has just ended. With equal durations
        // the later switch still has 0.19 s to run at this point.
        EXPECT_FALSE(laterRoot->view()->isUserInteractionEnabled());
        // The root that was replaced gets its touches back, so it isn't left dead if it is shown
        // again. When the first-run pages are shown twice both roots are the same object, and that
        // one has to stay closed.
        if (earlierRoot != laterRoot) {
            EXPECT_TRUE(earlierRoot->view()->isUserInteractionEnabled());
        }
        // The later one's end opens its own root.
        advance(c.laterDuration);
        EXPECT_EQ(window->rootViewController(), laterRoot);
        EXPECT_TRUE(laterRoot->view()->isUserInteractionEnabled());
        // Only an ended switch to the frame loads the wallet user.
        EXPECT_EQ(walletLoads, laterRoot == manager->mainSlideNavi() ? 1 : 0);
    }
}

// --- Top screen ---

TEST_F(UIManagerTest, TheTopScreenComesFromANormalLevelWindow) {
    showBaseScreen();
    // The result is the window's root, the navigation controller, and not the screen inside it.
    // The payment hooks below are given the inner screen instead.
    EXPECT_EQ(manager->getCurShowingViewController(), baseNavigation);

    // A key window above the normal level is passed over.
    auto overlay = std::make_shared<ui::Window>();
    // Raised above the normal level before it becomes key, so the search has to look past the key
    // window for one at the normal level.
    overlay->setWindowLevel(ui::kWindowLevelAlert);
    auto overlayRoot = std::make_shared<ui::ViewController>();
    overlay->setRootViewController(overlayRoot);
    overlay->makeKeyAndVisible();
    EXPECT_EQ(manager->getCurShowingViewController(), baseNavigation);

    // Alone at its level, the key window stays.
    window->setRootViewController(nullptr);
    // With this window gone there is no normal-level one to fall back to, so the key window's root
    // is the only answer left.
    window.reset();
    EXPECT_EQ(manager->getCurShowingViewController(), overlayRoot);
    overlay.reset();
}

// --- Push router ---

TEST_F(UIManagerTest, ARentalEndPushesTheResultPageOnTheTopNavigation) {
    installHooks();
    showBaseScreen();
    const std::string content = R"({"tariff":"1.5","zuche_site_name":"东站"})";
    deliver(content, "msg_type_9");
    auto page = topHookScreen();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->kind, "bike");
    // The page receives the message text as it came, without deciphering, unlike a payment.
    EXPECT_EQ(page->content, content);
    EXPECT_TRUE(logSink->contains("tuisong=" + content));

    // A top screen without a navigation controller gets nothing.
    auto plain = std::make_shared<ui::ViewController>();
    window->setRootViewController(plain);
    made.clear();
    deliver(content, "msg_type_9");
    // The hook is still asked for the page, but the page is not pushed and the root isn't replaced
    // to make room for it.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->navigationController(), nullptr);
    EXPECT_EQ(window->rootViewController(), plain);
}

TEST_F(UIManagerTest, OtherContentTypesAreOnlyLogged) {
    installHooks();
    showBaseScreen();
    // The upper-case entry shows that types are compared exactly, and the empty one that a missing
    // type isn't taken for a known one.
    for (const char* type : {"msg_type_1", "", "MSG_TYPE_9"}) {
        SCOPED_TRACE(type);
        logSink->clear();
        deliver(std::string("ENC:{\"cardNum\":\"99\"} ") + type, type);
        EXPECT_TRUE(logSink->contains("tuisong=ENC:"));
    }
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(returnScreens.empty());
    EXPECT_TRUE(cloudPays.empty());
    // The base screen is still the only one in the stack, so nothing was pushed past the hooks
    // either.
    EXPECT_EQ(baseNavigation->viewControllers().size(), 1u);
}

TEST_F(UIManagerTest, RoutesWithoutHooksDoNothing) {
    // A base screen is present, so the missing hooks are the only reason for nothing to happen.
    showBaseScreen();
    deliver("{}", "msg_type_9");
    deliver("ENC:{\"cardNum\":\"00\",\"txAmt\":\"1\"}", "msg_type_10");
    // These two are called directly rather than by a message, and they too must cope with empty
    // hooks.
    manager->chongzhiOK();
    manager->chongzhiFailed();
    EXPECT_EQ(baseNavigation->viewControllers().size(), 1u);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(UIManagerTest, ABalancePaymentIsCheckedAgainstTheFirstBalance) {
    installHooks();
    showBaseScreen();
    struct Case {
        const char* amount;
        const char* balance;
        const char* type;
        const char* screen;  // nullptr: the "余额不足" alert
    };
    // In cents, 10.00 of 10.00 is 1000 of 1000 and passes, while 10.01 of 10 is 1001 of 1000 and
    // is refused. The large pair is 1677721601 against 1677721600, and 0.3 of 0.30 is 30 of 30.
    const Case cases[] = {
        {"10.00", "10.00", "1", "payValidate"},  // equal is paid
        {"9.5", "10", "0", "setPassword"},
        {"10.01", "10", "1", nullptr},
        // Amounts compare in whole cents: below a cent is no difference, and a
        // cent more than a large balance is one (single precision saw none).
        {"10.0000001", "10", "1", "payValidate"},
        {"16777216.01", "16777216", "1", nullptr},
        {"0.3", "0.30", "1", "payValidate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " of " + c.balance);
        wallet = {c.balance, c.type, {}};
        made.clear();
        returnScreens.clear();
        // Puts the base screen back on top, since the last case may have pushed a page and the
        // return screen is expected to be the base.
        baseNavigation->popToRootViewController(false);
        const std::string request = std::string(R"({"cardNum":"00","txAmt":")") + c.amount + R"(","merOrderId":"m1"})";
        deliverPayment(request);
        // The return screen is set once for each request, even when the balance turns out to be
        // too low.
        ASSERT_EQ(returnScreens.size(), 1u);
        EXPECT_EQ(returnScreens[0], base);
        if (!c.screen) {
            EXPECT_TRUE(made.empty());
            auto alerts = ui::AlertView::visibleAlerts();
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->title(), "余额不足");
            // The message is absent, not an empty text.
            EXPECT_FALSE(alerts[0]->message().has_value());
            EXPECT_EQ(alerts[0]->buttonTitles(), std::vector<std::string>{"确定"});
            // The alert must go before the next case, which checks that no alert is visible.
            ui::Dialog::dismissAll();
            continue;
        }
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        auto screen = topHookScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->kind, c.screen);
        // The page gets the whole request, not just the amount, so it can carry the payment on by
        // itself.
        EXPECT_EQ(screen->request, *platform::Value::parseJSON(request));
        if (screen->kind == "setPassword") {
            // Balance payments ask for the password page with type 4.
            EXPECT_EQ(screen->type, 4);
        }
    }
    EXPECT_TRUE(cloudPays.empty());
}

TEST_F(UIManagerTest, GatewayPaymentsHandTheOrderAndCardToTheCashier) {
    installHooks();
    showBaseScreen();
    // This setting is what the cashier receives as its scheme.
    platform::Settings::shared().setOverride("wechatAppId", "wxtest");
    // The second card has an empty card type, which has to reach the cashier as an empty text and
    // not be left out.
    wallet.cards = {
        {"6222001", "110101199001011234", "工商银行", "借记卡", "张三", "13800000000"},
        {"6222002", "110101199001015678", "农业银行", "", "李四", "13900000000"},
    };
    // Kept without braces, so that each case can put its own cardNum in front of the same fields.
    const std::string order =
        R"("rptUuid":"r1","reqJrnNo":"j1","acceptBizNo":"b1","txAmt":"12.50","merOrderId":"m1")";
    // Two fields are renamed on the way: txAmt becomes orderAmount and merOrderId becomes orderId.
    // The result is compared as text, so the order of the keys counts too.
    const std::string orderParam =
        R"({"rptUuid":"r1","reqJrnNo":"j1","acceptBizNo":"b1","orderAmount":"12.50","orderId":"m1"})";
    struct Case {
        const char* cardNum;
        std::string userParam;
    };
    // Card numbers count from 1, so "1" is the first entry of the wallet's cards and "2" the
    // second, while "99" sends no card at all. The bank's name is sent twice, as bankName and as
    // cardName.
    const Case cases[] = {
        {"99", ""},
        {"1", R"({"cardNo":"6222001","certNo":"110101199001011234","bankName":"工商银行","cardType":"借记卡",)"
              R"("custName":"张三","cardName":"工商银行","mobileNo":"13800000000"})"},
        {"2", R"({"cardNo":"6222002","certNo":"110101199001015678","bankName":"农业银行","cardType":"",)"
              R"("custName":"李四","cardName":"农业银行","mobileNo":"13900000000"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cardNum);
        cloudPays.clear();
        deliverPayment(std::string(R"({"cardNum":")") + c.cardNum + "\"," + order + "}");
        ASSERT_EQ(cloudPays.size(), 1u);
        // The cashier is started from the screen inside the navigation controller, not from the
        // controller itself.
        EXPECT_EQ(cloudPays[0].top, base);
        EXPECT_EQ(cloudPays[0].scheme, "wxtest");
        EXPECT_EQ(cloudPays[0].orderParam, orderParam);
        EXPECT_EQ(cloudPays[0].userParam, c.userParam);
    }
    EXPECT_TRUE(made.empty());

    // Texts that need escaping stay intact in the parameter.
    cloudPays.clear();
    deliverPayment(R"({"cardNum":"99","rptUuid":"r\"1\\","reqJrnNo":"j1","acceptBizNo":"b1","txAmt":12.5,"merOrderId":"m1"})");
    ASSERT_EQ(cloudPays.size(), 1u);
    // Parsed again instead of compared as text, so any valid way of escaping the quote and the
    // backslash passes. The amount was a JSON number in this request and must still read as 12.5.
    auto parsed = platform::Value::parseJSON(cloudPays[0].orderParam);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ((*parsed)["rptUuid"].text(), "r\"1\\");
    EXPECT_EQ((*parsed)["orderAmount"].text(), "12.5");
}

TEST_F(UIManagerTest, TheCashierResultLeadsToTheResultPageOrClosesTheOrder) {
    installHooks();
    showBaseScreen();
    const std::string request =
        R"({"cardNum":"99","rptUuid":"r1","reqJrnNo":"j1","acceptBizNo":"b1","txAmt":"3","merOrderId":"m1"})";
    struct Case {
        const char* text;
        int status;
        const char* page;  // nullptr: the order is closed, no page
    };
    // Status 6001 closes the order whatever the text says, which is why it is listed with both
    // texts.
    const Case cases[] = {
        {"支付成功", 9000, "complete"},
        {"支付失败", 4000, "failed"},
        {"支付成功", 6001, nullptr},
        {"支付失败", 6001, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.status));
        cloudPays.clear();
        closedOrders.clear();
        made.clear();
        logSink->clear();
        // Each case starts with only the base screen in the stack, so a page found on top
        // afterwards belongs to this case.
        baseNavigation->popToRootViewController(false);
        deliverPayment(request);
        ASSERT_EQ(cloudPays.size(), 1u);
        // The test answers in the cashier's place. Text and status are logged at once, before
        // anything else happens.
        cloudPays[0].result(c.text, c.status);
        EXPECT_TRUE(logSink->contains(std::string("completion block: ") + c.text));
        EXPECT_TRUE(logSink->contains("PaymentError: " + std::to_string(c.status)));
        // The result is acted on half a second later: nothing has been built at 0.49 s, and the
        // outcome is there at 0.51 s.
        advance(0.49);
        EXPECT_TRUE(made.empty());
        advance(0.02);
        if (!c.page) {
            ASSERT_EQ(closedOrders.size(), 1u);
            // The order is closed with the full original request, which the router has kept since
            // the message came in.
            EXPECT_EQ(closedOrders[0], *platform::Value::parseJSON(request));
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(baseNavigation->viewControllers().size(), 1u);
            continue;
        }
        EXPECT_TRUE(closedOrders.empty());
        auto page = topHookScreen();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->kind, c.page);
        // Both result pages are told to lead back to the screen that was on top when the payment
        // began.
        EXPECT_EQ(page->backTo, base);
        if (page->kind == "complete") {
            // Only the success page is given the cashier's text. The hook for the failed page
            // takes no content.
            EXPECT_EQ(page->content, "支付成功");
        }
    }
}

TEST_F(UIManagerTest, AnUnusablePaymentRequestStartsNoPayment) {
    installHooks();
    showBaseScreen();
    // A single card, so that "2" is the first number past the end of the list.
    wallet.cards = {{"6222001", "110101199001011234", "工商银行", "借记卡", "张三", "13800000000"}};
    const std::string order = R"("rptUuid":"r1","reqJrnNo":"j1","acceptBizNo":"b1","txAmt":"1","merOrderId":"m1")";
    struct Case {
        const char* name;
        std::string content;
        // Most cases use a balance that would cover the amount, so it can't be the reason for the
        // refusal. No value at all stands for an empty balance list.
        std::optional<std::string> balance = "10";
    };
    // Each case spoils one thing and leaves the rest usable, so a payment that starts points to
    // the check that failed. The card "1a" has to be refused as a whole and not read as 1, and a
    // field that is null counts the same as one that is missing.
    const std::vector<Case> cases = {
        {"not deciphered", R"({"cardNum":"99",)" + order + "}"},
        {"not JSON", "ENC:{cardNum"},
        {"not an object", "ENC:[1,2]"},
        {"no cardNum", "ENC:{" + order + "}"},
        {"card 0", R"(ENC:{"cardNum":"0",)" + order + "}"},
        {"card past the list", R"(ENC:{"cardNum":"2",)" + order + "}"},
        {"card not a number", R"(ENC:{"cardNum":"1a",)" + order + "}"},
        {"negative card", R"(ENC:{"cardNum":"-1",)" + order + "}"},
        {"no order id", R"(ENC:{"cardNum":"99","rptUuid":"r1","reqJrnNo":"j1","acceptBizNo":"b1","txAmt":"1"})"},
        {"null journal number",
         R"(ENC:{"cardNum":"1","rptUuid":"r1","reqJrnNo":null,"acceptBizNo":"b1","txAmt":"1","merOrderId":"m1"})"},
        {"empty balance list", R"(ENC:{"cardNum":"00","txAmt":"1"})", std::nullopt},
        {"amount not a number", R"(ENC:{"cardNum":"00","txAmt":"abc"})"},
        {"no amount", R"(ENC:{"cardNum":"00"})"},
        {"balance not a number", R"(ENC:{"cardNum":"00","txAmt":"1"})", "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, so a missing or unreadable balance doesn't carry over to the next
        // one.
        wallet.firstBalance = c.balance;
        logSink->clear();
        // Uses deliver() and not deliverPayment(), because the contents bring their own prefix and
        // one of them goes without it on purpose.
        deliver(c.content, "msg_type_10");
        EXPECT_TRUE(cloudPays.empty());
        EXPECT_TRUE(made.empty());
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        EXPECT_EQ(baseNavigation->viewControllers().size(), 1u);
        // A refusal must not be silent: at least one warning is required for each case, counted
        // from the cleared log. Its wording is left open.
        bool warned = false;
        for (const auto& record : logSink->records()) warned |= record.level == platform::LogLevel::Warning;
        EXPECT_TRUE(warned);
    }
}

}  // namespace
