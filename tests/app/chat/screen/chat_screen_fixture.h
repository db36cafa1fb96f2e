#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/chat/model/message_model.h"
#include "app/chat/screen/kq_chat_view_controller.h"
#include "app/common/user_info.h"
#include "app/common/user_utils.h"
#include "app/contacts/chat_db_manager.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_transport.h"
#include "platform/messaging/message.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "tests/app/common/app_fixture.h"
#include "tests/app/contacts/remark_file.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/sandbox_home.h"

namespace im = platform::im;

// Anna signed in on the application's messaging client, on a hub of the
// test's own with Ben and Carl on clients of their own; the contact database
// knows Ben by his remark "Benny" and Carl by his name; a fake city server
// serves avatars. The chat opens on a navigation controller in the window.
class ChatScreenTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        platform::Settings::shared().setOverride("cityServerBase", city.baseUrl() + "/city");
        hub = im::Hub::create();
        for (const char* name : {"anna", "ben", "carl"}) ASSERT_FALSE(hub->registerAccount(name, std::string(name) + "-pw"));
        connectMessaging(hub);
        ASSERT_TRUE(login(client, "anna"));
        ben = peer("ben");
        carl = peer("carl");
        UserInfo user;
        user.useraccount = "anna";
        user.userid = "7";
        user.username = "Anna";
        user.extend3 = "/files/anna.png";
        UserUtils::setUserInfo(user);
        writeRemarks({});
        auto root = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(navigation);
        runUntilIdle();
    }
    void TearDown() override {
        navigation.reset();
        peers_.clear();
        AppFixture::TearDown();
    }

    // The contact rows plus the group rows given.
    void writeRemarks(const std::vector<RemarkRow>& groupRows) {
        std::vector<RemarkRow> rows = {{"ben", "Ben", "Benny", "0", "/files/ben.png"},
                                       {"carl", "Carl", "", "0", std::nullopt}};
        rows.insert(rows.end(), groupRows.begin(), groupRows.end());
        writeRemarkFile(ChatDBManager::getChatDBManager().getChatModelUrl(), rows);
    }

    bool login(const std::shared_ptr<im::Client>& c, const std::string& name) {
        bool ok = false;
        c->account().login(name, name + "-pw", [&](const platform::Value&, const im::OptionalError& e) { ok = !e; });
        runUntilIdle();
        return ok;
    }
    std::shared_ptr<im::Client> peer(const std::string& name) {
        im::ClientOptions options;
        options.storeRoot = home.file("Library/peer-" + name);
        auto c = im::Client::create(im::HubTransport::create(hub), options);
        EXPECT_TRUE(login(c, name));
        peers_.push_back(c);
        return c;
    }

    // A message from `from` already in Anna's store, at `ms`.
    std::shared_ptr<im::Message> stored(const std::string& from, const std::string& text, long long ms,
                                        const std::string& chatter = "ben") {
        auto message = im::Message::create("anna", {im::MessageBody::text(text)});
        message->setFrom(from);
        message->setConversationChatter(chatter);
        message->setTimestamp(ms);
        message->setIsRead(true);
        message->setDeliveryState(im::DeliveryState::Delivered);
        EXPECT_TRUE(client->chat().insertMessage(message));
        return message;
    }

    // Lets the screen's queue and what it handed back run.
    void settle(const std::shared_ptr<KQ_ChatViewController>& screen) {
        for (int i = 0; i < 3; ++i) {
            screen->chatTagDate();
            runUntilIdle();
        }
    }

    std::shared_ptr<KQ_ChatViewController> open(const std::string& chatter, bool group = false,
                                                ChatScreenOptions options = {}) {
        auto screen = KQ_ChatViewController::initWithChatter(chatter, group, std::move(options));
        navigation->pushViewController(screen, false);
        runUntilIdle();
        settle(screen);
        return screen;
    }

    // The texts of the rows: time rows as "T", messages by their content.
    static std::vector<std::string> rowTexts(const KQ_ChatViewController& screen) {
        std::vector<std::string> out;
        for (const auto& row : screen.dataSource()) out.push_back(row.isTime() ? "T" : row.model->content);
        return out;
    }

    long long ms(double seconds) const { return static_cast<long long>(seconds * 1000); }

    SandboxHome home;
    FakeHttpServer city;
    platform::LogSinkGuard quiet = platform::silenceLog();
    std::shared_ptr<im::Hub> hub;
    std::shared_ptr<im::Client> ben, carl;
    std::shared_ptr<ui::NavigationController> navigation;

private:
    std::vector<std::shared_ptr<im::Client>> peers_;
};
