/*
 * Drives the older menu pages in a window on the virtual clock and checks what ends up on screen.
 * A test puts a page at the root of a navigation controller with show(), then taps the bloom
 * menu's items or calls didSelectedMenu directly, and reads the result from the navigation stack,
 * the presented controller or the screen topOpened() gives. Replies have to be routed before the
 * page asks for them. The menu blocks record taps in the fixture's tapped list through a captured
 * pointer, so they may only run while the fixture is alive.
 */
#include <gtest/gtest.h>

#include "app/common/web_modles_vc.h"
#include "app/shell/home/kq_bloom_menu.h"
#include "app/shell/home/older_module_openers.h"
#include "app/shell/kq_main_right_view_controller.h"
#include "app/shell/kq_main_view_controller.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/scroll_view.h"
#include "tests/app/shell/home_page_fixture.h"

namespace {

class OlderPagesTest : public HomePageTest {
protected:
    // A page at the root of a navigation controller on screen.
    template <class Page>
    std::shared_ptr<Page> show() {
        auto page = std::make_shared<Page>();
        navigation = std::make_shared<ui::NavigationController>(page);
        window->setRootViewController(navigation);
        // The page loads and starts its requests in the first run, and settle() lets the replies
        // come in. The weather test depends on this, as it reads the labels straight after show().
        runUntilIdle();
        settle();
        return page;
    }
    // Looks only at the page's direct subviews and gives null when none fits. Type and tag must
    // both match, because the older main page can carry two bloom menus at once.
    std::shared_ptr<KQ_BloomMenu> menuOn(ui::ViewController& page, int tag) {
        for (auto& sub : page.view()->subviews())
            if (auto menu = std::dynamic_pointer_cast<KQ_BloomMenu>(sub); menu && menu->tag() == tag) return menu;
        return nullptr;
    }
    std::shared_ptr<KQ_BloomMenu> menuWith(int count) {
        auto menu = std::make_shared<KQ_BloomMenu>(ui::Rect(0, 0, 320, 460));
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<KQ_BloomMenuItem>();
            item->title = "item " + std::to_string(i);
            // Captures i by value, so each item reports its own index however long after the loop
            // it is tapped.
            item->bloomMenuViewSelectedBlock = [this, i](KQ_BloomMenu&, KQ_BloomMenuItem&) { tapped.push_back(i); };
            menu->addMenuItemWithBloomMenuItem(item);
        }
        return menu;
    }
    std::vector<int> tapped;
};

TEST_F(OlderPagesTest, BloomMenuRisesRowByRowWithTheMiddleColumnFirst) {
    auto host = show<ui::ViewController>();
    auto menu = menuWith(10);
    menu->show(host);
    ASSERT_EQ(menu->superview(), host->view());
    EXPECT_EQ(menu->frame(), host->view()->bounds());
    EXPECT_DOUBLE_EQ(menu->backScrollView()->frame().minY(), 50);
    // Grid: three to a row, 120 points apart on a tall screen; ten items make
    // four rows, the last holding one item in column 0.
    const ui::Float step = (320 - 60 - 180) / 2 + 60;
    // The step is (320 - 60 - 180) / 2 + 60 = 100, so the columns start at x 30, 130 and 230. Item
    // 5 is in column 2 of row 1 and sits at (230, 120).
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(menu->frameForButtonAtIndex(i), ui::Rect((i % 3) * step + 30, (i / 3) * 120, 60, 90)) << i;
    // The last row starts at 360, its item is 90 high and 30 points stay free below it, which
    // gives 480.
    EXPECT_DOUBLE_EQ(menu->backScrollView()->contentSize().height, 3 * 120 + 90 + 30);

    // Each item shows once its rise starts: middle, then left (+0.074), then
    // right (+0.148); each row 0.222 s after the one above.
    const double starts[] = {0.074, 0, 0.148, 0.296, 0.222, 0.370, 0.518, 0.444, 0.592, 0.740};
    std::vector<std::pair<double, int>> order;
    // Sorted by start time because the clock can only go forward: index order would need item 1,
    // at 0, after item 0, at 0.074.
    for (int i = 0; i < 10; ++i) order.push_back({starts[i], i});
    std::sort(order.begin(), order.end());
    double elapsed = 0;
    for (auto [at, index] : order) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(KQ_BloomMenu::delayForIndex(index), at, 1e-9);
        auto& button = *menu->items()[static_cast<size_t>(index)];
        // Stops a millisecond before the start to see the item still hidden. The first item in
        // order starts at 0, so there is no earlier moment to look at and this step is skipped.
        if (at - 0.001 > elapsed) {
            advance(at - 0.001 - elapsed);
            EXPECT_DOUBLE_EQ(button.alpha(), 0);
        }
        // The larger of the two values is where the clock stands now, since elapsed isn't updated
        // by the step above. The first item advances 0.001, the later ones 0.002.
        advance(at + 0.001 - std::max(elapsed, at - 0.001));
        elapsed = at + 0.001;
        EXPECT_DOUBLE_EQ(button.alpha(), 1);
        const ui::Rect cell = menu->frameForButtonAtIndex(index);
        // Alpha and centre hold their final values as soon as the rise begins, so the position can
        // be checked without waiting for the animation. Half of a 60 by 90 cell is (30, 45).
        EXPECT_EQ(button.center(), ui::Point(cell.minX() + 30, cell.minY() + 45));
    }
}

