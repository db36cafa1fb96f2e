/*
 * Sends messages through ChatSendHelper as Anna and checks the models MessageModelManager builds
 * from them on both sides. The same message is modelled with Anna's client and with Ben's, and the
 * client passed in decides who counts as the sender. In between, the message crosses the test hub,
 * so Ben's model rests on what really arrived. Messages that are awkward to send, such as one
 * without bodies, are built by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/chat/model/chat_send_helper.h"
#include "app/chat/model/message_model.h"
#include "platform/image/bitmap.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/image.h"
#include "tests/platform/messaging/messaging_fixture.h"

namespace {

// Two residents on a hub of the test's own; the application's client is
// Anna's, so ChatSendHelper sends as her.
class MessageModels : public MessagingTest {
protected:
    void SetUp() override {
        MessagingTest::SetUp();
        anna = signIn("anna");
        ben = signIn("ben");
        // Ben's log is attached before any test sends, otherwise an early message would be missing
        // from it.
        benLog = watch(ben);
        platform::im::Client::setShared(anna);
    }
    void TearDown() override {
        // The shared client is process-wide, so it is cleared before the base class takes its own
        // parts down.
        platform::im::Client::setShared(nullptr);
        MessagingTest::TearDown();
    }
    static platform::Bitmap picture(int w, int h) {
        auto bitmap = platform::Bitmap::create(w, h);
        // The cast keeps the low eight bits, so the values wrap: 36 gives 252 and 37 gives 3. The
        // picture is uneven but the same on each run.
        for (std::size_t i = 0; i < bitmap->pixels.size(); ++i) bitmap->pixels[i] = static_cast<std::uint8_t>(i * 7);
        return *bitmap;
    }
    std::shared_ptr<im::Message> lastReceived() {
        // Pending deliveries are drained first. The result is null if Ben has received nothing, so
        // callers assert it before use.
        runUntilIdle();
        return benLog->received.empty() ? nullptr : benLog->received.back();
    }

    std::shared_ptr<im::Client> anna, ben;
    std::shared_ptr<EventLog> benLog;
};

TEST_F(MessageModels, TextTravelsAsCodesAndShowsAsEmoji) {
    auto sent = ChatSendHelper::sendTextMessageWithString("hi \U0001F603 \U0001F600", "ben", false, false);
    ASSERT_TRUE(sent);
    // U+1F603 has a code and is replaced; U+1F600 has none and travels as it is. Both models turn
    // the text back into what was typed.
    EXPECT_EQ(sent->firstBody()->text(), "hi [:D] \U0001F600");
    EXPECT_FALSE(sent->ext().isObject());
    auto mine = MessageModelManager::modelWithMessage(sent, *anna);
    EXPECT_TRUE(mine->isSender);
    EXPECT_EQ(mine->type, 1);
    EXPECT_EQ(mine->content, "hi \U0001F603 \U0001F600");
    EXPECT_EQ(mine->username, "anna");

    auto received = lastReceived();
    ASSERT_TRUE(received);
    auto theirs = MessageModelManager::modelWithMessage(received, *ben);
    EXPECT_FALSE(theirs->isSender);
    EXPECT_FALSE(theirs->isRead);
    EXPECT_EQ(theirs->content, "hi \U0001F603 \U0001F600");
    EXPECT_EQ(theirs->messageId(), sent->messageId());
    EXPECT_EQ(theirs->status(), static_cast<std::int64_t>(im::DeliveryState::Delivered));
    EXPECT_EQ(theirs->headImageURL, "");
}

TEST_F(MessageModels, SentAndReceivedPictures) {
    const platform::Value ext = platform::Value::object({{"BurnAfterReading", "0"}});
    auto sent = ChatSendHelper::sendImageMessageWithImage(picture(640, 480), "ben", false, false, ext);
    ASSERT_TRUE(sent);
    auto attachment = sent->firstBody()->attachment();
    EXPECT_EQ(attachment->displayName(), "image.jpg");
    EXPECT_DOUBLE_EQ(attachment->compressionQuality(), 0.6);
    EXPECT_EQ(sent->ext(), ext);

    auto mine = MessageModelManager::modelWithMessage(sent, *anna);
    EXPECT_EQ(mine->type, 2);
    ASSERT_TRUE(mine->image);
    // On the sender's side one image fills both fields, and there is no remote address yet.
    EXPECT_EQ(mine->image, mine->thumbnailImage);
    EXPECT_EQ(mine->imageRemoteURL, "");
    EXPECT_EQ(mine->size.width, 640);
    EXPECT_GT(mine->thumbnailSize.width, 0);
    EXPECT_FALSE(mine->localPath.empty());

    auto received = lastReceived();
    ASSERT_TRUE(received);
    auto theirs = MessageModelManager::modelWithMessage(received, *ben);
    // The receiver gets an address instead of pixels, yet the original width is already known, so
    // a row can be laid out before any download.
    EXPECT_FALSE(theirs->image);
    EXPECT_FALSE(theirs->imageRemoteURL.empty());
    EXPECT_EQ(theirs->size.width, 640);
}

TEST_F(MessageModels, VoiceGetsItsPlayedMarkWrittenOnce) {
    // A short WAV file as a recording.
    const std::string path = home_->file("Library/voice.wav");
    platform::writeFileAtomically(path, std::string(64, 'v'));
    auto sent = ChatSendHelper::sendVoice(im::Attachment::voice(path, "voice.wav", 3), "ben", false, false);
    ASSERT_TRUE(sent);
    auto received = lastReceived();
    ASSERT_TRUE(received);
    // The mark is written only when the message has no dictionary at all, so this must hold before
    // the first model is built.
    ASSERT_FALSE(received->ext().isObject());

    auto model = MessageModelManager::modelWithMessage(received, *ben);
    EXPECT_EQ(model->type, 5);
    EXPECT_EQ(model->time, 3);
    EXPECT_FALSE(model->isPlayed);
    EXPECT_EQ(model->chatVoice, received->firstBody()->attachment());
    EXPECT_FALSE(model->remotePath.empty());
    const platform::Value written = platform::Value::object({{"isPlayed", false}});
    EXPECT_EQ(received->ext(), written);
    // Loading the message again shows that the mark reached Ben's store and not just the object in
    // memory.
    auto stored = ben->chat().conversationForChatter("anna", false)->loadMessage(received->messageId());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ext(), written);

    // A second model writes nothing; a dictionary without the mark stays as it is.
    stored->setExt(platform::Value::object({{"BurnAfterReading", "0"}}));
    // A dictionary without the mark reads as not played, and building the model does not add the
    // mark.
    auto again = MessageModelManager::modelWithMessage(stored, *ben);
    EXPECT_FALSE(again->isPlayed);
    EXPECT_EQ(stored->ext(), platform::Value::object({{"BurnAfterReading", "0"}}));
    stored->setExt(platform::Value::object({{"isPlayed", true}}));
    EXPECT_TRUE(MessageModelManager::modelWithMessage(stored, *ben)->isPlayed);
}

TEST_F(MessageModels, GroupSenderLocationAndNoBodies) {
    auto group = im::Message::create("group-1", {im::MessageBody::location(31.2, 121.5, "人民广场")});
    group->setIsGroup(true);
    // In a group the from field holds the group's id, so the username has to come from the group
    // sender name.
    group->setFrom("group-1");
    group->setGroupSenderName("ben");
    auto model = MessageModelManager::modelWithMessage(group, *anna);
    EXPECT_TRUE(model->isChatGroup);
    EXPECT_EQ(model->username, "ben");
    EXPECT_EQ(model->type, 4);
    EXPECT_EQ(model->address, "人民广场");
    EXPECT_DOUBLE_EQ(model->latitude, 31.2);
    EXPECT_DOUBLE_EQ(model->longitude, 121.5);

    // Without a body the type stays 0 and the body is null, but the sender is still worked out
    // from the from field. A null message gives a model of type 0 too.
    auto empty = im::Message::create("ben", {});
    empty->setFrom("anna");
    auto bare = MessageModelManager::modelWithMessage(empty, *anna);
    EXPECT_EQ(bare->type, 0);
    EXPECT_TRUE(bare->isSender);
    EXPECT_FALSE(bare->messageBody);
    EXPECT_EQ(MessageModelManager::modelWithMessage(nullptr, *anna)->type, 0);
}

TEST_F(MessageModels, CommandsAndLocationsCarryTheCallersDictionary) {
    const platform::Value withdraw =
        platform::Value::object({{"command", "withdraw"}, {"messageId", "m-1"}, {"uuid", "anna"}});
    // The two flags stand before the receiver here, while the text, picture, voice and location
    // calls name the receiver first.
    auto command = ChatSendHelper::sendCommandWithCmd(withdraw, false, false, "ben", "withdraw");
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->isCommand());
    EXPECT_EQ(command->firstBody()->action(), "withdraw");
    EXPECT_EQ(command->ext(), withdraw);
    runUntilIdle();
    ASSERT_FALSE(benLog->commands.empty());
    EXPECT_EQ(benLog->commands.back()->ext()["messageId"].stringValue(), "m-1");

    // A string is not a usable dictionary, so it is dropped and the location is still sent.
    auto location = ChatSendHelper::sendLocationLatitude(1.5, 2.5, "here", "ben", false, false,
                                                         platform::Value("not an object"));
    EXPECT_FALSE(location->ext().isObject());
    EXPECT_EQ(location->firstBody()->address(), "here");
}

}  // namespace
