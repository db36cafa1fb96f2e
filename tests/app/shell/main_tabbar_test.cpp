/*
 * Runs the tab frame against an in-process message hub: "me" is the account signed in on the
 * device, and "friend" writes to it from a second client. Fakes stand in for the conversation list
 * and the chat screen, and the frame gets them through the shared screen openers. Those openers,
 * the logins and the server's route must be in place before the frame is built. A test then sends
 * messages or changes the server's reply, waits for requests and the run loop to settle, and reads
 * the badges or the fake list's record.
 */
#include <gtest/gtest.h>

#include "app/contacts/chat_db_manager.h"
#include "app/contacts/kq_apply_view_controller.h"
#include "app/shell/screen_openers.h"
#include "app/shell/tabs/kq_main_tabbar_view_controller.h"
#include "platform/push/push_service.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar.h"
#include "tests/app/contacts/remark_file.h"
#include "tests/app/shell/shell_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

// Writes each call from the frame down as one line of text, in order, so a test reads the latest
// with calls.back(). It deletes nothing on a recall, so a message that disappears was removed by
// the frame.
struct FakeConversationList : ui::ViewController, ConversationListRole {
    std::vector<std::string> calls;
    void networkChanged(int state) override { calls.push_back("network " + std::to_string(state)); }
    void isConnect(bool connected) override { calls.push_back(connected ? "connected" : "not connected"); }
    void setNotifiBadge(long long count) override { calls.push_back("badge " + std::to_string(count)); }
    void refreshDataSource() override { calls.push_back("refresh"); }
    void removeConversationForMessage(const std::string& messageId, const std::string& uuid,
                                      const std::shared_ptr<im::Message>& command) override {
        calls.push_back("recall " + messageId + " in " + uuid + " from " + (command ? command->from() : ""));
    }
};

// The chat opener fills these fields before it returns the screen, so the frame can ask who the
// chat is with as soon as it has it.
struct FakeChat : ui::ViewController, ChatScreenRole {
    std::string who;
    bool group = false;
    std::string chatter() const override { return who; }
    bool isGroup() const override { return group; }
};

class MainTabbarTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ScreenOpeners::resetShared();
        // The home tab's page asks the web server for the weather: none answers.
        platform::Settings::shared().setOverride("webServerBase",
                                                 "http://127.0.0.1:" + std::to_string(closedLoopbackPort()));
        // The remark file in the title test is named 1024.db after this id, so the two have to
        // change together.
        platform::UserDefaults::standard().setString("userid", "1024");
        ChatDBManager::getChatDBManager().initDB();
        ASSERT_FALSE(hub->registerAccount("me", "me-pw"));
        login(client, "me", "me-pw");
        ASSERT_FALSE(hub->registerAccount("friend", "friend-pw"));
        buddy = im::Client::create(im::HubTransport::create(hub), options("friend"));
        login(buddy, "friend", "friend-pw");
        auto& o = ScreenOpeners::shared();
        // Hands out the same list each time, so the calls recorded so far stay readable whichever
        // frame asked for it.
        o.conversationList = [this] { return list; };
        o.discover = [](std::weak_ptr<KQ_FoundViewControllerDelegate>) { return std::make_shared<ui::ViewController>(); };
        o.userCenter = [] { return std::make_shared<ui::ViewController>(); };
        o.chatScreen = [this](const ScreenOpeners::ChatOpening& opening) {
            auto chat = std::make_shared<FakeChat>();
            chat->who = opening.chatter;
            chat->group = opening.isGroup;
            chat->setTitle(opening.title);
            lastChat = chat;
            return chat;
        };
        // The reply is read when a request arrives, so a new text counts from the next request on.
        // The lock is there because the handler may run on another thread than the test.
        city.route("POST", "/city/city/kqmmessage.cw", [this](const FakeHttpRequest&) {
            std::lock_guard lock(mutex);
            return FakeHttpReply::json(readnumReply);
        });
        frame = std::make_shared<KQ_MainTabbarViewController>();
        frame->setView();
        window->setRootViewController(frame);
        settle();
    }
    // The frame leaves the window and is released first. The openers capture this fixture, so they
    // are reset before it goes away, and the base teardown comes last because the clients talk
    // through its hub.
    void TearDown() override {
        window->setRootViewController(nullptr);
        frame.reset();
        buddy.reset();
        ScreenOpeners::resetShared();
        ShellTest::TearDown();
    }
    // A store folder for each account name keeps the clients in this one process from sharing
    // messages.
    im::ClientOptions options(const std::string& name) {
        im::ClientOptions o;
        o.storeRoot = home.file("Library/chatstore-" + name);
        return o;
    }
    void login(const std::shared_ptr<im::Client>& c, const std::string& name, const std::string& password) {
        c->account().login(name, password, [](const Value&, const im::OptionalError&) {});
        runUntilIdle();
    }
    // The order matters: a reply that has just come in may still queue work on the run loop, so
    // the loop is drained after the requests have ended.
    void settle() {
        waitForRequestsToEnd();
        runUntilIdle();
    }
    void sendText(const std::string& words) {
        buddy->chat().sendMessage(im::Message::create("me", {im::MessageBody::text(words)}));
        runUntilIdle();
    }
    // Tab 1 is the chat tab. An empty optional means no badge at all, which is not the same as a
    // badge reading "0".
    std::optional<std::string> chatBadge() { return frame->navigationAt(1)->tabBarItem()->badgeValue(); }
    void setReadnum(std::string reply) {
        std::lock_guard lock(mutex);
        readnumReply = std::move(reply);
    }

    // Guards readnumReply, which the test writes and the request handler reads.
    std::mutex mutex;
    // Starts at zero, so the request count adds nothing to the badges until a test calls
    // setReadnum.
    std::string readnumReply = R"({"result":"0","model.readnum":"0"})";
    std::shared_ptr<im::Client> buddy;
    std::shared_ptr<FakeConversationList> list = std::make_shared<FakeConversationList>();
    // The chat opened last, empty until the frame has asked for one.
    std::shared_ptr<FakeChat> lastChat;
    std::shared_ptr<KQ_MainTabbarViewController> frame;
};

