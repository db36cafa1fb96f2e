/*
 * Checks the conversation list on its own in a navigation controller, without the messaging frame
 * around it. Tests put conversations into the client first and then call openList, because loading
 * the list already changes the client by removing empty conversations. Results are read from the
 * data source, from laid-out cells and from the client itself, and an opened chat is seen through
 * the chatScreen recorder of the base fixture.
 */
#include <gtest/gtest.h>

#include <any>

#include "app/chat/conversations/chat_list_cell.h"
#include "app/chat/frame/kq_chat_list_view_controller.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/search_bar.h"
#include "tests/app/chat/frame/messaging_frame_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

class ChatListTabTest : public MessagingFrameTest {
protected:
    // Uses the navigation member of the base fixture, so rows that push a chat have a controller
    // to push on.
    void openList() {
        list = std::make_shared<KQ_ChatListViewController>();
        navigation = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    // Detaches the window first and then releases the controllers, before the base class takes the
    // client down.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        list.reset();
        MessagingFrameTest::TearDown();
    }
    std::vector<std::string> chatters() const {
        std::vector<std::string> out;
        for (const auto& c : list->dataSource()) out.push_back(c->chatter());
        return out;
    }
    // Gives null when the row has no cell or a cell of another type. Layout is forced so that the
    // texts and colours are in place without a drawn screen.
    std::shared_ptr<ChatListCell> row(int index) {
        auto cell = std::dynamic_pointer_cast<ChatListCell>(
            list->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, index)));
        if (cell) cell->layoutSubviews();
        return cell;
    }
    // Asks the client and not the list, so a deletion is proved in the stored conversations and
    // not just on screen.
    bool hasConversation(const std::string& chatter) const {
        for (const auto& c : client->chat().conversations())
            if (c->chatter() == chatter) return true;
        return false;
    }
    std::shared_ptr<KQ_ChatListViewController> list;
};

TEST_F(ChatListTabTest, EmptyConversationsGoAtLoadAndTheRestListNewestFirstWithTiesInOrder) {
    client->chat().conversationForChatter("silent", false);
    insert("ann", "ann", false, 1000);
    insert("joe", "joe", false, 3000);
    insert("kim", "kim", false, 3000);
    insert("lea", "lea", false, 2000);
    // Joe and kim share the time 3000. The order the client gives them is read before the list
    // opens, so the test demands that ties keep this order without presuming which of them comes
    // first.
    const auto serviceOrder = client->chat().conversations();
    openList();
    EXPECT_FALSE(hasConversation("silent"));
    std::vector<std::string> tied;
    for (const auto& c : serviceOrder)
        if (c->chatter() == "joe" || c->chatter() == "kim") tied.push_back(c->chatter());
    // The times give 3000, 3000, 2000, 1000; "silent" has no message and is gone.
    EXPECT_EQ(chatters(), (std::vector<std::string>{tied[0], tied[1], "lea", "ann"}));
    auto first = row(3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "ann");
    EXPECT_EQ(first->detailMsg(), "hi");
    // Row 3 has the grey background and row 0 the white one.
    EXPECT_EQ(first->contentView()->backgroundColor(), ui::Color::rgb(246, 246, 246));
    EXPECT_EQ(row(0)->contentView()->backgroundColor(), ui::Color::white());
}

