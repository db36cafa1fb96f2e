/*
 * Drives the group details screen through its settings rows and its footer button, then compares
 * what follows: screens opened, groups left on the hub, form requests sent and the recorded exits.
 * SetUp swaps four screen openers for recorders, so a tapped row leaves a name and an argument
 * list to check. The two helpers tap, answer the dialog and let time pass. They work on details,
 * so a test opens the screen before it calls them.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/alert_view.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/contacts/groups/group_details_fixture.h"

namespace {

namespace im = platform::im;

class GroupDetailsSettingsTest : public GroupDetailsTest {
protected:
    void SetUp() override {
        GroupDetailsTest::SetUp();
        auto& o = ScreenOpeners::shared();
        o.groupSubject = [this](const std::string& id) { return record("KQ_GroupSubjectChangingViewController", {id}); };
        o.groupNickName = [this](const std::string& id) { return record("KQ_GroupNickNameViewController", {id}); };
        o.newNotification = [this](const std::string& id) { return record("KQ_NotificationCreateViewController", {id}); };
        o.groupSetting = [this](const std::string& id) { return record("KQ_GroupSettingViewController", {id}); };
    }
    // Row 5's alert, then the button.
    void clearHistory(const std::string& button) {
        // The first advance lets the alert come up before its button is pressed, the second lets
        // the chosen action run.
        ASSERT_TRUE(driver.selectRow(details->tableview(), ui::IndexPath(0, 5)));
        advance(1);
        ASSERT_TRUE(driver.pressAlertButton(button));
        advance(1);
    }
    void pressFooter(const std::string& confirm) {
        // The button must stay the first subview of the footer, since it is found by position and
        // not by title.
        auto button = std::dynamic_pointer_cast<ui::Button>(details->footerView()->subviews().front());
        ASSERT_TRUE(driver.tap(button));
        advance(1);
        auto dialog = ui::Driver::frontDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->dialogTitle(), "Vimbo");
        ASSERT_TRUE(driver.pressAlertButton(confirm));
        // The confirmed action talks to a server, so one round of answers is let through before
        // the caller checks anything.
        answer();
    }
};

TEST_F(GroupDetailsSettingsTest, TheRowsOpenTheirScreensAndClearingAsksFirst) {
    auto group = makeGroup(client, "周末", {"10002"});
    auto screen = openDetails(group.groupId);
    auto table = screen->tableview();
    ASSERT_EQ(table->numberOfRowsInSection(0), 6);
    const std::vector<std::pair<std::string, ui::TableViewCellAccessoryType>> rows = {
        {"群聊名称", ui::TableViewCellAccessoryType::DisclosureIndicator},
        {"我在本群的昵称", ui::TableViewCellAccessoryType::DisclosureIndicator},
        {"群通知", ui::TableViewCellAccessoryType::DisclosureIndicator},
        {"消息免打扰", ui::TableViewCellAccessoryType::DisclosureIndicator},
        {"清空聊天记录", ui::TableViewCellAccessoryType::None},
    };
    // Row 0 is the grid, so the table of titles is shifted by one: row 3 is compared with rows[2],
    // "群通知".
    for (int row = 1; row <= 5; ++row) {
        auto cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), rows[row - 1].first);
        EXPECT_EQ(cell->accessoryType(), rows[row - 1].second);
        EXPECT_EQ(table->rectForRow(ui::IndexPath(0, row)).height(), 50);
    }
    const std::vector<std::string> screens = {"KQ_GroupSubjectChangingViewController", "KQ_GroupNickNameViewController",
                                              "KQ_NotificationCreateViewController", "KQ_GroupSettingViewController"};
    for (int row = 1; row <= 4; ++row) {
        ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, row)));
        advance(1);
        ASSERT_TRUE(top());
        EXPECT_EQ(top()->name, screens[row - 1]);
        EXPECT_EQ(top()->args, std::vector<std::string>{group.groupId});
        // Popping after each check brings the details screen back, so the next top() can only be
        // the screen that the next row pushed.
        navigation->popViewController(false);
        advance(1);
    }
    // The grid row does nothing.
    ASSERT_TRUE(driver.selectRow(table, ui::IndexPath(0, 0)));
    EXPECT_EQ(navigation->topViewController(), screen);

    // Cancelling comes first: the empty list shows that the row alone clears nothing, and the
    // single entry later shows that only "确定" did.
    clearHistory("取消");
    EXPECT_TRUE(cleared.empty());
    clearHistory("确定");
    EXPECT_EQ(cleared, std::vector<std::string>{group.groupId});
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(GroupDetailsSettingsTest, LeavingRemovesTheRowsTellsTheMirrorAndClosesTheChats) {
    // Another account creates this group, so the user is a plain member and the footer button
    // leaves the group instead of dissolving it.
    auto group = makeGroup(peer("10002"), "他们的", {kMe, "10003"});
    for (const char* account : {kMe, "10002", "10003"}) memberRow(group.groupId, account, "", account);

    // Cancelled, then refused: nothing changes.
    openDetails(group.groupId);
    pressFooter("取消");
    // The failure is set up after the cancelled attempt and stays until pass() lifts it, so the
    // refusal belongs to the confirmed press.
    line->fail("leaveGroup", im::ErrorCode::ServerTimeout);
    pressFooter("确定");
    EXPECT_TRUE(shows("退出群组失败"));
    EXPECT_TRUE(hub->group(group.groupId)->hasOccupant(kMe));
    EXPECT_EQ(memberRows(group.groupId).size(), 3u);
    EXPECT_TRUE(sent("delgroupusers").empty());
    EXPECT_TRUE(exits.empty());

    line->pass("leaveGroup");
    pressFooter("确定");
    // pressFooter has already let one round of answers through; leaving gets a second one before
    // the request to the mirror is checked.
    answer();
    EXPECT_FALSE(hub->group(group.groupId)->hasOccupant(kMe));
    // The rows were gone when the chats were told to close.
    EXPECT_EQ(exits, std::vector<size_t>{0});
    auto told = sent("delgroupusers");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].formField("model.ids"), kMe);
    EXPECT_EQ(told[0].formField("model.group_code"), group.groupId);
}

TEST_F(GroupDetailsSettingsTest, DissolvingDestroysTheGroupAndDropsTheMirrorRecord) {
    auto group = makeGroup(client, "我的群", {"10002"});
    // With one member row stored, the 0 expected in exits below proves a deletion; closing the
    // chats too early would record 1.
    memberRow(group.groupId, "10002", "", "x");
    openDetails(group.groupId);
    line->fail("destroyGroup", im::ErrorCode::ServerTimeout);
    pressFooter("确定");
    EXPECT_TRUE(shows("解散群组失败"));
    EXPECT_TRUE(hub->group(group.groupId));
    EXPECT_TRUE(sent("delgroup").empty());
    EXPECT_TRUE(exits.empty());

    // The peer loses the group; the city server is told once.
    line->pass("destroyGroup");
    pressFooter("确定");
    answer();
    EXPECT_FALSE(hub->group(group.groupId));
    EXPECT_EQ(exits, std::vector<size_t>{0});
    auto told = sent("delgroup");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].formField("model.group_code"), group.groupId);
    // Only the presence of the session field is checked, not its value.
    EXPECT_TRUE(told[0].formField("model.sessionid"));
    bool peerStillIn = false;
    for (const auto& g : peer("10002")->groups().groupList()) peerStillIn |= g.groupId == group.groupId;
    EXPECT_FALSE(peerStillIn);
}

TEST_F(GroupDetailsSettingsTest, AMemberCannotDissolve) {
    // The service refuses a member's destroy whatever the screen offers.
    auto theirs = makeGroup(peer("10002"), "他们的", {kMe});
    // done ends the wait whatever the outcome, while refused stays empty on success, so a destroy
    // that went through fails the test instead of hanging it.
    bool done = false;
    std::optional<im::Error> refused;
    client->groups().destroyGroup(theirs.groupId, [&](const auto&, im::GroupLeaveReason, const im::OptionalError& e) {
        refused = e;
        done = true;
    });
    runUntil([&] { return done; }, 5);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->is(im::ErrorCode::PermissionDenied));
    EXPECT_TRUE(hub->group(theirs.groupId));
}

}  // namespace