TEST_F(MainTabbarTest, FourTabsAndReselectingOneDoesNothing) {
    ASSERT_EQ(frame->viewControllers().size(), 4u);
    EXPECT_EQ(frame->selectedIndex(), 0u);
    EXPECT_EQ(frame->navigationAt(0)->tabBarItem()->title(), "首页");
    EXPECT_EQ(frame->navigationAt(3)->tabBarItem()->title(), "我");
    EXPECT_TRUE(std::dynamic_pointer_cast<KQ_MainViewController>(frame->mainPage()));
    // Tab 0 is the selected one, so it is refused, while tab 2 is allowed. Asking does not move
    // the selection; switchConversation does, to tab 1.
    EXPECT_FALSE(frame->tabBarControllerShouldSelectViewController(*frame, *frame->viewControllers()[0]));
    EXPECT_TRUE(frame->tabBarControllerShouldSelectViewController(*frame, *frame->viewControllers()[2]));
    frame->switchConversation();
    EXPECT_EQ(frame->selectedIndex(), 1u);
}

TEST_F(MainTabbarTest, BadgesAddTheServersCountToTheUnreadMessages) {
    sendText("你好");
    sendText("在吗");
    setReadnum(R"({"result":"0","model.readnum":"3"})");
    frame->refreshUnreadMessageCount();
    settle();
    EXPECT_EQ(frame->readnumtotal(), 3);
    // Two unread messages plus the server's 3 give 5 on the tab and on the application icon. The
    // list is told the server's share alone.
    EXPECT_EQ(chatBadge(), "5");
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 5);
    EXPECT_EQ(list->calls.back(), "badge 3");

    // "null" and a failed reply leave every badge as it was.
    for (const char* reply : {R"({"result":"0","model.readnum":"null"})", R"({"result":"1","model.readnum":"9"})",
                              "not json"}) {
        // The second reply carries a count of 9 but a result of "1". Had it been accepted, the
        // badge would read 2 + 9 = 11.
        setReadnum(reply);
        frame->refreshUnreadMessageCount();
        settle();
        EXPECT_EQ(chatBadge(), "5") << reply;
        EXPECT_EQ(frame->readnumtotal(), 3);
    }

    // With the friend's chat open in the chat tab, it is read and not counted.
    frame->pushChat("friend", false);
    advance(1);
    setReadnum(R"({"result":"0","model.readnum":"1"})");
    frame->refreshUnreadMessageCount();
    settle();
    // The two messages from the friend are read now, so the badge is 0 + 1.
    EXPECT_EQ(chatBadge(), "1");
    EXPECT_EQ(client->chat().conversationForChatter("friend", false)->unreadMessagesCount(), 0);

    // "setReadnumtotal" lowers the server's count by one.
    platform::NotificationCenter::defaultCenter().post("setReadnumtotal");
    EXPECT_EQ(frame->readnumtotal(), 0);
    // 1 - 1 leaves nothing from the server and nothing is unread, so the badge is taken off
    // instead of showing "0".
    EXPECT_EQ(chatBadge(), std::nullopt);
}

