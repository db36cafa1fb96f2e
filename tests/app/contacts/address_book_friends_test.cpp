// The address-book friends: the phone's contacts matched against the city's
// residents over a loopback city server, the cache that keeps their states
// between visits, and the row buttons (friend request on the test's hub,
// invitation by the server).
#include <filesystem>

#include <gtest/gtest.h>

#include "app/contacts/address_book/address_book_matching.h"
#include "app/contacts/address_book/sections_view_controller_friends.h"
#include "app/contacts/contacts_screens.h"
#include "app/contacts/friends/kq_add_friend_view_controller.h"
#include "platform/contacts/address_book.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/button.h"
#include "platform/ui/progress_hud.h"
#include "tests/app/contacts/people_fixture.h"
#include "tests/support/sqlite_rows.h"

namespace {

// One contact of the phone's book: a display name ("" for none) and its
// numbers as stored.
struct BookContact {
    // Written as "recordId" and kept as the cache row's recordID, which ties a row to its contact
    // even when names or numbers are shared.
    int id;
    std::string name;
    std::vector<std::string> numbers;
};

class AddressBookFriendsTest : public PeopleTest {
protected:
    void SetUp() override {
        PeopleTest::SetUp();
        // Process-wide state, set before a screen reads the book and put back in TearDown so that
        // it doesn't leak into other tests.
        platform::AddressBookAccess::setStatus(platform::AddressBookAuthorization::Authorized);
        // Read, changed and stored back, so the other user fields keep their values. Invitations
        // send this phone as "model.user_phone".
        UserInfo user = UserUtils::userInfo();
        user.phone = "13800000001";
        UserUtils::setUserInfo(user);
        // One path serves three operations, told apart by the query. What is neither a phone list
        // nor an invitation is taken as a lookup of one resident by number. The replies are
        // members read at request time, so a test can change them between visits or presses.
        city.route("POST", "/city/city/kqmuser.cw", [this](const FakeHttpRequest& r) {
            if (r.query == "operate=getphonelist") {
                asked.push_back(r.formField("model.phones").value_or("<none>") + " for " +
                                r.formField("model.user_account").value_or("<none>"));
                return phoneListReply;
            }
            if (r.query == "operate=invitation") {
                invited.push_back(r.formField("model.phones").value_or("<none>") + " by " +
                                  r.formField("model.user_phone").value_or("<none>") +
                                  (r.formField("model.sessionId").value_or("").size() == 36 ? " with session" : ""));
                return invitationReply;
            }
            const auto number = r.formField("model.user_account").value_or("");
            looked.push_back(number);
            auto found = profiles.find(number);
            return found == profiles.end() ? FakeHttpReply::json(R"({"result":"1","message":"用户不存在"})")
                                           : found->second;
        });
    }
    void TearDown() override {
        // The HUD is shared, not owned by a screen, so one left up by a failed test would upset
        // the visibility checks of the next visit().
        ui::ProgressHUD::dismiss();
        PeopleTest::TearDown();
        platform::AddressBookAccess::reset();
    }

    // Replaces the whole book on disk, so a contact left out of a later call is one deleted from
    // the phone. Call it before visit(). Numbers are written as given, spaces and dashes included,
    // since cleaning them is the screen's work.
    void book(const std::vector<BookContact>& contacts) {
        platform::Value people = platform::Value::array();
        for (const auto& c : contacts) {
            platform::Value phones = platform::Value::array();
            for (const auto& n : c.numbers) phones.push(platform::Value::object({{"number", n}}));
            platform::Value p = platform::Value::object({{"recordId", c.id}, {"phones", phones}});
            // A nameless contact gets no "displayName" field at all, rather than an empty one.
            if (!c.name.empty()) p.set("displayName", c.name);
            people.push(std::move(p));
        }
        std::filesystem::create_directories(std::filesystem::path(platform::AddressBook::filePath()).parent_path());
        ASSERT_TRUE(platform::writeFileAtomically(platform::AddressBook::filePath(),
                                                  platform::Value::object({{"people", people}}).toJSON()));
    }
    // {"phone", "type"} entries of a "result" "0" reply.
    void answer(const std::vector<std::pair<std::string, std::string>>& entries) {
        // The accounts get an "acc-" prefix, so they never equal the one a lookup returns. A
        // friend request that reaches "10004" therefore took its account from the lookup, not from
        // this list.
        platform::Value items = platform::Value::array();
        for (const auto& [phone, type] : entries)
            items.push(platform::Value::object(
                {{"model.user_phone", phone}, {"model.user_account", "acc-" + phone}, {"model.usertype", type}}));
        phoneListReply = FakeHttpReply::json(platform::Value::object({{"result", "0"}, {"item", items}}).toJSON());
    }

