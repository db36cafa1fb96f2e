/*
 * Exercises the chooser base: first its sorting of records into lettered sections, then a pushed
 * chooser from loading to finish. Records come from the delegate, are filed by a display name
 * looked up in the contact rows, and return to the delegate as the list of ticked buddies. Contact
 * rows have to be in place before the sort, and the delegate before the push.
 */
#include <gtest/gtest.h>

#include "app/contacts/choosers/kq_choose_view_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "tests/app/contacts/people_fixture.h"

namespace {

namespace im = platform::im;

// A chooser that files by display name and orders by account, as the
// application's choosers do.
class ChooserBaseSample : public KQ_ChooseViewController {
public:
    // Without a filing rule the base puts no record into a section, as the unfiled chooser below
    // shows.
    ChooserBaseSample() { useDisplayNameFiling(); }
};

class ChooserBaseDelegate : public KQ_ChooseViewDelegate {
public:
    std::optional<std::vector<im::Buddy>> viewControllerLoadDataSource(KQ_ChooseViewController&) override {
        return records;
    }
    bool viewControllerDidFinishSelectedSources(KQ_ChooseViewController&,
                                                const std::optional<std::vector<im::Buddy>>& sources) override {
        // The entry is added before the sources are looked at, so a finish without sources still
        // counts as one report, with an empty list.
        reports.push_back({});
        if (sources)
            for (const auto& b : *sources) reports.back().push_back(b.username);
        return true;
    }
    std::vector<im::Buddy> records;
    std::vector<std::vector<std::string>> reports;
};

std::vector<im::Buddy> chooserBaseBuddies(std::initializer_list<const char*> names) {
    std::vector<im::Buddy> out;
    for (const char* n : names) out.push_back(im::Buddy::withUsername(n));
    return out;
}

class ChooserBaseTest : public PeopleTest {
protected:
    // "<title>:<accounts>" of the sections with rows.
    static std::vector<std::string> filed(const std::vector<KQ_ChooseViewController::Section>& sections,
                                          const std::vector<std::string>& titles) {
        std::vector<std::string> out;
        for (size_t i = 0; i < sections.size(); ++i) {
            // Empty sections are skipped while i still counts them, so each line gets the title of
            // its true place.
            if (sections[i].empty()) continue;
            std::string line = titles[i] + ":";
            for (const auto& b : sections[i]) line += b.username + ",";
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(ChooserBaseTest, BuddiesAreFiledByDisplayNameAndOrderedByAccount) {
    contactRow("w1", "Wendy", "NULL");
    contactRow("w2", "", "");
    contactRow("bx", "nick", "Bob");
    contactRow("ba", "", "null");
    contactRow("z9", "张三", "");
    ChooserBaseSample chooser;
    // bx is filed under B by its remark Bob, which goes before the nickname. 12345 begins with no
    // letter and falls to "#". Plain byte order would put Bart before ba, but the accounts compare
    // without case.
    auto sections = chooser.sortRecords(chooserBaseBuddies({"w1", "bx", "Bart", "w2", "12345", "ba", "alan", "z9"}));
    // 26 letters and "#". Empty sections are kept, so numbers do not shift: A is 0 and B is 1.
    ASSERT_EQ(sections.size(), 27u);
    // "NULL" remark: the nickname; no row, or neither name: the account;
    // within a section by account, whatever the case.
    EXPECT_EQ(filed(sections, chooser.sectionTitles()),
              (std::vector<std::string>{"A:alan,", "B:ba,Bart,bx,", "W:w1,w2,", "Z:z9,", "#:12345,"}));

    ChooserBaseSample empty;
    EXPECT_TRUE(filed(empty.sortRecords({}), empty.sectionTitles()).empty());
    // No text gives -1 and not the "#" section that digits get.
    EXPECT_EQ(empty.sectionForString(""), -1);
    EXPECT_EQ(empty.sectionForString(std::nullopt), -1);
    EXPECT_EQ(empty.sectionForString("bob"), 1);

    KQ_ChooseViewController unfiled;  // no filing block: every section empty
    EXPECT_TRUE(filed(unfiled.sortRecords(chooserBaseBuddies({"a", "b"})), unfiled.sectionTitles()).empty());
}

TEST_F(ChooserBaseTest, TheDefaultLoadingIndexSelectionAndFinish) {
    auto delegate = std::make_shared<ChooserBaseDelegate>();
    delegate->records = chooserBaseBuddies({"bob", "will", "wade"});
    auto chooser = std::make_shared<ChooserBaseSample>();
    chooser->setDelegate(delegate);
    push(chooser);
    auto& table = *chooser->tableView();
    EXPECT_EQ(chooser->sectionIndexTitlesForTableView(table), (std::vector<std::string>{"B", "W"}));
    // The index lists only sections with rows, so W is at position 1 there but not section 1. The
    // chooser maps the title back to the full list.
    const int w = chooser->tableViewSectionForSectionIndexTitle(table, "W", 1);
    EXPECT_EQ(chooser->sectionTitles()[static_cast<size_t>(w)], "W");
    // Section 0, "A", has no rows and takes no header space.
    EXPECT_EQ(chooser->tableViewHeightForHeaderInSection(table, 0), 0);
    auto header = chooser->tableViewViewForHeaderInSection(table, 1);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->subviews()[0])->text(), "B");

    // The right button: the first tap enters editing, the second finishes
    // with the rows in the order they were ticked.
    auto button = chooser->rightButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "选择");
    ASSERT_TRUE(driver.tap(button));
    EXPECT_TRUE(table.isEditing());
    EXPECT_TRUE(delegate->reports.empty());
    // Rows in W are ordered by account: wade is row 0 and will is row 1.
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {w, 1}));  // will
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {1, 0}));  // bob
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {w, 0}));  // wade
    ASSERT_TRUE(driver.selectRow(chooser->tableView(), {w, 0}));  // wade again: unticked
    ASSERT_TRUE(driver.tap(button));
    advance(1);
    ASSERT_EQ(delegate->reports.size(), 1u);
    // wade is gone after its second tap, and will stays before bob although section B comes first
    // in the table.
    EXPECT_EQ(delegate->reports[0], (std::vector<std::string>{"will", "bob"}));
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(ChooserBaseTest, WithoutADelegateTheFinishStillPops) {
    auto chooser = std::make_shared<ChooserBaseSample>();
    push(chooser);
    // With no delegate there are no records, hence no index titles.
    EXPECT_TRUE(chooser->sectionIndexTitlesForTableView(*chooser->tableView()).empty());
    chooser->doneAction();
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

}  // namespace
