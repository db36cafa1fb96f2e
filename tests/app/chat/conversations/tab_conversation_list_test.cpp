/*
 * Checks the conversation list of the tab: its entry rows, the notices badge, the conversation
 * rows, search results and the group icon. Everything in the main table sits in section 0, where
 * rows 0 and 1 are fixed entries, so the first conversation is row 2. Tests fill the client and
 * the remark file, then call open, which makes the list the root of a navigation stack and lets
 * pending work finish. Screens opened from there are stubs kept in pushed, whose last element is
 * the newest.
 */
#include <any>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/chat/conversations/chat_list_cell.h"
#include "app/chat/conversations/group_icon_tiles.h"
#include "app/chat/conversations/kq_conversation_view_controller.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/chat/conversations/conversations_fixture.h"

namespace im = platform::im;

namespace {

class TabConversationListTest : public ConversationsTest {
protected:
    struct Pushed : ui::ViewController {
        std::string name;
        ScreenOpeners::ChatOpening chat;
        ScreenOpeners::WebModule web;
    };
    void SetUp() override {
        ConversationsTest::SetUp();
        // The announcements address is built on this base, so the override makes the full URL in
        // the first test predictable.
        platform::Settings::shared().setOverride("webServerBase", "http://web.example/www");
        auto& o = ScreenOpeners::shared();
        o.chatScreen = [this](const ScreenOpeners::ChatOpening& opening) {
            auto p = make("chat");
            p->chat = opening;
            return p;
        };
        o.webModule = [this](const ScreenOpeners::WebModule& module) {
            auto p = make("web");
            p->web = module;
            return p;
        };
        o.notificationList = [this](bool) { return make("notices"); };
    }
    void TearDown() override {
        // The window gives up the stack before the fixture drops its own references, and the base
        // teardown comes last.
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        list.reset();
        pushed.clear();
        ConversationsTest::TearDown();
    }
    // Returns the concrete stub so that a factory can still fill in chat or web after it was
    // recorded. pushed holds the same object and sees those details too.
    std::shared_ptr<Pushed> make(std::string name) {
        auto p = std::make_shared<Pushed>();
        p->name = std::move(name);
        pushed.push_back(p);
        return p;
    }
    void open() {
        list = std::make_shared<KQ_ConversationViewController>();
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    std::shared_ptr<ChatListCell> cell(int row) {
        // The entry rows are ChatListCells as well, so this serves them and the conversations
        // alike. It gives null for a row the table has no such cell for.
        auto c = std::dynamic_pointer_cast<ChatListCell>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
        if (c) c->layoutSubviews();
        return c;
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<KQ_ConversationViewController> list;
    std::vector<std::shared_ptr<Pushed>> pushed;
};

TEST_F(TabConversationListTest, TheTwoEntryRowsStandAboveTheConversationsAndCannotBeDeleted) {
    client->chat().conversationForChatter("empty", false);  // no messages: removed at load
    open();
    auto table = list->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    // Loading removes the conversation without messages from the client itself. The message home
    // differs here: it keeps such a conversation and lists it last.
    EXPECT_TRUE(client->chat().conversations().empty());
    auto announcements = cell(0);
    ASSERT_TRUE(announcements);
    EXPECT_EQ(announcements->contentView()->viewWithTagAs<ui::Label>(89)->text(), "Vimbo公告");
    EXPECT_EQ(cell(1)->contentView()->viewWithTagAs<ui::Label>(89)->text(), "我的通知");
    EXPECT_EQ(table->rectForRow(ui::IndexPath(0, 0)).size.height, 66);
    EXPECT_FALSE(list->tableViewCanEditRowAtIndexPath(*table, ui::IndexPath(0, 0)));
    EXPECT_FALSE(list->tableViewCanEditRowAtIndexPath(*table, ui::IndexPath(0, 1)));

    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, 0)));
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed.back()->web.url, "http://web.example/www/web/vmgg/vmgg.html?s=ios");
    EXPECT_EQ(pushed.back()->web.title, "Vimbo公告");
    EXPECT_TRUE(pushed.back()->hidesBottomBarWhenPushed());
    // Back to the list, so that the second entry is also selected with the list on top.
    navigation->popToRootViewController(false);
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, 1)));
    EXPECT_EQ(pushed.back()->name, "notices");
}

TEST_F(TabConversationListTest, TheNoticesCountIsKeptUntilTheRowShowsIt) {
    // The steps of open are written out because the badge has to be set between creating the list
    // and showing it.
    list = std::make_shared<KQ_ConversationViewController>();
    list->setNotifiBadge(3);  // before the row was drawn: only kept
    EXPECT_EQ(list->badgeValue(), 3);
    navigation = std::make_shared<ui::NavigationController>(list);
    window->setRootViewController(navigation);
    runUntilIdle();
    auto notices = cell(1);
    ASSERT_TRUE(notices);
    EXPECT_EQ(notices->unreadCount(), 3);
    EXPECT_FALSE(notices->unreadLabel()->isHidden());
    // The value replaces the count and is not added to it: 3 plus -2 would leave 1 and fail the
    // check below. Any count under 1 hides the label.
    list->setNotifiBadge(-2);
    // The cell is fetched again, since updating the badge may have made the table replace it.
    notices = cell(1);
    EXPECT_LT(notices->unreadCount(), 1);
    EXPECT_TRUE(notices->unreadLabel()->isHidden());
}

