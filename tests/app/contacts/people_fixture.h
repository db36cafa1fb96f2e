#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "app/shell/screen_openers.h"
#include "platform/messaging/account_manager.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/client.h"
#include "platform/messaging/hub_transport.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/account/messaging_line.h"
#include "tests/app/contacts/remark_file.h"
#include "tests/app/shell/shell_fixture.h"

// A screen another feature builds, as its opener made it.
class OpenedScreen : public KQ_BaseViewController {
public:
    // In the initializers the parameters hide the members of the same name, so each std::move
    // takes the argument.
    OpenedScreen(std::string name, std::vector<std::string> args) : name(std::move(name)), args(std::move(args)) {}
    std::string name;
    std::vector<std::string> args;
};

// The people screens in a navigation controller: the signed-in user "77"
// (account and messaging account "10001") on a hub of the test's own
// through a line that can refuse one operation, peers on the same hub, a
// fake city server answering "getuserinfobyaccount" per account and
// "addfriend", and recording factories for the chat, the remark editor and
// the other contact screens.
class PeopleTest : public ShellTest {
protected:
    static constexpr const char* kUserId = "77";
    static constexpr const char* kMe = "10001";

    void SetUp() override {
        ShellTest::SetUp();
        // The map is searched when a request comes in, so a test may call profile long after
        // SetUp. An account without an entry gets result "1", the refusal.
        city.route("POST", "/city/city/kqmuser.cw", [this](const FakeHttpRequest& r) {
            const auto account = r.formField("model.user_account").value_or("");
            auto found = profiles.find(account);
            return found == profiles.end() ? FakeHttpReply::json(R"({"result":"1","message":"用户不存在"})")
                                           : found->second;
        });
        // The member is read for each request, so a test can replace addFriendReply at any time
        // before the call.
        city.route("POST", "/city/city/kqmuserlink.cw", [this](const FakeHttpRequest&) { return addFriendReply; });
        UserInfo user;
        user.userid = kUserId;
        user.useraccount = kMe;
        user.username = "林晓";
        // The user is set and an empty remark table is in place at Library/chatstore/77.db before
        // the database is initialized.
        UserUtils::setUserInfo(user);
        writeRemarkFile(home.file(std::string("Library/chatstore/") + kUserId + ".db"));
        ChatDBManager::getChatDBManager().initDB();

        // The client becomes the shared one so that screens asking for the shared client talk to
        // this test's hub. The account has to be registered with the password login uses before
        // the login is sent.
        line = std::make_shared<MessagingLine>(hub);
        client = platform::im::Client::create(line);
        platform::im::Client::setShared(client);
        me = client;
        hub->registerAccount(kMe, "pw");
        login(client, kMe);

        // Starts from clean factories. The new ones capture this fixture, which is why TearDown
        // resets them again.
        ScreenOpeners::resetShared();
        auto& o = ScreenOpeners::shared();
        o.chatScreen = [this](const ScreenOpeners::ChatOpening& c) -> ScreenOpeners::Screen {
            return record("KQ_ChatViewController", {c.chatter, c.isGroup ? "group" : "single", c.title.value_or("")});
        };
        o.settingRemark = [this](const std::string& username, std::shared_ptr<const UserInfo> info) -> ScreenOpeners::Screen {
            return record("KQ_SettingRemarkViewController", {username, info ? info->username.value_or("") : "<none>"});
        };
        o.addFriend = [this]() -> ScreenOpeners::Screen { return record("KQ_AddFriendViewController", {}); };
        o.addressBookFriends = [this]() -> ScreenOpeners::Screen { return record("SectionsViewControllerFriends", {}); };
        root = std::make_shared<KQ_BaseViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
    }
    // Screens are released first, then running requests are awaited while the routes' captured
    // fixture members still exist. Peers and the client go before the base is torn down.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        navigation.reset();
        root.reset();
        waitForRequestsToEnd();
        ScreenOpeners::resetShared();
        peers.clear();
        me.reset();
        ShellTest::TearDown();
    }

    void login(const std::shared_ptr<platform::im::Client>& c, const std::string& name) {
        c->account().login(name, "pw", [](const platform::Value&, const platform::im::OptionalError&) {});
        runUntilIdle();
    }

    // Another resident on the hub, signed in on a device of its own.
    std::shared_ptr<platform::im::Client> peer(const std::string& name) {
        // A second call returns the same client, so delegates added earlier stay attached and the
        // account is registered once.
        if (auto found = peers.find(name); found != peers.end()) return found->second;
        hub->registerAccount(name, "pw");
        platform::im::ClientOptions options;
        // Each peer has its own store folder, which keeps its messaging data apart from the
        // user's.
        options.storeRoot = home.file("Library/peer-" + name);
        auto c = platform::im::Client::create(platform::im::HubTransport::create(hub), options);
        login(c, name);
        peers[name] = c;
        return c;
    }
    // The peer and the user become friends on the messaging service.
    void befriend(const std::string& name) {
        // The request has to travel over the hub before it can be accepted, hence the idle run
        // between the two steps. The final fetch refreshes the user's buddy list.
        EXPECT_FALSE(peer(name)->buddies().sendBuddyRequest(kMe, "hi"));
        runUntilIdle();
        EXPECT_FALSE(client->buddies().acceptBuddyRequest(name));
        runUntilIdle();
        fetchBuddies();
    }
    // The reply comes through a callback, so this waits until it ran, for at most 5 seconds.
    void fetchBuddies() {
        bool done = false;
        client->buddies().fetchBuddyList([&](const auto&, const auto&) { done = true; });
        runUntil([&] { return done; }, 5);
    }

    // A profile reply of the fake city server for the account.
    void profile(const std::string& account, std::string json) { profiles[account] = FakeHttpReply::json(std::move(json)); }
    void profile(const std::string& account, FakeHttpReply reply) { profiles[account] = std::move(reply); }

    // Writes straight to the local database, so a screen can find the name without a profile
    // request. The group id "0" is also what a row stored from a fetched profile holds.
    void contactRow(const std::string& account, const std::string& name, const std::string& remark,
                    const std::string& image = "") {
        ChatModel row;
        row.user_account = account;
        row.username = name;
        row.remark = remark;
        row.image = image;
        row.groupid = "0";
        ChatDBManager::getChatDBManager().insertWithChatModelData({row});
    }

    // The push is not animated; the second and the layout let the screen load and build its cells
    // before a test taps them.
    void push(const std::shared_ptr<ui::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        advance(1);
        driver.runLayout();
    }
    // Lets the city server's replies arrive.
    void settle() {
        // The order matters: replies have to arrive first, the work they queue runs next, and the
        // layout then shows the result.
        runUntil([] { return platform::HttpClient::shared().runningCount() == 0; }, 10.0);
        runUntilIdle();
        driver.runLayout();
    }

    // The name is copied into opened before it is moved into the screen. A single chat with
    // "10002" titled "周远" is recorded as "KQ_ChatViewController|10002|single|周远".
    ScreenOpeners::Screen record(std::string name, std::vector<std::string> args) {
        opened.push_back(name);
        for (const auto& a : args) opened.back() += "|" + a;
        return std::make_shared<OpenedScreen>(std::move(name), std::move(args));
    }
    std::shared_ptr<OpenedScreen> top() { return std::dynamic_pointer_cast<OpenedScreen>(navigation->topViewController()); }

    std::shared_ptr<MessagingLine> line;
    std::shared_ptr<platform::im::Client> me;
    std::map<std::string, std::shared_ptr<platform::im::Client>> peers;
    std::map<std::string, FakeHttpReply> profiles;
    FakeHttpReply addFriendReply = FakeHttpReply::json(R"({"result":"0"})");
    std::vector<std::string> opened;
    std::shared_ptr<KQ_BaseViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
};
