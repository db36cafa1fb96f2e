/*
 * Tests the screen of blocked accounts: the sorting of names into 27 sections, A to Z and then
 * "#", and the removal of a row by swiping. Accounts are blocked through the client before the
 * screen is opened and laid out. Empty sections stay in the data source, so a letter's section
 * number is its offset from A, while the index bar passes over sections without rows.
 */
#include <gtest/gtest.h>

#include "app/contacts/settings/kq_black_list_view_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "tests/app/contacts/people_fixture.h"

namespace {

class BlackListTest : public PeopleTest {
protected:
    void block(const std::string& name) {
        peer(name);
        bool done = false;
        // Blocking answers through a callback; waiting for it here keeps the blocked list in the
        // order of the calls.
        client->buddies().blockBuddy(name, 0, [&](const auto&) { done = true; });
        runUntil([&] { return done; }, 5);
    }
    std::shared_ptr<KQ_BlackListViewController> open() {
        auto screen = std::make_shared<KQ_BlackListViewController>();
        push(screen);
        runUntilIdle();
        driver.runLayout();
        return screen;
    }
    // "<title>:<names>" of the sections with rows.
    static std::vector<std::string> sections(const KQ_BlackListViewController& screen) {
        std::vector<std::string> out;
        for (size_t i = 0; i < screen.dataSource().size(); ++i) {
            // Skipped only in this text form; i still counts the empty sections, so the title
            // belongs to the rows.
            if (screen.dataSource()[i].empty()) continue;
            std::string line = screen.sectionTitles()[i] + ":";
            for (const auto& name : screen.dataSource()[i]) line += name + ",";
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(BlackListTest, NamesGoToTheSectionOfTheirPinyinsFirstLetter) {
    KQ_BlackListViewController screen;
    auto lists = screen.sortDataArray({"张三", "zhangwei", "李四", "Lily", "1abc", "😀", "！？", "沈阳", "", "a张"});
    ASSERT_EQ(lists.size(), 27u);
    ASSERT_EQ(screen.sectionTitles().size(), 27u);
    EXPECT_EQ(lists[0], (std::vector<std::string>{"a张"}));
    // 'L' - 'A' is 11, the same section for 李四, read as li, and for Lily.
    EXPECT_EQ(lists['L' - 'A'], (std::vector<std::string>{"李四", "Lily"}));
    EXPECT_EQ(lists['S' - 'A'], (std::vector<std::string>{"沈阳"}));
    EXPECT_EQ(lists['Z' - 'A'], (std::vector<std::string>{"张三", "zhangwei"}));
    // Digits, symbols, emoji and the empty name under "#", ordered by their
    // first pinyin letter (none before "1").
    EXPECT_EQ(lists[26], (std::vector<std::string>{"😀", "！？", "", "1abc"}));
}

TEST_F(BlackListTest, TheScreenListsTheBlockedInSectionsAndAFailedRemovalKeepsTheRow) {
    auto empty = open();
    EXPECT_TRUE(sections(*empty).empty());
    EXPECT_TRUE(empty->sectionIndexTitlesForTableView(*empty->tableView()).empty());
    EXPECT_FALSE(empty->slimeView()->isRefreshing());
    navigation->popViewController(false);
    advance(1);

    for (const char* name : {"zhang", "li_si", "Wang", "10002", "lisa"}) block(name);
    auto screen = open();
    EXPECT_EQ(screen->getTitle(), "黑名单");
    EXPECT_EQ(sections(*screen), (std::vector<std::string>{"L:li_si,lisa,", "W:Wang,", "Z:zhang,", "#:10002,"}));
    auto& table = *screen->tableView();
    EXPECT_EQ(screen->sectionIndexTitlesForTableView(table), (std::vector<std::string>{"L", "W", "Z", "#"}));
    // W stands second in the index bar, position 1, but its section is 87 - 65 = 22, so the
    // position cannot serve as the section number.
    EXPECT_EQ(screen->tableViewSectionForSectionIndexTitle(table, "W", 1), 'W' - 'A');
    // Nobody is filed under A, so its header takes no height.
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(table, 0), 0);
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(table, 'L' - 'A'), 22);
    auto header = screen->tableViewViewForHeaderInSection(table, 'L' - 'A');
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->subviews()[0])->text(), "L");

    line->fail("unblockBuddy", platform::im::ErrorCode::ServerTimeout);
    ASSERT_TRUE(driver.swipeToDelete(screen->tableView(), {'W' - 'A', 0}));
    EXPECT_TRUE(driver.findByText("refused by the test"));
    // The refusal leaves W in the list; a row dropped without regard to the answer would leave
    // three sections.
    EXPECT_EQ(sections(*screen).size(), 4u);

    line->pass("unblockBuddy");
    advance(3);
    ASSERT_TRUE(driver.swipeToDelete(screen->tableView(), {'W' - 'A', 0}));
    EXPECT_EQ(sections(*screen), (std::vector<std::string>{"L:li_si,lisa,", "Z:zhang,", "#:10002,"}));
    EXPECT_EQ(screen->sectionIndexTitlesForTableView(table), (std::vector<std::string>{"L", "Z", "#"}));
    // The client's own list is asked as well, since a row gone from the table does not show that
    // the account was unblocked.
    EXPECT_EQ(client->buddies().fetchBlockedList().first,
              (std::vector<std::string>{"zhang", "li_si", "10002", "lisa"}));
}

}  // namespace
