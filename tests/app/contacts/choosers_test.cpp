/*
 * Takes the forwarding chooser and the group member chooser through ticking, searching and
 * finishing. A tick adds a tile to the footer and is counted in the title of the done button. The
 * forwarding chooser then sends the message itself, which is read back from the conversations,
 * while the member chooser hands the new accounts to its delegate. Buddies and contact rows are
 * set up before a chooser is pushed, since ticking needs their rows in the list.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/chat/model/message_model.h"
#include "app/contacts/choosers/kq_contact_selection_view_controller.h"
#include "app/contacts/choosers/kq_forward_contacts_view_controller.h"
#include "app/contacts/groups/contact_view.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/search_bar.h"
#include "tests/app/contacts/people_fixture.h"

namespace {

namespace im = platform::im;

// Notes each finish as one line: "<nothing>" for absent sources, otherwise the accounts with a
// comma after each. An empty list gives an empty line and so stays apart from an absent one.
class ChoosersReport : public KQ_ChooseViewDelegate {
public:
    bool viewControllerDidFinishSelectedSources(KQ_ChooseViewController&,
                                                const std::optional<std::vector<im::Buddy>>& sources) override {
        std::string line = sources ? "" : "<nothing>";
        if (sources)
            for (const auto& b : *sources) line += b.username + ",";
        reports.push_back(line);
        return true;
    }
    std::vector<std::string> reports;
};

class ChoosersTest : public PeopleTest {
protected:
    // 10004 gets no contact row, so its account is all there is to show. 10003 has both a nickname
    // and a remark, and the member chooser shows the remark.
    void SetUp() override {
        PeopleTest::SetUp();
        contactRow("10002", "周远", "");
        contactRow("10003", "陈", "Chen");
        for (const char* name : {"10002", "10003", "10004"}) befriend(name);
    }
    // Selects through the driver, as a user's tap would. A failed ASSERT leaves only this helper;
    // the calling test goes on.
    void tick(BuddyTickingChooser& chooser, const std::string& account) {
        auto row = chooser.indexPathOfBuddy(account);
        ASSERT_TRUE(row) << account;
        ASSERT_TRUE(driver.selectRow(chooser.tableView(), *row)) << account;
    }
    // Gives the captions in the order of the subviews, which the tests expect to be the ticking
    // order. Subviews that are no ContactView are passed over.
    std::vector<std::string> tiles(BuddyTickingChooser& chooser) {
        std::vector<std::string> out;
        for (const auto& v : chooser.footerScrollView()->subviews())
            if (auto tile = std::dynamic_pointer_cast<ContactView>(v)) out.push_back(tile->remark());
        return out;
    }
    // The texts the user sent to `account`, oldest first.
    std::vector<std::string> sentTexts(const std::string& account) {
        std::vector<std::string> out;
        auto conversation = client->chat().conversationForChatter(account, false);
        // The largest possible bound leaves no message out.
        for (const auto& m : conversation->loadMessagesBefore(std::numeric_limits<long long>::max(), 100))
            for (const auto& body : m->bodies())
                if (body) out.push_back(body->text().empty() ? "<media>" : body->text());
        return out;
    }
    std::shared_ptr<ChoosersReport> report = std::make_shared<ChoosersReport>();
};

TEST_F(ChoosersTest, ForwardingSendsOneCopyPerTickedBuddyInTickingOrder) {
    auto model = std::make_shared<MessageModel>();
    model->type = 1;
    model->content = "春游集合";
    auto chooser = std::make_shared<KQ_ForwardContactsViewController>(model);
    chooser->setDelegate(report);
    push(chooser);
    // The forwarding chooser has no right bar button and finishes by its done button, whose title
    // gains a count once buddies are ticked.
    EXPECT_EQ(chooser->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(chooser->doneButton()->titleForState(ui::ControlState::Normal), "确定");

    tick(*chooser, "10004");
    tick(*chooser, "10002");
    EXPECT_EQ(tiles(*chooser), (std::vector<std::string>{"10004", "10002"}));
    EXPECT_EQ(chooser->doneButton()->titleForState(ui::ControlState::Normal), "确定(2)");
    ASSERT_TRUE(driver.tap(chooser->doneButton()));
    runUntilIdle();
    // The chooser has done the sending itself, so the delegate hears of the finish without a list.
    EXPECT_EQ(report->reports, (std::vector<std::string>{"<nothing>"}));
    EXPECT_EQ(sentTexts("10004"), (std::vector<std::string>{"春游集合"}));
    EXPECT_EQ(sentTexts("10002"), (std::vector<std::string>{"春游集合"}));
    EXPECT_TRUE(sentTexts("10003").empty());
    advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(ChoosersTest, AMessageThatCannotBeBuiltSendsNothingAndTheChooserStays) {
    struct Case {
        int type;
        const char* path;
    } cases[] = {{6, ""}, {2, ""}, {3, "/etc/passwd"}, {5, ""}};
    for (const auto& c : cases) {
        auto model = std::make_shared<MessageModel>();
        model->type = c.type;
        model->localPath = c.path;
        model->imageRemoteURL = "http://127.0.0.1:1/anything.png";
        auto chooser = std::make_shared<KQ_ForwardContactsViewController>(model);
        chooser->setDelegate(report);
        push(chooser);
        // With a buddy ticked, an empty selection cannot be the reason why nothing is sent.
        tick(*chooser, "10002");
        chooser->doneAction();
        runUntilIdle();
        EXPECT_TRUE(driver.findByText("该消息无法转发")) << c.type;
        EXPECT_EQ(navigation->topViewController(), chooser) << c.type;
        // The chooser did not close itself, so it is popped by hand before the next case pushes
        // its own.
        navigation->popViewController(false);
        advance(2);
    }
    // Neither a report nor a text came from the four tries: a message that cannot be built stops
    // the finish before both.
    EXPECT_TRUE(report->reports.empty());
    EXPECT_TRUE(sentTexts("10002").empty());
}

TEST_F(ChoosersTest, SearchMatchesAccountsAndTicksStayOnePerBuddy) {
    auto chooser = std::make_shared<KQ_ForwardContactsViewController>(std::make_shared<MessageModel>());
    push(chooser);
    // Results may arrive after the text change, so the helper waits for the expected count, lets
    // pending work run out and compares once more. A late result that changes the count is caught
    // that way.
    auto search = [&](const std::string& text, std::size_t expected) {
        chooser->searchBarTextDidChange(*chooser->searchBar(), text);
        runUntil([&] { return chooser->searchController()->resultsSource().size() == expected; }, 10);
        runUntilIdle();
        EXPECT_EQ(chooser->searchController()->resultsSource().size(), expected) << text;
    };
    search("1000", 3);
    // The count has to fall from 3 to 0, so the wait cannot end on the previous results.
    search("Chen", 0);  // a remark is not searched
    search("10003", 1);
    ASSERT_EQ(chooser->searchController()->resultsSource().size(), 1u);
    auto results = chooser->searchController()->searchResultsTableView();
    // Choosing a hit must also select the buddy's row in the main table, which is checked next.
    chooser->searchController()->tableViewDidSelectRowAtIndexPath(*results, {0, 0});
    const auto row = chooser->indexPathOfBuddy("10003");
    ASSERT_TRUE(row);
    auto selected = chooser->tableView()->indexPathsForSelectedRows();
    EXPECT_NE(std::find(selected.begin(), selected.end(), *row), selected.end());
    // Ticked again in the list: still one tile, captioned by account.
    chooser->tableViewDidSelectRowAtIndexPath(*chooser->tableView(), *row);
    EXPECT_EQ(tiles(*chooser), (std::vector<std::string>{"10003"}));
    // Unticking in the results removes the tile although the last tick came from the main list:
    // both tables work on one selection.
    chooser->searchController()->tableViewDidDeselectRowAtIndexPath(*results, {0, 0});
    EXPECT_TRUE(tiles(*chooser).empty());
}

TEST_F(ChoosersTest, GroupSelectionShowsMembersChosenButReportsOnlyNewOnes) {
    // The accounts given here are already in the group. 10009 is not among the buddies and gets no
    // tile.
    auto chooser = std::make_shared<KQ_ContactSelectionViewController>(std::vector<std::string>{"10002", "10009"});
    chooser->setDelegate(report);
    push(chooser);
    const auto member = chooser->indexPathOfBuddy("10002");
    ASSERT_TRUE(member);
    // A member's row cannot be edited, which keeps it out of ticking.
    EXPECT_FALSE(chooser->tableViewCanEditRowAtIndexPath(*chooser->tableView(), *member));
    EXPECT_EQ(tiles(*chooser), (std::vector<std::string>{"周远"}));
    tick(*chooser, "10003");
    EXPECT_EQ(tiles(*chooser), (std::vector<std::string>{"周远", "Chen"}));
    // The count includes the member: 10002 and 10003 make 2, while only 10003 is reported later.
    EXPECT_EQ(chooser->doneButton()->titleForState(ui::ControlState::Normal), "确定(2)");

    // The right button: the first tap only changes its title, the second
    // reports and closes.
    ASSERT_TRUE(driver.tap(chooser->rightButton()));
    EXPECT_TRUE(report->reports.empty());
    EXPECT_TRUE(chooser->rightButton()->isSelected());
    ASSERT_TRUE(driver.tap(chooser->rightButton()));
    advance(1);
    EXPECT_EQ(report->reports, (std::vector<std::string>{"10003,"}));
    EXPECT_EQ(navigation->topViewController(), root);

    auto plain = std::make_shared<KQ_ContactSelectionViewController>();
    push(plain);
    // The base chooser pops in this situation; this one needs a delegate to close.
    plain->doneAction();  // no delegate: it stays
    advance(1);
    EXPECT_EQ(navigation->topViewController(), plain);
    plain->setDelegate(report);
    plain->doneAction();
    advance(1);
    // With nothing ticked the delegate gets an empty list and not an absent one, or the line would
    // be "<nothing>".
    EXPECT_EQ(report->reports.back(), "");
}

}  // namespace
