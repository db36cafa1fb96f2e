/*
 * Drives the list of applications that merges pending requests from InvitationManager with handled
 * ones from the notification database. Requests enter as raw values through addNewApply, which
 * changes both the visible list and the store; loadDataSourceFromLocalDB rebuilds the list from
 * what is saved. The two can differ in order and message, so the tests look at the list before and
 * after a load. The current account decides whose store is used.
 */
#include "app/contacts/kq_apply_view_controller.h"

#include <gtest/gtest.h>

#include "tests/app/contacts/contacts_fixture.h"

namespace {

using platform::Value;

class ApplyListTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        // The provider reads the account member when it is called, so a test switches the login by
        // assigning to account, with no new set-up.
        list.setLoginAccountProvider([this] { return account; });
        list.setReloadHandler([this] { ++reloads; });
    }

    // Style 0 carries no group, while joinRequest below uses style 2 with a group id and name.
    // This decides whether a repeat updates an entry or adds another.
    static Value friendRequest(const std::string& who, const std::string& message) {
        return Value::object({{"username", who}, {"applyStyle", 0}, {"applyMessage", message}});
    }
    static Value joinRequest(const std::string& who, const std::string& group) {
        return Value::object({{"username", who}, {"applyStyle", 2}, {"applyMessage", "join"}, {"groupId", group},
                              {"groupname", "G"}});
    }

    // "P:<applicant>:<reason>" for pending entries, "H:<account>" for handled ones.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const auto& e : list.dataSource()) {
            // The list holds a variant. Whatever is not a pending ApplyEntity must be a
            // NotiDBModel, since std::get throws on a mismatch.
            if (auto p = std::get_if<ApplyEntity>(&e))
                out.push_back("P:" + p->applicantUsername.value_or("") + ":" + p->reason.value_or(""));
            else out.push_back("H:" + std::get<NotiDBModel>(e).useraccount.value_or(""));
        }
        return out;
    }

    KQ_ApplyViewController list;
    std::string account = "me";
    int reloads = 0;
};

TEST_F(ApplyListTest, ARepeatedFriendRequestUpdatesTheOneEntryAGroupApplicationIsAddedAnew) {
    list.addNewApply(friendRequest("a", "first"));
    list.addNewApply(friendRequest("b", "hello"));
    // This repeat moves "a" back in front of "b" with the new message, giving a:second, b:hello.
    // The two equal group applications then go in at the front as separate entries, and all five
    // calls trigger a reload.
    list.addNewApply(friendRequest("a", "second"));
    list.addNewApply(joinRequest("c", "g1"));
    list.addNewApply(joinRequest("c", "g1"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"P:c:join", "P:c:join", "P:a:second", "P:b:hello"}));
    EXPECT_EQ(reloads, 5);

    // The store keeps the first message at its first place.
    list.loadDataSourceFromLocalDB();
    EXPECT_EQ(shown(), (std::vector<std::string>{"P:a:first", "P:b:hello", "P:c:join", "P:c:join"}));
    auto stored = InvitationManager::sharedInstance().applyEmtitiesWithloginUser("me");
    ASSERT_EQ(stored->size(), 4u);
    // Index 2 is the first of the two group applications. The friend request at index 0 has an
    // empty groupId although its input had none, and its receiver is the account logged in when it
    // was added.
    EXPECT_EQ((*stored)[2].groupId, "g1");
    EXPECT_EQ((*stored)[2].groupSubject, "G");
    EXPECT_EQ((*stored)[0].groupId, "");
    EXPECT_EQ((*stored)[0].receiverUsername, "me");
    EXPECT_EQ((*stored)[0].style, 0);
}

TEST_F(ApplyListTest, AnApplicationWithoutApplicantIsIgnored) {
    // The four inputs are a null value, an empty object, an empty username and a missing username.
    for (const Value& v : {Value(), Value::object(), Value::object({{"username", ""}, {"applyStyle", 0}}),
                           Value::object({{"applyStyle", 0}, {"applyMessage", "x"}})})
        list.addNewApply(v);
    EXPECT_TRUE(list.dataSource().empty());
    EXPECT_EQ(reloads, 0);
    // No list at all, rather than an empty one, shows that nothing was written.
    EXPECT_EQ(InvitationManager::sharedInstance().applyEmtitiesWithloginUser("me"), std::nullopt);
}

TEST_F(ApplyListTest, PendingComeFirstThenTheUsersHandledRequestsNewestFirst) {
    db().insertNotification({"h1", "", "H1", "", "0", "1024"});
    // The clock step separates h1 and h2 in time, which the newest-first order depends on. The row
    // for "x" has a different last field and must not appear.
    advance(1);
    db().insertNotification({"h2", "", "H2", "", "1", "1024"});
    db().insertNotification({"x", "", "X", "", "1", "someone-else"});
    // The entry goes straight into the store, so the list does not show it until the load below.
    // The initializer is positional and depends on the field order of ApplyEntity.
    InvitationManager::sharedInstance().addInvitation(ApplyEntity{"p", {}, "hi", "me", {}, 0, "", ""}, "me");
    list.loadDataSourceFromLocalDB();
    EXPECT_EQ(shown(), (std::vector<std::string>{"P:p:hi", "H:h2", "H:h1"}));

    // A new request from a handled user takes the handled row away, from the
    // list and from the file.
    list.addNewApply(friendRequest("h1", "again"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"P:h1:again", "P:p:hi", "H:h2"}));
    // A row that is gone reads back as a default-constructed model.
    EXPECT_EQ(db().getNotification("h1"), NotiDBModel{});

    // The index counts through the merged list: 0 is h1, 1 is the pending "p", 2 is the handled
    // h2.
    list.removeEntry(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"P:h1:again", "H:h2"}));
}

TEST_F(ApplyListTest, WithoutAnAccountTheListStaysEmptyClearKeepsTheStore) {
    list.addNewApply(friendRequest("a", "hi"));
    account = "";
    int before = reloads;
    // With an empty account the load empties the list left by the earlier add, but does not call
    // the reload handler.
    list.loadDataSourceFromLocalDB();
    EXPECT_TRUE(list.dataSource().empty());
    EXPECT_EQ(reloads, before);

    account = "me";
    list.loadDataSourceFromLocalDB();
    // Clearing touches the visible list alone. Loading as "other" shows nothing of it, and loading
    // as "me" again brings "a" back from the store.
    list.clear();
    EXPECT_TRUE(list.dataSource().empty());
    account = "other";
    list.loadDataSourceFromLocalDB();
    EXPECT_TRUE(list.dataSource().empty());
    account = "me";
    list.loadDataSourceFromLocalDB();
    EXPECT_EQ(shown(), (std::vector<std::string>{"P:a:hi"}));
}

}  // namespace