    // Opens the screen and waits until its list is ready. The HUD must be up as soon as the screen
    // is constructed, before it is pushed, and gone after settling. The book and phoneListReply
    // have to be in place beforehand.
    std::shared_ptr<SectionsViewControllerFriends> visit() {
        auto screen = std::make_shared<SectionsViewControllerFriends>();
        EXPECT_TRUE(ui::ProgressHUD::isVisible());
        push(screen);
        settle();
        EXPECT_FALSE(ui::ProgressHUD::isVisible());
        return screen;
    }
    // The cache as "recordID|phone|name|state|needUpdate", in table order.
    std::vector<std::string> cache() {
        // An unset field reads "-", while a stored empty text leaves its place empty, as in
        // "4|13800000005||1|2". If the table can't be read the result is an empty list.
        std::vector<std::string> out;
        for (const auto& r : ChatDBManager::getChatDBManager().getAllContectsInAddressBook().value_or(
                 std::vector<AddressBookModel>{}))
            out.push_back(r.recordID.value_or("-") + "|" + r.phone.value_or("-") + "|" + r.name.value_or("-") + "|" +
                          r.state.value_or("-") + "|" + r.needUpdate.value_or("-"));
        return out;
    }
    // An index past the end gives a readable text, so the comparison fails with a message instead
    // of reading outside the list.
    std::string cacheRow(std::size_t i) {
        const auto rows = cache();
        return i < rows.size() ? rows[i] : "<no row " + std::to_string(i) + ">";
    }
    // Asks the screen itself for the cell, so rows outside the visible part of the table can be
    // checked and pressed too.
    std::shared_ptr<CustomCell> cell(SectionsViewControllerFriends& screen, int section, int row) {
        return std::dynamic_pointer_cast<CustomCell>(
            screen.tableViewCellForRowAtIndexPath(*screen.table(), ui::IndexPath{section, row}));
    }
    // The list as "section: name|number|button" rows, in order.
    std::vector<std::string> listed(SectionsViewControllerFriends& screen) {
        // Walks the data source and uses the same section index for the titles, so the two must
        // stay in step. Empty sections add nothing.
        std::vector<std::string> out;
        for (int s = 0; s < static_cast<int>(screen.dataSource().size()); ++s)
            for (int r = 0; r < static_cast<int>(screen.dataSource()[static_cast<std::size_t>(s)].size()); ++r) {
                auto c = cell(screen, s, r);
                out.push_back(screen.sectionTitles()[static_cast<std::size_t>(s)] + ": " + c->name() + "|" +
                              c->nameDesc() + "|" + c->btn()->currentTitle().value_or(""));
            }
        return out;
    }
    // Presses the button of the row showing `number`.
    void press(SectionsViewControllerFriends& screen, const std::string& number) {
        // Presses the first row with this number and no other, so tests that press give each
        // contact its own number. It returns right after settling, because the press may have
        // changed the rows being walked. A number that isn't listed is a test failure, not a
        // silent skip.
        for (int s = 0; s < static_cast<int>(screen.dataSource().size()); ++s)
            for (int r = 0; r < static_cast<int>(screen.dataSource()[static_cast<std::size_t>(s)].size()); ++r)
                if (screen.dataSource()[static_cast<std::size_t>(s)][static_cast<std::size_t>(r)].phone == number) {
                    cell(screen, s, r)->btnClick();
                    settle();
                    return;
                }
        ADD_FAILURE() << "no row shows " << number;
    }
    void leave() {
        navigation->popToRootViewController(false);
        advance(1);
    }

