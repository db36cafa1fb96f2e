// The notices home and its tab switcher.
#include <gtest/gtest.h>

#include "app/notices/notifications/kq_notification_main_list_view_controller.h"
#include "app/shell/shell_notifications.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/image_view.h"
#include "tests/app/notices/notices_fixture.h"

namespace {

// Opens the home screen against a fake server and counts what each list asks for. The tests tell
// the lists apart by the request's type: "2" feeds list1 (received), "1" feeds list2 (sent) and
// "3" feeds list3 (deleted).
class NotificationHomeTest : public NoticesTest {
protected:
    void SetUp() override {
        NoticesTest::SetUp();
        // Each reply holds one notice whose pkid repeats the requested type. A list that shows "3"
        // must therefore have asked for type "3", which lets the tests spot lists that were mixed
        // up.
        answer("getmessagelist", [](const FakeHttpRequest& r) {
            const std::string type = r.formField("model.type").value_or("");
            return FakeHttpReply::json(R"({"result":"0","totalPage":"1","item":[{"pkid":")" + type +
                                       R"(","model.content":"x"}]})");
        });
    }
    // Goes through the registered opener, so that registration is exercised too, and returns null
    // when it yields another kind of screen. The slider's time has to pass before settling,
    // because a tab's list loads only after the slider has moved. Layout runs last so that frames
    // can be read.
    std::shared_ptr<KQ_NotificationMainListViewController> openHome(bool showSecond = false) {
        auto screen = ScreenOpeners::make(ScreenOpeners::shared().notificationList,
                                          "KQ_NotificationMainListViewController", showSecond);
        auto home = std::dynamic_pointer_cast<KQ_NotificationMainListViewController>(screen);
        if (!home) return nullptr;
        push(home);
        advance(SUNSlideSwitchView::kSliderDuration);
        settle();
        ui::Driver().runLayout();
        return home;
    }
    // Page-1 loads of each list ("2", "1", "3") since the last clear.
    std::vector<size_t> loads() {
        std::vector<size_t> out;
        // The order fixes the meaning of the result: {0, 1, 0} says that only the sent list
        // loaded.
        for (const char* type : {"2", "1", "3"}) {
            size_t n = 0;
            // The comparison adds 0 or 1. Later pages and requests without a page number are not
            // counted.
            for (const auto& r : listRequests(type)) n += r.formField("pageNo") == "1";
            out.push_back(n);
        }
        return out;
    }
};

TEST_F(NotificationHomeTest, TwoTabsOverThePages) {
    auto home = openHome();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->getTitle(), "我的通知");
    auto slide = home->slideSwitchView();
    EXPECT_EQ(slide->frame(), ui::Rect(0, 0, 320, 568 - 64));
    ASSERT_EQ(slide->viewArray().size(), 2u);
    EXPECT_EQ(slide->viewArray()[0], home->list1());
    EXPECT_EQ(slide->viewArray()[1], home->list2());
    // The third list has no tab, so nothing makes its view load. Its records must arrive without
    // one.
    EXPECT_FALSE(home->list3()->isViewLoaded());
    for (int i = 0; i < 2; ++i) {
        auto button = slide->buttonOfTab(i);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->tag(), 100 + i);
        // Two tabs share the 320 point width, so tab 1 starts at x = 160. The tags start at 100,
        // which makes it 101.
        EXPECT_EQ(button->frame(), ui::Rect(160 * i, 0, 160, 44));
        EXPECT_EQ(button->isSelected(), i == 0);
    }
    EXPECT_EQ(slide->buttonOfTab(0)->titleForState(ui::ControlState::Normal), "我收到的");
    EXPECT_EQ(slide->buttonOfTab(1)->titleForState(ui::ControlState::Normal), "我发送的");
    EXPECT_EQ(slide->buttonOfTab(1)->titleColorForState(ui::ControlState::Normal),
              KQ_NotificationMainListViewController::kTabNormalColour);
    EXPECT_EQ(slide->buttonOfTab(1)->titleColorForState(ui::ControlState::Selected),
              KQ_NotificationMainListViewController::kTabSelectedColour);
    EXPECT_EQ(slide->topScrollView()->contentSize(), ui::Size(320, 44));
    // Two pages of 320 points each, with the sent list on the second one.
    EXPECT_EQ(slide->rootScrollView()->contentSize().width, 640);
    EXPECT_EQ(home->list2()->view()->frame().minX(), 320);
    EXPECT_EQ(slide->shadowImageView()->frame().width(), 160);
    EXPECT_EQ(slide->selectedTab(), 0);
    // The deleted list has its records although its view never loads.
    EXPECT_EQ(home->list3()->arrayData().size(), 1u);
    EXPECT_EQ(home->list3()->arrayData()[0].pkId, "3");
    EXPECT_EQ(home->list1()->arrayData()[0].pkId, "2");
    EXPECT_EQ(home->list2()->arrayData()[0].pkId, "1");
}

TEST_F(NotificationHomeTest, ShowSecondOpensOnTheSentTab) {
    auto home = openHome(true);
    ASSERT_TRUE(home);
    auto slide = home->slideSwitchView();
    // The id is the tag of the second tab's button, 100 + 1, and not its index.
    EXPECT_EQ(slide->userSelectedChannelID(), 101);
    EXPECT_TRUE(slide->buttonOfTab(1)->isSelected());
    EXPECT_FALSE(slide->buttonOfTab(0)->isSelected());
    // The pages move by a full screen width while the slider moves by one tab, hence 320 here and
    // 160 below.
    EXPECT_EQ(slide->rootScrollView()->contentOffset().x, 320);
    EXPECT_EQ(slide->shadowImageView()->frame().minX(), 160);
    EXPECT_EQ(home->list1()->arrayData().size(), 1u);  // the received list still loads
    // A lower bound, because how often the received list loads while opening is not what this test
    // fixes.
    EXPECT_GE(loads()[0], 1u);
}