TEST_F(OlderPagesTest, BloomMenuBelowAnOffsetTapsAndDismissal) {
    auto host = show<ui::ViewController>();
    auto old = std::make_shared<ui::View>();
    // This tag marks a view that a newly shown menu has to take off the page, which is checked
    // right after show().
    old->setTag(KQ_BloomMenu::kReplacedTag);
    host->view()->addSubview(old);
    auto menu = menuWith(4);
    menu->addTapGestureRecognizer();
    menu->show(host, {0, 0, 320, 200});
    EXPECT_FALSE(old->superview());
    // The rectangle's lower edge, 0 + 200, becomes the menu's top, while the width comes from the
    // host's view.
    EXPECT_DOUBLE_EQ(menu->frame().minY(), 200);
    EXPECT_DOUBLE_EQ(menu->frame().width(), host->view()->bounds().width());
    // Another rectangle width changes nothing.
    menu->show(host, {0, 0, 10, 200});
    EXPECT_DOUBLE_EQ(menu->frame().width(), host->view()->bounds().width());

    // An item's tap calls its block and leaves the menu.
    ASSERT_TRUE(driver.tap(menu->items()[2]));
    EXPECT_EQ(tapped, std::vector<int>{2});
    // Gives a dismissal that the item's tap might have started by mistake time to show up before
    // the menu is looked for.
    advance(1);
    EXPECT_EQ(menu->superview(), host->view());
    // A tap on the free area drops the items and fades the menu out.
    ASSERT_TRUE(driver.tapAt({300, 500}));
    // The four items are gone once five staggers have passed, but the menu itself stays attached
    // until dissMissDuration more has run. Checking between the two shows that the order is items
    // first, menu second.
    advance(5 * KQ_BloomMenu::kStagger + 0.001);
    EXPECT_TRUE(menu->items().empty());
    EXPECT_EQ(menu->superview(), host->view());  // the fade is still running
    advance(menu->dissMissDuration);
    EXPECT_FALSE(menu->superview());
}

TEST_F(OlderPagesTest, RightHandPageBindsItsMenuToTheOpeners) {
    auto page = show<KQ_MainRightViewController>();
    auto menu = menuOn(*page, KQ_MainRightViewController::kMainMenuTag);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items().size(), 9u);  // the shipped "BloomMenuList"
    const ui::Float bannerBottom = page->bgImageView()->frame().maxY();
    // Half of what remains of 568 after 50, the banner and 330 goes above the menu. A banner
    // ending at 100 would leave 88, so the menu would start at 100 + 44 = 144.
    EXPECT_DOUBLE_EQ(menu->frame().minY(), (568 - 50 - bannerBottom - 330) / 2 + bannerBottom);

    struct Case {
        int index;
        const char* screen;
        std::vector<std::string> args;
    };
    const Case cases[] = {{1, "PommetVC", {}}, {3, "KQ_ZWTMainViewController", {"20150702", "one"}}};
    for (const auto& c : cases) {
        // Calls the delegate method directly, so no time has to pass for the menu's items to rise
        // and become tappable.
        page->didSelectedMenu(c.index, *menu);
        runUntilIdle();
        auto top = topOpened();
        ASSERT_TRUE(top) << c.index;
        EXPECT_EQ(top->name, c.screen);
        EXPECT_EQ(top->args, c.args);
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        // Back to the root, so that the next case can't find the screen this one opened.
        navigation->popToRootViewController(false);
        runUntilIdle();
    }
    page->didSelectedMenu(4, *menu);
    runUntilIdle();
    // Item 4 opens the real web container rather than a recorded screen, so it is reached by a
    // cast instead of topOpened().
    auto module = std::dynamic_pointer_cast<WebModlesVC>(navigation->topViewController());
    ASSERT_TRUE(module);
    EXPECT_EQ(module->url(), web.baseUrl() + "/web/tongcg/index.html?regionId=380702");
    EXPECT_TRUE(module->isTCG());
    navigation->popToRootViewController(false);
    runUntilIdle();
    // The framework's traffic home is presented, not pushed.
    page->didSelectedMenu(0, *menu);
    runUntilIdle();
    ASSERT_TRUE(page->presentedViewController());
    EXPECT_EQ(std::dynamic_pointer_cast<OpenedScreen>(page->presentedViewController())->name,
              "ZKOldhomePageViewController");
}

