/*
 * Tests how command messages act on stored data. A recall goes through ChatCommandApplier::apply
 * with the listed conversations and removes a message only if sender and chat fit; a contact
 * command edits rows of the remark file and is taken from the service account alone. The applier
 * remembers the ids of contact commands it has handled, so the order of calls within a test
 * matters. The last two tests follow the fetch of group members from a fake city server, which a
 * join command sets off.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/chat/conversations/conversation_list.h"
#include "app/contacts/chat_commands.h"
#include "app/contacts/group_members.h"
#include "tests/app/chat/conversations/conversations_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

class ChatCommandsTest : public ConversationsTest {
protected:
    // What the message home lists: its recalls act on these.
    std::vector<std::shared_ptr<im::Conversation>> listed() { return ConversationList::loadDataSource(*client); }
    // The next command message "me" receives, applied by `applier`.
    ChatCommandApplier::Outcome applyNext(ChatCommandApplier& applier, const std::shared_ptr<im::Client>& from,
                                          const std::string& to, bool group, Value ext) {
        auto command = im::Message::create(to, {im::MessageBody::command("cmd")});
        command->setIsGroup(group);
        command->setExt(ext);
        command->setFrom(from->account().currentUsername());
        // The chat a command came in is the group for a group command and the sender's name
        // otherwise. It is set apart from the chat named in ext, so a test can make the two
        // disagree.
        command->setConversationChatter(group ? to : command->from());
        if (group) command->setGroupSenderName(command->from());
        return applier.apply(command, listed());
    }
    // A contact command as the messaging service sends it (or as `from` forges it).
    static std::shared_ptr<im::Message> contactCommand(Value ext, std::string from = ChatCommandApplier::serviceAccount()) {
        auto command = im::Message::create("me", {im::MessageBody::command("server")});
        command->setExt(std::move(ext));
        command->setFrom(from);
        command->setConversationChatter(from);
        return command;
    }
    static ChatCommandApplier::Outcome applyContact(ChatCommandApplier& applier, Value ext) {
        // Goes past apply, straight to the contact path, with the service account as default
        // sender, so these calls do not fail on the sender check.
        return applier.applyServerCommand(*contactCommand(std::move(ext)));
    }
};

TEST_F(ChatCommandsTest, ARecallRemovesOnlyWhatItsOwnSenderSentAndOnlyOnce) {
    auto friendDevice = device("friend");
    auto otherDevice = device("other");
    const std::string id = sendText(friendDevice, "me", "撤回我")->messageId();
    ASSERT_TRUE(conversation("friend")->loadMessage(id));
    ChatCommandApplier applier(ChatCommandApplier::Unnumbered::Ignore);

    // Forged: another account names the friend's conversation.
    EXPECT_EQ(applyNext(applier, otherDevice, "me", false, recallExt(id, "friend")),
              ChatCommandApplier::Outcome::RecallRefused);
    EXPECT_TRUE(conversation("friend")->loadMessage(id));
    EXPECT_TRUE(logged("recall dropped"));
    // Without an id or a conversation: nothing.
    EXPECT_EQ(applyNext(applier, friendDevice, "me", false,
                        Value::object({{"command", Value("withdraw")}, {"uuid", Value("friend")}})),
              ChatCommandApplier::Outcome::RecallRefused);
    EXPECT_EQ(applyNext(applier, friendDevice, "me", false,
                        Value::object({{"command", Value("withdraw")}, {"messageId", Value(id)}})),
              ChatCommandApplier::Outcome::RecallRefused);
    EXPECT_TRUE(conversation("friend")->loadMessage(id));

    EXPECT_EQ(applyNext(applier, friendDevice, "me", false, recallExt(id, "friend")),
              ChatCommandApplier::Outcome::Recalled);
    EXPECT_FALSE(conversation("friend")->loadMessage(id));
    // The message is gone by now, so a repeat finds nothing and is refused rather than reported as
    // done again.
    EXPECT_EQ(applyNext(applier, friendDevice, "me", false, recallExt(id, "friend")),
              ChatCommandApplier::Outcome::RecallRefused);

    // The user's own message cannot be recalled by the other side.
    const std::string mine = sendText(client, "friend", "我的")->messageId();
    // Here the chat fits, since the message lies in the friend's conversation; what rules the
    // recall out is that the message was sent by me.
    EXPECT_EQ(applyNext(applier, friendDevice, "me", false, recallExt(mine, "friend")),
              ChatCommandApplier::Outcome::RecallRefused);
    EXPECT_TRUE(conversation("friend")->loadMessage(mine));
}

TEST_F(ChatCommandsTest, AGroupRecallMustComeInThatGroupFromTheMessagesSender) {
    auto ann = device("ann");
    auto bob = device("bob");
    const auto group = createGroup(ann, "读书会", im::GroupStyle::PrivateMemberCanInvite, {"me", "bob"});
    // Same members as the first group, so a command sent there differs from a valid one in nothing
    // but the group.
    const auto other = createGroup(ann, "别的群", im::GroupStyle::PrivateMemberCanInvite, {"me", "bob"});
    const std::string id = sendText(ann, group.groupId, "群里说错了", true)->messageId();
    ASSERT_TRUE(conversation(group.groupId, true)->loadMessage(id));
    ChatCommandApplier applier(ChatCommandApplier::Unnumbered::Ignore);

    // Another member, and the sender in the wrong group, are refused.
    EXPECT_EQ(applyNext(applier, bob, group.groupId, true, recallExt(id, group.groupId)),
              ChatCommandApplier::Outcome::RecallRefused);
    EXPECT_EQ(applyNext(applier, ann, other.groupId, true, recallExt(id, group.groupId)),
              ChatCommandApplier::Outcome::RecallRefused);
    // One to one, naming the group: refused too.
    EXPECT_EQ(applyNext(applier, ann, "me", false, recallExt(id, group.groupId)),
              ChatCommandApplier::Outcome::RecallRefused);
    EXPECT_TRUE(conversation(group.groupId, true)->loadMessage(id));

    EXPECT_EQ(applyNext(applier, ann, group.groupId, true, recallExt(id, group.groupId)),
              ChatCommandApplier::Outcome::Recalled);
    EXPECT_FALSE(conversation(group.groupId, true)->loadMessage(id));
}

TEST_F(ChatCommandsTest, AHiddenChatIsNotListedSoItKeepsTheRecalledMessage) {
    auto steward = device("steward");
    const std::string id = sendText(steward, "me", "小管家")->messageId();
    // Saved before the command is applied, because applyNext loads the listed conversations at
    // that moment; the message itself stays in the store.
    ChatFilterList::save("steward");
    ChatCommandApplier applier(ChatCommandApplier::Unnumbered::Ignore);
    EXPECT_EQ(applyNext(applier, steward, "me", false, recallExt(id, "steward")),
              ChatCommandApplier::Outcome::RecallRefused);
    EXPECT_TRUE(conversation("steward")->loadMessage(id));
}

TEST_F(ChatCommandsTest, ContactCommandsChangeTheDatabaseOncePerId) {
    // Columns are account, name, remark, group and photo. Account a has two rows, at 0 in g1 and
    // at 3 in group "0", and both have to change with its nickname and photo.
    remarkFile({{"a", "A", "ra", "g1", "a.png"},
                {"b", "B", "rb", "g1", "b.png"},
                {"c", "C", "rc", "g1", "c.png"},
                {"a", "A", "", "0", "a.png"}});
    ChatCommandApplier applier(ChatCommandApplier::Unnumbered::Ignore);
    using O = ChatCommandApplier::Outcome;
    // Nickname and photo on every row of the account; the same id again does nothing.
    EXPECT_EQ(applyContact(applier, Value::object(
                  {{"msgId", "m1"}, {"operType", "3"}, {"userVNo", "a"}, {"nickname", "Ann"}, {"photo", "n.png"}})),
              O::Applied);
    // operType is the text "3" above and the number 3 here; m1 is already taken, so X is not
    // written.
    EXPECT_EQ(applyContact(applier, Value::object(
                  {{"msgId", "m1"}, {"operType", 3}, {"userVNo", "a"}, {"nickname", "X"}, {"photo", "x"}})),
              O::Ignored);
    EXPECT_EQ(remarkRows()[0][1], "Ann");
    EXPECT_EQ(remarkRows()[3][4], "n.png");
    // A member's nickname needs the group.
    applyContact(applier, Value::object({{"msgId", "m2"}, {"operType", 2}, {"nickname", "Bee"}, {"userVNo", "b"}}));
    // Without groupId the remark stays rb, yet m2 counts as handled.
    EXPECT_EQ(remarkRows()[1][2], "rb");
    applyContact(
        applier, Value::object({{"msgId", "m3"}, {"operType", 2}, {"groupId", "g1"}, {"nickname", "Bee"}, {"userVNo", "b"}}));
    // A member's nickname lands in the remark column, index 2, and not in the name column that
    // operType 3 writes.
    EXPECT_EQ(remarkRows()[1][2], "Bee");
    // Leaving members: every listed account of the group.
    applyContact(applier, Value::object({{"msgId", "m4"}, {"operType", 4}, {"groupId", "g1"}, {"userVNos", "a,b"}}));
    // Of four rows, a and b in g1 go; c in g1 and a in group "0" stay, which leaves 4 - 2 = 2.
    EXPECT_EQ(remarkRows().size(), 2u);
    EXPECT_EQ(remarkRows()[0][0], "c");
    // Bad input: a type that is not a number, a huge list, no id (ignored here).
    EXPECT_EQ(applyContact(applier, Value::object({{"msgId", "m5"}, {"operType", "abc"}})), O::Applied);
    std::string many;
    // Builds u0,u1 and so on up to u1999, with a comma before every name but the first; none of
    // them is in the file, so the two rows stay.
    for (int i = 0; i < 2000; ++i) many += (i ? "," : "") + std::string("u") + std::to_string(i);
    applyContact(applier, Value::object({{"msgId", "m6"}, {"operType", 4}, {"groupId", "g1"}, {"userVNos", many}}));
    EXPECT_EQ(remarkRows().size(), 2u);
    EXPECT_EQ(applyContact(applier, Value::object({{"operType", 3}, {"userVNo", "c"}, {"nickname", "Z"}})),
              O::Ignored);
    EXPECT_EQ(remarkRows()[0][1], "C");
    // An id is taken once the command is accepted, whether or not it changed a row: m2 had no
    // group and m5 no numeric type.
    EXPECT_EQ(*applier.handledIds(), (std::set<std::string>{"m1", "m2", "m3", "m4", "m5", "m6"}));

    // The frame's applier takes unnumbered commands every time.
    ChatCommandApplier frame(ChatCommandApplier::Unnumbered::Apply);
    EXPECT_EQ(applyContact(frame, Value::object({{"operType", 3}, {"userVNo", "c"}, {"nickname", "Z"}})), O::Applied);
    EXPECT_EQ(remarkRows()[0][1], "Z");
}

TEST_F(ChatCommandsTest, OnlyTheServiceAccountsContactCommandsAreApplied) {
    remarkFile({{"a", "A", "ra", "g1", "a.png"}});
    // Complete and valid apart from the sender, so a refusal has to come from the sender check.
    const auto ext = [](const std::string& id) {
        return Value::object({{"msgId", id}, {"operType", 3}, {"userVNo", "a"}, {"nickname", "Forged"}, {"photo", "f.png"}});
    };
    const std::string service = ChatCommandApplier::serviceAccount();
    ASSERT_EQ(service, "vimbo-service");
    auto inGroup = contactCommand(ext("g"), "eve");
    inGroup->setIsGroup(true);
    // The chat now equals the service account while the sender is still eve: a check of the chat's
    // name alone would let this through.
    inGroup->setConversationChatter(service);  // a group that bears the service's name
    struct Case {
        const char* what;
        std::shared_ptr<im::Message> command;
    };
    // Each case has an id of its own, so none of them can be turned away as a repeat.
    const Case forged[] = {
        {"another resident", contactCommand(ext("r"), "eve")},
        {"no sender", contactCommand(ext("n"), "")},
        {"a name that only starts like the service's", contactCommand(ext("p"), service + "2")},
        {"a member in a group named like the service", inGroup},
    };
    ChatCommandApplier applier(ChatCommandApplier::Unnumbered::Apply);
    for (const auto& c : forged) {
        EXPECT_EQ(applier.applyServerCommand(*c.command), ChatCommandApplier::Outcome::Refused) << c.what;
        EXPECT_EQ(remarkRows()[0][1], "A") << c.what;
        EXPECT_EQ(remarkRows()[0][4], "a.png") << c.what;
    }
    EXPECT_TRUE(logged("contact command dropped"));
    // A refused id is not taken: the service's own command of that id still applies.
    EXPECT_EQ(applier.applyServerCommand(*contactCommand(ext("r"))), ChatCommandApplier::Outcome::Applied);
    EXPECT_EQ(remarkRows()[0][1], "Forged");

    // Through the applier's front door too, one to one from a device of another resident.
    auto eve = device("eve");
    EXPECT_EQ(applyNext(applier, eve, "me", false, ext("e")), ChatCommandApplier::Outcome::Refused);
}

TEST_F(ChatCommandsTest, JoiningMembersReloadTheGroupFromTheCityServerOnlyWithAGroup) {
    remarkFile({{"a", "A", "", "g1", ""}});
    // The reply names the member but no group; the g1 checked in the new row comes from the
    // command.
    city.route("POST", "/city/city/groupuser.cw",
               FakeHttpReply::json(R"({"result":"0","item":[{"model.user_account":"n","model.username":"New"}]})"));
    ChatCommandApplier applier(ChatCommandApplier::Unnumbered::Ignore);
    applyContact(applier, Value::object({{"msgId", "j0"}, {"operType", 1}}));
    applyContact(applier, Value::object({{"msgId", "j1"}, {"operType", 1}, {"groupId", "g1"}}));
    // The fetch can run on after applyContact returns, so requests and rows are looked at only
    // once it has ended.
    waitForRequestsToEnd();
    // Two commands, one request: j0 had no groupId to ask for.
    ASSERT_EQ(city.requests().size(), 1u);
    EXPECT_EQ(city.requests()[0].formField("model.group_code"), "g1");
    EXPECT_EQ(city.requests()[0].formField("model.user_id"), "1024");
    EXPECT_EQ(city.requests()[0].query, "operate=getgroupusers");
    const auto rows = remarkRows();
    // The row of a stays although the reply does not list it, so the reload does not clear the
    // group's rows first.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "n");
    EXPECT_EQ(rows[1][3], "g1");
}

TEST_F(ChatCommandsTest, GroupMemberRepliesOfEveryShape) {
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::optional<std::vector<std::string>> accounts;  // none: the completion is not called
    };
    // In the list reply the bare 7 is skipped. An account at the top level wins over one inside an
    // item object. An item that is a number gives an empty list, still a successful answer,
    // whereas a result of "1", a missing result, a body that is not JSON or a dropped connection
    // leaves the completion uncalled.
    const std::vector<Case> cases = {
        {"list", FakeHttpReply::json(R"({"result":"0","item":[{"model.user_account":"x"},{"model.user_account":"y"},7]})"),
         std::vector<std::string>{"x", "y"}},
        {"one object", FakeHttpReply::json(R"({"result":"0","model.user_account":"top","item":{"model.user_account":"in"}})"),
         std::vector<std::string>{"top"}},
        {"numeric item", FakeHttpReply::json(R"({"result":"0","item":5})"), std::vector<std::string>{}},
        {"result 1", FakeHttpReply::json(R"({"result":"1","item":[{"model.user_account":"x"}]})"), std::nullopt},
        {"no result", FakeHttpReply::json(R"({"item":[{"model.user_account":"x"}]})"), std::nullopt},
        {"html", FakeHttpReply::text(500, "<html><body>error</body></html>", "text/html"), std::nullopt},
        {"nothing", FakeHttpReply::text(200, ""), std::nullopt},
        {"drop", FakeHttpReply::drop(), std::nullopt},
    };
    for (const auto& c : cases) {
        city.route("POST", "/city/city/groupuser.cw", c.reply);
        // Kept apart from accounts so that an empty list can be told from no answer.
        bool called = false;
        std::vector<std::string> accounts;
        std::vector<std::string> groups;
        requestGroupMembers("g7", [&](std::vector<ChatModel> members) {
            called = true;
            for (const auto& m : members) {
                accounts.push_back(m.user_account.value_or(""));
                groups.push_back(m.groupid.value_or(""));
            }
        });
        // The completion writes to locals of this loop pass by reference, so it has to be over
        // before they go out of scope.
        waitForRequestsToEnd();
        EXPECT_EQ(called, c.accounts.has_value()) << c.name;
        if (c.accounts) {
            EXPECT_EQ(accounts, *c.accounts) << c.name;
            for (const auto& g : groups) EXPECT_EQ(g, "g7") << c.name;
        }
    }
    EXPECT_TRUE(logged("获取失败"));
}

}  // namespace
