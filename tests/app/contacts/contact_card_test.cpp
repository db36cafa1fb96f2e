/*
 * Drives the contact card through the UI driver, with profile replies and buddy traffic supplied
 * by the fixture, and checks its titles, labels, buttons, dialled URLs, pushed screens and sent
 * requests. A test first sets up the relation, the stored contact row and the profile reply, then
 * shows the card with open(), then calls settle() to let the reply in. What is read between open()
 * and settle() is therefore the card before its profile, and what is read afterwards is the filled
 * card. Requests are checked on the receiving side, by a log attached to the peer's chat, so an
 * entry there proves delivery and not just a tap.
 */
#include <gtest/gtest.h>

#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/contacts/card/user_profile_request.h"
#include "app/contacts/dial_number.h"
#include "app/contacts/settings/kq_info_setting_view_controller.h"
#include "platform/bundle/localization.h"
#include "platform/messaging/delegates.h"
#include "platform/text/text_utils.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "tests/app/contacts/people_fixture.h"

namespace {

// The buddy requests a peer received.
struct CardRequestLog : platform::im::ChatDelegate {
    // Each entry is "<sender>:<message>" in order of arrival, so one comparison covers both who
    // asked and with which text.
    std::vector<std::string> requests;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override {
        requests.push_back(username + ":" + message);
    }
};

std::string cardProfile(const std::string& account, const std::string& name, const std::string& phone) {
    return R"({"result":"0","model.user_account":")" + account + R"(","model.user_name":")" + name +
           R"(","model.user_phone":")" + phone +
           R"(","model.user_sign":"天天向上","model.user_adder":"幸福路1号","model.email":"NULL","model.extend3":""})";
}

class ContactCardTest : public PeopleTest {
protected:
    // Account and add flag are set before the push, so the card has them when it is shown. The
    // reply has to be registered with profile() before this call, and the caller still has to
    // settle() before reading anything that comes from the profile.
    std::shared_ptr<KQ_ChatInfoViewController> open(const std::string& account, bool fromAdd = false) {
        auto card = std::make_shared<KQ_ChatInfoViewController>();
        card->setUsername(account);
        card->setFromAdd(fromAdd);
        // Shown without turning the loop, so the profile has not come yet.
        navigation->pushViewController(card, false);
        driver.runLayout();
        return card;
    }
    static std::string title(const KQ_ChatInfoViewController& card) { return card.getTitle().value_or("<none>"); }
    // Reads the rows of section 0 as "<caption>=<value>" from the labels tagged 101 and 102. A row
    // without a cell is left out, so a missing row shows up as a shorter list in the comparison
    // instead of a null access.
    std::vector<std::string> rowValues(const KQ_ChatInfoViewController& card) {
        std::vector<std::string> out;
        for (int row = 0; row < 3; ++row) {
            auto cell = card.tableview()->cellForRowAtIndexPath({0, row});
            if (!cell) continue;
            out.push_back(cell->contentView()->viewWithTagAs<ui::Label>(101)->text() + "=" +
                          cell->contentView()->viewWithTagAs<ui::Label>(102)->text());
        }
        return out;
    }
    static bool hasSettingsButton(KQ_ChatInfoViewController& card) {
        return card.navigationItem()->rightBarButtonItem() != nullptr;
    }
};

