/*
 * Checks how the chat screen turns stored and arriving messages into table rows, and how paging,
 * deleting and clearing keep rows, messages and store in step. Messages are written to the store
 * before a chat opens or sent by another client while it is open; the rows are then read back as
 * text, with "T" for a time row. A time row appears when a message lies more than a minute from
 * the last time row, in either direction. That rule explains most row counts here, so message
 * times are chosen around it.
 */
#include <gtest/gtest.h>

#include "app/chat/kit/message_cell.h"
#include "app/chat/model/ns_date_category.h"
#include "platform/date/calendar.h"
#include "platform/date/date_settings.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/dialog.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/refresh_control.h"
#include "tests/app/chat/screen/chat_screen_fixture.h"

namespace {

class ChatList : public ChatScreenTest {
protected:
    // 10:00 yesterday in the device's zone, in seconds (the clock starts
    // in the early morning).
    double tenOClock() const {
        platform::Calendar calendar;
        // Midnight less 14 hours is 10:00 on the day before, which leaves room for messages some
        // minutes later that are still in the past.
        return calendar.startOfDay(now()) - 14 * 3600;
    }
    // `count` messages from Ben, a minute and a half apart, ending an hour ago.
    void history(int count) {
        // Index 0 is the oldest. With 100 messages, m0 lies 3600 + 9000 seconds back and m99 3600
        // + 90. The 90 second step is over a minute, so each of these messages gets its own time
        // row.
        for (int i = 0; i < count; ++i)
            stored("ben", "m" + std::to_string(i), ms(now() - 3600 - (count - i) * 90.0));
    }
    // Scrolls first, because a table has cells for rows in view. Gives null when the row holds
    // something other than a message cell.
    std::shared_ptr<MessageCell> cellAt(KQ_ChatViewController& screen, std::size_t row) {
        screen.tableView()->scrollToRow(ui::IndexPath::forRow(static_cast<int>(row), 0), ui::TableViewScrollPosition::Middle, false);
        return std::dynamic_pointer_cast<MessageCell>(
            screen.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(row), 0)));
    }
};

TEST_F(ChatList, TimeRowsOnlyPastAMinuteEitherWay) {
    const double ten = tenOClock();
    stored("ben", "a [:D]", ms(ten));
    // Exactly 60 seconds after the time row is not enough for a new one; the next message, at 61,
    // is. Then 62 is one second from that row, and 200 is 139 seconds from it, so "e" gets a
    // third.
    stored("ben", "b", ms(ten + 60));
    stored("ben", "c", ms(ten + 61));
    stored("ben", "d", ms(ten + 62));
    // Stored out of order: older than the last time row by more than a minute.
    auto late = stored("ben", "e", ms(ten + 200));
    (void)late;
    auto screen = open("ben");
    // The bracketed token in the stored text is shown as an emoji.
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "a \U0001F603", "b", "T", "c", "d", "T", "e"}));
    EXPECT_EQ(screen->dataSource()[0].time, NSDateCategory::formattedTime(ten));

    // A separate formatter starts without a previous time row, so the case below does not depend
    // on the screen.
    ChatRowFormatter formatter([](const std::shared_ptr<im::Message>& m) { return MessageModelManager::modelWithMessage(m); });
    auto at = [](double seconds) {
        auto m = im::Message::create("anna", {im::MessageBody::text("x")});
        m->setTimestamp(static_cast<long long>(seconds * 1000));
        return m;
    };
    // Going backwards: the first message gets a time row, the second is 61 seconds before it and
    // gets another, the third is 1 second from that and gets none, and the fourth is 61 seconds
    // from it and gets one.
    auto rows = formatter.formatMessages({at(ten), at(ten - 61), at(ten - 60), at(ten - 122)});
    std::vector<bool> times;
    for (const auto& row : rows) times.push_back(row.isTime());
    EXPECT_EQ(times, (std::vector<bool>{true, false, true, false, false, true, false}));
    // The tag date is the time of the last time row, in seconds, although messages carry
    // milliseconds.
    EXPECT_EQ(formatter.chatTagDate(), ten - 122);
}