TEST_F(MainTabbarTest, ChatTitlesPreferTheRemarkThenTheName) {
    // account, name, remark, group, image
    writeRemarkFile(home.file("Library/chatstore/1024.db"), {{"a1", "王五", "老王", "0", ""},
                                                             {"a2", "李四", "NULL", "0", ""},
                                                             {"a3", "", "null", "0", ""},
                                                             {"a4", "赵六", "", "0", ""}});
    struct Case {
        const char* chatter;
        const char* title;
    };
    // The remark wins for a1. "NULL", "null" and an empty remark all count as none, so a2 and a4
    // fall back to the name. a3 has no name either, and "nobody" is not in the file, so both show
    // the account itself.
    for (const Case& c : {Case{"a1", "老王"}, Case{"a2", "李四"}, Case{"a3", "a3"}, Case{"a4", "赵六"},
                          Case{"nobody", "nobody"}})
        EXPECT_EQ(KQ_MainTabbarViewController::chatTitle(c.chatter), c.title) << c.chatter;

    // Starts on another tab, so the check below proves that pushChat switches to the chat tab by
    // itself.
    frame->setSelectedIndex(2);
    frame->pushChat("a1", false);
    advance(1);
    EXPECT_EQ(frame->selectedIndex(), 1u);
    ASSERT_TRUE(lastChat);
    EXPECT_EQ(frame->navigationAt(1)->topViewController(), lastChat);
    EXPECT_EQ(lastChat->title(), "老王");
    // The opener sets no more than the title on the screen, so this flag comes from the frame.
    EXPECT_TRUE(lastChat->hidesBottomBarWhenPushed());
}

TEST_F(MainTabbarTest, AWithdrawIsAppliedOnlyForItsSenderEvenWithoutAList) {
    sendText("撤回我");
    auto conversation = client->chat().conversationForChatter("friend", false);
    auto latest = conversation->latestMessage();
    ASSERT_TRUE(latest);
    const std::string id = latest->messageId();

    auto withdraw = [&](const std::shared_ptr<im::Client>& from, const std::string& to) {
        auto m = im::Message::create(to, {im::MessageBody::command("withdraw")});
        // The uuid names the friend's conversation whoever sends the command. The sender on the
        // message is thus the one thing that tells a genuine withdrawal from a foreign one.
        m->setExt(Value::object({{"command", Value("withdraw")}, {"uuid", Value("friend")}, {"messageId", Value(id)}}));
        from->chat().sendMessage(m);
        runUntilIdle();
    };
    // From someone else: kept.
    ASSERT_FALSE(hub->registerAccount("other", "other-pw"));
    auto other = im::Client::create(im::HubTransport::create(hub), options("other"));
    login(other, "other", "other-pw");
    withdraw(other, "me");
    EXPECT_TRUE(conversation->loadMessage(id));
    // The list carries it out, with the command to check its sender.
    EXPECT_EQ(list->calls.back(), "recall " + id + " in friend from other");
    // The opener returns null from here on, and a new frame is built so that it starts out without
    // a list. The frame then has to compare the senders itself.
    ScreenOpeners::shared().conversationList = [] { return std::shared_ptr<ui::ViewController>(); };
    frame = std::make_shared<KQ_MainTabbarViewController>();
    frame->setView();
    window->setRootViewController(frame);
    settle();
    withdraw(other, "me");
    EXPECT_TRUE(conversation->loadMessage(id));

    // From the sender, with no conversation list in the frame: removed.
    withdraw(buddy, "me");
    EXPECT_FALSE(conversation->loadMessage(id));
}

TEST_F(MainTabbarTest, AFailedLoginTellsTheListItIsNotConnected) {
    frame->didLogin(Value(), im::Error{1, "down"});
    EXPECT_EQ(list->calls.back(), "not connected");
    frame->networkChanged(1);
    EXPECT_EQ(list->calls.back(), "network 1");
    // The state is kept as the number that was passed in.
    EXPECT_EQ(frame->connectionState(), 1u);
    // Closes any dialog still open, so that none is left over for the next test.
    ui::Dialog::dismissAll();
}

}  // namespace
