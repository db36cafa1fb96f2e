/*
 * Exercises the screen that lists a group's banned accounts as tiles and lifts a ban through a
 * tile's badge. The helpers ban accounts on the messaging service, open the screen on a group
 * record and read the tiles back from its scroll view. A record without bans makes the screen
 * fetch them, while one that lists some is shown directly, which lets tests choose the tiles
 * freely. The fixture counts the "GroupBansChanged" notifications, which are expected on leaving
 * the screen and not at the time of the lift.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/groups/contact_view.h"
#include "app/contacts/groups/kq_group_bans_view_controller.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "tests/app/contacts/groups/group_settings_fixture.h"

namespace {

namespace im = platform::im;

class GroupBansTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        GroupSettingsTest::SetUp();
        platform::NotificationCenter::defaultCenter().addObserver(this, "GroupBansChanged",
                                                                  [this](const auto&) { ++bansChanged; });
    }
    // The observer's lambda captures this, so it is removed before the base fixture is taken down.
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        GroupSettingsTest::TearDown();
    }
    // A group of mine with the accounts banned on the service.
    im::Group bannedGroup(const std::vector<std::string>& banned) {
        // The accounts must be members before they are blocked, so the same list serves as
        // invitees and as bans. The service answers later, hence the wait, and the refresh comes
        // last so that the returned record is read after the block.
        auto group = makeGroup(client, "我的群", banned);
        bool done = false;
        client->groups().blockOccupants(group.groupId, banned, [&](const auto&, const auto&) { done = true; });
        runUntil([&] { return done; }, 5);
        refreshGroups();
        return known(group.groupId);
    }
    std::shared_ptr<KQ_GroupBansViewController> openBans(im::Group group) {
        auto screen = std::make_shared<KQ_GroupBansViewController>(std::move(group));
        open(screen);
        answer();
        return screen;
    }
    static std::vector<std::shared_ptr<ContactView>> tiles(KQ_GroupBansViewController& screen) {
        std::vector<std::shared_ptr<ContactView>> out;
        // The scroll view may hold other views, so the cast keeps just the contact tiles, in the
        // order they were added.
        for (const auto& v : screen.scrollView()->subviews())
            if (auto tile = std::dynamic_pointer_cast<ContactView>(v)) out.push_back(tile);
        return out;
    }
    static std::vector<std::string> remarks(KQ_GroupBansViewController& screen) {
        std::vector<std::string> out;
        for (const auto& tile : tiles(screen)) out.push_back(tile->remark());
        return out;
    }
    static std::vector<bool> editing(KQ_GroupBansViewController& screen) {
        std::vector<bool> out;
        for (const auto& tile : tiles(screen)) out.push_back(tile->editing());
        return out;
    }
    int bansChanged = 0;
};

TEST_F(GroupBansTest, RowsLeaveRoomForOneMoreTile) {
    // The pairs fit tiles / 5 + 1 in whole numbers, five tiles to a row: 4 tiles leave a free
    // place in row one, while 5 fill it and call for a second row.
    for (auto [tiles, rows] : std::vector<std::pair<int, int>>{{0, 1}, {3, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {11, 3}})
        EXPECT_EQ(KQ_GroupBansViewController::rowsFor(tiles), rows) << tiles;
}

TEST_F(GroupBansTest, TheGridShowsTheFetchedBansAndEditingSparesTheOwnAccount) {
    auto none = openBans(bannedGroup({}));
    EXPECT_EQ(none->getTitle(), "群黑名单");
    EXPECT_TRUE(tiles(*none).empty());
    EXPECT_EQ(none->scrollView()->tag(), 1);
    // Even without tiles the grid keeps one row, 60 high.
    EXPECT_EQ(none->scrollView()->frame(), ui::Rect(10, 20, 300, 60));
    navigation->popViewController(false);
    advance(1);

    // Fetched, since the record handed in lists none.
    auto group = bannedGroup({"10002", "10003", "10004", "10005", "10006"});
    group.bans.clear();
    auto screen = openBans(group);
    EXPECT_EQ(remarks(*screen), (std::vector<std::string>{"10002", "10003", "10004", "10005", "10006"}));
    EXPECT_EQ(screen->scrollView()->tag(), 2);
    // Five tiles give two rows of 60, though the second row is still empty: the fifth tile, index
    // 4, sits at x = 4 * 60 = 240 in the first.
    EXPECT_EQ(screen->scrollView()->frame().height(), 120);
    EXPECT_EQ(tiles(*screen)[4]->frame(), ui::Rect(240, 0, 60, 60));
    navigation->popViewController(false);
    advance(1);

    // A record that lists the bans is shown as it is, the own account too.
    im::Group listed = group;
    listed.bans = {"10002", kMe, "10003"};
    auto own = openBans(listed);
    // A long press on the grid starts editing. The own account at index 1 is passed over, so its
    // badge stays hidden between two tiles that show theirs.
    ASSERT_TRUE(driver.longPress(own->scrollView()));
    EXPECT_TRUE(own->isEditing());
    EXPECT_EQ(editing(*own), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(tiles(*own)[1]->deleteButton()->isHidden());
    // This point lies well below the one-row grid, and a tap there ends editing.
    ASSERT_TRUE(driver.tapAt(ui::Point(160, 400)));
    EXPECT_FALSE(own->isEditing());
    EXPECT_EQ(editing(*own), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(own->longPress()->minimumPressDuration(), 0.5);
}

TEST_F(GroupBansTest, ALiftRemovesTheTileAndBackTellsTheDetails) {
    auto screen = openBans(bannedGroup({"10002", "10003", "10004"}));
    ASSERT_TRUE(driver.longPress(screen->scrollView()));
    // Index 1 is 10003. The update flag is checked before the service answers, so it is set by the
    // attempt and not by its success.
    ASSERT_TRUE(driver.tap(tiles(*screen)[1]->deleteButton()));
    EXPECT_TRUE(screen->isUpdate());
    answer();
    EXPECT_EQ(remarks(*screen), (std::vector<std::string>{"10002", "10004"}));
    // Editing survives the removal, so another ban can be lifted without a second long press.
    EXPECT_EQ(editing(*screen), (std::vector<bool>{true, true}));
    refreshGroups();
    EXPECT_EQ(known(screen->group().groupId).bans, (std::vector<std::string>{"10002", "10004"}));

    // A refused lift keeps the tile and shows the service's answer.
    line->fail("unblockOccupants", im::ErrorCode::ServerTimeout);
    ASSERT_TRUE(driver.tap(tiles(*screen)[0]->deleteButton()));
    answer();
    EXPECT_EQ(remarks(*screen), (std::vector<std::string>{"10002", "10004"}));
    EXPECT_TRUE(shows("refused by the test"));
    EXPECT_EQ(bansChanged, 0);
    ASSERT_TRUE(driver.back());
    // Two attempts, one of them refused, add up to a single notification on leaving.
    EXPECT_EQ(bansChanged, 1);
}

TEST_F(GroupBansTest, ARefusedFetchAndLiftShowTheServicesAnswer) {
    // Only the owner may read the bans: a member's fetch is refused.
    auto theirs = makeGroup(peer("10002"), "他们的群", {kMe});
    auto screen = openBans(known(theirs.groupId));
    EXPECT_TRUE(tiles(*screen).empty());
    EXPECT_NE(driver.findByText("获取黑名单失败：", ui::TextMatch::Contains), nullptr);

    // A failed lift still counts as a change on leaving.
    advance(3);
    im::Group listed = known(theirs.groupId);
    // A made-up ban in the record avoids the refused fetch and gives the user a badge to tap. The
    // lift itself then fails because the group belongs to 10002.
    listed.bans = {"10009"};
    navigation->popViewController(false);
    advance(1);
    auto other = openBans(listed);
    ASSERT_TRUE(driver.longPress(other->scrollView()));
    ASSERT_TRUE(driver.tap(tiles(*other)[0]->deleteButton()));
    answer();
    EXPECT_EQ(remarks(*other), std::vector<std::string>{"10009"});
    EXPECT_NE(driver.findByText(im::Error::make(im::ErrorCode::PermissionDenied).description), nullptr);
    ASSERT_TRUE(driver.back());
    // No lift was tried on the first screen, so the one notification comes from the second.
    EXPECT_EQ(bansChanged, 1);
}

}  // namespace