TEST_F(ChatList, ShowsNamesAvatarsAndEmptyConversations) {
    // The picture is missing on the server, so the checks below concern the address the cell asks
    // for, not a loaded image.
    city.route("GET", "/city/files/ben.png", FakeHttpReply::text(404, "missing"));
    stored("ben", "hello", ms(now() - 100));
    auto mine = im::Message::create("ben", {im::MessageBody::text("mine")});
    mine->setTimestamp(ms(now() - 50));
    // Inserted by hand, so the sender must be set for the message to count as Anna's own.
    mine->setFrom("anna");
    mine->setIsRead(true);
    ASSERT_TRUE(client->chat().insertMessage(mine));
    auto screen = open("ben");
    ASSERT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "hello", "mine"}));
    auto theirs = cellAt(*screen, 1);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->nameLabel()->text(), "Benny");
    auto shown = driver.findByText("hello");
    ASSERT_TRUE(shown);
    // Finding the text is not enough: the label must also be where a tap can reach it.
    EXPECT_TRUE(driver.checkTappable(shown).ok()) << driver.checkTappable(shown).description();
    EXPECT_EQ(theirs->headImageView()->imageURL(), city.baseUrl() + "/city/files/ben.png");
    auto own = cellAt(*screen, 2);
    EXPECT_EQ(own->nameLabel()->text(), "Anna");
    EXPECT_EQ(own->headImageView()->imageURL(), city.baseUrl() + "/city/files/anna.png");

    // An empty chat shows nothing, and leaving drops the conversation.
    auto empty = open("carl");
    EXPECT_TRUE(empty->dataSource().empty());
    EXPECT_EQ(empty->tableView()->numberOfRowsInSection(0), 0);
    empty->back();
    advance(1);
    for (const auto& conversation : client->chat().conversations()) EXPECT_NE(conversation->chatter(), "carl");
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(ChatList, PullDownLoadsTwentyMoreAndKeepsThePlace) {
    history(100);
    auto screen = open("ben");
    // A chat opens on the newest 20 messages, so the last one shown is m99.
    ASSERT_EQ(screen->messages().size(), 20u);
    EXPECT_EQ(screen->messages().back()->firstBody()->text(), "m99");

    // Fifteen arrive: 35 shown, so the pull asks for 55.
    for (int i = 0; i < 15; ++i) {
        auto m = im::Message::create("anna", {im::MessageBody::text("new" + std::to_string(i))});
        ben->chat().sendMessage(m);
    }
    runUntilIdle();
    settle(screen);
    ASSERT_EQ(screen->messages().size(), 35u);
    const std::size_t before = screen->dataSource().size();
    screen->slimeView()->triggerRefresh();
    settle(screen);
    EXPECT_EQ(screen->messages().size(), 55u);
    const std::size_t after = screen->dataSource().size();
    // Rows, not messages, are compared, because the added messages bring time rows with them.
    ASSERT_GT(after, before);
    // The last of the rows added above comes to the top.
    const auto target = static_cast<int>(after - before - 1);
    // A table cannot scroll beyond its content height less its own height, so the smaller of the
    // two offsets is expected.
    EXPECT_EQ(screen->tableView()->contentOffset().y,
              std::min(screen->tableView()->rectForRow(ui::IndexPath::forRow(target, 0)).minY(),
                       screen->tableView()->contentSize().height - screen->tableView()->bounds().size.height));
    // Every load starts with a time row.
    EXPECT_TRUE(screen->dataSource().front().isTime());
}

TEST_F(ChatList, ArrivalsOfThisChatOnly) {
    auto screen = open("ben");
    auto m = im::Message::create("anna", {im::MessageBody::text("hi [(D)]")});
    ben->chat().sendMessage(m);
    auto other = im::Message::create("anna", {im::MessageBody::text("from carl")});
    // Carl writes to the same user, so his message does reach the client; the screen has to filter
    // it out by conversation.
    carl->chat().sendMessage(other);
    runUntilIdle();
    settle(screen);
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "hi \U0001F44D"}));
    EXPECT_EQ(screen->messages().size(), 1u);
    // Shown is read.
    EXPECT_EQ(screen->getCVS()->unreadMessagesCount(), 0);
}

TEST_F(ChatList, DeletesAMessageWithItsLoneTimeRow) {
    const double ten = tenOClock();
    stored("ben", "a", ms(ten));
    stored("ben", "b", ms(ten + 10));
    // Five minutes after the first, so "c" stands alone under a second time row.
    stored("ben", "c", ms(ten + 300));
    auto screen = open("ben");
    ASSERT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "a", "b", "T", "c"}));

    // A message with another below it leaves the time row.
    screen->setLongPressIndexPath(ui::IndexPath::forRow(1, 0));
    screen->deleteMenuAction();
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "b", "T", "c"}));
    // The last one under its time row takes it along.
    screen->setLongPressIndexPath(ui::IndexPath::forRow(3, 0));
    screen->deleteMenuAction();
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "b"}));
    // The remembered row is cleared after a delete, as it would point at a different row once the
    // list has shrunk.
    EXPECT_FALSE(screen->longPressIndexPath());
    // A time row, a row past the end or no row: nothing.
    for (int row : {0, 7}) {
        screen->setLongPressIndexPath(ui::IndexPath::forRow(row, 0));
        screen->deleteMenuAction();
    }
    screen->deleteMenuAction();
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "b"}));
    EXPECT_EQ(screen->messages().size(), 1u);
    // Gone from the store: a rebuild does not bring them back.
    screen->reloadData();
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{"T", "b"}));
    // The limit of 10 and the time ahead of now leave room for the deleted messages to show up if
    // they were still stored.
    EXPECT_EQ(screen->getCVS()->loadMessagesBefore(ms(now() + 10), 10).size(), 1u);
}

