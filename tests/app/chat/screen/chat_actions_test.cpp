/*
 * Drives the chat screen as Anna while Ben's client answers over the test hub, covering burning
 * messages, read receipts, the long-press menu, recall, links and the pages opened from a chat.
 * Most tests open the screen, send or receive a message, let the loop settle, and then compare
 * three places: the screen's rows, Anna's store and Ben's inbox. Burn timers run on the virtual
 * clock, so advance() fires them without real waiting. The menu and the pasteboard are shared by
 * the whole process and are therefore reset around the tests.
 */
#include <gtest/gtest.h>

#include "app/chat/details/kq_chat_info_single_view_controller.h"
#include "app/chat/kit/message_cell.h"
#include "app/chat/screen/chat_message_rules.h"
#include "app/shell/screen_openers.h"
#include "platform/bundle/localization.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/notification_center.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/progress_hud.h"
#include "tests/app/chat/screen/chat_screen_fixture.h"

namespace {

class ChatActions : public ChatScreenTest {
protected:
    void SetUp() override {
        ChatScreenTest::SetUp();
        // A menu or a copied text left by an earlier test would otherwise satisfy the checks here.
        ui::MenuController::shared().reset();
        ui::Pasteboard::general().clear();
        benInbox = std::make_shared<ActionsInbox>();
        ben->chat().addDelegate(benInbox);
    }
    void TearDown() override {
        ui::MenuController::shared().reset();
        ChatScreenTest::TearDown();
    }
    // Keeps ordinary messages and commands apart, so a test can wait for a recall without
    // mistaking the recalled text for it.
    struct ActionsInbox : im::ChatDelegate {
        std::vector<std::shared_ptr<im::Message>> received, commands;
        void didReceiveMessage(const std::shared_ptr<im::Message>& m) override { received.push_back(m); }
        void didReceiveCommandMessage(const std::shared_ptr<im::Message>& m) override { commands.push_back(m); }
    };
    std::shared_ptr<ActionsInbox> benInbox;

