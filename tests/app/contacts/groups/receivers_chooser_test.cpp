// The contacts-and-groups chooser of a notice's receivers.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/ui_image_view_custom.h"
#include "app/contacts/choosers/kq_contact_group_custom_view_controller.h"
#include "app/contacts/groups/kq_group_member_view_controller.h"
#include "app/contacts/lists/kq_contact_cell.h"
#include "platform/ui/button.h"
#include "platform/ui/group_avatar_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "tests/app/contacts/groups/group_settings_fixture.h"

namespace {

namespace im = platform::im;

// Keeps the chooser's answers in order, so a test can check how many came as well as what they
// held. Back, for example, is shown to report nothing by the count staying at 2.
class ReceiverAnswers : public KQ_ContactGroupCustomDelegate {
public:
    bool viewControllerDidFinishSelectedSources(KQ_ContactGroupCustomViewController&,
                                                const std::vector<std::string>& accounts,
                                                const GroupSelection& groups) override {
        // Stores copies, because the arguments are references that belong to the caller.
        answers.push_back({accounts, groups});
        return true;
    }
    struct Answer {
        std::vector<std::string> accounts;
        GroupSelection groups;
    };
    std::vector<Answer> answers;
};

// Sets up three buddies and two groups. One group has a name and member rows in the contact store;
// the other has neither. "10006" is in a group but is no buddy, which tells members and buddies
// apart in the results.
class ReceiversChooserTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        GroupSettingsTest::SetUp();
        for (const char* name : {"10002", "10003", "10004"}) befriend(name);
        // The buddies cover the ways a name is found: "10002" has no contact row, "10003" has a
        // remark, and "10004" has the text "NULL" as its remark.
        contactRow("10003", "小李", "李姐");
        contactRow("10004", "小周", "NULL");
        group = makeGroup(client, "楼道群", {"10002", "10006"});
        std::vector<ChatModel> rows;
        // The order counts: the picker test ticks row 2 and expects "10006". The user's own row is
        // stored as well, so choosing the group has someone to leave out.
        for (const char* account : {kMe, "10002", "10006"}) {
            ChatModel row;
            row.user_account = account;
            row.username = std::string("m") + account;
            row.groupid = group.groupId;
            rows.push_back(row);
        }
        ChatDBManager::getChatDBManager().updateGroupMeb(group.groupId, rows);
        bare = makeGroup(client, "", {"10004"});  // no member rows, no subject
    }
    std::shared_ptr<KQ_ContactGroupCustomViewController> openChooser(std::vector<std::string> accounts,
                                                                     GroupSelection groups = {}) {
        auto chooser = std::make_shared<KQ_ContactGroupCustomViewController>(std::move(accounts), std::move(groups));
        // The fixture holds the recorder, so it outlives each chooser, and answers from reopened
        // ones add up in the same list.
        chooser->setDelegate(delegate);
        open(chooser);
        return chooser;
    }
    // The cast picks out the tiles and passes over other views in the footer.
    static std::vector<std::string> captions(KQ_ContactGroupCustomViewController& chooser) {
        std::vector<std::string> out;
        for (const auto& v : chooser.footerScrollView()->subviews())
            if (auto tile = std::dynamic_pointer_cast<UIImageViewCustom>(v)) out.push_back(tile->titleLable()->text());
        return out;
    }
    static std::string done(KQ_ContactGroupCustomViewController& chooser) {
        return chooser.doneButton()->titleForState(ui::ControlState::Normal).value_or("");
    }
    // Asks the data source for the cell on each call, so marks and names show the chooser's
    // present state. The result is null if the cell is of another type.
    std::shared_ptr<KQ_ContactCell> row(KQ_ContactGroupCustomViewController& chooser, int section, int index) {
        return std::dynamic_pointer_cast<KQ_ContactCell>(
            chooser.tableViewCellForRowAtIndexPath(*chooser.tableview(), {section, index}));
    }
    static std::string mark(const KQ_ContactCell& cell) { return cell.selectImgView()->image()->name(); }
    // Looks the row up by id, so the tests do not rely on the order of the groups; -1 means not
    // listed.
    int groupRow(KQ_ContactGroupCustomViewController& chooser, const std::string& groupId) {
        for (size_t i = 0; i < chooser.groupSource().size(); ++i)
            if (chooser.groupSource()[i].groupId == groupId) return static_cast<int>(i);
        return -1;
    }
    int buddyRow(KQ_ContactGroupCustomViewController& chooser, const std::string& account) {
        for (size_t i = 0; i < chooser.contactsSource().size(); ++i)
            if (chooser.contactsSource()[i].username == account) return static_cast<int>(i);
        return -1;
    }
    // Presses the button lying over the tick of a group row, which chooses the whole group;
    // selecting the row itself opens the member picker. A failed ASSERT leaves just this helper,
    // and the calling test runs on.
    void tapCheckArea(KQ_ContactGroupCustomViewController& chooser, const std::string& groupId) {
        auto cell = row(chooser, 0, groupRow(chooser, groupId));
        ASSERT_TRUE(cell);
        auto area = std::dynamic_pointer_cast<ui::Button>(
            cell->contentView()->viewWithTag(KQ_ContactGroupCustomViewController::kCheckAreaTag));
        ASSERT_TRUE(area);
        // The area reaches from the row's left edge to the right edge of the tick picture, over
        // the full height of 50.
        EXPECT_EQ(area->frame(), ui::Rect(0, 0, cell->selectImgView()->frame().maxX(), 50));
        area->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    }

    im::Group group, bare;
    std::shared_ptr<ReceiverAnswers> delegate = std::make_shared<ReceiverAnswers>();
};

