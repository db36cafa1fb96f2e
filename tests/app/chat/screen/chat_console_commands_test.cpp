/*
 * Drives the chat screen through console commands and through the application notices it listens
 * to. The fixture gives the console a callback that collects its replies in one string, which the
 * tests read for usage texts and print on failure. Commands and notices start work that ends
 * later, so each step is followed by a wait before the screen is examined. The last test covers
 * reloading after offline delivery, where the time rows must be worked out afresh.
 */
#include <gtest/gtest.h>

#include "app/shell/open_console_command.h"
#include "app/shell/screen_openers.h"
#include "platform/media/audio_session.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/console/console.h"
#include "platform/ui/console/device_commands.h"
#include "tests/app/chat/screen/chat_screen_fixture.h"

namespace {

class ChatConsoleCommands : public ChatScreenTest {
protected:
    // The shared openers are reset before the open command is registered, so registrations left by
    // an earlier test do not carry over.
    void SetUp() override {
        ChatScreenTest::SetUp();
        ScreenOpeners::resetShared();
        registerOpenConsoleCommand(console);
        ui::registerDeviceCommands(console);
    }
    std::string output;
    // The callback writes to output through this. Because output is declared first, it is built
    // before the console and destroyed after it.
    ui::Console console{[this](const std::string& text) { output += text; }};
};

TEST_F(ChatConsoleCommands, OpenChatTitlesItAndPressHoldsTheRecordButton) {
    console.execute("open chat ben");
    advance(1);
    auto screen = std::dynamic_pointer_cast<KQ_ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(screen) << output;
    EXPECT_EQ(screen->chatter(), "ben");
    EXPECT_FALSE(screen->isChatGroup());
    // The title is the contact's remark name, not the account "ben".
    EXPECT_EQ(screen->getTitle(), "Benny");
    settle(screen);

    // Granted before the button is held, so the recording does not hang on a permission answer.
    platform::AudioSession::shared().setRecordPermission(platform::RecordPermission::Granted);
    console.execute("tap 语音");
    // Holds the button for 2 seconds; releasing it should leave one voice message.
    console.execute("press 按住 说话 2");
    runUntilIdle();
    settle(screen);
    ASSERT_EQ(screen->messages().size(), 1u) << output;
    EXPECT_EQ(screen->messages()[0]->firstBody()->kind(), im::BodyKind::Voice);

    // Cleared so that the usage texts found below can come from the wrong commands alone: no
    // chatter, a third word other than "group", no target, and zero seconds.
    output.clear();
    for (const char* wrong : {"open chat", "open chat ben solo", "press", "press 按住 说话 0"}) console.execute(wrong);
    EXPECT_NE(output.find("usage: open chat CHATTER [group]"), std::string::npos) << output;
    EXPECT_NE(output.find("usage: press TEXT-or-HANDLE [SECONDS]"), std::string::npos) << output;

    // A group: its subject from the client's list is the title.
    std::string id;
    // The callback fills a local variable later, so the id may be used after the wait below and
    // not before.
    client->groups().createGroup("周末", "", {"ben"}, "", {}, [&](const std::optional<im::Group>& g, const im::OptionalError&) {
        if (g) id = g->groupId;
    });
    runUntilIdle();
    console.execute("open chat " + id + " group");
    advance(1);
    auto group = std::dynamic_pointer_cast<KQ_ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->isChatGroup());
    EXPECT_EQ(group->getTitle(), "周末");
}

TEST_F(ChatConsoleCommands, ObserversAndTheCityAssistantsGuide) {
    const long long past = ms(now() - 30);
    stored("ben", "one", past);
    ChatScreenOptions options;
    auto screen = KQ_ChatViewController::initWithChatter("ben", false, options);
    // Set before the push, so the screen already knows it when its view appears.
    screen->setIsFromCSGJ(true);
    navigation->pushViewController(screen, false);
    runUntilIdle();
    settle(screen);
    // The guide covers the window until tapped.
    auto guide = driver.findByAccessibilityLabel("CSGJVM");
    ASSERT_TRUE(guide);
    ASSERT_TRUE(driver.tap(guide));
    EXPECT_FALSE(driver.findByAccessibilityLabel("CSGJVM"));

    // A call record by its id; nothing without one.
    auto call = im::Message::create("ben", {im::MessageBody::text("[通话]")});
    // Inserting into the store does not put the message on the screen; the notice carrying its id
    // does that.
    ASSERT_TRUE(client->chat().insertMessage(call));
    auto& center = platform::NotificationCenter::defaultCenter();
    // Without an id this adds nothing, so the count ends at 1 + 1 = 2.
    center.post("insertCallMessage");
    center.post("insertCallMessage", platform::Value(call->messageId()));
    settle(screen);
    EXPECT_EQ(screen->messages().size(), 2u);
    // Becoming active rebuilds the rows from the shown messages.
    center.post(ui::kApplicationDidBecomeActiveNotification);
    // One time row and two messages: the call lies about 30 seconds after "one", too close for a
    // second time row.
    EXPECT_EQ(screen->dataSource().size(), 3u);
    center.post("applicationDidEnterBackground");
    EXPECT_EQ(screen->getCVS()->unreadMessagesCount(), 0);
}

TEST_F(ChatConsoleCommands, OfflineMessagesReloadFromAFreshTimeRow) {
    // The last time row sits 30 seconds back; a load that went on from it
    // would put a message at row 0.
    stored("ben", "earlier", ms(now() - 30));
    auto screen = open("ben");
    auto m = im::Message::create("anna", {im::MessageBody::text("now")});
    // Sent from Ben's client, so it reaches the screen as an arrival.
    ben->chat().sendMessage(m);
    runUntilIdle();
    settle(screen);
    ASSERT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "earlier", "now"}));
    screen->didFinishReceivingOfflineMessages({});
    settle(screen);
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "earlier", "now"}));
    // Deleting the row under it still takes only message rows.
    screen->setLongPressIndexPath(ui::IndexPath::forRow(0, 0));
    // Row 0 is the time row, so the three rows stay.
    screen->deleteMenuAction();
    EXPECT_EQ(screen->dataSource().size(), 3u);
}

}  // namespace
