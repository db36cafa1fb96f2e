/*
 * Covers the making of a group, which takes two steps: the messaging service creates it, then the
 * city server registers it under the id the service gave. The tests fill in the form, pass the
 * chooser with a prepared selection and compare the service's group, the registration form and the
 * local member rows. A failure in the first step leaves nothing behind. A failure in the second
 * leaves a group that the screen remembers, so that the right button registers it again and does
 * not create another.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/contacts/choosers/kq_contact_selection_view_controller.h"
#include "app/contacts/groups/creation/kq_create_group_view_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/placeholder_text_view.h"
#include "platform/ui/switch.h"
#include "tests/app/contacts/groups/group_details_fixture.h"

namespace {

namespace im = platform::im;

class GroupCreationTest : public GroupDetailsTest {
protected:
    std::shared_ptr<KQ_CreateGroupViewController> openCreation(const std::string& name) {
        creation = std::make_shared<KQ_CreateGroupViewController>();
        open(creation);
        if (!name.empty()) {
            EXPECT_TRUE(driver.type(creation->textField(), name));
        }
        return creation;
    }
    // The right button, then the chooser's report of these accounts.
    void choose(const std::vector<std::string>& accounts) {
        // Works on the screen stored by openCreation, which must have run first with a name typed
        // in. Otherwise the button brings up a dialog and the chooser check fails.
        ASSERT_TRUE(driver.tap(creation->rightButton()));
        advance(1);
        auto chooser = std::dynamic_pointer_cast<KQ_ContactSelectionViewController>(navigation->topViewController());
        ASSERT_TRUE(chooser);
        // No account is blocked in the chooser, as the new group has no members yet.
        EXPECT_TRUE(chooser->blockSelectedUsernames().empty());
        // The chooser is popped by hand and its report delivered straight to the creation screen,
        // so no contacts need to be picked in its list. The local pointer keeps it alive for the
        // call.
        navigation->popViewController(false);
        advance(1);
        std::vector<im::Buddy> buddies;
        for (const auto& a : accounts) {
            im::Buddy b;
            b.username = a;
            buddies.push_back(b);
        }
        creation->viewControllerDidFinishSelectedSources(*chooser, buddies);
        // Once for the creation on the messaging service and once for the registration that
        // follows it. A retry that just registers gets by with one.
        answer();
        answer();
    }
    // The user's groups on the service.
    std::vector<im::Group> ownedGroups() {
        refreshGroups();
        std::vector<im::Group> out;
        // The user can also be in groups made by others, so the list is narrowed to those the user
        // owns.
        for (const auto& g : client->groups().groupList())
            if (g.owner == kMe) out.push_back(g);
        return out;
    }
    std::shared_ptr<KQ_CreateGroupViewController> creation;
};

TEST_F(GroupCreationTest, ANameIsNeededAndABlankOnePasses) {
    auto screen = openCreation("");
    EXPECT_EQ(screen->getTitle(), "新建群组");
    EXPECT_EQ(screen->textField()->frame(), ui::Rect(10, 10, 300, 40));
    EXPECT_EQ(screen->textField()->placeholder(), "请输入群组名称");
    EXPECT_EQ(screen->textView()->frame(), ui::Rect(10, 70, 300, 80));
    EXPECT_TRUE(screen->textView()->showsPlaceholder());
    // The switch starts off, and the label states that members may not invite others.
    EXPECT_EQ(screen->groupMemberLabel()->text(), "不允许群成员邀请他人");
    ASSERT_TRUE(driver.tap(screen->rightButton()));
    auto dialog = ui::Driver::frontDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dialogMessage(), "请输入群组名称");
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), screen);

    // The name is tested for being empty and is not trimmed, so a single space is enough to reach
    // the chooser.
    ASSERT_TRUE(driver.type(screen->textField(), " "));
    ASSERT_TRUE(driver.tap(screen->rightButton()));
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<KQ_ContactSelectionViewController>(navigation->topViewController()));
}

TEST_F(GroupCreationTest, TheSwitchChoosesTheStyleAndTheFormCarriesTheMembersOwnFirst) {
    // Both passes share one service, so the second finds the first pass's group as well. That is
    // why the newest group is taken from the end of the list.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        peer("10002");
        peer("10003");
        auto screen = openCreation(on ? "邀请群" : "封闭群");
        ASSERT_TRUE(driver.type(screen->textView(), "楼里的事"));
        if (on) {
            ASSERT_TRUE(driver.tap(screen->groupMemberSwitch()));
            EXPECT_EQ(screen->groupMemberLabel()->text(), "允许群成员邀请他人");
        }
        EXPECT_EQ(screen->isMemberOn(), on);
        // Drops what earlier steps sent, so that exactly one registration can be expected for this
        // pass.
        city.clearRequests();
        choose({"10002", "10003"});
        auto made = ownedGroups();
        ASSERT_FALSE(made.empty());
        const auto group = made.back();
        EXPECT_EQ(group.setting.style, on ? im::GroupStyle::PrivateMemberCanInvite : im::GroupStyle::PrivateOnlyOwnerInvite);
        EXPECT_EQ(group.occupants, (std::vector<std::string>{kMe, "10002", "10003"}));
        auto registered = sent("creategroup");
        ASSERT_EQ(registered.size(), 1u);
        const auto& form = registered[0];
        EXPECT_EQ(form.formField("model.max_count"), "200");
        // The user's own account leads the list and the invitees follow in the order chosen. The
        // service keeps the same order in its occupants.
        EXPECT_EQ(form.formField("model.ids"), "10001,10002,10003");
        EXPECT_EQ(form.formField("model.group_code"), group.groupId);
        EXPECT_EQ(form.formField("model.user_id"), kUserId);
        EXPECT_EQ(form.formField("model.group_name"), group.subject);
        EXPECT_EQ(form.formField("model.group_sign"), "楼里的事");
        EXPECT_TRUE(form.formField("model.sessionId"));
        // Rows for the invitees (with their accounts) and for the user; the screen went.
        EXPECT_EQ(rowAccounts(group.groupId), (std::vector<std::string>{"10002", "10003", kMe}));
        EXPECT_NE(navigation->topViewController(), screen);
    }
}

TEST_F(GroupCreationTest, AnEmptyReportRegistersTheUserAlone) {
    openCreation("一个人");
    // An empty selection is still a valid report: the group is made with its owner as the sole
    // occupant.
    choose({});
    auto registered = sent("creategroup");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].formField("model.ids"), kMe);
    ASSERT_EQ(ownedGroups().size(), 1u);
    EXPECT_EQ(ownedGroups()[0].occupants, std::vector<std::string>{kMe});
}

TEST_F(GroupCreationTest, ALineBreakNeverEntersTheDescription) {
    auto screen = openCreation("群");
    // The break ends the input instead of being inserted: the view gives up the keyboard, and the
    // hidden placeholder shows that some text was kept.
    driver.type(screen->textView(), "一\n二");
    EXPECT_EQ(screen->textView()->text().find('\n'), std::string::npos);
    EXPECT_FALSE(screen->textView()->isFirstResponder());
    EXPECT_FALSE(screen->textView()->showsPlaceholder());
}

TEST_F(GroupCreationTest, AMessagingFailureMakesAndRegistersNothing) {
    auto screen = openCreation("失败群");
    // Set after the screen has opened and before the chooser reports, so it meets the creation
    // call.
    line->fail("createGroup", im::ErrorCode::ServerTimeout);
    choose({});
    EXPECT_TRUE(shows("创建群组失败，请重新操作"));
    // Registration needs the group id from the service, so a failed creation must send no request
    // at all.
    EXPECT_TRUE(sent("creategroup").empty());
    EXPECT_TRUE(ownedGroups().empty());
    // The screen stays with the name still in its field, so the user can press the button again
    // without retyping.
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->textField()->text(), "失败群");
}

TEST_F(GroupCreationTest, AFailedRegistrationKeepsTheGroupAndTheRightButtonRetriesIt) {
    // Refusals, replies without a usable result and a lost connection must have the same outcome,
    // so a reply counts as success by what it says and not merely by arriving.
    const std::vector<std::pair<const char*, FakeHttpReply>> failures = {
        {"result 1", FakeHttpReply::json(R"({"result":"1","message":"busy"})")},
        {"missing result", FakeHttpReply::json(R"({"message":"?"})")},
        {"HTML", FakeHttpReply::text(500, "<html>down</html>", "text/html")},
        {"nothing", FakeHttpReply::text(200, "")},
        {"a drop", FakeHttpReply::drop()},
    };
    peer("10002");
    auto screen = openCreation("登记群");
    replies["creategroup"] = failures[0].second;
    // The one creation in this test. Its registration already fails with the first reply, which
    // leaves the screen holding an unregistered group for the loop to retry.
    choose({"10002"});
    ASSERT_EQ(ownedGroups().size(), 1u);
    const std::string groupId = ownedGroups()[0].groupId;
    EXPECT_EQ(screen->unregisteredGroupId(), groupId);
    for (const auto& [name, reply] : failures) {
        SCOPED_TRACE(name);
        replies["creategroup"] = reply;
        city.clearRequests();
        // With a group waiting, the button goes straight to the registration and opens no chooser,
        // so the creation screen is still on top afterwards.
        ASSERT_TRUE(driver.tap(screen->rightButton()));
        answer();
        EXPECT_TRUE(shows("群组已建立，登记未成功，请点击“下一步”重试"));
        // Member rows wait for a successful registration, so a failed one leaves none for this
        // group.
        EXPECT_TRUE(memberRows(groupId).empty());
        EXPECT_EQ(navigation->topViewController(), screen);
        advance(3);
    }
    // The retry registers the same group with the name shown now; no second group.
    ASSERT_TRUE(driver.clearText(screen->textField()));
    ASSERT_TRUE(driver.type(screen->textField(), "新名字"));
    // Without a scripted entry the servlet falls back to its "result" "0" answer, so this attempt
    // succeeds.
    replies.erase("creategroup");
    city.clearRequests();
    ASSERT_TRUE(driver.tap(screen->rightButton()));
    answer();
    auto registered = sent("creategroup");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].formField("model.group_code"), groupId);
    EXPECT_EQ(registered[0].formField("model.group_name"), "新名字");
    // The members come from the first selection, which the screen kept through the failures, while
    // the name is read afresh from the field.
    EXPECT_EQ(registered[0].formField("model.ids"), "10001,10002");
    EXPECT_EQ(ownedGroups().size(), 1u);
    EXPECT_EQ(rowAccounts(groupId), (std::vector<std::string>{"10002", kMe}));
    EXPECT_NE(navigation->topViewController(), screen);
}

}  // namespace