TEST_F(ReceiversChooserTest, PreselectedBuddiesAreTickedAndReported) {
    auto chooser = openChooser({"10002", "10003"});
    EXPECT_EQ(chooser->getTitle(), "选择联系人");
    auto& table = *chooser->tableview();
    // Section 0 lists the groups and section 1 the buddies.
    EXPECT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(chooser->groupSource().size(), 2u);
    EXPECT_EQ(chooser->contactsSource().size(), 3u);
    EXPECT_EQ(chooser->tableViewHeightForHeaderInSection(table, 1), 30);
    EXPECT_EQ(chooser->tableViewHeightForRowAtIndexPath(table, {1, 0}), 50);
    EXPECT_EQ(mark(*row(*chooser, 1, buddyRow(*chooser, "10002"))), KQ_ContactCell::kSelectedImage);
    EXPECT_EQ(mark(*row(*chooser, 1, buddyRow(*chooser, "10004"))), KQ_ContactCell::kNotSelectedImage);
    // Names: the remark, else the account (a "NULL" remark falls back to the nickname).
    EXPECT_EQ(row(*chooser, 1, buddyRow(*chooser, "10003"))->textLabel()->text(), "李姐");
    EXPECT_EQ(row(*chooser, 1, buddyRow(*chooser, "10002"))->textLabel()->text(), "10002");
    EXPECT_EQ(row(*chooser, 1, buddyRow(*chooser, "10004"))->textLabel()->text(), "小周");
    EXPECT_EQ(captions(*chooser), (std::vector<std::string>{"10002", "李姐"}));
    EXPECT_EQ(done(*chooser), "确定(2)");

    // Unticking one and finishing reports the other.
    ASSERT_TRUE(driver.selectRow(chooser->tableview(), {1, buddyRow(*chooser, "10002")}));
    EXPECT_EQ(mark(*row(*chooser, 1, buddyRow(*chooser, "10002"))), KQ_ContactCell::kNotSelectedImage);
    EXPECT_EQ(captions(*chooser), (std::vector<std::string>{"李姐"}));
    ASSERT_TRUE(driver.tap(chooser->doneButton()));
    ASSERT_EQ(delegate->answers.size(), 1u);
    EXPECT_EQ(delegate->answers[0].accounts, (std::vector<std::string>{"10003"}));
    EXPECT_NE(navigation->topViewController(), chooser);

    // Finishing at once reports both.
    chooser = openChooser({"10002", "10003"});
    ASSERT_TRUE(driver.tap(chooser->doneButton()));
    ASSERT_EQ(delegate->answers.size(), 2u);
    EXPECT_EQ(delegate->answers[1].accounts, (std::vector<std::string>{"10002", "10003"}));

    // Back answers nothing.
    chooser = openChooser({"10002"});
    ASSERT_TRUE(driver.back());
    advance(1);
    EXPECT_EQ(delegate->answers.size(), 2u);
}