    // Ben sends Anna a text carrying `ext`.
    void benSays(const std::string& text, platform::Value ext = {}) {
        auto message = im::Message::create("anna", {im::MessageBody::text(text)});
        message->setExt(std::move(ext));
        ben->chat().sendMessage(message);
        // The count is taken after sending but before the loop runs, which relies on delivery
        // needing at least one turn of the loop. If the message were stored at once, the count
        // would never rise and the wait would fail.
        const auto before = annaStoredCount();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(runUntil([&] { return annaStoredCount() > before; }));
        runUntilIdle();
    }
    std::size_t annaStoredCount() {
        auto conversation = client->chat().conversationForChatter("ben", false);
        // The largest timestamp leaves out no message. The limit of 1000 caps the count, so
        // benSays could not notice an arrival beyond it.
        return conversation->loadMessagesBefore(std::numeric_limits<long long>::max(), 1000).size();
    }
    bool inStore(const std::string& id) {
        return static_cast<bool>(client->chat().conversationForChatter("ben", false)->loadMessage(id));
    }
    std::shared_ptr<MessageCell> cellOf(KQ_ChatViewController& screen, const std::string& id) {
        for (std::size_t i = 0; i < screen.dataSource().size(); ++i)
            if (screen.dataSource()[i].model && screen.dataSource()[i].model->messageId() == id) {
                // Time rows sit in the same list without a model, so the index in dataSource, not
                // the index among messages, is the table row.
                const auto path = ui::IndexPath::forRow(static_cast<int>(i), 0);
                // Cells exist for rows on screen, so the row is scrolled into view and laid out
                // before its cell is asked for.
                screen.tableView()->scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
                screen.tableView()->layoutIfNeeded();
                return std::dynamic_pointer_cast<MessageCell>(screen.tableView()->cellForRowAtIndexPath(path));
            }
        return nullptr;
    }
    // The long press on the message's bubble; the titles of the menu shown.
    std::vector<std::string> press(KQ_ChatViewController& screen, const std::string& id) {
        auto cell = cellOf(screen, id);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // an empty list returned. An empty list without a failure means that no menu was shown.
        EXPECT_TRUE(cell);
        if (!cell) return {};
        screen.handleLongPress(*cell);
        std::vector<std::string> titles;
        if (ui::MenuController::shared().isMenuVisible())
            for (const auto& item : ui::MenuController::shared().menuItems()) titles.push_back(item.title);
        return titles;
    }
    static bool hint(const std::string& text) {
        for (const auto& hud : ui::ProgressHUD::visibleHUDs())
            if (hud->labelText() == text) return true;
        return false;
    }
};

TEST_F(ChatActions, BurningTextIsAcknowledgedTurnsOnPrivacyAndBurnsTenSecondsLaterEvenOffScreen) {
    // The screen is open before the message arrives, so reading, and with it the ten seconds,
    // starts on arrival.
    auto screen = open("ben");
    benSays("秘密", platform::Value::object({{"BurnAfterReading", "1"}}));
    settle(screen);
    const std::string burning = screen->messages().back()->messageId();
    EXPECT_TRUE(screen->messages().back()->isReadAcked());
    EXPECT_TRUE(screen->isPrivacy());
    // Privacy replaces the title text with an image, so the title is empty while the title view is
    // set.
    EXPECT_FALSE(screen->getTitle());
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ImageView>(screen->navigationItem()->titleView()));
    // Enough later messages to push the burning row off screen.
    for (int i = 0; i < 12; ++i) benSays("later " + std::to_string(i), platform::Value::object({{"BurnAfterReading", "0"}}));
    settle(screen);
    // The twelve deliveries and this step together must stay under ten seconds of virtual time;
    // the further 1.5 then passes the limit. The later messages carry "0" and so do not burn
    // along.
    advance(9);
    EXPECT_TRUE(inStore(burning));
    advance(1.5);
    settle(screen);
    EXPECT_FALSE(inStore(burning));
    // Time rows have no model and are passed over.
    for (const auto& row : screen->dataSource()) EXPECT_TRUE(!row.model || row.model->messageId() != burning);
    ASSERT_FALSE(screen->dataSource().empty());
    // Removing a row must leave the time rows in order: one still opens the list, and none is left
    // at the end with no message under it.
    EXPECT_TRUE(screen->dataSource().front().isTime());
    EXPECT_FALSE(screen->dataSource().back().isTime());
    // What Anna sends from now on burns too.
    screen->sendTextMessage("回复");
    // Privacy stays on after the burning message is gone, so the reply is marked as well.
    EXPECT_EQ(screen->messages().back()->ext()["BurnAfterReading"].stringValue(), "1");
}

