/*
 * Exercises the friends list against a scripted friend-link endpoint, a messaging hub and the
 * local contact store. SetUp() routes the endpoint to a handler that logs each request in
 * linkRequests and answers from linkReplies, so a test scripts a reply by operation name and later
 * checks what was asked. open() shows the list and waits until it is idle; after that the tests
 * compare its sections, its refresh source and the stored rows. Deletion involves two sides, the
 * hub and then the endpoint, and the tests fail them separately.
 */
#include <gtest/gtest.h>

#include "app/contacts/friends/friend_link_requests.h"
#include "app/contacts/friends/kq_contacts_view_controller.h"
#include "app/contacts/lists/kq_search_display_controller.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/refresh_control.h"
#include "tests/app/contacts/people_fixture.h"

namespace {

namespace im = platform::im;

class FriendsListTest : public PeopleTest {
protected:
    void SetUp() override {
        PeopleTest::SetUp();
        city.route("POST", "/city/city/kqmuserlink.cw", [this](const FakeHttpRequest& r) {
            // Takes everything after "operate=" as the operation, which works as long as it is the
            // last query parameter. A deletion is logged as "delfriend|10001|10003": operation,
            // own account, other account.
            const auto at = r.query.find("operate=");
            const auto op = at == std::string::npos ? "" : r.query.substr(at + 8);
            linkRequests.push_back(op + "|" + r.formField("model.user1_account").value_or("") + "|" +
                                   r.formField("model.user2_account").value_or(""));
            // An operation without a scripted reply succeeds with result "0", so a test needs to
            // script only what should differ.
            auto found = linkReplies.find(op);
            return found == linkReplies.end() ? FakeHttpReply::json(R"({"result":"0"})") : found->second;
        });
    }
    std::shared_ptr<KQ_ContactsViewController> open() {
        auto screen = KQ_ContactsViewController::create();
        push(screen);
        runUntilIdle();
        driver.runLayout();
        return screen;
    }
    // "<title>:<accounts>" of the sections with rows.
    static std::vector<std::string> friendsSections(const KQ_ContactsViewController& screen) {
        std::vector<std::string> out;
        for (size_t i = 0; i < screen.dataSource().size(); ++i) {
            // Sections without rows stay in the data source and are merely left out of this text,
            // so section numbers still count them.
            if (screen.dataSource()[i].empty()) continue;
            std::string line = screen.sectionTitles()[i] + ":";
            for (const auto& b : screen.dataSource()[i]) line += b.username + ",";
            out.push_back(line);
        }
        return out;
    }
    static ui::IndexPath rowOf(const KQ_ContactsViewController& screen, const std::string& account) {
        for (size_t s = 0; s < screen.dataSource().size(); ++s)
            for (size_t r = 0; r < screen.dataSource()[s].size(); ++r)
                if (screen.dataSource()[s][r].username == account) return {static_cast<int>(s), static_cast<int>(r)};
        // Stands for "not listed"; the deletion test checks for section -1.
        return {-1, -1};
    }
    std::map<std::string, FakeHttpReply> linkReplies;
    std::vector<std::string> linkRequests;
};

TEST_F(FriendsListTest, EntriesAreFiledByPinyinWithTheOwnEntryAndTheBlockedHidden) {
    // Each row tries one filing rule: a remark of "NULL" counts as none, so 陈 stays under C, and
    // an empty name gives way to the remark Bob. 10006 gets no row at all and is filed by its
    // account.
    contactRow("10002", "周远", "");
    contactRow("10003", "陈", "NULL");
    contactRow("10004", "😀", "");
    contactRow("10005", "", "Bob");
    for (const char* name : {"10002", "10003", "10004", "10005", "10006", "10007"}) befriend(name);
    bool done = false;
    client->buddies().blockBuddy("10007", 0, [&](const auto&) { done = true; });
    // The block has to be confirmed before the list opens, or 10007 could still be among the
    // friends.
    runUntil([&] { return done; }, 5);

    auto screen = open();
    // 林晓 (own) under L; a remark wins; a name without pinyin and an
    // account of digits under "#"; the blocked friend missing.
    EXPECT_EQ(friendsSections(*screen),
              (std::vector<std::string>{"B:10005,", "C:10003,", "L:10001,", "Z:10002,", "#:10004,10006,"}));
    EXPECT_EQ(screen->sectionIndexTitlesForTableView(*screen->tableView()),
              (std::vector<std::string>{"B", "C", "L", "Z", "#"}));
    // Friends without a stored row are queued for a profile fetch. 10007 has no row yet either,
    // but is left out because it is blocked.
    EXPECT_EQ(screen->refreshSource(), (std::vector<std::string>{"10006"}));
    EXPECT_TRUE(driver.findByText("林晓"));
    EXPECT_TRUE(driver.findByText("Bob"));

    // The blocked friend is still found by the search over the store.
    contactRow("10007", "吴", "");
    ASSERT_TRUE(driver.type(screen->searchBar(), "吴"));
    runUntilIdle();
    // The row for 10007 was written after the list was built, so this hit can only come from
    // reading the store at search time.
    EXPECT_EQ(screen->searchController()->resultsSource().size(), 1u);

    // The own entry can be neither chosen nor deleted.
    screen->searchBarCancelButtonClicked(*screen->searchBar());
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), rowOf(*screen, "10001"));
    advance(1);
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Driver::frontDialog());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "不能和自己聊天");
    ASSERT_TRUE(driver.pressAlertButton(0));
    advance(1);
}

