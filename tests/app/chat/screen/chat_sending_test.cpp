/*
 * Drives an open chat the way a user would, by typing, tapping and holding, and then compares what
 * the screen lists with what was sent and, for texts, with what reached Ben's client. Work
 * finishes in stages: `runUntilIdle` lets the client and hub deliver, `settle` lets the screen's
 * own queue catch up, and `advance` moves time on for pickers and screen changes. Assertions on
 * rows or delivery states therefore come after those calls. Permissions, user defaults and visible
 * hints are shared by the whole process, so tests set or restore the ones they depend on.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/chat/kit/message_cell.h"
#include "app/chat/kit/record_view.h"
#include "app/chat/mention/kq_chat_group_member_list_view_controller.h"
#include "app/common/screen_categories.h"
#include "platform/camera/image_picker.h"
#include "platform/media/audio_session.h"
#include "platform/runtime/notification_center.h"
#include "platform/store/atomic_file.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/text_view.h"
#include "tests/app/chat/screen/chat_screen_fixture.h"

namespace {

class ChatSending : public ChatScreenTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since it creates the `ben` client that the inbox is
        // attached to.
        ChatScreenTest::SetUp();
        benLog = std::make_shared<BenInbox>();
        ben->chat().addDelegate(benLog);
    }
    struct BenInbox : im::ChatDelegate {
        std::vector<std::shared_ptr<im::Message>> received;
        void didReceiveMessage(const std::shared_ptr<im::Message>& m) override { received.push_back(m); }
    };
    std::shared_ptr<BenInbox> benLog;

    std::shared_ptr<im::Message> lastSent(const KQ_ChatViewController& screen) {
        return screen.messages().empty() ? nullptr : screen.messages().back();
    }
    // Looks for a visible hint with exactly this text. `offset` is written only when one is found,
    // so on false the caller's value is untouched.
    static bool hintShown(const std::string& text, double* offset = nullptr) {
        for (const auto& hud : ui::ProgressHUD::visibleHUDs())
            if (hud->labelText() == text) {
                if (offset) *offset = hud->yOffset();
                return true;
            }
        return false;
    }
    // A group of Anna's with Ben and Carl, and its member rows.
    std::string makeGroup() {
        std::string id;
        // The id arrives in the callback, which may run as late as `runUntilIdle`; the member rows
        // need it, so they are written afterwards. If creation fails, the id stays empty.
        client->groups().createGroup("周末", "", {"ben", "carl"}, "", {},
                                     [&](const std::optional<im::Group>& g, const im::OptionalError&) {
                                         if (g) id = g->groupId;
                                     });
        runUntilIdle();
        // These rows give names for this group only: Carl has a remark here and Ben has none, so a
        // mention reads "@卡尔" for one and "@Ben" for the other, although Ben's contact remark is
        // "Benny".
        writeRemarks({{"ben", "Ben", "", id, std::nullopt}, {"carl", "Carl", "卡尔", id, std::nullopt},
                      {"anna", "Anna", "", id, std::nullopt}});
        return id;
    }
    static std::string movieFile(const std::string& path) {
        // Two minimal MP4 boxes, each starting with its own length: 0x10 for the 16 bytes of
        // "ftyp" and 0x0C for the 12 bytes of "mdat". The sizes are passed explicitly because a
        // zero byte would otherwise end the string. The literals are split since the "f" of "ftyp"
        // is a hex digit and would be read as part of \x10.
        const std::string bytes = std::string("\0\0\0\x10" "ftypisom\0\0\0\0", 16) + std::string("\0\0\0\x0C" "mdat1234", 12);
        platform::writeFileAtomically(path, bytes);
        return path;
    }
};

TEST_F(ChatSending, TextWithEmojiTravelsAsCodesAndIsDelivered) {
    auto screen = open("ben");
    auto input = screen->chatToolBar()->inputTextView();
    ASSERT_TRUE(driver.type(input, "你好 \U0001F603"));
    ASSERT_TRUE(driver.pressReturn(input));
    runUntilIdle();
    settle(screen);
    EXPECT_EQ(input->text(), "");
    auto sent = lastSent(*screen);
    ASSERT_TRUE(sent);
    // The emoji travels as the code "[:D]" and is turned back for display, so the message body and
    // the row text differ on purpose.
    EXPECT_EQ(sent->firstBody()->text(), "你好 [:D]");
    // A text carries `atList` even when nobody is mentioned; pictures, further down, have no such
    // entry.
    EXPECT_EQ(sent->ext(), platform::Value::object({{"BurnAfterReading", "0"}, {"atList", ""}}));
    EXPECT_EQ(sent->deliveryState(), im::DeliveryState::Delivered);
    EXPECT_EQ(rowTexts(*screen).back(), "你好 \U0001F603");
    ASSERT_EQ(benLog->received.size(), 1u);
    EXPECT_EQ(benLog->received[0]->firstBody()->text(), "你好 [:D]");

    // An empty return sends nothing; the emoji panel's send sends the input.
    ASSERT_TRUE(driver.pressReturn(input));
    // Deleting must take the whole emoji, which is several bytes long; a leftover byte would make
    // the input non-empty.
    screen->chatToolBar()->appendFace("\U0001F44D");
    screen->chatToolBar()->deleteLastFace();
    EXPECT_EQ(input->text(), "");
    screen->chatToolBar()->appendFace("\U0001F44D");
    screen->chatToolBar()->sendInput();
    runUntilIdle();
    settle(screen);
    // The first text and the thumbs-up make two, which shows that the empty return added nothing.
    EXPECT_EQ(screen->messages().size(), 2u);
    EXPECT_EQ(lastSent(*screen)->firstBody()->text(), "[(D)]");
}

TEST_F(ChatSending, DeadConnectionFailsAndResendDelivers) {
    auto screen = open("ben");
    // The connection is cut after the screen has opened and before the send, so the failure
    // belongs to this message and not to loading the chat.
    ASSERT_TRUE(hub->dropConnection("anna"));
    screen->sendTextMessage("are you there");
    runUntilIdle();
    settle(screen);
    auto sent = lastSent(*screen);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->deliveryState(), im::DeliveryState::Failed);
    // Time rows share the data source with messages, so the message count cannot serve as a row
    // number; the newest message is the last row.
    auto cell = std::dynamic_pointer_cast<MessageCell>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(screen->dataSource().size()) - 1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->resendButton()->isHidden());

    // The connection must be back, and the loop run, before the button is tapped, or the second
    // attempt would meet the same dead connection.
    ASSERT_TRUE(hub->restoreConnection("anna"));
    runUntilIdle();
    ASSERT_TRUE(driver.tap(cell->resendButton()));
    runUntilIdle();
    settle(screen);
    // `sent` was taken before the retry, so this shows that resending updates the same message
    // object; Ben's single arrival shows that no duplicate went out.
    EXPECT_EQ(sent->deliveryState(), im::DeliveryState::Delivered);
    ASSERT_EQ(benLog->received.size(), 1u);
    EXPECT_EQ(benLog->received[0]->firstBody()->text(), "are you there");
}

TEST_F(ChatSending, MentionsInAGroupInTheOrderChosen) {
    const std::string group = makeGroup();
    auto screen = open(group, true);
    auto input = screen->chatToolBar()->inputTextView();
    ASSERT_TRUE(driver.type(input, "@"));
    advance(1);
    auto picker = std::dynamic_pointer_cast<KQ_ChatGroupMemberListViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    // The signed-in user is not offered.
    EXPECT_EQ(picker->dataSource(), (std::vector<std::string>{"ben", "carl"}));
    // Row 1 is Carl. Choosing him before Ben makes the order of choice differ from the order of
    // the list, which the "carl,ben" below relies on.
    ASSERT_TRUE(driver.selectRow(picker->tableView(), ui::IndexPath::forRow(1, 0)));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(input->text(), "@卡尔 ");
    // Hands the completed text to the mention state, so that the next typing is compared with "@卡尔
    // " and not with the text before the name was put in.
    screen->mentions().setInputMessage(input->text());
    ASSERT_TRUE(driver.type(input, "and @"));
    advance(1);
    picker = std::dynamic_pointer_cast<KQ_ChatGroupMemberListViewController>(navigation->topViewController());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(driver.selectRow(picker->tableView(), ui::IndexPath::forRow(0, 0)));
    advance(1);
    EXPECT_EQ(input->text(), "@卡尔 and @Ben ");
    ASSERT_TRUE(driver.pressReturn(input));
    runUntilIdle();
    settle(screen);
    auto sent = lastSent(*screen);
    ASSERT_TRUE(sent);
    // The list holds account names, while the text shows remarks or display names.
    EXPECT_EQ(sent->ext()["atList"].stringValue(), "carl,ben");
    EXPECT_TRUE(sent->isGroup());
    // The next text carries nobody.
    screen->sendTextMessage("next");
    // Read without running the loop: a message is in the screen's list as soon as it is sent. The
    // empty list shows that sending the previous text cleared the chosen members.
    EXPECT_EQ(lastSent(*screen)->ext()["atList"].stringValue(), "");

    // An @ after a letter opens nothing.
    ASSERT_TRUE(driver.type(input, "mail@"));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(ChatSending, OneToOneTypingOpensNoPicker) {
    auto screen = open("ben");
    ASSERT_TRUE(driver.type(screen->chatToolBar()->inputTextView(), "@"));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), screen);
    screen->sendTextMessage("x");
    // Sending still adds the entry in a one-to-one chat, but the typed @ has put nobody in it.
    EXPECT_EQ(lastSent(*screen)->ext()["atList"].stringValue(), "");
}

TEST_F(ChatSending, PicturesFromAlbumAndCamera) {
    auto screen = open("ben");
    auto bitmap = platform::Bitmap::create(64, 48);
    // The album, camera and video buttons are found by their labels, so the panel holding them has
    // to be opened first.
    ASSERT_TRUE(driver.tap(screen->chatToolBar()->moreButton()));
    auto albumTap = driver.tap("相册");
    ASSERT_TRUE(albumTap.ok()) << albumTap.description();
    auto picker = platform::ImagePicker::presented();
    ASSERT_TRUE(picker);
    // The default is true while the picker is up and has to be false again once a picture was
    // chosen, as checked below.
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isShowPicker"));
    EXPECT_EQ(picker->sourceType(), platform::ImagePickerSource::PhotoLibrary);
    ASSERT_TRUE(picker->pickImage(*bitmap));
    advance(1);
    settle(screen);
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("isShowPicker"));
    auto sent = lastSent(*screen);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->firstBody()->kind(), im::BodyKind::Image);
    EXPECT_EQ(sent->firstBody()->attachment()->displayName(), "image.jpg");
    EXPECT_EQ(sent->ext(), platform::Value::object({{"BurnAfterReading", "0"}}));
    EXPECT_EQ(screen->dataSource().back().model->type, 2);

    // The panel closed when the picker came; open it again.
    ASSERT_TRUE(driver.tap(screen->chatToolBar()->moreButton()));
    ASSERT_TRUE(driver.tap("拍照"));
    picker = platform::ImagePicker::presented();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), platform::ImagePickerSource::Camera);
    // Cancelling must close the picker and send nothing, so the count stays at the one picture
    // from the album.
    ASSERT_TRUE(picker->cancel());
    advance(1);
    EXPECT_FALSE(platform::ImagePicker::presented());
    EXPECT_EQ(screen->messages().size(), 1u);
}

TEST_F(ChatSending, MoviesAreConvertedOrHinted) {
    auto screen = open("ben");
    ASSERT_TRUE(driver.tap(screen->chatToolBar()->moreButton()));
    ASSERT_TRUE(driver.tap("视频"));
    auto picker = platform::ImagePicker::presented();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->mediaTypes(), (std::vector<std::string>{platform::kMediaTypeMovie}));
    // The pick is called "clip.mp4", yet the attachment goes out under the fixed name "video.mp4".
    ASSERT_TRUE(picker->pickMovie(movieFile(home.file("tmp/clip.mp4"))));
    advance(1);
    settle(screen);
    auto sent = lastSent(*screen);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->firstBody()->kind(), im::BodyKind::Video);
    EXPECT_EQ(sent->firstBody()->attachment()->displayName(), "video.mp4");

    // The picked copy was an ".mp4" itself: the converted file has a name of
    // its own, and only the pick goes.
    const std::string picked = movieFile(home.file("tmp/picked.mp4"));
    // Called directly, the conversion only writes a new file: it sends nothing and leaves its
    // source in place. Removing the pick is up to the picking callback, which does so even when
    // the conversion fails, as the junk file shows.
    auto converted = screen->convert2Mp4(picked);
    ASSERT_TRUE(converted);
    EXPECT_NE(*converted, picked);
    EXPECT_TRUE(std::filesystem::exists(*converted));
    EXPECT_TRUE(std::filesystem::exists(picked));

    // What cannot be converted sends nothing and says so.
    const std::string junk = home.file("tmp/junk.mov");
    platform::writeFileAtomically(junk, "not a movie");
    platform::PickedMedia media;
    media.mediaType = platform::kMediaTypeMovie;
    media.mediaURL = junk;
    auto fresh = platform::ImagePicker::create();
    // The callback is called by hand with a picker that was never presented, which lets the test
    // choose the file and its media type freely.
    screen->imagePickerDidFinishPicking(*fresh, media);
    advance(1);
    settle(screen);
    EXPECT_EQ(screen->messages().size(), 1u);
    EXPECT_TRUE(hintShown("视频无法转换，未发送"));
    EXPECT_FALSE(std::filesystem::exists(junk));
}

TEST_F(ChatSending, VoiceRecordingHeldAndTooShort) {
    // Permission is granted before anything is held, because recording does not start without it.
    platform::AudioSession::shared().setRecordPermission(platform::RecordPermission::Granted);
    auto screen = open("ben");
    auto bar = screen->chatToolBar();
    // The record button is hidden until the bar is switched from typing to voice.
    ASSERT_TRUE(driver.tap(bar->styleChangeButton()));
    ASSERT_FALSE(bar->recordButton()->isHidden());
    ASSERT_TRUE(driver.longPress(bar->recordButton(), 2.0));
    runUntilIdle();
    settle(screen);
    auto sent = lastSent(*screen);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->firstBody()->kind(), im::BodyKind::Voice);
    // Holding for 2.0 seconds gives a duration of 2; the 0.3 second hold below is refused and
    // leaves the message count at 1.
    EXPECT_EQ(sent->firstBody()->duration(), 2);
    EXPECT_FALSE(bar->recordView()->superview());

    ASSERT_TRUE(driver.longPress(bar->recordButton(), 0.3));
    runUntilIdle();
    // Too short: the error's text, 40 points higher than other hints.
    ASSERT_EQ(ui::ProgressHUD::visibleHUDs().size(), 1u);
    auto hint = ui::ProgressHUD::visibleHUDs().front();
    EXPECT_TRUE(hint->labelText() && !hint->labelText()->empty());
    EXPECT_EQ(hint->yOffset(), HUDCategory::kHintOffsetTall - 40);
    EXPECT_EQ(screen->messages().size(), 1u);
}

}  // namespace

namespace {

TEST_F(ChatSending, LocationsGoWithoutExtensionsAndNoPermissionRecordsNothing) {
    auto screen = open("ben");
    screen->sendLocationLatitude(31.23, 121.47, "人民广场");
    runUntilIdle();
    auto sent = lastSent(*screen);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->firstBody()->kind(), im::BodyKind::Location);
    EXPECT_EQ(sent->firstBody()->address(), "人民广场");
    // No dictionary at all, not even BurnAfterReading "0"; for the menu rule this means a location
    // gets no menu.
    EXPECT_FALSE(sent->ext().isObject());

    // Without the user's permission the recording does not start.
    platform::AudioSession::shared().setRecordPermission(platform::RecordPermission::Denied);
    EXPECT_FALSE(screen->canRecord());
    auto bar = screen->chatToolBar();
    ASSERT_TRUE(driver.tap(bar->styleChangeButton()));
    ASSERT_TRUE(driver.longPress(bar->recordButton(), 2.0));
    runUntilIdle();
    // The long press itself succeeds, so the refusal has to be seen on the device. The one message
    // counted next is the location sent before.
    EXPECT_FALSE(client->device().isRecording());
    EXPECT_EQ(screen->messages().size(), 1u);
    // The audio session is shared by the process, so a permission left at denied would carry over
    // into later tests.
    platform::AudioSession::shared().setRecordPermission(platform::RecordPermission::Granted);
}

// The hall's chats: no extension dictionary, no read marking, no unread
// post, avatars of their own and a back of their own.
TEST_F(ChatSending, ScreenOptionsChangeWhatEveryChatDoes) {
    // `stored` marks its messages as read, so this one does not count whatever its text says. The
    // unread message has to be built by hand, and the count of 1 comes from that one alone.
    stored("ben", "unread", ms(now() - 20));
    auto conversation = client->chat().conversationForChatter("ben", false);
    auto unread = im::Message::create("anna", {im::MessageBody::text("still unread")});
    unread->setFrom("ben");
    unread->setConversationChatter("ben");
    unread->setIsOutgoing(false);
    unread->setIsRead(false);
    unread->setTimestamp(ms(now() - 10));
    ASSERT_TRUE(client->chat().insertMessage(unread));
    ASSERT_EQ(conversation->unreadMessagesCount(), 1);

    int avatars = 0, backs = 0, posts = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observer writes to a local counter by reference, so it must be removed before the test
    // returns; a later post would otherwise reach a variable that is gone.
    center.addObserver(this, "refreshUnreadMessageCount", [&](const platform::Notification&) { ++posts; });
    ChatScreenOptions options;
    options.extensions = false;
    options.marksRead = false;
    options.postsUnreadCount = false;
    // The source is given the whole cell, so it can set the name as well as the picture; finding
    // "部门" on screen proves that its change lasts.
    options.avatarSource = [&](MessageCell& cell, const MessageModel&) {
        ++avatars;
        cell.nameLabel()->setText("部门");
    };
    options.back = [&](KQ_ChatViewController&) { ++backs; };
    auto screen = open("ben", false, options);
    // Opening a chat would normally mark it as read; with `marksRead` off the count is still 1.
    EXPECT_EQ(conversation->unreadMessagesCount(), 1);
    EXPECT_GT(avatars, 0);
    EXPECT_TRUE(driver.findByText("部门"));
    screen->sendTextMessage("hello");
    runUntilIdle();
    EXPECT_FALSE(lastSent(*screen)->ext().isObject());
    EXPECT_EQ(posts, 0);
    screen->back();
    EXPECT_EQ(backs, 1);
    // The custom back takes the place of leaving the screen, so after one call the chat is still
    // on top.
    EXPECT_EQ(navigation->topViewController(), screen);
    center.removeObserver(this);
}

}  // namespace