TEST_F(ChatActions, SendersCopyBurnsTenSecondsAfterTheReceiptEvenAfterLeaving) {
    auto screen = open("ben");
    screen->setIsPrivacy(true);
    screen->sendTextMessage("阅后即焚");
    const std::string id = screen->messages().back()->messageId();
    ASSERT_TRUE(runUntil([&] { return !benInbox->received.empty(); }));
    // Ben has no screen here, so his receipt is sent by hand. It starts the countdown for Anna's
    // copy.
    ASSERT_TRUE(ben->chat().sendReadAck(benInbox->received.back()));
    ASSERT_TRUE(runUntil([&] {
        runUntilIdle();
        return screen->messages().back()->isReadAcked();
    }));
    navigation->popViewController(false);
    // The weak pointer is taken before the last strong one in the test is dropped, and so shows
    // whether anything else still keeps the screen alive.
    std::weak_ptr<KQ_ChatViewController> weak = screen;
    screen.reset();
    runUntilIdle();
    EXPECT_FALSE(weak.expired());  // the burn holds the screen
    advance(10.5);
    EXPECT_FALSE(inStore(id));
    runUntilIdle();
    // Once the burn has fired, its hold on the screen must end, or each such chat would stay in
    // memory.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ChatActions, LoadAcknowledgesShownKindsOnlyAndNeverInGroupsOrUnknownReceipts) {
    auto text = im::Message::create("anna", {im::MessageBody::text("早")});
    // The message goes straight into Anna's store, so the fields a real delivery would set are
    // filled in by hand. It has to look incoming and belong to Ben's conversation to be considered
    // when the screen loads.
    text->setFrom("ben");
    text->setIsOutgoing(false);
    text->setConversationChatter("ben");
    text->setTimestamp(ms(platform::now() - 30));
    ASSERT_TRUE(client->chat().insertMessage(text));
    auto voice = im::Message::create("anna", {im::MessageBody::voice(im::Attachment::fromFile("/nonexistent.wav", "v.wav"))});
    voice->setFrom("ben");
    voice->setIsOutgoing(false);
    voice->setConversationChatter("ben");
    voice->setTimestamp(ms(platform::now() - 20));
    ASSERT_TRUE(client->chat().insertMessage(voice));
    auto screen = open("ben");
    settle(screen);
    // The flag is read back from the store rather than from the object inserted above. Loading
    // acknowledges the text, while the voice message stays unacknowledged.
    EXPECT_TRUE(client->chat().conversationForChatter("ben", false)->loadMessage(text->messageId())->isReadAcked());
    EXPECT_FALSE(client->chat().conversationForChatter("ben", false)->loadMessage(voice->messageId())->isReadAcked());
    // A receipt for an id the chat does not show changes nothing.
    const auto rows = rowTexts(*screen);
    screen->didReceiveReadAck({"no-such-id", "ben", "ben"});
    EXPECT_EQ(rowTexts(*screen), rows);
}

TEST_F(ChatActions, MenuByKindAndCopyGoesToThePasteboard) {
    auto screen = open("ben");
    screen->sendTextMessage("你好");
    settle(screen);
    const std::string own = screen->messages().back()->messageId();
    // These are the entries for one's own text message, in order: copy, forward, recall and
    // delete.
    EXPECT_EQ(press(*screen, own), (std::vector<std::string>{"复制", "转发", "撤回", "删除"}));
    ASSERT_TRUE(ui::MenuController::shared().pressItem("复制"));
    EXPECT_EQ(ui::Pasteboard::general().string(), "你好");
    // Choosing an entry also forgets the pressed row, so a later action cannot hit the same
    // message again.
    EXPECT_FALSE(screen->longPressIndexPath());
    // A location carries no entry: no menu.
    ui::MenuController::shared().reset();
    screen->sendLocationLatitude(36.0, 120.3, "五四广场");
    settle(screen);
    EXPECT_TRUE(press(*screen, screen->messages().back()->messageId()).empty());
    // Actions without a pressed row do nothing.
    screen->copyMenuAction();
    screen->withdrawMenuAction();
    EXPECT_EQ(ui::Pasteboard::general().string(), "你好");
}

TEST_F(ChatActions, RecallSendsTheCommandAndRemovesTheCopyOnlyOnceSent) {
    auto screen = open("ben");
    screen->sendTextMessage("撤回我");
    settle(screen);
    const std::string id = screen->messages().back()->messageId();
    // Ben must hold the message first, so that the recall concerns something already delivered.
    ASSERT_TRUE(runUntil([&] { return !benInbox->received.empty(); }));
    press(*screen, id);
    ASSERT_TRUE(ui::MenuController::shared().pressItem("撤回"));
    ASSERT_TRUE(runUntil([&] { return !benInbox->commands.empty(); }));
    // Ben having the command does not mean that Anna's side has handled the result yet, and her
    // copy goes only after that.
    runUntilIdle();
    const auto ext = benInbox->commands.back()->ext();
    EXPECT_EQ(ext["command"].stringValue(), "withdraw");
    // The command names the message by the id both sides share, and uuid carries the account that
    // recalls it.
    EXPECT_EQ(ext["messageId"].stringValue(), id);
    EXPECT_EQ(ext["uuid"].stringValue(), "anna");
    EXPECT_EQ(benInbox->commands.back()->to(), "ben");
    EXPECT_FALSE(inStore(id));
    EXPECT_TRUE(screen->messages().empty());
}