    // Declared before the guard that installs it: members are set up in this order and torn down
    // in reverse.
    std::shared_ptr<platform::MemoryLogSink> sink = std::make_shared<platform::MemoryLogSink>();
    platform::LogSinkGuard sinkGuard = platform::installLogSink(sink);
    // An accepted reply that matches nobody, used until a test sets its own.
    FakeHttpReply phoneListReply = FakeHttpReply::json(R"({"result":"0","item":[]})");
    FakeHttpReply invitationReply = FakeHttpReply::json(R"({"result":"0"})");
    // One entry per request, not per number: "numbers joined by commas for account".
    std::vector<std::string> asked;
    std::vector<std::string> invited;
    std::vector<std::string> looked;
};

TEST_F(AddressBookFriendsTest, TheFirstVisitSendsEveryNumberAndLaterVisitsOnlyNewContacts) {
    // Covers the spellings a phone may store. Spaces and dashes go but a leading "+" stays: "+86
    // 139 0000 0009" is sent as "+8613900000009".
    book({
        {1, "周远", {"138 0000 0002"}},
        {2, "陈默", {"010-6655-1234", "138-0000-0003"}},  // registered under the second number
        {3, "Tom+Jerry", {"+86 139 0000 0009"}},
        {4, "", {"13800000005"}},                           // a resident, but no name
        {5, "王阿姨", {"13800000006"}},                     // two contacts share a number
        {6, "王叔", {"13800000006"}},
    });
    answer({{"13800000002", "3"}, {"13800000003", "2"}, {"13800000005", "2"}, {"13800000006", "2"}});
    auto screen = visit();
    EXPECT_EQ(screen->getTitle(), "添加通讯录好友");
    // Each number of a contact is sent, in book order, and a number shared by two contacts goes
    // twice.
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "13800000002,01066551234,+8613900000009,13800000005,13800000006,13800000006 for 10001"}));
    // One row per contact, whatever its count of numbers; contact 2 keeps the second, the one the
    // server knew. The fourth field drives the button: 3 shows "已添加", 2 "添加" and 1 "邀请". The last
    // is 2 once the row is settled. Contact 4 came back as type 2, yet without a name it is stored
    // as 1.
    EXPECT_EQ(cache(), (std::vector<std::string>{
                           "1|13800000002|周远|3|2",
                           "2|13800000003|陈默|2|2",
                           "3|+8613900000009|Tom+Jerry|1|2",
                           "4|13800000005||1|2",
                           "5|13800000006|王阿姨|2|2",
                           "6|13800000006|王叔|2|2",
                       }));
    // Chinese names are filed under the first letter of their pinyin, so 陈 goes to C and 王 to W. A
    // contact without a name goes to "#", after Z.
    const std::vector<std::string> shown = {
        "C: 陈默|13800000003|添加",      "T: Tom+Jerry|+8613900000009|邀请", "W: 王阿姨|13800000006|添加",
        "W: 王叔|13800000006|添加",      "Z: 周远|13800000002|已添加",       "#: |13800000005|邀请",
    };
    EXPECT_EQ(listed(*screen), shown);
    // Every index title shows; empty sections have no header.
    EXPECT_EQ(screen->sectionIndexTitlesForTableView(*screen->table()).size(), 27u);
    // Section 0 is A, which is empty; section 2 is C, which holds 陈默.
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*screen->table(), 0), 0);
    EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*screen->table(), 2), 22);
    leave();

    // Nothing new: no request, the same list at once.
    auto second = visit();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(listed(*second), shown);
    leave();

    // One new contact: only its number goes; the others keep their states.
    book({
        {1, "周远", {"138 0000 0002"}},       {2, "陈默", {"010-6655-1234", "138-0000-0003"}},
        {3, "Tom+Jerry", {"+86 139 0000 0009"}}, {4, "", {"13800000005"}},
        {5, "王阿姨", {"13800000006"}},        {6, "王叔", {"13800000006"}},
        {7, "赵一鸣", {"13800000004"}},
    });
    // The reply names just the new number, so the other six states can only come from the cache.
    answer({{"13800000004", "2"}});
    auto third = visit();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.back(), "13800000004 for 10001");
    EXPECT_EQ(cacheRow(6), "7|13800000004|赵一鸣|2|2");
    EXPECT_EQ(cache().size(), 7u);
    auto withNew = shown;
    // Index 4 is the place before 周远: within Z, zhao sorts ahead of zhou.
    withNew.insert(withNew.begin() + 4, "Z: 赵一鸣|13800000004|添加");
    EXPECT_EQ(listed(*third), withNew);
}

