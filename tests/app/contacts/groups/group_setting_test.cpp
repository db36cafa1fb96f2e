/*
 * Tests the group settings screen in its two roles. For the owner a flipped push switch is sent at
 * once, while a member's switches change only the screen until "保存" is tapped. The messaging line
 * records the operations sent and can refuse one by name, so the tests flip a switch, let the
 * answer arrive, and compare the record with the hint. The member test is one sequence in which
 * later steps build on the state saved before.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/groups/kq_group_setting_view_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/table_view_cell.h"
#include "tests/app/contacts/groups/group_settings_fixture.h"

namespace {

namespace im = platform::im;

class GroupSettingTest : public GroupSettingsTest {
protected:
    // The group must already be known to the client. Clearing the record last removes what making
    // the group and opening the screen sent, so later comparisons see the switches' requests
    // alone.
    std::shared_ptr<KQ_GroupSettingViewController> openSetting(const std::string& groupId) {
        auto screen = std::make_shared<KQ_GroupSettingViewController>(known(groupId));
        open(screen);
        line->clearSentOps();
        return screen;
    }
    // Asks the data source directly, so a changed row is seen without a layout pass.
    static std::vector<std::string> rows(KQ_GroupSettingViewController& screen) {
        std::vector<std::string> out;
        auto& table = *screen.tableView();
        for (int r = 0; r < screen.tableViewNumberOfRowsInSection(table, 0); ++r)
            out.push_back(screen.tableViewCellForRowAtIndexPath(table, {0, r})->textLabel()->text());
        return out;
    }
    // Sends the event by hand after the change, so that the screen's handler runs as after a tap.
    void flip(const std::shared_ptr<ui::Switch>& s) {
        s->setOn(!s->isOn());
        s->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
    }
};

TEST_F(GroupSettingTest, TheOwnerHasOnePushRowThatActsAtOnce) {
    const auto group = makeGroup(client, "我的群", {"10002"});
    auto screen = openSetting(group.groupId);
    EXPECT_TRUE(screen->isOwner());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(rows(*screen), std::vector<std::string>{"接收并提示群消息"});
    EXPECT_TRUE(screen->pushSwitch()->isOn());

    flip(screen->pushSwitch());
    EXPECT_EQ(rows(*screen), std::vector<std::string>{"接收但不提示群消息"});
    EXPECT_TRUE(shows("正在保存..."));
    answer();
    EXPECT_EQ(line->sentOps(), std::vector<std::string>{"ignoreGroup"});
    EXPECT_EQ(client->groups().ignoredGroupIds(), std::vector<std::string>{group.groupId});
    EXPECT_TRUE(shows("设置成功"));

    // The second flip turns the push back on under the same operation name. As it is refused, the
    // group must stay in the ignored list.
    line->fail("ignoreGroup", im::ErrorCode::ServerTimeout);
    advance(3);
    flip(screen->pushSwitch());
    answer();
    EXPECT_TRUE(shows("设置失败"));
    EXPECT_EQ(client->groups().ignoredGroupIds(), std::vector<std::string>{group.groupId});
}

TEST_F(GroupSettingTest, AMemberSavesOnlyWhatChangedAndEachAnswerShowsItsHint) {
    const auto group = makeGroup(peer("10002"), "他们的群", {kMe});
    auto screen = openSetting(group.groupId);
    EXPECT_FALSE(screen->isOwner());
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"屏蔽群消息", "接收并提示群消息"}));

    // Nothing changed: nothing sent.
    ASSERT_TRUE(driver.tapBarButton("保存"));
    answer();
    EXPECT_TRUE(line->sentOps().empty());

    // Only the push switch: only the push request.
    flip(screen->pushSwitch());
    EXPECT_TRUE(line->sentOps().empty());
    ASSERT_TRUE(driver.tapBarButton("保存"));
    answer();
    EXPECT_EQ(line->sentOps(), std::vector<std::string>{"ignoreGroup"});
    EXPECT_TRUE(shows("设置成功"));
    refreshGroups();
    line->clearSentOps();

    // The block switch hides the push row at once and is sent on Save only.
    flip(screen->blockSwitch());
    EXPECT_EQ(rows(*screen), std::vector<std::string>{"屏蔽群消息"});
    EXPECT_TRUE(line->sentOps().empty());
    // Time passes so that the success hint found below belongs to this save and not to the one
    // before.
    advance(3);
    ASSERT_TRUE(driver.tapBarButton("保存"));
    answer();
    EXPECT_EQ(line->sentOps(), std::vector<std::string>{"blockGroup"});
    EXPECT_TRUE(shows("设置成功"));
    refreshGroups();
    EXPECT_TRUE(known(group.groupId).isBlocked);

    // Back off, refused.
    advance(3);
    line->clearSentOps();
    line->fail("unblockGroup", im::ErrorCode::ServerTimeout);
    flip(screen->blockSwitch());
    // Unblocking brings the push row back at once, before anything is saved.
    EXPECT_EQ(rows(*screen).size(), 2u);
    ASSERT_TRUE(driver.tapBarButton("保存"));
    answer();
    EXPECT_EQ(line->sentOps(), std::vector<std::string>{"unblockGroup"});
    EXPECT_TRUE(shows("设置失败"));
}

}  // namespace