TEST_F(ChatActions, FailedRecallKeepsTheMessageAndSaysSo) {
    auto screen = open("ben");
    // Someone else's message is never recalled, whatever a menu offered.
    benSays("别人的", platform::Value::object({{"BurnAfterReading", "0"}}));
    settle(screen);
    const std::string theirs = screen->messages().back()->messageId();
    for (std::size_t i = 0; i < screen->dataSource().size(); ++i)
        if (screen->dataSource()[i].model && screen->dataSource()[i].model->messageId() == theirs)
            screen->setLongPressIndexPath(ui::IndexPath::forRow(static_cast<int>(i), 0));
    // The pressed row was set by hand, past the menu, so this reaches the check inside the action
    // itself.
    screen->withdrawMenuAction();
    runUntilIdle();
    EXPECT_TRUE(inStore(theirs));

    screen->sendTextMessage("留下");
    settle(screen);
    const std::string id = screen->messages().back()->messageId();
    // Comparing the id makes sure that this very message has arrived before the connection is cut.
    ASSERT_TRUE(runUntil([&] { return !benInbox->received.empty() && benInbox->received.back()->messageId() == id; }));
    press(*screen, id);
    // The connection drops between opening the menu and choosing the entry, so the recall starts
    // normally and fails on sending.
    ASSERT_TRUE(hub->dropConnection("anna"));
    runUntilIdle();
    ASSERT_TRUE(ui::MenuController::shared().pressItem("撤回"));
    ASSERT_TRUE(runUntil([&] { return hint(platform::localizedString("message.withdrawFail")); }));
    EXPECT_TRUE(inStore(id));
    EXPECT_EQ(rowTexts(*screen).back(), "留下");
    // This covers both halves of the test: neither the attempt on Ben's message nor the failed
    // recall reached him as a command.
    EXPECT_TRUE(benInbox->commands.empty());
}

TEST_F(ChatActions, LinksOpenOnlyWhenSafe) {
    auto screen = open("ben");
    std::vector<std::string> opened;
    // The observer writes to a local list by reference, so it has to be removed before the test
    // returns.
    platform::NotificationCenter::defaultCenter().addObserver(this, ui::kApplicationDidOpenURLNotification,
                                                              [&](const platform::Notification& n) {
                                                                  opened.push_back(n.object.stringValue());
                                                              });
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "tel:12;x", "vimbo://x", "https://a.example/"})
        screen->chatTextCellUrlPressed(url);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Only two of the five get through. The phone link is cut at the semicolon, from "tel:12;x" to
    // "tel:12", and the https link is passed on unchanged.
    EXPECT_EQ(opened, (std::vector<std::string>{"tel:12", "https://a.example/"}));
}

