/*
 * Tests two screens with one text field each: the group's name, sent over messaging, and the
 * user's own nickname in a group, posted to the city server. A rename writes the conversation's
 * cached keys before the answer and undoes that on a refusal, so the tests look both before and
 * after answer(). The nickname works the other way round: the stored member row changes only after
 * a reply whose result is "0". A rename closes its screen even when refused, while a failed
 * nickname leaves it open.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/common/model_text.h"
#include "app/contacts/groups/kq_group_nick_name_view_controller.h"
#include "app/contacts/groups/kq_group_subject_changing_view_controller.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/conversation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_item.h"
#include "tests/app/contacts/groups/group_settings_fixture.h"

namespace {

namespace im = platform::im;

class GroupTextScreensTest : public GroupSettingsTest {
protected:
    // The flag marks the chatter as a group; the rename test passes false for its chat with a
    // single user. The tests keep the returned object and see the screen's later writes through
    // it.
    std::shared_ptr<im::Conversation> conversation(const std::string& groupId) {
        return client->chat().conversationForChatter(groupId, true);
    }
    std::shared_ptr<KQ_GroupSubjectChangingViewController> openName(const std::string& groupId) {
        auto screen = std::make_shared<KQ_GroupSubjectChangingViewController>(known(groupId));
        open(screen);
        return screen;
    }
    bool onTop(const std::shared_ptr<ui::ViewController>& screen) { return navigation->topViewController() == screen; }
};

TEST_F(GroupTextScreensTest, TheOwnerRenamesAndEveryConversationKeyIsWrittenAtOnce) {
    const auto group = makeGroup(client, "邻居群", {"10002"}, im::GroupStyle::PublicOpenJoin);
    auto chat = conversation(group.groupId);
    // Both cached keys start out wrong for this open group, so the save has to correct the name
    // and the public flag. The "keep" key shows that the rewrite leaves other keys alone.
    chat->setExt(platform::Value::object({{"groupSubject", "old"}, {"isPublic", false}, {"keep", "me"}}));
    auto other = client->chat().conversationForChatter("10002", false);
    // This chat carries the same key but belongs to no group, so a rewrite that went by the key
    // alone would be caught.
    other->setExt(platform::Value::object({{"groupSubject", "not a group"}}));

    auto screen = openName(group.groupId);
    EXPECT_TRUE(screen->isOwner());
    EXPECT_EQ(screen->getTitle(), "修改群名称");
    EXPECT_TRUE(screen->textField()->isEnabled());
    EXPECT_EQ(screen->textField()->text(), "邻居群");
    EXPECT_EQ(screen->textField()->placeholder(), "Please input group name");
    // The field opens with the current name in it, so it is emptied before the new one is typed.
    ASSERT_TRUE(driver.clearText(screen->textField()));
    ASSERT_TRUE(driver.type(screen->textField(), "新邻居"));
    ASSERT_TRUE(driver.tapBarButton("保存"));
    // Written before the answer, then back.
    EXPECT_EQ(modelText(chat->ext(), "groupSubject"), "新邻居");
    EXPECT_TRUE(chat->ext()["isPublic"].boolValue());
    EXPECT_EQ(modelText(chat->ext(), "keep"), "me");
    EXPECT_EQ(modelText(other->ext(), "groupSubject"), "not a group");
    answer();
    EXPECT_FALSE(onTop(screen));
    refreshGroups();
    EXPECT_EQ(known(group.groupId).subject, "新邻居");
    EXPECT_FALSE(shows("设置失败"));

    // An unchanged name is still sent and rewrites the keys.
    chat->setExt(platform::Value::object());
    line->clearSentOps();
    auto again = openName(group.groupId);
    ASSERT_TRUE(driver.tapBarButton("保存"));
    answer();
    EXPECT_EQ(line->sentOps(), std::vector<std::string>{"changeSubject"});
    EXPECT_EQ(modelText(chat->ext(), "groupSubject"), "新邻居");
    EXPECT_TRUE(chat->ext()["isPublic"].boolValue());
}

TEST_F(GroupTextScreensTest, AMemberSeesTheNameGreyedWithoutSaveAndARefusedRenameRestoresTheName) {
    const auto theirs = makeGroup(peer("10002"), "他们的群", {kMe});
    auto screen = openName(theirs.groupId);
    EXPECT_FALSE(screen->isOwner());
    EXPECT_FALSE(screen->textField()->isEnabled());
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
    navigation->popViewController(false);
    advance(1);

    // The service refuses (a rename it does not take): the old name is back.
    const auto mine = makeGroup(client, "我的群", {"10003"});
    auto chat = conversation(mine.groupId);
    chat->setExt(platform::Value::object({{"groupSubject", "我的群"}, {"isPublic", false}}));
    // The refusal is set before the tap, as the request leaves on Save.
    line->fail("changeSubject", im::ErrorCode::PermissionDenied);
    auto owner = openName(mine.groupId);
    ASSERT_TRUE(driver.clearText(owner->textField()));
    ASSERT_TRUE(driver.type(owner->textField(), "改不了"));
    ASSERT_TRUE(driver.tapBarButton("保存"));
    answer();
    EXPECT_EQ(modelText(chat->ext(), "groupSubject"), "我的群");
    EXPECT_FALSE(chat->ext()["isPublic"].boolValue());
    EXPECT_TRUE(shows("设置失败"));
    EXPECT_FALSE(onTop(owner));
}

TEST_F(GroupTextScreensTest, ARefusedRenameLeavesAConversationWithoutCachedKeysWithout) {
    const auto mine = makeGroup(client, "我的群", {"10003"});
    auto chat = conversation(mine.groupId);
    line->fail("changeSubject", im::ErrorCode::ServerTimeout);
    auto owner = openName(mine.groupId);
    ASSERT_TRUE(driver.tapBarButton("保存"));
    // The name was not edited, yet Save has already added the key to a conversation that had none.
    EXPECT_EQ(modelText(chat->ext(), "groupSubject"), "我的群");
    answer();
    // Undoing means removing here. A key left behind with the old name would look right to a text
    // comparison, so the test asks whether it is absent.
    EXPECT_TRUE(chat->ext()["groupSubject"].isAbsent());
    EXPECT_TRUE(chat->ext()["isPublic"].isAbsent());
}

class GroupNickNameTest : public GroupTextScreensTest {
protected:
    // No messaging group is made for "g1"; the id only has to match the stored member row and the
    // request's form field.
    std::shared_ptr<KQ_GroupNickNameViewController> openNickName() {
        auto screen = std::make_shared<KQ_GroupNickNameViewController>();
        screen->setGroupId("g1");
        open(screen);
        return screen;
    }
    std::string storedNickName() {
        auto row = ChatDBManager::getChatDBManager().getChatModelByUserAccount(std::string(kMe), std::string("g1"));
        return row ? row->remark.value_or("") : "<none>";
    }
    // Stores the row that a successful save updates. Its empty remark is the value that the
    // failing answers must leave in place.
    void memberRow() {
        ChatModel row;
        row.user_account = kMe;
        row.username = "林晓";
        row.remark = "";
        row.groupid = "g1";
        ChatDBManager::getChatDBManager().updateGroupMeb(std::string("g1"), {row});
    }
    int nickRequests() {
        int n = 0;
        for (const auto& r : city.requests())
            if (r.query.find("setgroupusername") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(GroupNickNameTest, EmptySendsNothingAndResultZeroWritesTheMemberRow) {
    memberRow();
    auto empty = openNickName();
    EXPECT_EQ(empty->getTitle(), "我在本群的昵称");
    EXPECT_TRUE(empty->textField()->text().empty());
    ASSERT_TRUE(driver.tapBarButton("保存"));
    answer();
    EXPECT_EQ(nickRequests(), 0);
    EXPECT_FALSE(onTop(empty));

    // A long nickname goes out whole.
    const std::string nickname = std::string(1000, 'n') + "小林";
    city.route("POST", "/city/city/groupuser.cw", FakeHttpReply::json(R"({"result":"0"})"));
    auto screen = openNickName();
    ASSERT_TRUE(driver.paste(screen->textField(), nickname));
    ASSERT_TRUE(driver.tapBarButton("保存"));
    answer();
    ASSERT_EQ(nickRequests(), 1);
    // The count asserted above guarantees that there is a last request to take.
    const auto sent = city.requests().back();
    EXPECT_EQ(sent.formField("model.group_code"), "g1");
    EXPECT_EQ(sent.formField("model.user_account"), kMe);
    EXPECT_EQ(sent.formField("model.user_name"), nickname);
    EXPECT_EQ(sent.formField("model.sessionid").value_or("").size(), 36u);
    EXPECT_EQ(storedNickName(), nickname);
    EXPECT_FALSE(onTop(screen));
}

TEST_F(GroupNickNameTest, AnyOtherAnswerStaysSilentAndChangesNothing) {
    memberRow();
    // None of these gives the text "0" as result: another value, no such key, an empty text, an
    // object, a page that is not JSON, an empty body, and no reply at all.
    const std::vector<FakeHttpReply> answers = {
        FakeHttpReply::json(R"({"result":"1"})"),
        FakeHttpReply::json(R"({"message":"no result"})"),
        FakeHttpReply::json(R"({"result":""})"),
        FakeHttpReply::json(R"({"result":{"nested":0}})"),
        FakeHttpReply::text(200, "<html><body>502</body></html>", "text/html"),
        FakeHttpReply::text(200, "", "text/plain"),
        FakeHttpReply::drop(),
    };
    for (size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(i);
        city.route("POST", "/city/city/groupuser.cw", answers[i]);
        auto screen = openNickName();
        ASSERT_TRUE(driver.type(screen->textField(), "小林"));
        ASSERT_TRUE(driver.tapBarButton("保存"));
        answer();
        // The screen stays, the stored nickname is still empty, and no progress display is left
        // over it.
        EXPECT_TRUE(onTop(screen));
        EXPECT_EQ(storedNickName(), "");
        EXPECT_EQ(driver.findByClass<ui::ProgressHUD>(), nullptr);
        // The failed save did not close the screen, so the test pops it before the next answer is
        // tried.
        navigation->popViewController(false);
        advance(1);
    }
}

}  // namespace