// One walk through a call, a chat, the settings and back. Each stage depends on the stack the
// previous one left, so the pops in between have to bring the card back to the top.
TEST_F(ContactCardTest, AFriendWithAPhoneShowsTheProfileMessagesCallsAndOpensTheSettings) {
    befriend("10002");
    contactRow("10002", "周远", "远哥");
    profile("10002", cardProfile("10002", "周远", "138 0000 0002"));
    auto card = open("10002");
    // The remark is in the stored row, so the title stands before the reply. The account label and
    // the call button depend on the profile and are still blank or absent here.
    EXPECT_EQ(title(*card), "远哥");
    EXPECT_EQ(card->vhao()->text(), "");
    EXPECT_EQ(card->phoneButton(), nullptr);
    settle();
    EXPECT_EQ(title(*card), "远哥");
    EXPECT_EQ(card->vhao()->text(), "Vimbo号: 10002");
    EXPECT_EQ(card->nickName()->text(), "昵称: 周远");
    EXPECT_EQ(rowValues(*card), (std::vector<std::string>{"个人签名=天天向上", "地址=幸福路1号", "邮箱="}));
    ASSERT_NE(card->phoneButton(), nullptr);
    EXPECT_EQ(card->firstButton()->currentTitle(), "发消息");
    EXPECT_EQ(card->phoneButton()->currentTitle(), "拨打电话");

    ASSERT_TRUE(driver.tap("拨打电话"));
    // The spaces of "138 0000 0002" are dropped on the way to the URL.
    EXPECT_EQ(ui::Application::shared().openedURLs(), (std::vector<std::string>{"tel:13800000002"}));

    ASSERT_TRUE(driver.tap("发消息"));
    advance(1);
    EXPECT_EQ(opened, (std::vector<std::string>{"KQ_ChatViewController|10002|single|远哥"}));
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed());
    navigation->popViewController(false);
    advance(1);

    ASSERT_TRUE(hasSettingsButton(*card));
    card->showInfoSetting();
    advance(1);
    auto settings = std::dynamic_pointer_cast<KQ_InfoSettingViewController>(navigation->topViewController());
    ASSERT_NE(settings, nullptr);
    driver.runLayout();
    EXPECT_EQ(settings->getTitle(), "资料设置");
    auto cell = settings->tableview()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->contentView()->viewWithTagAs<ui::Label>(KQ_InfoSettingViewController::kValueTag)->text(), "远哥");
    ASSERT_TRUE(driver.selectRow(settings->tableview(), {0, 0}));
    advance(1);
    // The remark screen is handed the name 周远, not the remark 远哥 that the selected row displays.
    EXPECT_EQ(opened.back(), "KQ_SettingRemarkViewController|10002|周远");

    // A remark saved meanwhile shows when the settings and the card appear again.
    ChatModel renamed;
    // The row is changed directly in the store, past the remark screen, so the new remark can
    // reach the two open screens only if they read the store again on appearing.
    renamed.user_account = "10002";
    renamed.remark = "老周";
    renamed.image = "";
    renamed.username = "周远";
    renamed.groupid = "0";
    ChatDBManager::getChatDBManager().updateChatModelByInfo(renamed);
    navigation->popViewController(false);
    advance(1);
    driver.runLayout();
    EXPECT_EQ(settings->tableview()->cellForRowAtIndexPath({0, 0})
                  ->contentView()->viewWithTagAs<ui::Label>(KQ_InfoSettingViewController::kValueTag)->text(),
              "老周");
    navigation->popViewController(false);
    advance(1);
    EXPECT_EQ(title(*card), "老周");

    // Asked again for a friend: the alert names the account, nothing is sent.
    card->addFriend();
    // Stops the test here if no alert is up, since back() on an empty list is undefined.
    ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
    EXPECT_EQ(ui::AlertView::visibleAlerts().back()->title(),
              platform::formatWithObjects(platform::localizedString("friend.repeat"), {"10002"}));
    EXPECT_EQ(ui::AlertView::visibleAlerts().back()->textFieldAtIndex(0), nullptr);
}