TEST_F(ChatActions, EvaluationPageAndCallEntries) {
    std::vector<std::string> addresses;
    // The opener is replaced to record the address and hand back an empty screen, so no web page
    // is loaded.
    ScreenOpeners::shared().webModule = [&](const ScreenOpeners::WebModule& module) -> ScreenOpeners::Screen {
        addresses.push_back(module.url);
        EXPECT_EQ(module.title, "评价");
        return std::make_shared<ui::ViewController>();
    };
    platform::Settings::shared().setOverride("secondWebServerBase", "http://127.0.0.1:8085");
    platform::UserDefaults::standard().setInteger("pos", 3702);
    // The account holds an ampersand and the name set below a hash sign. Unescaped, the first
    // would split the query and the second would end it.
    auto screen = KQ_ChatViewController::initWithChatter("dep&1", false);
    screen->setIsPingjia(true);
    screen->setFName("户籍#");
    navigation->pushViewController(screen, false);
    settle(screen);
    ASSERT_TRUE(screen->evaluateButton());
    ASSERT_TRUE(driver.tap(screen->evaluateButton()));
    runUntilIdle();
    ASSERT_EQ(addresses.size(), 1u);
    // The ampersand becomes %26 and the hash %23, with the Chinese name escaped byte by byte as
    // UTF-8. No fGuid was set, which shows up as the text (null), and regionId is the stored
    // "pos".
    EXPECT_EQ(addresses[0], "http://127.0.0.1:8085/web/gov/evaluate.html?depUserAccount=dep%261&fGuid=(null)"
                            "&fName=%E6%88%B7%E7%B1%8D%23&userAccount=anna&regionId=3702");

    std::vector<platform::Value> calls;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, "callOutWithChatter", [&](const platform::Notification& n) { calls.push_back(n.object); });
    screen->moreViewAudioCallAction();
    screen->moreViewVideoCallAction();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_EQ(calls.size(), 2u);
    // The notification carries the account unescaped; type 0 is the audio call and type 1 the
    // video call.
    EXPECT_EQ(calls[0]["chatter"].stringValue(), "dep&1");
    EXPECT_EQ(calls[0]["type"].integerValue(), 0);
    EXPECT_EQ(calls[1]["type"].integerValue(), 1);
}

TEST_F(ChatActions, DetailsShowThePartnerAndClearThroughTheChat) {
    auto screen = open("ben");
    screen->sendTextMessage("清掉");
    settle(screen);
    screen->pushSingle();
    runUntilIdle();
    auto details = std::dynamic_pointer_cast<KQ_ChatInfoSingleViewController>(navigation->topViewController());
    ASSERT_TRUE(details);
    details->tableViewCellForRowAtIndexPath(*details->tableview(), ui::IndexPath::forRow(0, 0));
    // The label shows Ben's display name, not the account "ben" that the chat was opened with.
    EXPECT_EQ(details->nameLabel()->text(), "Benny");
    // Row 0 of section 1 asks to clear the chat, and nothing is removed until the alert is
    // confirmed.
    details->tableViewDidSelectRowAtIndexPath(*details->tableview(), ui::IndexPath::forRow(0, 1));
    ASSERT_TRUE(driver.pressAlertButton(platform::localizedString("ok")));
    runUntilIdle();
    // Clearing from the details page must empty the open chat screen as well as the store, or the
    // old rows would still show on going back.
    EXPECT_TRUE(screen->messages().empty());
    EXPECT_EQ(annaStoredCount(), 0u);

    // No row: the default picture, no name; a "null" picture loads nothing.
    auto bare = std::make_shared<KQ_ChatInfoSingleViewController>();
    bare->setUseraccount("nobody");
    navigation->pushViewController(bare, false);
    runUntilIdle();
    bare->tableViewCellForRowAtIndexPath(*bare->tableview(), ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(bare->nameLabel()->text(), "");
    EXPECT_EQ(bare->avatarView()->image(), ui::Image::named(KQ_ChatInfoSingleViewController::kDefaultAvatar));
    ChatModel nullPicture;
    nullPicture.user_account = "carl";
    nullPicture.username = "Carl";
    // The picture is the four-letter text "null", not an empty field, and must count as no picture
    // instead of being loaded as an address.
    nullPicture.image = "null";
    bare->setChatmodel(nullPicture);
    // The row is built again so that the label and picture take their values from the new model.
    bare->tableViewCellForRowAtIndexPath(*bare->tableview(), ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(bare->nameLabel()->text(), "Carl");
    EXPECT_EQ(bare->avatarView()->image(), ui::Image::named(KQ_ChatInfoSingleViewController::kDefaultAvatar));
}

}  // namespace
