/*
 * Runs the group list screen against a test hub: its two fixed rows, the groups below them, the
 * search, the pull to refresh and the reload on return. A second account, ann, creates most
 * groups, while the user's client speaks through a line that can be told to fail. Openers replaced
 * in SetUp collect the screens that a tap would show, so a test reads pushed instead of real
 * screens. Groups meant for the first load are created before open(), which builds the list and
 * waits until it is idle.
 */
#include <any>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/groups/kq_group_list_view_controller.h"
#include "app/contacts/lists/base_table_view_cell.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "app/contacts/lists/realtime_search_util.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_control.h"
#include "tests/app/account/messaging_line.h"
#include "tests/app/chat/conversations/conversations_fixture.h"

namespace im = platform::im;

namespace {

class GroupListTest : public ConversationsTest {
protected:
    // Stands in for a real screen: name tells which opener made it, and chat is filled only by the
    // chat opener.
    struct Pushed : ui::ViewController {
        std::string name;
        ScreenOpeners::ChatOpening chat;
    };
    void SetUp() override {
        ConversationsTest::SetUp();
        auto& o = ScreenOpeners::shared();
        // The openers sit in a shared object but capture this fixture, so each SetUp has to
        // install them anew.
        o.chatScreen = [this](const ScreenOpeners::ChatOpening& opening) {
            auto screen = std::make_shared<Pushed>();
            screen->name = "chat";
            screen->chat = opening;
            pushed.push_back(screen);
            return screen;
        };
        o.createGroup = [this] {
            auto screen = std::make_shared<Pushed>();
            screen->name = "create";
            pushed.push_back(screen);
            return screen;
        };
        o.publicGroups = [this] {
            auto screen = std::make_shared<Pushed>();
            screen->name = "public";
            pushed.push_back(screen);
            return screen;
        };
        ann = device("ann");
        // "me" on a line that can refuse the group fetch.
        line = std::make_shared<MessagingLine>(hub);
        client = im::Client::create(line);
        // The shared client is replaced before login and before any screen opens, so screen code
        // that asks for it gets the one whose line can fail.
        im::Client::setShared(client);
        ASSERT_FALSE(login(client, "me", "me-pw"));
    }
    void TearDown() override {
        // The screens are let go from the window downwards, and ann's client after them, before
        // the base class takes down what they run on.
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        list.reset();
        pushed.clear();
        ann.reset();
        ConversationsTest::TearDown();
    }
    void open() {
        // The list is made through its registered opener, so the cast checks the registration as
        // well as the type.
        auto screen = ScreenOpeners::make(ScreenOpeners::shared().groupList, "KQ_GroupListViewController");
        list = std::dynamic_pointer_cast<KQ_GroupListViewController>(screen);
        ASSERT_TRUE(list);
        // The list is pushed above a plain root screen, which lets other screens be pushed over it
        // and popped again.
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        navigation->pushViewController(list, false);
        runUntilIdle();
    }
    std::shared_ptr<BaseTableViewCell> cell(int section, int row) {
        auto c = std::dynamic_pointer_cast<BaseTableViewCell>(
            list->tableView()->cellForRowAtIndexPath(ui::IndexPath(section, row)));
        // Layout is forced here, so checks see the cell as it is after layoutSubviews. A cell of
        // another type comes back as null.
        if (c) c->layoutSubviews();
        return c;
    }
    std::vector<std::string> resultNames() {
        std::vector<std::string> names;
        auto table = list->searchController()->searchResultsTableView();
        for (int i = 0; i < table->numberOfRowsInSection(0); ++i) {
            auto c = table->cellForRowAtIndexPath(ui::IndexPath(0, i));
            // A missing cell becomes "?", which keeps the names in step with the row numbers and
            // makes a comparison fail visibly.
            names.push_back(c ? c->textLabel()->text() : "?");
        }
        return names;
    }
    // Types into the bar and waits for the search's answer to reach the table.
    void search(const std::string& text) {
        auto bar = list->searchBar();
        // The old text goes first, otherwise a second search in the same test would type onto the
        // end of the first.
        ASSERT_TRUE(driver.clearText(bar->searchField()));
        if (!text.empty()) {
            ASSERT_TRUE(driver.type(bar, text));
        }
        // The expected count comes from running the same matcher over the subjects: "hik" against
        // "Weekend Hikers", "读书会" and an empty subject gives 1. Only the count ends the wait, so
        // runUntilIdle afterwards lets the table catch up.
        runUntil([&] {
            const auto& rows = list->searchController()->resultsSource();
            std::size_t expected = 0;
            for (const auto& g : list->dataSource())
                if (RealtimeSearchUtil::realtimeSearchString(text, g.subject)) ++expected;
            return rows.size() == expected;
        });
        runUntilIdle();
    }

    std::shared_ptr<im::Client> ann;
    std::shared_ptr<MessagingLine> line;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<KQ_GroupListViewController> list;
    // Keeps the screens alive in the order they were opened, so back() is the latest one.
    std::vector<std::shared_ptr<Pushed>> pushed;
};

TEST_F(GroupListTest, WithoutGroupsOnlyTheCreateRowAndTheGreyBandShow) {
    open();
    auto table = list->tableView();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    // The band is the header of the group section and keeps its height of 22 even with no rows
    // under it.
    EXPECT_EQ(table->rectForHeaderInSection(1).size.height, 22);
    EXPECT_EQ(table->rectForHeaderInSection(0).size.height, 0);
    auto create = cell(0, 0);
    ASSERT_TRUE(create);
    EXPECT_EQ(create->textLabel()->text(), "创建群组");
    EXPECT_EQ(create->imageView()->image(), ui::Image::named("group_creategroup"));
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, 0)));
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed.back()->name, "create");
    // The list must be on top again before its second row is tapped.
    navigation->popViewController(false);
    runUntilIdle();
    auto publicRow = cell(0, 1);
    ASSERT_TRUE(publicRow);
    EXPECT_EQ(publicRow->textLabel()->text(), "公开群");
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, 1)));
    EXPECT_EQ(pushed.back()->name, "public");
}

