/*
 * Checks the member picker: the names and ticks on its rows, the select-all switch, and what the
 * done button hands to the delegate. openPicker builds a picker from an earlier choice and a
 * member list and puts it on screen; the tests then tap rows or bar buttons and read
 * selectedContacts or the delegate's record. The selection is an ordered list, so the comparisons
 * depend on the order of ticking and not on that of the rows.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/groups/kq_group_member_view_controller.h"
#include "app/contacts/lists/kq_contact_cell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "tests/app/contacts/groups/group_settings_fixture.h"

namespace {

class PickerDelegate : public KQ_GroupMemberViewDelegate {
public:
    explicit PickerDelegate(bool answers) : answers(answers) {}
    bool viewController(const std::vector<std::string>& accounts, const std::string& groupId) override {
        // A delegate that does not answer returns before recording, so it leaves no trace and the
        // picker is told false.
        if (!answers) return false;
        answered.push_back(accounts);
        lastGroup = groupId;
        return true;
    }
    bool answers;
    // One entry for each answered call, so a repeated hand-over would show up as a second list.
    std::vector<std::vector<std::string>> answered;
    std::string lastGroup;
};

class GroupMemberPickerTest : public GroupSettingsTest {
protected:
    static std::vector<SessionModel> members(const std::vector<std::string>& accounts) {
        std::vector<SessionModel> out;
        for (const auto& a : accounts) {
            SessionModel m;
            // Only the account is set; a name on a row must therefore come from the stored
            // contact, or fall back to the account.
            m.user_account = a;
            out.push_back(m);
        }
        return out;
    }
    std::shared_ptr<KQ_GroupMemberViewController> openPicker(const std::vector<std::string>& earlier,
                                                             const std::vector<std::string>& accounts, bool selectAll,
                                                             const std::shared_ptr<PickerDelegate>& delegate) {
        // The earlier choice goes in through the constructor and the rest is set before open, so
        // the screen has everything when it loads. The picker does not keep the delegate alive:
        // the caller has to hold it for as long as it should answer.
        auto picker = std::make_shared<KQ_GroupMemberViewController>(earlier);
        auto group = platform::im::Group::withId("g7");
        group.subject = "楼道群";
        picker->setGroup(group);
        picker->setMemberArray(members(accounts));
        picker->setIsSelectAll(selectAll);
        picker->setDelegate(delegate);
        open(picker);
        return picker;
    }
    std::shared_ptr<KQ_ContactCell> row(KQ_GroupMemberViewController& picker, int r) {
        // Asks the picker itself for the cell and not the table, so the result follows its current
        // selection and not a cell already on display.
        return std::dynamic_pointer_cast<KQ_ContactCell>(
            picker.tableViewCellForRowAtIndexPath(*picker.tableview(), {0, r}));
    }
    static bool ticked(const std::shared_ptr<KQ_ContactCell>& cell) {
        // The tick is recognised by the start of the image name, so any image with that prefix
        // counts as ticked.
        return cell->selectImgView()->image()->name().starts_with("CellGreySelected");
    }
    bool onTop(const std::shared_ptr<ui::ViewController>& screen) { return navigation->topViewController() == screen; }
};

TEST_F(GroupMemberPickerTest, RowsShowTheProfilesNameAndTheEarlierChoiceTicked) {
    contactRow("a2", "小王", "");
    contactRow("a3", "小李", "李姐");
    contactRow("a4", "NULL", "null");
    auto delegate = std::make_shared<PickerDelegate>(true);
    auto picker = openPicker({"a3", "a1"}, {"a1", "a2", "a3", "a4"}, false, delegate);
    EXPECT_EQ(picker->getTitle(), "楼道群");
    EXPECT_EQ(picker->tableViewNumberOfRowsInSection(*picker->tableview(), 0), 4);
    std::vector<std::string> names;
    std::vector<bool> marks;
    for (int r = 0; r < 4; ++r) {
        names.push_back(row(*picker, r)->textLabel()->text());
        marks.push_back(ticked(row(*picker, r)));
    }
    // One row for each way to a name: a1 has no contact and shows its account, a2 has only a name,
    // a3 has a second name that wins, and the "NULL" and "null" texts of a4 count as empty.
    EXPECT_EQ(names, (std::vector<std::string>{"a1", "小王", "李姐", "a4"}));
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(row(*picker, 0)->imageView()->image()->name().starts_with("chatListCellHead"));
    EXPECT_EQ(row(*picker, 0)->reuseIdentifier(), "00");

    // Unchanged: exactly the earlier choice, in its order; then gone.
    ASSERT_TRUE(driver.tapBarButton("完成"));
    EXPECT_EQ(delegate->answered, (std::vector<std::vector<std::string>>{{"a3", "a1"}}));
    EXPECT_EQ(delegate->lastGroup, "g7");
    EXPECT_FALSE(onTop(picker));

    // Ticking and unticking follow the taps, in ticking order.
    auto again = openPicker({"a3"}, {"a1", "a2", "a3"}, false, delegate);
    // Traced from {a3}: row 2 unticks a3 and leaves nothing, row 1 adds a2, row 0 adds a1, so the
    // result is a2, a1.
    ASSERT_TRUE(driver.selectRow(again->tableview(), {0, 2}));
    ASSERT_TRUE(driver.selectRow(again->tableview(), {0, 1}));
    ASSERT_TRUE(driver.selectRow(again->tableview(), {0, 0}));
    // Here the cell comes from the table, which proves that the tap also reached the row on
    // display.
    EXPECT_TRUE(ticked(std::dynamic_pointer_cast<KQ_ContactCell>(again->tableview()->cellForRowAtIndexPath({0, 1}))));
    EXPECT_EQ(again->selectedContacts(), (std::vector<std::string>{"a2", "a1"}));
}

TEST_F(GroupMemberPickerTest, SelectAllFlipsFromTheStateTheEarlierChoiceGives) {
    auto delegate = std::make_shared<PickerDelegate>(true);
    auto fresh = openPicker({}, {"a1", "a2", "a3"}, true, delegate);
    EXPECT_FALSE(fresh->isS());
    ASSERT_TRUE(driver.tapBarButton("全选"));
    EXPECT_EQ(fresh->selectedContacts(), (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_TRUE(ticked(row(*fresh, 2)));
    ASSERT_TRUE(driver.tapBarButton("全选"));
    EXPECT_TRUE(fresh->selectedContacts().empty());
    navigation->popViewController(false);
    advance(1);

    // Something chosen earlier: the switch starts on, so the first tap unticks.
    auto earlier = openPicker({"a2", "zz"}, {"a1", "a2", "a3"}, true, delegate);
    EXPECT_TRUE(earlier->isS());
    ASSERT_TRUE(driver.tapBarButton("全选"));
    EXPECT_EQ(earlier->selectedContacts(), std::vector<std::string>{"zz"});
    ASSERT_TRUE(driver.tapBarButton("全选"));
    EXPECT_EQ(earlier->selectedContacts(), (std::vector<std::string>{"zz", "a1", "a2", "a3"}));
}

TEST_F(GroupMemberPickerTest, DoneWithoutAnAnsweringDelegateStaysAndAnEmptyListHandsBackTheEarlierChoice) {
    auto silent = std::make_shared<PickerDelegate>(false);
    auto picker = openPicker({"a1"}, {"a1"}, false, silent);
    ASSERT_TRUE(driver.tapBarButton("完成"));
    EXPECT_TRUE(onTop(picker));

    // A delegate gone: the same.
    picker->setDelegate(std::make_shared<PickerDelegate>(true));
    ASSERT_TRUE(driver.tapBarButton("完成"));
    EXPECT_TRUE(onTop(picker));
    navigation->popViewController(false);
    advance(1);

    auto delegate = std::make_shared<PickerDelegate>(true);
    auto empty = openPicker({"a9"}, {}, true, delegate);
    EXPECT_EQ(empty->tableViewNumberOfRowsInSection(*empty->tableview(), 0), 0);
    // With no members listed the switch has nothing to untick, so a9 survives it and is handed
    // back.
    ASSERT_TRUE(driver.tapBarButton("全选"));
    ASSERT_TRUE(driver.tapBarButton("完成"));
    EXPECT_EQ(delegate->answered, (std::vector<std::vector<std::string>>{{"a9"}}));
}

}  // namespace