TEST_F(TabConversationListTest, ConversationRowsFollowTheMessageHomesLookAndOpenTheirChats) {
    remarkFile({{"r", "Rose", "小玫", "0", "/pic/r.png"}});
    insert("r", "r", false, 2000);
    insert("x", "g9", true, 1000);
    open();
    // Two entry rows and two conversations make four. Deleting the group in row 3 later leaves
    // three.
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 4);
    auto rose = cell(2);
    EXPECT_EQ(rose->name(), "小玫");
    EXPECT_FALSE(rose->imageURL());  // given only as the placeholder picture
    EXPECT_EQ(rose->placeholderImage(), ui::Image::named("chatListCellHead.png"));
    EXPECT_EQ(cell(3)->name(), "g9");
    // Row 2 is r, the newer conversation. The title passed to the chat is the remark, the same
    // text the row shows.
    ASSERT_TRUE(driver.selectRow(list->tableView(), ui::IndexPath(0, 2)));
    EXPECT_EQ(pushed.back()->chat.chatter, "r");
    EXPECT_EQ(pushed.back()->chat.title, "小玫");
    navigation->popToRootViewController(false);
    ASSERT_TRUE(driver.swipeToDelete(list->tableView(), ui::IndexPath(0, 3), true));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(TabConversationListTest, SearchResultsShowThePartnerAndOpenWithTheBottomBar) {
    remarkFile({{"rose", "Rose", "", "0", "/pic/r.png"}});
    insert("rose", "rose", false, 3000);
    insert("ross", "ross", false, 2000);
    insert("x", "g-ro", true, 1000);
    open();
    auto controller = list->searchController();
    // The handler is called directly in place of typing. The capitals "ROS" must match rose and
    // ross regardless of case, while g-ro lacks the s and stays out, which gives two results.
    list->searchBarTextDidChange(*list->searchBar(), "ROS");
    // Results may arrive after the handler has returned, so the test waits for both before it
    // shows the results table and counts its rows.
    runUntil([&] { return controller->resultsSource().size() == 2; });
    runUntilIdle();
    controller->setActive(true);
    auto results = controller->searchResultsTableView();
    ASSERT_EQ(results->numberOfRowsInSection(0), 2);
    auto first = std::dynamic_pointer_cast<ChatListCell>(results->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Rose");
    EXPECT_EQ(first->imageURL(), city.baseUrl() + "/city/pic/r.png");
    auto second = std::dynamic_pointer_cast<ChatListCell>(results->cellForRowAtIndexPath(ui::IndexPath(0, 1)));
    // There is no remark row for ross, so the account serves as the name and there is no picture
    // to load.
    EXPECT_EQ(second->name(), "ross");
    EXPECT_FALSE(second->imageURL());
    ASSERT_TRUE(driver.selectRow(results, ui::IndexPath(0, 0)));
    EXPECT_EQ(pushed.back()->chat.chatter, "rose");
    EXPECT_EQ(pushed.back()->chat.title, "rose");  // titled with the partner itself
    // Chats opened from the search results keep the bottom bar, unlike those opened from the
    // message home's rows.
    EXPECT_FALSE(pushed.back()->hidesBottomBarWhenPushed());
}

TEST_F(TabConversationListTest, TheGroupIconComposesFourOccupantsOrGivesTheNamedImage) {
    auto ann = device("ann");
    // With ann as the owner the group has five members, one more than the icon's four tiles, so
    // the composition also has to cope with a surplus.
    createGroup(ann, "五人", im::GroupStyle::PrivateMemberCanInvite, {"me", "b", "c", "d"});
    open();
    const auto groups = client->groups().groupList();
    ASSERT_EQ(groups.size(), 1u);
    auto icon = list->getGroupIcon(groups[0].groupId, "group_header");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), ui::Size(280, 280));
    // An unknown group has no occupants to compose, so the image of the given name is returned as
    // it is.
    EXPECT_EQ(list->getGroupIcon("nosuchgroup", "group_header"), ui::Image::named("group_header"));

    const auto animation = KQ_ConversationViewController::scaleAnimation();
    EXPECT_EQ(animation.keyPath, "transform");
    EXPECT_EQ(animation.duration, 0.1);
    // The first tile clips to the circle's upper segment.
    IconImageView tile;
    // The bounds are compared with some slack instead of exact numbers. A width above 30 rules out
    // an empty path, and the lower edge limit of 70.5 keeps the tile within the upper part of the
    // icon.
    const auto bounds = tile.clipPath().bounds();
    EXPECT_GT(bounds.size.width, 30);
    EXPECT_GE(bounds.origin.y, -5);  // curve control points may stand out
    EXPECT_LE(bounds.origin.y + bounds.size.height, 70.5);
}

}  // namespace