TEST_F(GroupListTest, GroupsShowMembersOrTheirHeaderAndOpenTheirChat) {
    const auto named = createGroup(ann, "读书会", im::GroupStyle::PrivateMemberCanInvite, {"me"});
    const auto unnamed = createGroup(ann, "", im::GroupStyle::PrivateMemberCanInvite, {"me"});
    // Both records belong to the named group, which gives its avatar two entries. The unnamed
    // group has none and falls back to the header image.
    remarkFile({{"ann", "Ann", "", named.groupId, ""}, {"me", "Me", "", named.groupId, ""}});
    open();
    auto table = list->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(1), 2);
    auto first = cell(1, 0);
    auto second = cell(1, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->textLabel()->text(), "读书会");
    EXPECT_EQ(first->membersImageView()->entries().size(), 2u);
    EXPECT_EQ(second->textLabel()->text(), unnamed.groupId);  // no subject: its id
    EXPECT_EQ(second->imageView()->image(), ui::Image::named("group_header"));
    // This cell sits in section 1, row 1, and its identifier is those two digits.
    EXPECT_EQ(second->reuseIdentifier(), std::optional<std::string>("11"));
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(1, 0)));
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed.back()->chat.chatter, named.groupId);
    EXPECT_TRUE(pushed.back()->chat.isGroup);
    EXPECT_EQ(pushed.back()->chat.title, "读书会");
}

TEST_F(GroupListTest, SearchMatchesTheSubjectOnlyAndOpensTheResult) {
    const auto hikers = createGroup(ann, "Weekend Hikers", im::GroupStyle::PrivateMemberCanInvite, {"me"});
    createGroup(ann, "读书会", im::GroupStyle::PrivateMemberCanInvite, {"me"});
    // The list shows this group under its id, which makes it the case that tells a search by
    // subject from a search by shown title.
    const auto unnamed = createGroup(ann, "", im::GroupStyle::PrivateMemberCanInvite, {"me"});
    open();
    search("hik");
    EXPECT_EQ(resultNames(), std::vector<std::string>{"Weekend Hikers"});
    // The id of a group without subject finds nothing.
    search(unnamed.groupId.substr(0, 3));
    // Three characters of an id might also occur in a subject, so other results are allowed and
    // only the unnamed group is ruled out. An empty result passes too.
    for (const auto& name : resultNames()) EXPECT_NE(name, unnamed.groupId);
    ASSERT_TRUE(driver.clearText(list->searchBar()->searchField()));
    // An empty search text matches every group, the one without a subject included, hence 3.
    runUntil([&] { return list->searchController()->resultsSource().size() == 3; });
    runUntilIdle();
    EXPECT_EQ(list->searchController()->searchResultsTableView()->numberOfRowsInSection(0), 3);

    search("Hikers");
    auto results = list->searchController()->searchResultsTableView();
    ASSERT_EQ(results->numberOfRowsInSection(0), 1);
    EXPECT_EQ(results->rectForRow(ui::IndexPath(0, 0)).size.height, 50);
    ASSERT_TRUE(driver.selectRow(results, ui::IndexPath(0, 0)));
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed.back()->chat.chatter, hikers.groupId);
    EXPECT_FALSE(list->searchBar()->isEditing());

    // Cancel clears the text and hides the button.
    list->searchBar()->setShowsCancelButton(true);
    // Cancelling needs a visible button, so the line before turns it on by hand.
    ASSERT_TRUE(list->searchBar()->pressCancelButton());
    EXPECT_EQ(list->searchBar()->text(), "");
    EXPECT_FALSE(list->searchBar()->showsCancelButton());
}

TEST_F(GroupListTest, APullShowsTheServersGroupsOnlyWhenItAnswersWithoutError) {
    open();
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(1), 0);
    // Created on the server while the client's list was not asked again.
    const auto later = createGroup(ann, "后来的群", im::GroupStyle::PrivateMemberCanInvite, {"me"});
    list->refreshFromServer();
    // Checked before runUntilIdle, so the refresh control has stopped without waiting for the
    // answer; the row arrives only afterwards.
    EXPECT_FALSE(list->slimeView()->isRefreshing());  // ends at once
    runUntilIdle();
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(1), 1);
    EXPECT_EQ(list->dataSource()[0].groupId, later.groupId);

    // A failed fetch keeps what is shown.
    createGroup(ann, "再后来的群", im::GroupStyle::PrivateMemberCanInvite, {"me"});
    // (its group event reloads the local list, as that event always does)
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(1), 2);
    line->fail("myGroups", im::ErrorCode::ServerTimeout);
    list->refreshFromServer();
    runUntilIdle();
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(1), 2);
}

TEST_F(GroupListTest, AGroupMadeOnAScreenAboveShowsOnReturn) {
    open();
    // The creation screen above the list: the user's own group raises no event.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    runUntilIdle();
    bool made = false;
    // made only tells that the callback ran, since both of its arguments are ignored; the row
    // count below shows that the group really exists.
    client->groups().createGroup("新群", "", {}, "", {}, [&](const auto&, const auto&) { made = true; });
    runUntilIdle();
    ASSERT_TRUE(made);
    // Coming back to the list is the step under test: the new group has to be picked up here,
    // without a pull.
    navigation->popViewController(false);
    runUntilIdle();
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(1), 1);
    EXPECT_EQ(list->dataSource()[0].subject, "新群");
}

}  // namespace