// Runs the same pull against several replies. The good one has to come last, because it stores the
// row and empties the refresh source, after which nothing would be left to ask for.
TEST_F(FriendsListTest, APullFetchesMissingProfilesAndStoresThemOnlyOnSuccess) {
    befriend("10006");
    auto screen = open();
    ASSERT_EQ(screen->refreshSource(), (std::vector<std::string>{"10006"}));

    struct Case {
        const char* reply;
        bool stored;
    } cases[] = {
        {R"({"result":"1"})", false},
        {R"({"result":"2","item":{"model.user_account":"10006","model.user_name":"x"}})", false},
        {"<html>busy</html>", false},
        {R"({"result":"0","item":{"model.user_account":"10006","model.user_name":"吴六","model.image":"/a.png"}})",
         true},
    };
    for (const auto& c : cases) {
        linkReplies["addotherfriends"] = FakeHttpReply::json(c.reply);
        linkRequests.clear();
        screen->refreshFromServer();
        // Waits for the request to be seen and for the HTTP client to finish; the idle run after
        // it lets the main loop handle the reply before the store is read.
        runUntil([&] { return !linkRequests.empty() && platform::HttpClient::shared().runningCount() == 0; }, 10.0);
        runUntilIdle();
        ASSERT_EQ(linkRequests, (std::vector<std::string>{"addotherfriends|10001|10006"})) << c.reply;
        const auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount("10006");
        // The account is compared as well, so a row returned without a matching account does not
        // count as stored.
        EXPECT_EQ(row && row->user_account == "10006", c.stored) << c.reply;
        EXPECT_EQ(screen->refreshSource().empty(), c.stored) << c.reply;
    }
    EXPECT_FALSE(screen->slimeView()->isRefreshing());
    // Shown from the next showing.
    screen->reloadDataSource();
    // With the fetched name 吴六 the friend is filed under W instead of under "#" by its account.
    EXPECT_EQ(friendsSections(*screen), (std::vector<std::string>{"L:10001,", "W:10006,"}));
}

TEST_F(FriendsListTest, DeletionKeepsTheRowOnAHubFailureAndToastsOnlyOnZero) {
    contactRow("10002", "周远", "");
    befriend("10002");
    befriend("10003");
    auto screen = open();

    // The hub is asked first. When it fails, the endpoint must not be called at all, hence the
    // empty linkRequests below.
    line->fail("removeBuddy", im::ErrorCode::ServerTimeout);
    ASSERT_TRUE(driver.swipeToDelete(screen->tableView(), rowOf(*screen, "10002")));
    EXPECT_TRUE(driver.findByText("删除失败：", ui::TextMatch::Contains));
    // 'Z' - 'A' is 25: the section number counts all letters, including the empty ones.
    EXPECT_EQ(rowOf(*screen, "10002").section, 'Z' - 'A');
    EXPECT_TRUE(linkRequests.empty());
    line->pass("removeBuddy");
    advance(3);

    // Here the hub removal succeeds and only the endpoint refuses. The friend still leaves the
    // list, but the success toast is withheld.
    linkReplies["delfriend"] = FakeHttpReply::json(R"({"result":"2"})");
    ASSERT_TRUE(driver.swipeToDelete(screen->tableView(), rowOf(*screen, "10003")));
    settle();
    EXPECT_EQ(linkRequests, (std::vector<std::string>{"delfriend|10001|10003"}));
    EXPECT_FALSE(driver.findByText("删除成功"));
    EXPECT_EQ(rowOf(*screen, "10003").section, -1);

    linkReplies["delfriend"] = FakeHttpReply::json(R"({"result":"0"})");
    ASSERT_TRUE(driver.swipeToDelete(screen->tableView(), rowOf(*screen, "10002")));
    settle();
    EXPECT_TRUE(driver.findByText("删除成功"));
    EXPECT_EQ(rowOf(*screen, "10002").section, -1);
    const auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount("10002");
    // Accepts no row, a row without an account or one with an empty account as deleted.
    EXPECT_TRUE(!row || !row->user_account || row->user_account->empty());
    EXPECT_TRUE(client->buddies().buddyList().empty());
}

TEST(FriendLinkReplies, OnlyAZeroResultCounts) {
    EXPECT_TRUE(FriendLinkRequests::delFriendSucceeded(R"({"result":"0"})"));
    // Missing, null, empty and non-JSON results all count as failure, not only other numbers.
    for (const char* body : {R"({"result":"1"})", R"({"result":"2"})", "{}", "", "<html></html>", R"({"result":null})"})
        EXPECT_FALSE(FriendLinkRequests::delFriendSucceeded(body)) << body;
    // A numeric 0 is accepted like the text "0". The stray 3 is skipped without spoiling the list,
    // leaving two rows; the name "NULL" becomes empty, and "b" counts although it has no name.
    auto rows = FriendLinkRequests::readOtherFriends(
        R"({"result":0,"item":[{"model.user_account":"a","model.user_name":"NULL"},3,{"model.user_account":"b"}]})");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].username, "");
    // An item list without a result is refused, which differs from a valid empty list.
    EXPECT_FALSE(FriendLinkRequests::readOtherFriends(R"({"item":[]})"));
}

}  // namespace
