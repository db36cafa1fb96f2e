#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/chat/kit/message_cell.h"
#include "app/chat/model/message_model.h"
#include "app/chat/screen/kq_chat_view_controller.h"
#include "app/contacts/chat_db_manager.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/messaging/client.h"
#include "platform/messaging/conversation.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/hub_transport.h"
#include "platform/messaging/message.h"
#include "platform/runtime/clock.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/table_view.h"
#include "tests/app/contacts/remark_file.h"
#include "tests/app/hall/hall_fixture.h"
#include "tests/support/fake_http_server.h"

namespace im = platform::im;

// The hall's chats on a messaging hub of the test's own: the resident
// "10001" signed in on the application's client, the region's hall account
// "20150702" on a client of its own that records what reaches it. The
// contact database knows the hall account with an avatar path "NULL" and
// the department account "30009" with one of its own; a fake city server
// stands behind the avatar addresses. Everything the hall fixture gives
// (fake hall server, token, region) holds too.
class HallChatTest : public HallTest {
protected:
    static constexpr const char* kResident = "10001";
    static constexpr const char* kHall = "20150702";
    static constexpr const char* kDepartment = "30009";

    struct Inbox : im::ChatDelegate {
        std::vector<std::shared_ptr<im::Message>> received;
        std::vector<im::ReadAck> acks;
        void didReceiveMessage(const std::shared_ptr<im::Message>& m) override { received.push_back(m); }
        void didReceiveReadAck(const im::ReadAck& ack) override { acks.push_back(ack); }
    };

    void SetUp() override {
        HallTest::SetUp();
        platform::Settings::shared().setOverride("cityServerBase", city.baseUrl() + "/city");
        ui::MenuController::shared().reset();
        hub = im::Hub::create();
        for (const char* name : {kResident, kHall, kDepartment})
            ASSERT_FALSE(hub->registerAccount(name, std::string(name) + "-pw"));
        client = im::Client::create(im::HubTransport::create(hub));
        im::Client::setShared(client);
        ASSERT_TRUE(login(client, kResident));
        UserInfo user = UserUtils::userInfo();
        user.username = "周远";
        user.extend3 = "/files/me.png";
        UserUtils::setUserInfo(user);
        writeRemarkFile(ChatDBManager::getChatDBManager().getChatModelUrl(),
                        {{kHall, "澄岚区政务厅", "", "0", "NULL"}, {kDepartment, "民政服务窗口", "", "0", "/files/dep.png"}});
        hallClient = peer(kHall);
        departmentClient = peer(kDepartment);
        hallInbox = std::make_shared<Inbox>();
        hallClient->chat().addDelegate(hallInbox);
        departmentInbox = std::make_shared<Inbox>();
        departmentClient->chat().addDelegate(departmentInbox);
        host(std::make_shared<ui::ViewController>());
    }
    void TearDown() override {
        ui::MenuController::shared().reset();
        HallTest::TearDown();
        im::Client::setShared(nullptr);
        client.reset();
        peers_.clear();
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

    // A message already in the resident's store, at `ms`: from `from` (the
    // resident's own when it is kResident) in the chat with `chatter`.
    std::shared_ptr<im::Message> stored(const std::string& chatter, const std::string& from, const std::string& text,
                                        long long ms, platform::Value ext = {}) {
        auto message = im::Message::create(from == kResident ? chatter : std::string(kResident),
                                           {im::MessageBody::text(text)});
        message->setFrom(from);
        message->setConversationChatter(chatter);
        message->setTimestamp(ms);
        message->setIsRead(true);
        message->setDeliveryState(im::DeliveryState::Delivered);
        if (!ext.isNull()) message->setExt(std::move(ext));
        EXPECT_TRUE(client->chat().insertMessage(message));
        return message;
    }
    long long ms(double seconds) const { return static_cast<long long>(seconds * 1000); }

    // Lets the screen's queue and what it handed back run.
    void settleChat(const std::shared_ptr<KQ_ChatViewController>& screen) {
        for (int i = 0; i < 3; ++i) {
            screen->chatTagDate();
            runUntilIdle();
        }
    }
    // Pushes the screen and lets its first page load.
    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
        navigation->pushViewController(screen, false);
        runUntilIdle();
        settleChat(screen);
        return screen;
    }
    // A text from `peerClient` to the resident, once it has arrived.
    void peerSays(const std::shared_ptr<im::Client>& peerClient, const std::shared_ptr<KQ_ChatViewController>& screen,
                  const std::string& text) {
        const auto before = screen->messages().size();
        peerClient->chat().sendMessage(im::Message::create(kResident, {im::MessageBody::text(text)}));
        EXPECT_TRUE(runUntil([&] {
            runUntilIdle();
            return screen->messages().size() > before;
        }));
        settleChat(screen);
    }

    std::shared_ptr<MessageCell> cellAt(KQ_ChatViewController& screen, std::size_t row) {
        const auto path = ui::IndexPath::forRow(static_cast<int>(row), 0);
        screen.tableView()->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
        screen.tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<MessageCell>(screen.tableView()->cellForRowAtIndexPath(path));
    }
    std::optional<std::size_t> rowOf(const KQ_ChatViewController& screen, const std::string& messageId) {
        for (std::size_t i = 0; i < screen.dataSource().size(); ++i)
            if (screen.dataSource()[i].model && screen.dataSource()[i].model->messageId() == messageId) return i;
        return std::nullopt;
    }
    // The titles of the menu shown, none when no menu shows.
    static std::vector<std::string> menuTitles() {
        std::vector<std::string> titles;
        if (ui::MenuController::shared().isMenuVisible())
            for (const auto& item : ui::MenuController::shared().menuItems()) titles.push_back(item.title);
        return titles;
    }

    FakeHttpServer city;
    std::shared_ptr<im::Hub> hub;
    std::shared_ptr<im::Client> client, hallClient, departmentClient;
    std::shared_ptr<Inbox> hallInbox, departmentInbox;

private:
    std::vector<std::shared_ptr<im::Client>> peers_;
};
