/*
 * Opens the side menu from the tool bar, taps its items and checks which screen lands on the
 * navigation stack and with which values. openMenu opens the panel through the bar's right button
 * and tapItem then finds an item by its tag, so an item can be tapped only after the menu was
 * opened. Loops over items that open a screen return to the frame and settle, which puts the bar
 * within reach of the next openMenu. Recorded screens are read through topOpened, web modules
 * straight from the navigation controller.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "app/common/web_modles_vc.h"
#include "app/shell/home/chat_filter_list.h"
#include "app/shell/home/city_modules.h"
#include "app/shell/home/side_custom_view.h"
#include "app/shell/main_tool_bar_view.h"
#include "platform/ui/button.h"
#include "tests/app/shell/home_page_fixture.h"

namespace {

class SideMenuTest : public HomePageTest {
protected:
    // A failed ASSERT leaves this helper, not the test that called it, so the caller's remaining
    // checks still run.
    void openMenu() {
        ASSERT_TRUE(driver.tap(frame->toolBar()->rightButton()));
        runUntilIdle();
    }
    // Taps an item of the open panel by its title (or the arrow by its tag).
    void tapItem(int tag) {
        // A tag that is missing, or that belongs to something other than a button, ends up as a
        // null pointer and fails the check below.
        auto button = std::dynamic_pointer_cast<ui::Button>(page()->blackView()->viewWithTag(tag));
        ASSERT_TRUE(button);
        auto tapped = driver.tap(button);
        ASSERT_TRUE(tapped) << tapped.detail;
        runUntilIdle();
    }
    // The entry the bar shows selected, by its picture.
    std::string selectedEntry() {
        auto bar = frame->toolBar();
        auto on = [](const std::shared_ptr<ui::Button>& b, const char* picture) {
            auto image = b->imageForState(ui::ControlState::Normal);
            return image && image->name() == picture;
        };
        if (on(bar->rightButton(), "moreon-button.png")) return "城市服务";
        if (on(bar->indexButton(), "home-button.png")) return "主页";
        if (on(bar->leftButton(), "meon-button.png")) return "我的生活";
        return "?";
    }
    ui::Float panelX() { return page()->blackView()->frame().minX(); }
    ui::Float W() { return ui::Screen::main().bounds().width(); }
};

TEST_F(SideMenuTest, PanelSlidesInFirstOverHalfASecondThenOverAThird) {
    showHome();
    std::vector<double> durations;
    // The listener is set for the view class as a whole and refers to the local vector, so the
    // test clears it on its last line, before the vector goes away.
    ui::View::setAnimationListener([&](double duration, double) { durations.push_back(duration); });
    openMenu();
    EXPECT_EQ(durations, std::vector<double>{0.5});
    ASSERT_TRUE(page()->maskView());
    EXPECT_EQ(page()->maskView()->superview(), window);  // over the whole frame
    // The panel takes the right four fifths of the screen: at a width of 320 it starts at 64 and
    // is 256 wide.
    EXPECT_DOUBLE_EQ(panelX(), W() / 5);
    EXPECT_DOUBLE_EQ(page()->blackView()->frame().width(), W() * 4 / 5);
    EXPECT_DOUBLE_EQ(page()->blackView()->alpha(), 0.8);
    EXPECT_EQ(page()->blackView()->titleArray().size(), 12u);
    advance(0.5);

    // Closed with the arrow: the panel shrinks away, then the mask fades;
    // the bar stays on the services entry.
    tapItem(112);
    EXPECT_DOUBLE_EQ(page()->blackView()->frame().width(), 0);
    EXPECT_GT(page()->maskView()->alpha(), 0);  // the fade starts after the slide
    advance(0.3);
    EXPECT_DOUBLE_EQ(page()->maskView()->alpha(), 0);
    EXPECT_EQ(selectedEntry(), "城市服务");
    EXPECT_FALSE(page()->isSideViewShown());

    // Opened again: from the right edge to W/5 over 0.3 s, the mask fully shown.
    durations.clear();
    openMenu();
    EXPECT_EQ(durations, std::vector<double>{0.3});
    EXPECT_DOUBLE_EQ(panelX(), W() / 5);
    EXPECT_DOUBLE_EQ(page()->maskView()->alpha(), 1);
    // A tap on the mask beside the panel closes it and selects "主页".
    ASSERT_TRUE(driver.tapAt({10, 300}));
    runUntilIdle();
    // No time is advanced here. A tap on the mask takes its alpha to 0 and the panel to the right
    // edge at once, whereas after the arrow the mask was still visible and needed another 0.3 s.
    // The two ways of closing also leave different entries selected.
    EXPECT_DOUBLE_EQ(page()->maskView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(panelX(), W());
    EXPECT_EQ(selectedEntry(), "主页");
    // At alpha 0 the mask takes no touches: the bar is reachable again.
    EXPECT_TRUE(driver.tapByAccessibilityLabel("我的生活"));
    ui::View::setAnimationListener({});
}

TEST_F(SideMenuTest, PanelLaysOutTwoColumnsOfSixAndTheArrow) {
    showHome();
    openMenu();
    auto& panel = *page()->blackView();
    const ui::Float w = panel.bounds().width(), h = panel.bounds().height();
    // At h = 568 the side is 348 / 6 = 58: the first centre lies at 29 + 54 = 83 and the next one
    // 78 further down. The first button therefore starts at 54, and the last ends 66 above the
    // bottom edge, clear of the arrow's 50.
    const ui::Float side = (h - 220) / 6;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 6; ++j) {
            // Tags run down a column before moving to the next: 100 to 105, then 106 to 111. The
            // arrow follows as 112.
            auto button = panel.viewWithTag(100 + j + i * 6);
            ASSERT_TRUE(button);
            EXPECT_NEAR(button->center().x, w / 6 + w / 8 + i * (w / 4 + w / 6), 1e-9);
            EXPECT_NEAR(button->center().y, (h - 220) / 12 + 54 + j * (side + 20), 1e-9);
            EXPECT_NEAR(button->frame().width(), side, 1e-9);
        }
    auto arrow = panel.viewWithTag(112);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->frame(), ui::Rect(w - 50, h - 50, 50, 50));
}

// The limit of 5/12 of the panel's width is the distance between the two column centres, w/4 +
// w/6. Two titles centred on their columns and narrower than that can't overlap.
TEST_F(SideMenuTest, EveryTitleShowsWholeCentredUnderItsPicture) {
    showHome();
    openMenu();
    for (int tag = 100; tag < 112; ++tag) {
        auto button = std::dynamic_pointer_cast<ui::Button>(page()->blackView()->viewWithTag(tag));
        ASSERT_TRUE(button);
        button->layoutIfNeeded();
        const auto& title = *button->titleLabel();
        SCOPED_TRACE(title.text());
        // Wide enough for the whole title, so no ellipsis cuts it.
        EXPECT_GE(title.frame().width(), std::ceil(title.sizeThatFits({1e6, 1e6}).width));
        EXPECT_NEAR(title.frame().midX(), button->bounds().midX(), 1);
        // Beside the next column's title, not over it.
        EXPECT_LT(title.frame().width(), page()->blackView()->bounds().width() * 5 / 12);
    }
}

TEST_F(SideMenuTest, EveryItemOpensItsModuleWithItsSetUp) {
    struct Case {
        int tag;
        const char* screen;
        std::vector<std::string> args;
        bool bottomBarHidden;
    };
    // The tags left out open web modules (104, 106, 108, 111) or have to wait for a server's reply
    // (110), and are covered by tests of their own.
    const Case cases[] = {
        {100, "KQ_VMessageViewController", {}, false},
        {101, "KQ_ZWTMainViewController", {"20150702", "one"}, true},
        {102, "ZKOldhomePageViewController", {}, false},
        {103, "PommetVC", {}, false},
        {105, "VmViewController", {}, false},
        {107, "ZodOze_mainVC", {"云支付", "1"}, true},
        {109, "LXMainVC", {}, false},
    };
    showHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        openMenu();
        tapItem(c.tag);
        EXPECT_DOUBLE_EQ(page()->maskView()->alpha(), 0);  // at once
        auto top = topOpened();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->name, c.screen);
        EXPECT_EQ(top->args, c.args);
        EXPECT_EQ(top->hidesBottomBarWhenPushed(), c.bottomBarHidden);
        if (c.tag == 103) {
            EXPECT_EQ(top->getTitle(), "Pommet");
        }
        navigation->popToRootViewController(false);
        runUntilIdle();
        settle();
    }
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("type"), "type");
}

TEST_F(SideMenuTest, WebModulesCarryTheirQueryValuesEscapedOnce) {
    struct Case {
        int tag;
        std::string url;
        const char* title;
        bool tcg, qnm;
    };
    platform::UserDefaults::standard().setString("pos", "380702");
    UserInfo user = UserUtils::userInfo();
    // The token holds three characters with a meaning in a query. Escaped once, +, & and = become
    // %2B, %26 and %3D; a second pass would turn %2B into %252B, and without escaping the value
    // would end at the &.
    user.token = "t+k&1=";
    UserUtils::setUserInfo(user);
    const Case cases[] = {
        {104, web.baseUrl() + "/web/myEday/myEday_main.html?account=10001&regionId=380702&userToken=t%2Bk%261%3D", "我的E天", false, false},
        {106, web.baseUrl() + "/web/tongcg/index.html?regionId=380702", "同城购", true, false},
        {108, web.baseUrl() + "/second/web/quenm/quenm_main.html", "Quenmar", false, true},
        {111, web.baseUrl() + "/second/web/inquiry/inquiry_main.html", "查询", false, false},
    };
    showHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        openMenu();
        tapItem(c.tag);
        auto module = std::dynamic_pointer_cast<WebModlesVC>(navigation->topViewController());
        ASSERT_TRUE(module);
        EXPECT_EQ(module->url(), c.url);
        EXPECT_EQ(module->firstTitle(), c.title);
        EXPECT_EQ(module->isTCG(), c.tcg);
        EXPECT_EQ(module->isQNM(), c.qnm);
        EXPECT_TRUE(module->hidesBottomBarWhenPushed());
        navigation->popToRootViewController(false);
        runUntilIdle();
        settle();
    }
    // Without a region the modules carry region 0.
    platform::UserDefaults::standard().removeObject("pos");
    EXPECT_EQ(CityModules::tongcg().url, web.baseUrl() + "/web/tongcg/index.html?regionId=0");
    // The & after the 0 makes sure that 0 is the whole value and not the start of a longer code.
    EXPECT_NE(CityModules::myEday().url.find("&regionId=0&"), std::string::npos);
}

TEST_F(SideMenuTest, BackFromAWebModuleLeavesTheFrameWithoutABar) {
    showHome();
    for (int tag : {104, 106, 108}) {
        SCOPED_TRACE(tag);
        openMenu();
        tapItem(tag);
        advance(0.5);
        auto module = std::dynamic_pointer_cast<WebModlesVC>(navigation->topViewController());
        ASSERT_TRUE(module);
        // Goes back through the module's own method instead of popping from outside, since that
        // path has to leave the bar hidden. The half second before it lets the push finish.
        module->gotoBack();
        advance(0.5);
        settle();
        EXPECT_EQ(navigation->topViewController(), frame);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        // Equal heights show that no strip stays reserved for the hidden bar.
        EXPECT_EQ(frame->view()->frame().height(), ui::Screen::main().bounds().height());
    }
}

TEST_F(SideMenuTest, HallOfTheRegionKeepsTheLastAccountForARegionOutsideTheTable) {
    struct Step {
        std::optional<std::string> pos;
        const char* account;
    };
    // A fresh page with a region outside the table opens the city's hall.
    const Step steps[] = {
        {"380799", "20150700"}, {"380703", "20150703"}, {"380799", "20150703"}, {std::nullopt, "20150703"}, {"380700", "20150700"},
    };
    showHome();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.pos.value_or("(none)"));
        if (s.pos)
            platform::UserDefaults::standard().setString("pos", *s.pos);
        else
            platform::UserDefaults::standard().removeObject("pos");
        openMenu();
        tapItem(101);
        auto top = topOpened();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->args[0], s.account);
        // A region that has its own hall is stored while the page comes back, and yet the next
        // step can still expect the older account. The account follows the region at the tap, not
        // at the page's appearance.
        platform::UserDefaults::standard().setString("pos", "380702");
        navigation->popToRootViewController(false);
        runUntilIdle();
        settle();
    }
}

TEST_F(SideMenuTest, CityAssistantOpensItsChatAndIsFilteredOnce) {
    hall.route("POST", "/qnmp/wssb/wssb_dep_user", FakeHttpReply::json(R"({"flag":1,"data":{"account":"cs001"}})"));
    showHome();
    // The second round shows that the account is asked for again, giving two requests, while the
    // filter list doesn't take the same account twice.
    for (int round = 0; round < 2; ++round) {
        openMenu();
        tapItem(110);
        settle();
        auto top = topOpened();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->name, "KQ_ChatViewController");
        EXPECT_EQ(top->chat.chatter, "cs001");
        EXPECT_FALSE(top->chat.isGroup);
        EXPECT_TRUE(top->chat.isHideenInfo && top->chat.isFromCSGJ && top->chat.isPingjia);
        EXPECT_EQ(top->getTitle(), "城市小管家");
        EXPECT_TRUE(top->hidesBottomBarWhenPushed());
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        navigation->popToRootViewController(false);
        runUntilIdle();
        settle();
    }
    auto asked = requestsTo(hall, "/qnmp/wssb/wssb_dep_user");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].body, "pos=380702&depId=&mark=2");
    EXPECT_EQ(ChatFilterList::accounts(), std::vector<std::string>{"cs001"});
}

TEST_F(SideMenuTest, CityAssistantRepliesThatOpenNothing) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
    };
    // An account alone isn't enough: the flag "2" comes with one and still opens nothing. The last
    // four rows take away the account, the object around it, the JSON and finally the reply
    // itself.
    const Case cases[] = {
        {"flag 0", FakeHttpReply::json(R"({"flag":0,"data":"无此用户"})")},
        {"flag as text 2", FakeHttpReply::json(R"({"flag":"2","data":{"account":"x"}})")},
        {"no account", FakeHttpReply::json(R"({"flag":1,"data":{}})")},
        {"data as a list", FakeHttpReply::json(R"({"flag":1,"data":["cs001"]})")},
        {"not json", FakeHttpReply::text(200, "oops")},
        {"dead server", FakeHttpReply::drop()},
    };
    showHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hall.route("POST", "/qnmp/wssb/wssb_dep_user", c.reply);
        openMenu();
        tapItem(110);
        settle();
        EXPECT_EQ(navigation->topViewController(), frame);
    }
    EXPECT_TRUE(ChatFilterList::accounts().empty());
}

TEST_F(SideMenuTest, AnAssistantReplyAfterTheUserMovedOnIsDropped) {
    hall.route("POST", "/qnmp/wssb/wssb_dep_user",
               [](const FakeHttpRequest&) {
                   auto r = FakeHttpReply::json(R"({"flag":1,"data":{"account":"cs001"}})");
                   // Holds the reply back long enough for the other screen to be pushed first;
                   // settle then waits for it to arrive.
                   r.delay = 0.3;
                   return r;
               });
    showHome();
    openMenu();
    tapItem(110);
    auto other = std::make_shared<ui::ViewController>();
    navigation->pushViewController(other, false);
    settle();
    EXPECT_EQ(navigation->topViewController(), other);
    // The account is still kept out of the message home.
    EXPECT_EQ(ChatFilterList::accounts(), std::vector<std::string>{"cs001"});
}

TEST_F(SideMenuTest, ChatFilterListStartsAgainFromAnUnreadableFile) {
    ASSERT_TRUE(home.write("Documents/chatFilter.plist", "not a property list"));
    // Neither the unreadable file nor an empty account leaves an entry. After that the list keeps
    // the order of first saving, so the second a1 neither repeats nor moves the first.
    ChatFilterList::save("");
    EXPECT_TRUE(ChatFilterList::accounts().empty());
    ChatFilterList::save("a1");
    ChatFilterList::save("a2");
    ChatFilterList::save("a1");
    EXPECT_EQ(ChatFilterList::accounts(), (std::vector<std::string>{"a1", "a2"}));
}

}  // namespace