TEST_F(ChatList, ClearsByAlertAndGroupNoticeOnly) {
    stored("ben", "a", ms(now() - 30));
    auto screen = open("ben");
    // One-to-one: the notice changes nothing.
    platform::NotificationCenter::defaultCenter().post("RemoveAllMessages", platform::Value("ben"));
    EXPECT_EQ(screen->dataSource().size(), 2u);

    // Cancelling must leave the rows, so the same alert is raised again to confirm.
    screen->clearMessages();
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    EXPECT_EQ(screen->dataSource().size(), 2u);
    screen->clearMessages();
    ASSERT_TRUE(driver.pressAlertButton("确定"));
    EXPECT_TRUE(screen->dataSource().empty());
    EXPECT_FALSE(screen->getCVS()->latestMessage());
    // Back to zero, so the next message is far more than a minute away and starts with a time row.
    EXPECT_EQ(screen->chatTagDate(), 0);
    // With nothing to clear, a hint takes the place of the alert.
    screen->clearMessages();
    EXPECT_FALSE(driver.frontDialog());
    bool hinted = false;
    for (const auto& hud : ui::ProgressHUD::visibleHUDs()) hinted |= hud->labelText() == "没有聊天记录";
    EXPECT_TRUE(hinted);
}

TEST_F(ChatList, APictureShowsItsThumbnailWhetherStoredOrArrivingWhileOpen) {
    auto bitmap = platform::Bitmap::create(40, 30);
    auto sendPicture = [&] {
        ben->chat().sendMessage(
            im::Message::create("anna", {im::MessageBody::image(im::Attachment::fromImage(*bitmap, "p.jpg"))}));
    };
    // The same picture takes both routes: loaded from the store as the chat opens, then arriving
    // in a chat already open. The first picture remains stored, so the second pass must show
    // thumbnails for both.
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "arriving while open" : "stored before");
        if (!whileOpen) sendPicture();
        runUntilIdle();
        auto screen = open("ben");
        if (whileOpen) sendPicture();
        // Holds once no picture row lacks its thumbnail. Rows without a model are passed over, and
        // an empty list counts as not ready, so the wait cannot end before the message arrives.
        const auto shown = [&] {
            settle(screen);
            for (const auto& row : screen->dataSource())
                if (row.model && row.model->type == 2 && !row.model->thumbnailImage) return false;
            return !screen->dataSource().empty();
        };
        EXPECT_TRUE(runUntil(shown, 5));
        // The newest message is in the last row.
        auto cell = cellAt(*screen, screen->dataSource().size() - 1);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->messageModel()->thumbnailImage);
        // Closes the chat so that the next pass opens a new screen.
        navigation->popToRootViewController(false);
        runUntilIdle();
    }
}

TEST_F(ChatList, ThumbnailFailureShowsTheHint) {
    auto bitmap = platform::Bitmap::create(40, 30);
    auto picture = im::Message::create("anna", {im::MessageBody::image(im::Attachment::fromImage(*bitmap, "p.jpg"))});
    ben->chat().sendMessage(picture);
    runUntilIdle();
    // Set once the message has arrived and before the chat opens, so the failures are in place
    // when the screen asks for the thumbnail.
    hub->failDownloads("", 5);
    auto screen = open("ben");
    // The outcome of the wait is not used; if it times out, the search below finds no hint and the
    // test fails there.
    runUntil([] {
        for (const auto& hud : ui::ProgressHUD::visibleHUDs())
            if (hud->labelText() == "缩略图获取失败") return true;
        return false;
    });
    bool hinted = false;
    for (const auto& hud : ui::ProgressHUD::visibleHUDs()) hinted |= hud->labelText() == "缩略图获取失败";
    EXPECT_TRUE(hinted);
    // The message keeps its row and its picture type even though the thumbnail could not be
    // fetched.
    ASSERT_EQ(screen->dataSource().size(), 2u);
    EXPECT_EQ(screen->dataSource()[1].model->type, 2);
}

}  // namespace