TEST_F(OlderPagesTest, RightHandPagesAssistantWithoutReplySaysSo) {
    // The connection is dropped without any answer, which is a different case from a reply that
    // reports an error.
    hall.route("POST", "/qnmp/wssb/wssb_dep_user", FakeHttpReply::drop());
    auto page = show<KQ_MainRightViewController>();
    page->requestData();
    settle();
    auto hud = ui::ProgressHUD::hudForView(window);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), "网络不太给力哦~~");
    // The same path now answers, so the second request also shows that a failed one doesn't block
    // a retry. The reply's account becomes the chat partner.
    hall.route("POST", "/qnmp/wssb/wssb_dep_user", FakeHttpReply::json(R"({"flag":"1","data":{"account":"cs9"}})"));
    page->requestData();
    settle();
    ASSERT_TRUE(topOpened());
    EXPECT_EQ(topOpened()->chat.chatter, "cs9");
    EXPECT_EQ(topOpened()->getTitle(), "城市小管家");
}

TEST_F(OlderPagesTest, OlderMainPageTakesTheCityRegionAndShowsTodaysWeather) {
    // With no stored region the page has to fall back to its own, 380700, and write it back to the
    // defaults. A value left in place would hide that.
    platform::UserDefaults::standard().removeObject("pos");
    platform::UserDefaults::standard().removeObject("posName");
    // The current temperature is a JSON number while the day's limits are strings, and all three
    // must come out as text with a degree sign.
    web.route("POST", "/web/server/weather/getWeather",
              FakeHttpReply::json(R"({"HeWeather data service 3.0":[{"now":{"tmp":7,"cond":{"txt":"晴"}},
                                   "daily_forecast":[{"tmp":{"min":"2","max":"9"}}]}]})"));
    auto page = show<KQ_MainViewController>();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("pos"), "380700");
    EXPECT_EQ(page->positionButton()->titleForState(ui::ControlState::Normal), "维萨市");
    EXPECT_EQ(page->tmpLabel()->text(), "7°");
    EXPECT_EQ(page->weatherLabel()->text(), "晴");
    EXPECT_EQ(page->tmpMinLabel()->text(), "2°");
    EXPECT_EQ(page->tmpMaxLabel()->text(), "9°");
    // The picture is looked up by the condition text of the reply, so the text doubles as the
    // image name.
    EXPECT_EQ(page->tmpImgView()->image()->name(), "晴");

    auto menu = menuOn(*page, KQ_MainViewController::kMainMenuTag);
    ASSERT_TRUE(menu);
    // Item 0 without a delegate only shows the bar.
    page->didSelectedMenu(0, *menu);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->topViewController(), page);
    // Item 8 lays the second menu over the page; item 7 the bicycle module.
    page->didSelectedMenu(8, *menu);
    auto second = menuOn(*page, KQ_MainViewController::kSecondMenuTag);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->items().size(), 6u);
    // Sent while the second menu still lies over the page, which must not keep the main menu's
    // items from opening their screens.
    page->didSelectedMenu(7, *menu);
    runUntilIdle();
    ASSERT_TRUE(topOpened());
    EXPECT_EQ(topOpened()->name, "BikeMainVC");
    EXPECT_TRUE(topOpened()->hidesBottomBarWhenPushed());
}

}  // namespace
