/*
 * Tests the chooser that picks contacts singly or by whole group and hands the accounts to a
 * delegate. The fixture prepares three friends, an unanswered request and one group with its
 * member rows; section 0 of the table holds the groups, and the contact sections follow. Ticks
 * show in three places that have to agree: selectedContacts(), the avatar strip in the footer and
 * the count on the done button. Blocked accounts take part in all three, yet are left out of the
 * answer.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/ui_image_view_custom.h"
#include "app/contacts/choosers/kq_contact_group_selection_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "tests/app/contacts/groups/group_settings_fixture.h"

namespace {

namespace im = platform::im;

class ChooserAnswers : public KQ_ChooseViewDelegate {
public:
    bool viewControllerDidFinishSelectedSources(KQ_ChooseViewController&,
                                                const std::optional<std::vector<im::Buddy>>& sources) override {
        std::vector<std::string> accounts;
        // A missing list is recorded as an empty answer, so a call without sources still leaves an
        // entry to be noticed.
        for (const auto& b : sources.value_or(std::vector<im::Buddy>{})) accounts.push_back(b.username);
        answers.push_back(accounts);
        return true;
    }
    std::vector<std::vector<std::string>> answers;
};

// Leaves 10002 without a personal row and puts 10006 into the group without making it a friend;
// the tests rely on both gaps.
class ContactGroupChooserTest : public GroupSettingsTest {
protected:
    void SetUp() override {
        GroupSettingsTest::SetUp();
        for (const char* name : {"10002", "10003", "10004"}) befriend(name);
        // A request of mine nobody answered yet: not listed.
        peer("10005");
        EXPECT_FALSE(client->buddies().sendBuddyRequest("10005", "hi"));
        runUntilIdle();
        fetchBuddies();
        contactRow("10003", "小李", "李姐");
        contactRow("10004", "小周", "");
        group = makeGroup(client, "楼道群", {"10002", "10006"});
        std::vector<ChatModel> rows;
        for (const char* account : {kMe, "10002", "10006"}) {
            ChatModel row;
            // These rows belong to the group. Their names, such as "m10002", must not surface as
            // captions, which the tests show by expecting empty ones.
            row.user_account = account;
            row.username = std::string("m") + account;
            row.groupid = group.groupId;
            rows.push_back(row);
        }
        ChatDBManager::getChatDBManager().updateGroupMeb(group.groupId, rows);
    }
    // The caller has to keep the delegate alive, as the chooser does not: a delegate without
    // another owner is gone by the time "done" is tapped.
    std::shared_ptr<KQ_ContactGroupSelectionViewController> openChooser(std::vector<std::string> blocked,
                                                                        std::shared_ptr<ChooserAnswers> delegate) {
        auto chooser = std::make_shared<KQ_ContactGroupSelectionViewController>(std::move(blocked));
        chooser->setDelegate(delegate);
        open(chooser);
        return chooser;
    }
    // The table's rows of the contact section filed under the title.
    static int sectionOf(KQ_ContactGroupSelectionViewController& chooser, const std::string& title) {
        // Adds 1 because section 0 is taken by the groups: the first contact title sits in table
        // section 1. A title that is not there gives -1, which the callers rule out with ASSERT_GT
        // where they need a real section.
        for (size_t i = 0; i < chooser.sectionTitles().size(); ++i)
            if (chooser.sectionTitles()[i] == title) return static_cast<int>(i) + 1;
        return -1;
    }
    static std::vector<std::string> captions(KQ_ContactGroupSelectionViewController& chooser) {
        std::vector<std::string> out;
        for (const auto& v : chooser.footerScrollView()->subviews())
            if (auto tile = std::dynamic_pointer_cast<UIImageViewCustom>(v)) out.push_back(tile->titleLable()->text());
        return out;
    }
    im::Group group;
};

TEST_F(ContactGroupChooserTest, BlockedAccountsShowTickedWithoutACircleAndAreNeverAnswered) {
    auto delegate = std::make_shared<ChooserAnswers>();
    // Of the three blocked entries only "10002" is a contact. The empty one and "nobody" must
    // leave no tick, no avatar and no count.
    auto chooser = openChooser({"10002", "", "nobody"}, delegate);
    EXPECT_EQ(chooser->getTitle(), "选择联系人");
    EXPECT_EQ(chooser->navigationItem()->rightBarButtonItem(), nullptr);
    std::vector<std::string> listed;
    for (const auto& b : chooser->contactsSource()) listed.push_back(b.username);
    EXPECT_EQ(listed, (std::vector<std::string>{"10002", "10003", "10004"}));
    auto& table = *chooser->tableView();
    EXPECT_EQ(chooser->tableViewNumberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(chooser->tableViewHeightForHeaderInSection(table, 0), 30);
    EXPECT_EQ(chooser->tableViewCellForRowAtIndexPath(table, {0, 0})->textLabel()->text(), "楼道群");

    // "10002" has no personal row: filed by its account under "#".
    const int hash = sectionOf(*chooser, "#");
    ASSERT_GT(hash, 0);
    ASSERT_EQ(chooser->tableViewNumberOfRowsInSection(table, hash), 1);
    EXPECT_EQ(chooser->selectedContacts(), std::vector<std::string>{"10002"});
    // The blocked row is selected in the table itself from the start, not just in the list of
    // accounts.
    EXPECT_EQ(table.indexPathsForSelectedRows(), std::vector<ui::IndexPath>{ui::IndexPath(hash, 0)});
    // Not being editable is what takes the circle away; the group row keeps its own.
    EXPECT_FALSE(chooser->tableViewCanEditRowAtIndexPath(table, {hash, 0}));
    EXPECT_TRUE(chooser->tableViewCanEditRowAtIndexPath(table, {0, 0}));
    EXPECT_EQ(captions(*chooser), std::vector<std::string>{""});
    // The count includes the blocked account, so it can be higher than the number of accounts
    // answered.
    EXPECT_EQ(chooser->doneButton()->titleForState(ui::ControlState::Normal), "确定(1)");

    // The remark names the row and files it by its pinyin.
    const int li = sectionOf(*chooser, "L");
    ASSERT_GT(li, 0);
    EXPECT_EQ(chooser->tableViewCellForRowAtIndexPath(table, {li, 0})->textLabel()->text(), "李姐");
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {li, 0}));
    EXPECT_EQ(chooser->selectedContacts(), (std::vector<std::string>{"10002", "10003"}));
    EXPECT_EQ(captions(*chooser), (std::vector<std::string>{"", "李姐"}));

    ASSERT_TRUE(driver.tap(chooser->doneButton()));
    // Two accounts are ticked, but 10002 was blocked from the start, so only 10003 is passed on.
    EXPECT_EQ(delegate->answers, std::vector<std::vector<std::string>>{{"10003"}});
    EXPECT_NE(navigation->topViewController(), chooser);
}

TEST_F(ContactGroupChooserTest, AGroupTicksAndUnticksItsMembersButTheUser) {
    auto delegate = std::make_shared<ChooserAnswers>();
    auto chooser = openChooser({}, delegate);
    auto& table = *chooser->tableView();
    EXPECT_EQ(chooser->doneButton()->titleForState(ui::ControlState::Normal), "确定");
    const int hash = sectionOf(*chooser, "#");
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {hash, 0}));  // 10002 singly
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {0, 0}));     // the group
    // The group holds the user, 10002 and 10006. The user is skipped, 10002 was ticked already and
    // is not doubled, and 10006 is added although it is no friend.
    EXPECT_EQ(chooser->selectedContacts(), (std::vector<std::string>{"10002", "10006"}));
    // Neither has a personal row: avatars without captions.
    EXPECT_EQ(captions(*chooser), (std::vector<std::string>{"", ""}));
    // Each avatar takes a square as wide as the strip is high, so two of them need twice the
    // height.
    EXPECT_EQ(chooser->footerScrollView()->contentSize().width, 2 * chooser->footerScrollView()->frame().height());
    EXPECT_EQ(chooser->doneButton()->titleForState(ui::ControlState::Normal), "确定(2)");

    // Unticking the group takes the singly ticked member too.
    chooser->tableViewDidDeselectRowAtIndexPath(table, {0, 0});
    EXPECT_TRUE(chooser->selectedContacts().empty());
    EXPECT_TRUE(captions(*chooser).empty());
    EXPECT_EQ(chooser->doneButton()->titleForState(ui::ControlState::Normal), "确定");

    // A delegate gone: "done" does nothing and the screen stays.
    chooser->setDelegate(std::make_shared<ChooserAnswers>());
    // The new delegate was a temporary that nobody else owns. The old one must not be answered
    // either, which the last check covers.
    ASSERT_TRUE(driver.tap(chooser->doneButton()));
    EXPECT_EQ(navigation->topViewController(), chooser);
    EXPECT_TRUE(delegate->answers.empty());
}

TEST_F(ContactGroupChooserTest, ARecordWithoutADisplayNameIsFiledUnderHash) {
    KQ_ContactGroupSelectionViewController chooser;
    // Needs no shown screen: the sorting works on the records passed in and returns one list for
    // each section title.
    const auto sections = chooser.sortRecords({im::Buddy::withUsername(""), im::Buddy::withUsername("abc")});
    ASSERT_EQ(sections.size(), chooser.sectionTitles().size());
    EXPECT_EQ(chooser.sectionTitles().back(), "#");
    EXPECT_EQ(sections.back(), std::vector<im::Buddy>{im::Buddy::withUsername("")});
    EXPECT_EQ(sections.front(), std::vector<im::Buddy>{im::Buddy::withUsername("abc")});
    // An empty string has no section of its own, so the sorting has to catch the -1 and use the
    // last section, or the record would vanish from the list.
    EXPECT_EQ(chooser.sectionForString(std::string()), -1);
}

}  // namespace