TEST_F(ContactCardTest, TheCallButtonNeedsAFriendAndANumberOfDialPadCharacters) {
    befriend("10002");
    // Pairs a number with the URL it should open; nullopt means no call button. In "+86-10
    // 1234*5#" only the space goes, giving tel:+86-101234*5#. "+-*#" consists of dial pad
    // characters but has no digit, so it is refused, as are the empty text, "NULL" and the entries
    // with a letter, colon, semicolon or ampersand.
    const std::pair<std::string, std::optional<std::string>> numbers[] = {
        {"13800000002", "tel:13800000002"}, {"+86-10 1234*5#", "tel:+86-101234*5#"},
        {"", std::nullopt},                 {"NULL", std::nullopt},
        {"123;x", std::nullopt},            {"tel:1", std::nullopt},
        {"+-*#", std::nullopt},             {"123\\u0026a=b", std::nullopt},
    };
    for (const auto& [number, dialled] : numbers) {
        SCOPED_TRACE(number);
        profile("10002", cardProfile("10002", "周远", number));
        auto card = open("10002");
        settle();
        EXPECT_EQ(card->phoneButton() != nullptr, dialled.has_value());
        // Called even when there is no button: the refused numbers must open nothing by this path
        // either, which the count after the loop confirms.
        card->phoneClick();
        if (dialled) {
            EXPECT_EQ(ui::Application::shared().openedURLs().back(), *dialled);
        }
        navigation->popToRootViewController(false);
        advance(1);
    }
    // The list of URLs grows over the whole loop, and two of the eight numbers are dialable.
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 2u);
    // A foreign character refuses the whole number; it is not stripped as a space is.
    EXPECT_EQ(dialableNumber("13800000002;"), std::nullopt);

    // A stranger with a number: only the add button.
    profile("10009", cardProfile("10009", "路人", "13900000009"));
    auto stranger = open("10009");
    settle();
    EXPECT_EQ(stranger->firstButton()->currentTitle(), "添加到通讯录");
    EXPECT_EQ(stranger->phoneButton(), nullptr);
}

TEST_F(ContactCardTest, AStrangerIsTitledByTheProfileAndAskedWithTheTypedOrTheDefaultMessage) {
    auto log = std::make_shared<CardRequestLog>();
    peer("10004")->chat().addDelegate(log);
    profile("10004", cardProfile("10004", "赵四", "13900000004"));
    auto card = open("10004", true);
    EXPECT_FALSE(hasSettingsButton(*card));
    // There is neither a stored row nor a profile yet, and the title stays empty instead of
    // showing the account.
    EXPECT_EQ(title(*card), "");
    settle();
    EXPECT_EQ(title(*card), "赵四");
    // Appearing again works out the title anew; with no stored row for this account, the name from
    // the profile must survive that.
    card->viewWillAppear(false);
    EXPECT_EQ(title(*card), "赵四");

    // Cancelled: nothing is sent.
    ASSERT_TRUE(driver.tap("添加到通讯录"));
    auto alert = ui::AlertView::visibleAlerts().back();
    EXPECT_EQ(alert->message(), platform::localizedString("saySomething"));
    ASSERT_TRUE(driver.pressAlertButton(platform::localizedString("cancel")));
    // Gives a request sent by mistake the time to arrive, without which the empty log would prove
    // nothing.
    runUntilIdle();
    EXPECT_TRUE(log->requests.empty());

    // Empty text: the default invitation with the user's own account.
    ASSERT_TRUE(driver.tap("添加到通讯录"));
    ASSERT_TRUE(driver.pressAlertButton(platform::localizedString("ok")));
    runUntilIdle();
    ASSERT_EQ(log->requests.size(), 1u);
    // The first 10001 is the sender added by the log, the second is the account put into the
    // localized invitation.
    EXPECT_EQ(log->requests[0],
              "10001:" + platform::formatWithObjects(platform::localizedString("friend.somebodyInvite"), {"10001"}));
    EXPECT_EQ(navigation->topViewController(), root);  // popped after success
}