TEST_F(AddressBookFriendsTest, ANewContactIsListedEvenWhenTheCacheHoldsMoreRowsThanThePhone) {
    book({{1, "周远", {"13800000002"}}, {2, "陈默", {"13800000003"}}, {3, "王阿姨", {"13900000008"}}});
    answer({{"13800000002", "3"}});
    visit();
    leave();
    // Two contacts deleted, one added: their rows stay cached but unlisted;
    // the new one gets its row before the request, so it shows even when
    // the server does not know the number, and is sent again next time.
    book({{1, "周远", {"13800000002"}}, {4, "李四", {"13900000007"}}});
    answer({});
    auto screen = visit();
    EXPECT_EQ(asked.back(), "13900000007 for 10001");
    EXPECT_EQ(listed(*screen), (std::vector<std::string>{"L: 李四|13900000007|邀请", "Z: 周远|13800000002|已添加"}));
    // Three rows from the first visit plus the new one; deleted contacts keep theirs.
    EXPECT_EQ(cache().size(), 4u);
    // The last field is 1, not 2: the row is still open, which is why its number is in the next
    // request again.
    EXPECT_EQ(cacheRow(3), "4|13900000007|李四|1|1");
    leave();
    // A friend's number changed on the phone: the row follows it, as a
    // contact to invite until the server says otherwise.
    book({{1, "周远", {"13800000012"}}, {4, "李四", {"13900000007"}}});
    auto third = visit();
    // Contact 1 was settled as a friend under its old number. The new number puts it back among
    // the open rows, so it goes out ahead of the still open contact 4, in book order.
    EXPECT_EQ(asked.back(), "13800000012,13900000007 for 10001");
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(listed(*third), (std::vector<std::string>{"L: 李四|13900000007|邀请", "Z: 周远|13800000012|邀请"}));
}

TEST_F(AddressBookFriendsTest, AFailedOrOddReplyListsTheCacheAsItIsAndWritesNothing) {
    struct Case {
        const char* what;
        FakeHttpReply reply;
    };
    // Covers a refusal, an unknown or missing result, a body that isn't JSON, an empty body and a
    // lost connection. They must all end alike: the cached friend stays a friend and the new
    // contact is offered an invitation.
    const Case failures[] = {
        {"refused", FakeHttpReply::json(R"({"result":"1","message":"x"})")},
        {"unknown result", FakeHttpReply::json(R"({"result":"2","item":[]})")},
        {"no result", FakeHttpReply::json(R"({"item":[]})")},
        {"HTML", FakeHttpReply::text(500, "<html><body>error</body></html>", "text/html")},
        {"nothing", FakeHttpReply::text(200, "")},
        {"a drop", FakeHttpReply::drop()},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.what);
        const auto cacheFile = home.file("Library/chatstore/addressBook.db");
        // Contact 1 starts as a settled friend, so the checks below would show it if a bad reply
        // reset a known state. Contact 2 is left for the visit to discover.
        ChatDBManager::getChatDBManager().updateAddressBookModel(AddressBookModel{"1", "13800000002", "周远", "3", "2"});
        book({{1, "周远", {"13800000002"}}, {2, "陈默", {"13800000003"}}});
        phoneListReply = c.reply;
        const auto before = asked.size();
        auto screen = visit();
        EXPECT_GE(asked.size(), before + 1);  // a drop may be tried once more
        // The new contact got its row before the request; nothing after it.
        EXPECT_EQ(cache(), (std::vector<std::string>{"1|13800000002|周远|3|2", "2|13800000003|陈默|1|1"}));
        EXPECT_EQ(listed(*screen),
                  (std::vector<std::string>{"C: 陈默|13800000003|邀请", "Z: 周远|13800000002|已添加"}));
        leave();
        // The screen is let go and its remaining work run off before the table is emptied, so
        // nothing from this case can write into the next one.
        screen.reset();
        runUntilIdle();
        // Without this, contact 2 would already be cached in the next case and its row would no
        // longer prove that it is written before the request.
        sqliteRows(cacheFile, "DELETE FROM addressBook_Table");
    }
}