TEST_F(ReceiversChooserTest, AGroupsCheckAreaChoosesItsMembersButTheUser) {
    auto chooser = openChooser({"10002"});
    EXPECT_EQ(row(*chooser, 0, groupRow(*chooser, group.groupId))->textLabel()->text(), "楼道群");
    EXPECT_FALSE(row(*chooser, 0, groupRow(*chooser, group.groupId))->membersImageView()->isHidden());
    tapCheckArea(*chooser, group.groupId);
    // The stored rows are the user, "10002" and "10006"; the user is left out.
    EXPECT_EQ(chooser->groupSelect().at(group.groupId), (std::vector<std::string>{"10002", "10006"}));
    EXPECT_EQ(mark(*row(*chooser, 0, groupRow(*chooser, group.groupId))), KQ_ContactCell::kSelectedImage);
    // "10002" is a chosen buddy too: one tile.
    EXPECT_EQ(captions(*chooser), (std::vector<std::string>{"10002", "10006"}));
    EXPECT_EQ(done(*chooser), "确定(2)");
    ASSERT_TRUE(driver.tap(chooser->doneButton()));
    ASSERT_EQ(delegate->answers.size(), 1u);
    // The answer keeps the two kinds apart, so "10002" is reported both as a buddy and under the
    // group. Tiles and button count each person once: one buddy and two members make 2, not 3.
    EXPECT_EQ(delegate->answers[0].accounts, (std::vector<std::string>{"10002"}));
    EXPECT_EQ(delegate->answers[0].groups.at(group.groupId), (std::vector<std::string>{"10002", "10006"}));

    // Reopened with that choice, a second tap unticks the group.
    chooser = openChooser({}, delegate->answers[0].groups);
    EXPECT_EQ(captions(*chooser), (std::vector<std::string>{"10002", "10006"}));
    tapCheckArea(*chooser, group.groupId);
    // The group keeps its key with an empty list, as at() would throw on a missing one. Code
    // reading the choice must therefore take an empty list as not chosen.
    EXPECT_TRUE(chooser->groupSelect().at(group.groupId).empty());
    EXPECT_TRUE(captions(*chooser).empty());
    // With nobody chosen the button loses its number altogether and does not show a zero.
    EXPECT_EQ(done(*chooser), "确定");

    // A group the contact store knows no members of, listed by its id.
    const int bareRow = groupRow(*chooser, bare.groupId);
    ASSERT_GE(bareRow, 0);
    auto cell = row(*chooser, 0, bareRow);
    EXPECT_EQ(cell->textLabel()->text(), bare.groupId);
    EXPECT_EQ(cell->imageView()->image()->name(), KQ_ContactGroupCustomViewController::kGroupPicture);
    // The messaging group has "10004" in it, yet the tap chooses nobody: the members come from the
    // contact store, which has no rows for this group.
    tapCheckArea(*chooser, bare.groupId);
    EXPECT_TRUE(chooser->groupSelect().at(bare.groupId).empty());
    EXPECT_EQ(mark(*row(*chooser, 0, bareRow)), KQ_ContactCell::kNotSelectedImage);
}

TEST_F(ReceiversChooserTest, TheMemberPickersAnswerReplacesTheGroupsMembers) {
    auto chooser = openChooser({});
    ASSERT_TRUE(driver.selectRow(chooser->tableview(), {0, groupRow(*chooser, group.groupId)}));
    advance(1);
    driver.runLayout();
    auto picker = std::dynamic_pointer_cast<KQ_GroupMemberViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    // The flag does not mean that anyone is ticked: the selection is still empty. The picker lists
    // all three members, the user too.
    EXPECT_TRUE(picker->isSelectAll());
    EXPECT_EQ(picker->group().groupId, group.groupId);
    EXPECT_EQ(picker->memberArray().size(), 3u);
    EXPECT_TRUE(picker->selectedContacts().empty());
    // Tick one member and confirm.
    ASSERT_TRUE(driver.selectRow(picker->tableview(), {0, 2}));
    picker->doneAction();
    advance(1);
    EXPECT_EQ(navigation->topViewController(), chooser);
    // The picker's answer becomes the group's whole list. One member out of three is enough to
    // show the group as ticked.
    EXPECT_EQ(chooser->groupSelect().at(group.groupId), (std::vector<std::string>{"10006"}));
    EXPECT_EQ(captions(*chooser), (std::vector<std::string>{"10006"}));
    EXPECT_EQ(mark(*row(*chooser, 0, groupRow(*chooser, group.groupId))), KQ_ContactCell::kSelectedImage);

    // Unticking all there leaves the group unticked, without tiles.
    ASSERT_TRUE(driver.selectRow(chooser->tableview(), {0, groupRow(*chooser, group.groupId)}));
    advance(1);
    driver.runLayout();
    picker = std::dynamic_pointer_cast<KQ_GroupMemberViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    // The earlier choice is handed back to the picker, so selecting row 2 again unticks "10006"
    // and an empty answer goes back.
    EXPECT_EQ(picker->selectedContacts(), (std::vector<std::string>{"10006"}));
    ASSERT_TRUE(driver.selectRow(picker->tableview(), {0, 2}));
    picker->doneAction();
    advance(1);
    // An empty answer from the picker ends in the same state as unticking by the check area: the
    // key stays, with no members under it.
    EXPECT_TRUE(chooser->groupSelect().at(group.groupId).empty());
    EXPECT_TRUE(captions(*chooser).empty());
    EXPECT_EQ(mark(*row(*chooser, 0, groupRow(*chooser, group.groupId))), KQ_ContactCell::kNotSelectedImage);
}

}  // namespace