// The same text is typed in both attempts, so the single log entry at the end shows that the
// failed one never reached the peer.
TEST_F(ContactCardTest, ATypedRequestThatFailsKeepsTheCardAPendingOneIsNotAskedAgain) {
    auto log = std::make_shared<CardRequestLog>();
    peer("10004")->chat().addDelegate(log);
    profile("10004", cardProfile("10004", "赵四", ""));
    auto card = open("10004");
    settle();
    line->fail("addBuddy", platform::im::ErrorCode::ServerTimeout);
    ASSERT_TRUE(driver.tap("添加到通讯录"));
    ASSERT_TRUE(driver.type(ui::AlertView::visibleAlerts().back()->textFieldAtIndex(0), "我是林晓"));
    ASSERT_TRUE(driver.pressAlertButton(platform::localizedString("ok")));
    runUntilIdle();
    EXPECT_TRUE(log->requests.empty());
    EXPECT_EQ(navigation->topViewController(), card);
    EXPECT_TRUE(driver.findByText(platform::localizedString("friend.sendApplyFail")));

    line->pass("addBuddy");
    advance(3);
    ASSERT_TRUE(driver.tap("添加到通讯录"));
    ASSERT_TRUE(driver.type(ui::AlertView::visibleAlerts().back()->textFieldAtIndex(0), "我是林晓"));
    ASSERT_TRUE(driver.pressAlertButton(platform::localizedString("ok")));
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), root);
    ASSERT_EQ(log->requests.size(), 1u);
    // A typed text is sent with the user's account and a full-width colon before it: "10001：我是林晓".
    // The leading "10001:" again comes from the log.
    EXPECT_EQ(log->requests[0], "10001:10001：我是林晓");

    // Now pending: the card says so and asks nothing.
    fetchBuddies();
    EXPECT_TRUE(KQ_ChatInfoViewController::hasSendBuddyRequest("10004"));
    auto again = open("10004");
    settle();
    ASSERT_TRUE(driver.tap("添加到通讯录"));
    auto alert = ui::AlertView::visibleAlerts().back();
    EXPECT_EQ(alert->title(), platform::formatWithObjects(platform::localizedString("friend.repeatApply"), {"10004"}));
    // No text field means a plain notice, unlike the request alert shown for the same button
    // earlier.
    EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
}

TEST_F(ContactCardTest, BadProfilesLeaveTheCardUsable) {
    // The two strings are the full label texts expected: empty where the label is never filled,
    // the bare prefix where the reply was accepted but lacked the value.
    struct Case {
        const char* name;
        FakeHttpReply reply;
        std::string vhao;
        std::string nick;
    };
    befriend("10002");
    // Only a result of "0" fills the labels. Within such a reply a JSON number is read as text, so
    // 10002 gives "Vimbo号: 10002", and null or a missing key gives an empty value after the
    // prefix.
    const Case cases[] = {
        {"refused", FakeHttpReply::json(R"({"result":"1"})"), "", ""},
        {"no result", FakeHttpReply::json(R"({"model.user_name":"x"})"), "", ""},
        {"not json", FakeHttpReply::text(200, "<html>"), "", ""},
        {"dropped", FakeHttpReply::drop(), "", ""},
        {"null and number", FakeHttpReply::json(R"({"result":"0","model.user_account":10002,"model.user_name":null,
            "model.user_phone":13800000002,"model.user_sign":null})"), "Vimbo号: 10002", "昵称: "},
        {"missing keys", FakeHttpReply::json(R"({"result":"0"})"), "Vimbo号: ", "昵称: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile("10002", c.reply);
        auto card = open("10002");
        settle();
        EXPECT_EQ(card->vhao()->text(), c.vhao);
        EXPECT_EQ(card->nickName()->text(), c.nick);
        EXPECT_EQ(card->firstButton()->currentTitle(), "发消息");
        // Only that case carries a phone number. The name is wrapped in a std::string because
        // comparing two char pointers would compare addresses.
        EXPECT_EQ(card->phoneButton() != nullptr, std::string(c.name) == "null and number");
        navigation->popToRootViewController(false);
        advance(1);
    }
    EXPECT_TRUE(UserProfileReply::read(R"({"result":"1"})").failed);
    // Success hangs on the result alone; account and name may be missing.
    EXPECT_FALSE(UserProfileReply::read(R"({"result":"0","model.email":"a@b.c"})").failed);
}

TEST_F(ContactCardTest, AChatWithAnAccountWithoutRowIsTitledByTheAccount) {
    befriend("10003");
    profile("10003", cardProfile("10003", "陈默", ""));
    auto card = open("10003");
    settle();
    // The profile names this friend 陈默, yet the chat takes its title from the stored row, and
    // without one falls back to the account.
    card->pushChat();
    advance(1);
    EXPECT_EQ(opened, (std::vector<std::string>{"KQ_ChatViewController|10003|single|10003"}));
}

}  // namespace