TEST_F(NotificationHomeTest, TabsReloadTheirListOnce) {
    auto home = openHome();
    auto slide = home->slideSwitchView();
    ui::Driver driver;
    // The selected tab tapped again: nothing.
    city.clearRequests();
    ASSERT_TRUE(driver.tap(slide->buttonOfTab(0)).ok());
    // Waits longer than the slider needs, so a late reload would still be caught.
    advance(1);
    settle();
    EXPECT_EQ(loads(), (std::vector<size_t>{0, 0, 0}));

    // The other tab: its list reloads page 1 after the slider moved, and the pages follow.
    ASSERT_TRUE(driver.tap(slide->buttonOfTab(1)).ok());
    // Checked before any time passes: the pages must not jump ahead of the slider.
    EXPECT_EQ(slide->rootScrollView()->contentOffset().x, 0);
    advance(SUNSlideSwitchView::kSliderDuration);
    settle();
    EXPECT_EQ(slide->rootScrollView()->contentOffset().x, 320);
    EXPECT_EQ(loads(), (std::vector<size_t>{0, 1, 0}));
    EXPECT_EQ(home->list2()->currentPage(), 1);

    // A swipe back to the first page selects its tab and reloads it, without
    // scrolling the pages again.
    city.clearRequests();
    ASSERT_TRUE(driver.scrollTo(slide->rootScrollView(), ui::Point(0, 0)).ok());
    EXPECT_EQ(slide->selectedTab(), 0);
    // The flag is up while the slider follows a swipe. It keeps the tab change from scrolling
    // pages that the user has already moved, and must drop again once the slider arrives.
    EXPECT_TRUE(slide->isRootScroll());
    advance(SUNSlideSwitchView::kSliderDuration);
    settle();
    EXPECT_FALSE(slide->isRootScroll());
    EXPECT_TRUE(slide->buttonOfTab(0)->isSelected());
    EXPECT_EQ(slide->shadowImageView()->frame().minX(), 0);
    EXPECT_EQ(slide->rootScrollView()->contentOffset().x, 0);
    EXPECT_EQ(loads(), (std::vector<size_t>{1, 0, 0}));

    // A swipe that comes to rest on the selected tab changes nothing, and the
    // next tap still scrolls the pages.
    city.clearRequests();
    // The pages are already at 0, so no tab changes. If this swipe left the flag up, the tap below
    // would move the slider but not the pages, which the last check would show.
    ASSERT_TRUE(driver.scrollTo(slide->rootScrollView(), ui::Point(0, 0)).ok());
    advance(1);
    settle();
    EXPECT_EQ(loads(), (std::vector<size_t>{0, 0, 0}));
    ASSERT_TRUE(driver.tap(slide->buttonOfTab(1)).ok());
    advance(SUNSlideSwitchView::kSliderDuration);
    settle();
    EXPECT_EQ(slide->rootScrollView()->contentOffset().x, 320);
}

TEST_F(NotificationHomeTest, EveryReturnReloadsAllThreeLists) {
    auto home = openHome();
    ASSERT_TRUE(home);
    city.clearRequests();
    // A plain screen covers the home and is removed again, so the reload comes from the home
    // reappearing and not from a tab.
    push(std::make_shared<ui::ViewController>());
    navigation->popViewController(false);
    settle();
    // The deleted list is included although it has no tab, since a notice may have moved there
    // while the home was covered.
    EXPECT_EQ(loads(), (std::vector<size_t>{1, 1, 1}));
    EXPECT_EQ(home->list3()->currentPage(), 1);
}

TEST_F(NotificationHomeTest, BackPostsTheUnreadRefreshFirst) {
    auto home = openHome();
    std::vector<std::shared_ptr<ui::ViewController>> topWhenPosted;
    // Records which screen was on top at each post. The handler holds topWhenPosted by reference,
    // so the observer has to be removed while that vector still exists.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        this, kRefreshUnreadMessageCountNotification, [&](const platform::Notification&) { topWhenPosted.push_back(top()); });
    ASSERT_TRUE(ui::Driver().back().ok());
    advance(1);
    settle();
    platform::NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_EQ(topWhenPosted.size(), 1u);
    // The home was still on top when the notification went out, which proves that it was posted
    // before the pop and not after.
    EXPECT_EQ(topWhenPosted[0], home);
    EXPECT_EQ(top(), root);
}

TEST_F(NotificationHomeTest, NewOpensTheComposer) {
    auto home = openHome();
    std::vector<std::string> groups;
    // A stub stands in for the composer and notes the group id it was asked for, so this test
    // needs nothing of the real screen.
    ScreenOpeners::shared().newNotification = [&](const std::string& groupId) -> ScreenOpeners::Screen {
        groups.push_back(groupId);
        return std::make_shared<ui::ViewController>();
    };
    ASSERT_TRUE(ui::Driver().tapBarButton("新建").ok());
    settle();
    // Opened exactly once and with an empty group id, because a notice started from here belongs
    // to no group.
    EXPECT_EQ(groups, (std::vector<std::string>{""}));
    EXPECT_NE(top(), home);
    EXPECT_FALSE(home->isCreate());
}

}  // namespace