TEST_F(ChatListTabTest, AGroupKeepsItsCachedLookAfterItLeftTheGroupList) {
    auto group = createGroup(bob, "Walkers", im::GroupStyle::PublicOpenJoin, {"me"});
    sendText(bob, group.groupId, "hello all", true);
    openList();
    ASSERT_EQ(chatters(), (std::vector<std::string>{group.groupId}));
    EXPECT_EQ(row(0)->name(), "Walkers");
    // The subject and the public flag are copied into the conversation's ext, which still gives
    // the row its name once the group is no longer listed.
    const Value ext = conversation(group.groupId, true)->ext();
    EXPECT_EQ(ext["groupSubject"].stringValue(), "Walkers");
    EXPECT_TRUE(ext["isPublic"].boolValue());

    // Keeps the conversation when the group is left; otherwise no row would remain to check.
    client->account().setDeletesConversationWhenLeavingGroup(false);
    bool left = false;
    client->groups().leaveGroup(group.groupId, [&](const std::optional<im::Group>&, im::GroupLeaveReason, const im::OptionalError& e) { left = !e; });
    runUntilIdle();
    ASSERT_TRUE(left);
    list->refreshDataSource();
    ASSERT_EQ(list->dataSource().size(), 1u);
    EXPECT_EQ(row(0)->name(), "Walkers");

    // Tapping opens the chat; the title is the subject only while the group is listed.
    ASSERT_TRUE(driver.selectRow(list->tableView(), ui::IndexPath(0, 0)));
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0]->opening.chatter, group.groupId);
    EXPECT_TRUE(chats[0]->opening.isGroup);
    EXPECT_EQ(chats[0]->opening.title, group.groupId);
}

TEST_F(ChatListTabTest, DeletingARowRemovesThatConversationAndItsMessagesOnly) {
    insert("ann", "ann", false, 1000);
    insert("joe", "joe", false, 2000);
    openList();
    // Row 0 is joe, the newer of the two at 2000 against 1000.
    list->tableViewCommitEditingStyle(*list->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath(0, 0));
    runUntilIdle();
    EXPECT_EQ(chatters(), (std::vector<std::string>{"ann"}));
    EXPECT_FALSE(hasConversation("joe"));
    EXPECT_TRUE(hasConversation("ann"));
    // The table must drop its row along with the data source, or the two would disagree on the
    // count.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
}

TEST_F(ChatListTabTest, SearchMatchesTheChatPartnerNotTheSubject) {
    // The subject contains "an" just as the chatter "ann" does, but a group's chatter is its id.
    // One result instead of two shows that subjects are not searched.
    auto group = createGroup(bob, "annals", im::GroupStyle::PublicOpenJoin, {"me"});
    sendText(bob, group.groupId, "hi", true);
    insert("ann", "ann", false, 1000);
    insert("joe", "joe", false, 2000);
    openList();
    auto bar = list->searchBar();
    ASSERT_TRUE(driver.tap(bar));
    EXPECT_TRUE(bar->showsCancelButton());
    ASSERT_TRUE(driver.type(bar, "an"));
    // Results may arrive after the typing, so the test waits for the expected count.
    ASSERT_TRUE(runUntil([&] { return list->searchController()->resultsSource().size() == 1; }));
    // Results are held as std::any. The pointer form of any_cast gives null for another type
    // instead of throwing, so the assertion can report it.
    const auto* found = std::any_cast<std::shared_ptr<im::Conversation>>(&list->searchController()->resultsSource()[0]);
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)->chatter(), "ann");

    ASSERT_TRUE(driver.selectRow(list->searchController()->searchResultsTableView(), ui::IndexPath(0, 0)));
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0]->opening.title, "ann");
}

// The header is reached by two routes: networkChanged takes a state number, where 1 shows it and 0
// removes it, and isConnect takes a flag with the opposite sense, where false shows it.
TEST_F(ChatListTabTest, TheDisconnectionHeaderShowsForStateOneOnly) {
    openList();
    list->networkChanged(1u);
    ASSERT_EQ(list->tableView()->tableHeaderView(), list->networkStateView());
    EXPECT_EQ(list->networkStateView()->frame().size.height, 44);
    list->networkChanged(0u);
    EXPECT_FALSE(list->tableView()->tableHeaderView());
    list->isConnect(false);
    EXPECT_TRUE(list->tableView()->tableHeaderView());
    list->isConnect(true);
    EXPECT_FALSE(list->tableView()->tableHeaderView());
}

}  // namespace
