/*
 * Checks group chats from both ends: the screen reacting to renames, removal, leaving and cleared
 * histories, the mention picker choosing where its members come from, and the request that fills
 * gaps in the contact database. Groups are created through one client's service and the resulting
 * events reach the other clients when the queues run, so the tests wait between an action and its
 * check. The contact database is shared state: the picker reads it as a fallback, and the
 * lost-user replies write to it.
 */
#include <gtest/gtest.h>

#include "app/chat/mention/kq_chat_group_member_list_view_controller.h"
#include "app/chat/screen/lost_group_users.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/progress_hud.h"
#include "tests/app/chat/screen/chat_screen_fixture.h"

namespace {

class ChatGroup : public ChatScreenTest {
protected:
    // Creates the group as the given owner and returns its id, or an empty string if creation is
    // refused. The callback writes to a local variable by reference, so the function must run the
    // queues before it returns.
    std::string makeGroup(const std::shared_ptr<im::Client>& owner, std::vector<std::string> invitees) {
        std::string id;
        owner->groups().createGroup("周末", "", invitees, "", {},
                                    [&](const std::optional<im::Group>& g, const im::OptionalError&) {
                                        if (g) id = g->groupId;
                                    });
        runUntilIdle();
        return id;
    }
    // Records the picked accounts in order, so a test can tell no choice, one choice and a
    // repeated call apart.
    struct PickedMember : AtMemeberDelegate {
        std::vector<std::string> chosen;
        void didSelectMember(const std::string& account) override { chosen.push_back(account); }
    };
};

TEST_F(ChatGroup, ExitNoticeLeavingAndSubjectChanges) {
    const std::string id = makeGroup(ben, {"anna", "carl"});
    ASSERT_FALSE(id.empty());
    runUntilIdle();
    auto screen = open(id, true);
    // A known old title makes the later check prove that the rename changed it.
    screen->setTitle(std::string("周末"));
    // Ben renames it: the title follows.
    ben->groups().changeSubject(id, "周末爬山", [](const std::optional<im::Group>&, const im::OptionalError&) {});
    runUntilIdle();
    EXPECT_EQ(screen->getTitle(), "周末爬山");

    // Ben removes Anna: the chat closes.
    ben->groups().removeOccupants(id, {"anna"}, [](const std::optional<im::Group>&, const im::OptionalError&) {});
    runUntilIdle();
    // The removal arrives while the queues run; the extra second lets the navigation finish
    // closing the screen.
    advance(1);
    EXPECT_NE(navigation->topViewController(), screen);

    // The details screen's "ExitGroup" closes whatever group chat is open.
    auto other = open(makeGroup(client, {"ben"}), true);
    ASSERT_EQ(navigation->topViewController(), other);
    platform::NotificationCenter::defaultCenter().post("ExitGroup");
    advance(1);
    EXPECT_NE(navigation->topViewController(), other);
}

TEST_F(ChatGroup, LeavingClosesTheChatOnceThoughItHearsOfItTwice) {
    // The group details over the chat over a list: the user leaves, the
    // service tells the chat and the details post "ExitGroup".
    const std::string id = makeGroup(ben, {"anna"});
    // This plain screen under the chat makes a surplus pop visible. Closing once leaves the root
    // and the list, two controllers; a second pop would take the list away too.
    auto list = std::make_shared<ui::ViewController>();
    navigation->pushViewController(list, false);
    auto chat = open(id, true);
    auto details = std::make_shared<ui::ViewController>();
    navigation->pushViewController(details, false);
    advance(1);
    bool left = false;
    // Leaving succeeds first and the notice follows, so the chat gets its second signal after it
    // has already reacted to the first.
    client->groups().leaveGroup(id, [&](const auto&, auto, const auto&) { left = true; });
    runUntilIdle();
    ASSERT_TRUE(left);
    platform::NotificationCenter::defaultCenter().post("ExitGroup");
    advance(1);
    EXPECT_EQ(navigation->topViewController(), list);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(ChatGroup, RemoveAllMessagesNoticeClearsTheNamedGroupOnly) {
    const std::string id = makeGroup(client, {"ben", "carl"});
    auto m = im::Message::create(id, {im::MessageBody::text("大家好")});
    // Marked as a group message before sending, because the recipient id names a group and not a
    // user.
    m->setIsGroup(true);
    ben->chat().sendMessage(m);
    runUntilIdle();
    auto screen = open(id, true);
    ASSERT_EQ(screen->dataSource().size(), 2u);
    // The row carries the sender's account, not the group id.
    EXPECT_EQ(screen->dataSource()[1].model->username, "ben");
    // Another group's id leaves both the time row and the message in place.
    platform::NotificationCenter::defaultCenter().post("RemoveAllMessages", platform::Value("another-group"));
    EXPECT_EQ(screen->dataSource().size(), 2u);
    platform::NotificationCenter::defaultCenter().post("RemoveAllMessages", platform::Value(id));
    EXPECT_TRUE(screen->dataSource().empty());
    // The stored history must be gone as well as the rows, or a reload would bring the message
    // back.
    EXPECT_FALSE(screen->getCVS()->latestMessage());
}

TEST_F(ChatGroup, MentionPickerListsKnownMembersAtOnceOthersByRequest) {
    const std::string id = makeGroup(client, {"ben", "carl"});
    // Carl has a remark and Ben an empty one, so the picker should show the remark for Carl and
    // fall back to the name for Ben.
    writeRemarks({{"ben", "Ben", "", id, std::nullopt}, {"carl", "Carl", "卡尔", id, std::nullopt}});
    auto delegate = std::make_shared<PickedMember>();
    auto picker = std::make_shared<KQ_ChatGroupMemberListViewController>();
    picker->setChatGroupId(id);
    picker->setDelegate(delegate);
    navigation->pushViewController(picker, false);
    runUntilIdle();
    // No progress display means that the members of a known group were listed without waiting for
    // a request.
    EXPECT_TRUE(ui::ProgressHUD::visibleHUDs().empty());
    // Anna created the group and is signed in, so she is left out of the people to mention.
    EXPECT_EQ(picker->dataSource(), (std::vector<std::string>{"ben", "carl"}));
    EXPECT_TRUE(driver.findByText("卡尔"));
    EXPECT_TRUE(driver.findByText("Ben"));
    // Back: nobody is chosen.
    ASSERT_TRUE(driver.back());
    advance(1);
    EXPECT_TRUE(delegate->chosen.empty());

    // An id the client does not know: asked for; refused, the contact
    // database's members serve instead (without the signed-in user).
    writeRemarks({{"ben", "Ben", "", "g-9", std::nullopt}, {"anna", "Anna", "", "g-9", std::nullopt}});
    auto unknown = std::make_shared<KQ_ChatGroupMemberListViewController>();
    unknown->setChatGroupId("g-9");
    unknown->setDelegate(delegate);
    navigation->pushViewController(unknown, false);
    runUntilIdle();
    EXPECT_EQ(unknown->dataSource(), (std::vector<std::string>{"ben"}));
    // Choosing a row does two things, both checked below: the delegate hears the account once and
    // the picker closes.
    ASSERT_TRUE(driver.selectRow(unknown->tableView(), ui::IndexPath::forRow(0, 0)));
    advance(1);
    EXPECT_EQ(delegate->chosen, (std::vector<std::string>{"ben"}));
    EXPECT_NE(navigation->topViewController(), unknown);
}

TEST_F(ChatGroup, LostGroupUsersReplies) {
    // A reply body, with no value standing for a request that brought none, and the accounts
    // expected from it.
    struct Case {
        std::optional<std::string> body;
        std::vector<std::string> accounts;
    };
    // Rows count when the result is "0". A list may hold incomplete entries, and one that is no
    // object, such as 7, is skipped. When item is an object, the row is read from the fields
    // beside it, which gives "dora". A missing or different result, an absent body, text that is
    // not JSON and an item that is a plain string give no rows.
    const std::vector<Case> cases = {
        {R"({"result":"0","item":[{"model.user_account":"ben","model.user_remark":"B","model.group_id":"g"},)"
         R"({"model.user_account":"carl"}, 7]})",
         {"ben", "carl"}},
        {R"({"result":"0","item":{"x":1},"model.user_account":"dora","model.user_name":"Dora"})", {"dora"}},
        {R"({"result":"1","item":[{"model.user_account":"ben"}]})", {}},
        {R"({"item":[{"model.user_account":"ben"}]})", {}},
        {std::nullopt, {}},
        {"<html>busy</html>", {}},
        {R"({"result":"0","item":"ben"})", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> accounts;
        // A row without an account becomes an empty string, so it would fail the comparison
        // instead of going unnoticed.
        for (const auto& row : LostGroupUsers::rows(c.body)) accounts.push_back(row.user_account.value_or(""));
        EXPECT_EQ(accounts, c.accounts) << c.body.value_or("(none)");
    }
    // Members less the known accounts, joined with commas in member order. Here "anna" is known,
    // the second "ben" is a duplicate and the empty entry is dropped, which leaves "ben,carl".
    EXPECT_EQ(LostGroupUsers::missingAccounts({"anna", "ben", "carl", "ben", ""}, {"anna"}), "ben,carl");

    // Over the wire: the form, and the rows written to the contact database;
    // a dropped connection changes nothing.
    const std::string id = makeGroup(client, {"ben", "carl"});
    // Only Anna is recorded for this group, so Ben and Carl are the ones to ask for.
    writeRemarks({{"anna", "Anna", "", id, std::nullopt}});
    // The group id is made at run time, so it is spliced into the reply; the row must carry it to
    // be found under this group later.
    city.route("POST", "/city/city/groupuser.cw",
               FakeHttpReply::json(R"({"result":"0","item":[{"model.user_account":"ben","model.user_remark":"",)"
                                   R"("model.image":"/f/b.png","model.user_name":"Ben","model.group_id":")" +
                                   id + R"("}]})"));
    auto screen = open(id, true);
    screen->fetchGroupInfo();
    // Waits for a request to arrive before waiting for the end, since the second wait alone could
    // pass before one has started.
    ASSERT_TRUE(runUntil([&] { return !city.requests().empty(); }));
    waitForRequestsToEnd();
    const auto request = city.requests().front();
    EXPECT_EQ(request.query, "operate=lostgroupusers");
    EXPECT_EQ(request.formField("model.group_code"), id);
    EXPECT_EQ(request.formField("model.ids"), "ben,carl");
    EXPECT_EQ(request.formField("model.user_id"), "7");
    EXPECT_TRUE(request.formField("model.sessionId"));
    // The lookup is by account and group together, so it also shows that the row was stored under
    // the right group.
    auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(std::string("ben"), id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->image, "/f/b.png");

    city.route("POST", "/city/city/groupuser.cw", FakeHttpReply::drop());
    screen->upLoadGroupInfo("carl");
    waitForRequestsToEnd();
    // With nothing stored, the lookup still gives a model, but one whose account is unset; the
    // test is therefore on the field.
    EXPECT_EQ(ChatDBManager::getChatDBManager().getChatModelByUserAccount(std::string("carl"), id)->user_account,
              std::nullopt);
}

}  // namespace