TEST_F(AddressBookFriendsTest, ReplyEntriesAreReadWhateverTheirShape) {
    struct Case {
        const char* what;
        const char* body;
        const char* shown;  // the row of the contact 13800000002
    };
    // A single object counts as a list of one, and numbers are read like texts. Types other than 2
    // and 3 mean an invitation. Entries without a phone, or that aren't objects, match nobody and
    // don't spoil the rest of the reply.
    const Case cases[] = {
        {"one object", R"({"result":"0","item":{"model.user_phone":"13800000002","model.usertype":"3"}})",
         "Z: 周远|13800000002|已添加"},
        {"numeric fields", R"({"result":0,"item":[{"model.user_phone":13800000002,"model.usertype":2}]})",
         "Z: 周远|13800000002|添加"},
        {"type 7", R"({"result":"0","item":[{"model.user_phone":"13800000002","model.usertype":"7"}]})",
         "Z: 周远|13800000002|邀请"},
        {"no type", R"({"result":"0","item":[{"model.user_phone":"13800000002"}]})", "Z: 周远|13800000002|邀请"},
        {"no phone", R"({"result":"0","item":[{"model.usertype":"3"},{"model.user_phone":null,"model.usertype":"3"}]})",
         "Z: 周远|13800000002|邀请"},
        {"null item", R"({"result":"0","item":null})", "Z: 周远|13800000002|邀请"},
        {"strings in the list", R"({"result":"0","item":["13800000002",5]})", "Z: 周远|13800000002|邀请"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A row settled by the previous case would not be asked about again, and this case's reply
        // would never be fetched.
        sqliteRows(home.file("Library/chatstore/addressBook.db"), "DELETE FROM addressBook_Table");
        book({{1, "周远", {"13800000002"}}});
        phoneListReply = FakeHttpReply::json(c.body);
        auto screen = visit();
        EXPECT_EQ(listed(*screen), (std::vector<std::string>{c.shown}));
        leave();
    }
}

TEST_F(AddressBookFriendsTest, AnEmptyBookSendsNothingAndListsNothing) {
    // A cached friend who isn't in the phone's book: the list follows the book, so the row must
    // stay hidden yet not be deleted.
    ChatDBManager::getChatDBManager().updateAddressBookModel(AddressBookModel{"1", "13800000002", "周远", "3", "2"});
    book({});
    auto screen = visit();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(listed(*screen).empty());
    EXPECT_EQ(cache().size(), 1u);  // kept
}

TEST_F(AddressBookFriendsTest, TheButtonsRequestInviteOrDoNothingEachOnItsOwnRow) {
    // Puts the account on the hub, so that the friend request further down has someone to reach.
    peer("10004");
    book({
        {1, "周远", {"13800000002"}},
        {2, "赵一鸣", {"13800000004"}},
        {3, "Tom+Jerry", {"+8613900000009"}},
        {4, "Tom", {"13900000007"}},
        {5, "Tom", {"13900000006"}},  // a namesake: each row marks its own contact
    });
    // The three contacts left out of this reply are settled as ones to invite.
    answer({{"13800000002", "3"}, {"13800000004", "2"}});
    // What the lookup by number returns. The account here, not the phone number, is the address of
    // the friend request.
    profile("13800000004", R"({"result":"0","model.user_account":"10004","model.user_name":"赵一鸣"})");
    auto screen = visit();

    // "已添加": nothing is sent, nothing changes.
    press(*screen, "13800000002");
    EXPECT_TRUE(looked.empty());
    EXPECT_TRUE(invited.empty());

    // "添加": the resident behind the number, then the friend request on the
    // messaging service; a row matched in this visit stores no change.
    press(*screen, "13800000004");
    EXPECT_EQ(looked, (std::vector<std::string>{"13800000004"}));
    // Checked before the queue is run until idle, while the toast is still up.
    EXPECT_TRUE(driver.findByText("好友请求已发送"));
    runUntilIdle();
    EXPECT_TRUE(KQ_AddFriendViewController::hasSendBuddyRequest("10004"));
    // Still state 2: sending a request doesn't make a friend, so the button goes on offering "添加".
    EXPECT_EQ(cacheRow(1), "2|13800000004|赵一鸣|2|2");
    EXPECT_EQ(navigation->topViewController(), screen);

    // "邀请": the row's own number, whole; its own contact marked.
    press(*screen, "+8613900000009");
    press(*screen, "13900000006");
    EXPECT_EQ(invited, (std::vector<std::string>{"+8613900000009 by 13800000001 with session",
                                                 "13900000006 by 13800000001 with session"}));
    EXPECT_TRUE(driver.findByText("邀请已发出"));
    // The invitation turns the last field from 2 to 1, which reopens the row for the next visit.
    // The other Tom, contact 4, keeps his 2: rows are found by contact, not by name.
    EXPECT_EQ(cacheRow(2), "3|+8613900000009|Tom+Jerry|1|1");
    EXPECT_EQ(cacheRow(3), "4|13900000007|Tom|1|2");
    EXPECT_EQ(cacheRow(4), "5|13900000006|Tom|1|1");

    // A refused invitation, a lookup refusal and a failed request.
    invitationReply = FakeHttpReply::json(R"({"result":"1"})");
    // Lets the earlier "邀请已发出" toast go; otherwise the check that it is absent after the refusal
    // would see the old one.
    advance(3);
    press(*screen, "13900000007");
    // The third invitation did reach the server and was refused there, not held back by the
    // screen.
    EXPECT_EQ(invited.size(), 3u);
    EXPECT_FALSE(driver.findByText("邀请已发出"));
    // The server's own message is shown, and the lookup ends without a friend request.
    profile("13800000004", R"({"result":"1","message":"账号已停用"})");
    press(*screen, "13800000004");
    EXPECT_TRUE(driver.findByText("账号已停用"));
    advance(3);
    // An account is enough for the request to be tried; the name may be missing. What fails now is
    // the messaging service, not the lookup.
    profile("13800000004", R"({"result":"0","model.user_account":"10004"})");
    line->fail("addBuddy", platform::im::ErrorCode::ServerTimeout);
    press(*screen, "13800000004");
    EXPECT_TRUE(driver.findByText("发送好友请求失败，请重试"));
    // With the service working again and the toasts gone, the missing account is the one thing
    // left that can stop the next request.
    line->pass("addBuddy");
    advance(3);
    // No account in the reply: no request.
    profile("13800000004", R"({"result":"0","model.user_name":"赵一鸣"})");
    press(*screen, "13800000004");
    EXPECT_FALSE(driver.findByText("发送好友请求失败，请重试"));
    EXPECT_FALSE(driver.findByText("好友请求已发送"));
    leave();

    // The pressed rows go again with the next visit.
    answer({});
    visit();
    // The three rows whose "邀请" was pressed go again, the refused one included. 13800000002 and
    // 13800000004 stay out: pressing "已添加" or "添加" left their rows settled.
    EXPECT_EQ(asked.back(), "+8613900000009,13900000007,13900000006 for 10001");
}

TEST_F(AddressBookFriendsTest, NumbersStayOutOfTheLogAboveDebugLevel) {
    book({{1, "周远", {"13800000002"}}, {2, "Tom+Jerry", {"13900000009"}}});
    answer({{"13800000002", "3"}});
    // Drops what set-up logged, so the records come from the visit and the press alone.
    sink->clear();
    auto screen = visit();
    press(*screen, "13900000009");
    // Makes sure the invitation was sent; a press that did nothing would log nothing, and the
    // check would pass without meaning.
    ASSERT_EQ(invited.size(), 1u);
    bool debugSawNumber = false;
    for (const auto& record : sink->records()) {
        // Looks for the friend's number, the invited one and the user's own, which travels with
        // the invitation.
        const bool number = record.message.find("13800000002") != std::string::npos ||
                            record.message.find("13900000009") != std::string::npos ||
                            record.message.find("13800000001") != std::string::npos;
        if (record.level == platform::LogLevel::Debug) debugSawNumber = debugSawNumber || number;
        else EXPECT_FALSE(number) << record.message;
    }
    // Shows that debug lines do reach the sink and hold a number, so the search above had
    // something to find.
    EXPECT_TRUE(debugSawNumber);
}

TEST_F(AddressBookFriendsTest, TheNewFriendsScreenOpensItThroughTheOpenerTable) {
    // Registers the contacts screens in the shared table; the title used below is the key by which
    // this one is found.
    installContactsScreens(ScreenOpeners::shared());
    book({{1, "周远", {"13800000002"}}});
    auto opened = ScreenOpeners::shared().openByTitle("添加通讯录好友");
    EXPECT_TRUE(std::dynamic_pointer_cast<SectionsViewControllerFriends>(opened));
    // The screen is never pushed, so it is released here by hand. The HUD it put up on
    // construction is shared and has to be taken down separately.
    opened.reset();
    ui::ProgressHUD::dismiss();
}

}  // namespace
