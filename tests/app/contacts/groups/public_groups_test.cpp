/*
 * Tests the public group list, its search and the detail screen, with groups that peer "10002"
 * makes on the test's hub. The lists share one running fetch through state held by the class, so
 * the order of calls matters: view() starts loading and runUntilIdle() delivers the answer. On the
 * detail screen the group's style picks the action: an open group is joined directly, one needing
 * approval asks for a message first, and a private one sends nothing. Refusals are set on the
 * messaging line by operation name before the button is pressed.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/groups/public_groups/kq_public_group_detail_view_controller.h"
#include "app/contacts/groups/public_groups/kq_public_group_list_view_controller.h"
#include "app/contacts/lists/base_table_view_cell.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "tests/app/contacts/groups/group_settings_fixture.h"

namespace {

namespace im = platform::im;

class PublicGroupsTest : public GroupSettingsTest {
protected:
    // Counts the fetches sent since the record was last cleared, so the number grows over a whole
    // test.
    int publicFetches() {
        auto ops = line->sentOps();
        return static_cast<int>(std::count(ops.begin(), ops.end(), "publicGroups"));
    }
    // The rows as the data source gives them (the table need not show).
    static std::vector<std::string> rowTexts(ui::TableViewDataSource& source, ui::TableView& table) {
        std::vector<std::string> out;
        for (int i = 0; i < source.tableViewNumberOfRowsInSection(table, 0); ++i) {
            auto cell = source.tableViewCellForRowAtIndexPath(table, ui::IndexPath(0, i));
            // A missing cell still takes its place as "?", so the rows after it keep their
            // positions in the comparison.
            out.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return out;
    }
    // The screen gets just an id, so the group's data must have time to arrive before a test reads
    // the labels.
    std::shared_ptr<KQ_PublicGroupDetailViewController> openDetail(const std::string& groupId) {
        auto detail = std::make_shared<KQ_PublicGroupDetailViewController>(groupId);
        open(detail);
        answer();
        return detail;
    }
};

TEST_F(PublicGroupsTest, TwoListsShareOneFetchAndALeftListDropsIt) {
    auto owner = peer("10002");
    makeGroup(owner, "读书会", {}, im::GroupStyle::PublicOpenJoin);
    makeGroup(owner, "", {}, im::GroupStyle::PublicJoinNeedApproval);
    // The private group must not be listed, which is why the tests below expect two rows out of
    // three groups.
    makeGroup(owner, "私密", {}, im::GroupStyle::PrivateMemberCanInvite);
    line->clearSentOps();

    auto first = std::make_shared<KQ_PublicGroupListViewController>(ui::TableViewStyle::Plain);
    auto second = std::make_shared<KQ_PublicGroupListViewController>(ui::TableViewStyle::Plain);
    // Asking for the view loads it and starts the fetch without putting the list on screen. The
    // queue is not run yet, so the fetch is still open when the second list loads.
    first->view();
    EXPECT_TRUE(KQ_PublicGroupListViewController::isFetching());
    second->view();
    EXPECT_EQ(publicFetches(), 1);
    runUntilIdle();
    EXPECT_FALSE(KQ_PublicGroupListViewController::isFetching());
    // The list that loaded last gets the answer; a nameless group shows its id.
    EXPECT_TRUE(first->dataSource().empty());
    ASSERT_EQ(second->dataSource().size(), 2u);
    const std::string unnamedId = second->dataSource()[1].groupId;
    EXPECT_EQ(rowTexts(*second, *second->tableView()), (std::vector<std::string>{"读书会", unnamedId}));

    // A list that goes before the answer drops it; the next load fetches again.
    auto gone = std::make_shared<KQ_PublicGroupListViewController>(ui::TableViewStyle::Plain);
    gone->view();
    // This drops the last pointer while the fetch is running. The flag must still be cleared when
    // the answer comes, or the next list would wait for a fetch that has already ended.
    gone.reset();
    runUntilIdle();
    EXPECT_FALSE(KQ_PublicGroupListViewController::isFetching());
    auto again = std::make_shared<KQ_PublicGroupListViewController>(ui::TableViewStyle::Plain);
    again->view();
    runUntilIdle();
    // Three in all: the one shared by two lists, the one whose list went away, and this one.
    EXPECT_EQ(publicFetches(), 3);
    EXPECT_EQ(again->dataSource().size(), 2u);

    // A failed fetch empties the list without a word.
    line->fail("publicGroups", im::ErrorCode::ServerTimeout);
    // The list holds two groups at this point, so finding it empty shows that a failure clears the
    // old rows.
    again->reloadDataSource();
    runUntilIdle();
    EXPECT_TRUE(again->dataSource().empty());
}

TEST_F(PublicGroupsTest, TheListSearchesByNameAndOpensTheDetail) {
    auto owner = peer("10002");
    makeGroup(owner, "读书会", {}, im::GroupStyle::PublicOpenJoin);
    makeGroup(owner, "跑步群", {}, im::GroupStyle::PublicJoinNeedApproval);
    auto list = std::make_shared<KQ_PublicGroupListViewController>(ui::TableViewStyle::Plain);
    open(list);
    answer();
    auto title = std::dynamic_pointer_cast<ui::Label>(list->navigationItem()->titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "公开群");
    EXPECT_GT(title->frame().width(), 50);  // as wide as its text
    ASSERT_EQ(list->dataSource().size(), 2u);

    ASSERT_TRUE(driver.type(list->searchBar(), "跑步"));
    // The search result does not come at once, so the test waits up to five seconds for the single
    // match.
    runUntil([&] { return list->searchController()->resultsSource().size() == 1; }, 5);
    runUntilIdle();
    auto results = list->searchController()->searchResultsTableView();
    EXPECT_EQ(rowTexts(*list->searchController(), *results), std::vector<std::string>{"跑步群"});
    ASSERT_TRUE(driver.selectRow(results, ui::IndexPath(0, 0)));
    advance(1);
    auto detail = std::dynamic_pointer_cast<KQ_PublicGroupDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    // Row 0 of the results is row 1 of the full list. Taking the index from the wrong list would
    // open the other group.
    EXPECT_EQ(detail->groupId(), list->dataSource()[1].groupId);
}

TEST_F(PublicGroupsTest, TheDetailJoinsOpenGroupsAndAppliesToTheOthers) {
    auto owner = peer("10002");
    auto open3 = makeGroup(owner, "读书会", {}, im::GroupStyle::PublicOpenJoin);
    open3 = known(open3.groupId);
    auto ask2 = makeGroup(owner, "跑步群", {}, im::GroupStyle::PublicJoinNeedApproval);

    // Style 2: the application with a message; the screen stays.
    auto apply = openDetail(ask2.groupId);
    EXPECT_EQ(apply->nameLabel()->text(), "跑步群");
    EXPECT_TRUE(apply->footerButton()->isEnabled());
    EXPECT_EQ(apply->footerButton()->titleForState(ui::ControlState::Normal), "加入");
    auto ownerRow = apply->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    EXPECT_EQ(ownerRow->textLabel()->text(), "群主");
    EXPECT_EQ(ownerRow->detailTextLabel()->text(), "10002");
    ASSERT_TRUE(driver.tap(apply->footerButton()));
    advance(1);
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "说点什么吧");
    ASSERT_TRUE(driver.type(alert->textFieldAtIndex(0), "我住三楼"));
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    answer();
    EXPECT_TRUE(shows("申请已发送，请等待群主同意"));
    EXPECT_EQ(navigation->topViewController(), apply);
    // Asked of the hub, which plays the service: an application alone must not make the user a
    // member.
    EXPECT_FALSE(hub->group(ask2.groupId)->hasOccupant(kMe));
    // A second application is refused by the service: its words show.
    line->fail("applyJoin", im::ErrorCode::ServerTimeout);
    ASSERT_TRUE(driver.tap(apply->footerButton()));
    advance(1);
    // Nothing is typed this time. The refusal shown below proves that the application is sent even
    // so.
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    answer();
    // A refused application shows the service's own words, while a refused join below shows a
    // fixed text.
    EXPECT_TRUE(shows("refused by the test"));
    EXPECT_EQ(navigation->topViewController(), apply);
    navigation->popToRootViewController(false);
    advance(1);

    // Style 3: a refusal keeps the screen, a join pops it.
    auto join = openDetail(open3.groupId);
    line->fail("joinGroup", im::ErrorCode::ServerTimeout);
    ASSERT_TRUE(driver.tap(join->footerButton()));
    answer();
    EXPECT_TRUE(shows("加入群组失败"));
    EXPECT_EQ(navigation->topViewController(), join);
    // Lifts the refusal, so the same screen can try again and this time succeed.
    line->pass("joinGroup");
    ASSERT_TRUE(driver.tap(join->footerButton()));
    answer();
    EXPECT_TRUE(hub->group(open3.groupId)->hasOccupant(kMe));
    EXPECT_NE(navigation->topViewController(), join);

    // Joined: the button is off under "已加入".
    refreshGroups();
    auto joined = openDetail(open3.groupId);
    EXPECT_FALSE(joined->footerButton()->isEnabled());
    EXPECT_EQ(joined->footerButton()->titleForState(ui::ControlState::Disabled), "已加入");
}

TEST_F(PublicGroupsTest, PrivateStylesAndUnknownGroupsDoNothing) {
    for (auto style : {im::GroupStyle::PrivateOnlyOwnerInvite, im::GroupStyle::PrivateMemberCanInvite}) {
        auto group = makeGroup(peer("10002"), "私密", {kMe}, style);
        auto detail = openDetail(group.groupId);
        line->clearSentOps();
        // Calls the action directly, so the check does not depend on the button's state; the user
        // is already in the group here.
        detail->joinAction();
        answer();
        auto ops = line->sentOps();
        // Rules out just the two joining operations, since opening or answering may send others.
        EXPECT_TRUE(std::find(ops.begin(), ops.end(), "joinGroup") == ops.end());
        EXPECT_TRUE(std::find(ops.begin(), ops.end(), "applyJoin") == ops.end());
        EXPECT_EQ(ui::Driver::frontDialog(), nullptr);
        navigation->popToRootViewController(false);
        advance(1);
    }
    // An unknown group: empty name and rows, the button on, pressing it does nothing.
    auto unknown = openDetail("404");
    EXPECT_FALSE(unknown->group());
    EXPECT_EQ(unknown->nameLabel()->text(), "");
    EXPECT_TRUE(unknown->footerButton()->isEnabled());
    line->clearSentOps();
    ASSERT_TRUE(driver.tap(unknown->footerButton()));
    answer();
    EXPECT_TRUE(line->sentOps().empty());
    EXPECT_EQ(navigation->topViewController(), unknown);
}

TEST_F(PublicGroupsTest, TheDescriptionRowGrowsWithItsText) {
    // 50 is the least height: an empty text and a single character both get it.
    EXPECT_EQ(KQ_PublicGroupDetailViewController::descriptionRowHeight(""), 50);
    EXPECT_EQ(KQ_PublicGroupDetailViewController::descriptionRowHeight("短"), 50);
    const std::string longText(60, 'x');
    // Compares 120 characters with 180. Checking for growth and not for exact heights keeps the
    // test free of font measures.
    const ui::Float tall = KQ_PublicGroupDetailViewController::descriptionRowHeight(longText + longText);
    EXPECT_GT(tall, 50);
    const ui::Float lines = KQ_PublicGroupDetailViewController::descriptionRowHeight(longText + longText + longText);
    EXPECT_GT(lines, tall);
}

}  // namespace
