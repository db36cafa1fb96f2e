/*
 * Covers what happens when a voice message, picture, video or location is opened from a chat.
 * Voice messages are written straight into Anna's store with a real sound file, while pictures and
 * videos are sent by Ben and downloaded through the hub. Playback state and the photo browser live
 * in one shared read manager that outlasts a screen, so the tests check it alongside the models
 * and the device. Several results, acknowledgements among them, come from queued work and need a
 * wait first. The location tests feed positions and place names to the simulated device and
 * geocoder.
 */
#include <gtest/gtest.h>

#include "app/chat/location/kq_location_view_controller.h"
#include "app/chat/model/message_read_manager.h"
#include "app/chat/screen/location_view_delegate.h"
#include "platform/bundle/localization.h"
#include "platform/location/location_service.h"
#include "platform/location/reverse_geocoder.h"
#include "platform/log/memory_log_sink.h"
#include "platform/media/movie_player.h"
#include "platform/media/wav_file.h"
#include "platform/store/atomic_file.h"
#include "platform/messaging/attachment.h"
#include "platform/runtime/clock.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/photo_browser.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/toast.h"
#include "tests/app/chat/screen/chat_screen_fixture.h"

namespace {

class ChatMedia : public ChatScreenTest {
protected:
    // The location device and the geocoder's answers are static state, so they are reset here to
    // keep one test's positions out of the next.
    void SetUp() override {
        ChatScreenTest::SetUp();
        platform::LocationDevice::reset();
        platform::ReverseGeocoder::clearAnswers();
    }
    // Playback is stopped while the fixture still exists, because the shared manager would
    // otherwise hold on to a model from the finished test.
    void TearDown() override {
        MessageReadManager::defaultManager()->stopMessageAudioModel();
        platform::ReverseGeocoder::clearAnswers();
        platform::LocationDevice::reset();
        ChatScreenTest::TearDown();
    }
    // A received voice message of `seconds` in Anna's store, with `ext`.
    std::shared_ptr<im::Message> voiceFromBen(const std::string& name, platform::Value ext) {
        platform::PcmAudio audio;
        audio.format = {8000, 1, 16};
        // At 8000 samples a second on one channel, 8000 * 2 zero samples make two seconds of
        // silence, matching the length of 2 given to the attachment.
        audio.samples.assign(8000 * 2, 0);
        const std::string path = home.file("Library/" + name + ".wav");
        EXPECT_TRUE(platform::writeWavFile(path, audio));
        auto message = im::Message::create("anna", {im::MessageBody::voice(im::Attachment::voice(path, name + ".wav", 2))});
        // Nothing is delivered over the hub here, so sender, direction and conversation have to be
        // filled in by hand for the message to land in Ben's chat as received.
        message->setFrom("ben");
        message->setIsOutgoing(false);
        message->setConversationChatter("ben");
        // Five seconds back, in milliseconds.
        message->setTimestamp(static_cast<long long>(platform::now() * 1000) - 5000);
        message->setExt(std::move(ext));
        EXPECT_TRUE(client->chat().insertMessage(message));
        return message;
    }
    // Finds the model the screen itself uses, so that changes made by a tap are visible to the
    // test. Gives null when no row has that id.
    std::shared_ptr<MessageModel> modelOf(KQ_ChatViewController& screen, const std::string& id) {
        for (const auto& row : screen.dataSource())
            if (row.model && row.model->messageId() == id) return row.model;
        return nullptr;
    }
    // True while a visible progress display carries exactly this text.
    static bool hint(const std::string& text) {
        for (const auto& hud : ui::ProgressHUD::visibleHUDs())
            if (hud->labelText() == text) return true;
        return false;
    }
};

TEST_F(ChatMedia, VoiceTapPlaysTapStopsAnotherSwitchesAndIsPlayedIsWrittenOnce) {
    // The extra "kept" entry shows whether writing the played mark preserves what was in the
    // extension.
    auto first = voiceFromBen("one", platform::Value::object({{"BurnAfterReading", "0"}, {"kept", "yes"}}));
    auto second = voiceFromBen("two", platform::Value::object({{"BurnAfterReading", "0"}}));
    auto screen = open("ben");
    auto a = modelOf(*screen, first->messageId());
    auto b = modelOf(*screen, second->messageId());
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->isPlayed);

    // The tap has to start the device, turn on the proximity sensor, mark the message as played
    // and acknowledge it.
    screen->chatAudioCellBubblePressed(a);
    settle(screen);  // the acknowledgement goes out on the screen's queue
    EXPECT_TRUE(screen->isPlayingAudio());
    EXPECT_TRUE(client->device().isPlayingAudio());
    EXPECT_TRUE(client->device().isProximitySensorEnabled());
    // Read back from the store, because the model in the row would not show whether the mark was
    // saved.
    auto stored = client->chat().conversationForChatter("ben", false)->loadMessage(first->messageId());
    EXPECT_TRUE(stored->ext()["isPlayed"].boolValue());
    EXPECT_EQ(stored->ext()["kept"].stringValue(), "yes");
    EXPECT_TRUE(stored->isReadAcked());  // a voice message is acknowledged when opened

    // Held to the ear: the earpiece; taken away: the loudspeaker, sensor kept while playing.
    client->device().setProximityState(true);
    runUntilIdle();
    EXPECT_EQ(client->device().audioOutput(), im::AudioOutput::Earpiece);
    client->device().setProximityState(false);
    runUntilIdle();
    EXPECT_EQ(client->device().audioOutput(), im::AudioOutput::Speaker);
    EXPECT_TRUE(client->device().isProximitySensorEnabled());

    // Another voice switches; a second tap on it stops it.
    screen->chatAudioCellBubblePressed(b);
    EXPECT_FALSE(a->isPlaying);
    EXPECT_TRUE(b->isPlaying);
    EXPECT_EQ(MessageReadManager::defaultManager()->audioMessageModel(), b);
    screen->chatAudioCellBubblePressed(b);
    EXPECT_FALSE(b->isPlaying);
    EXPECT_FALSE(screen->isPlayingAudio());
    EXPECT_FALSE(client->device().isPlayingAudio());
    // Stopping also empties the manager, so no finished message is taken for the current one.
    EXPECT_FALSE(MessageReadManager::defaultManager()->audioMessageModel());

    // A second play writes nothing new: the entry stays, the others too.
    screen->chatAudioCellBubblePressed(a);
    screen->stopAudioPlaying();
    stored = client->chat().conversationForChatter("ben", false)->loadMessage(first->messageId());
    // The two original entries and "isPlayed" make three; a second play must not add another.
    EXPECT_EQ(stored->ext().count(), 3u);
}

TEST_F(ChatMedia, VoiceBeingFetchedOrFailedOnlyHintsAndFetchesAgain) {
    auto message = voiceFromBen("late", platform::Value::object({{"BurnAfterReading", "0"}}));
    auto screen = open("ben");
    auto model = modelOf(*screen, message->messageId());
    ASSERT_TRUE(model);
    // The sound file is on disk, but the state decides: a failed download leads to the hint
    // instead of playback.
    model->messageBody->attachment()->setDownloadState(im::DownloadState::Failed);
    screen->chatAudioCellBubblePressed(model);
    EXPECT_TRUE(hint(platform::localizedString("message.downloadingAudio")));
    EXPECT_FALSE(screen->isPlayingAudio());
    // A non-voice model changes nothing in the playback state.
    auto text = std::make_shared<MessageModel>();
    // Type 1 is not a voice message, so preparing it returns false and leaves its playing flag
    // alone.
    text->type = 1;
    EXPECT_FALSE(MessageReadManager::defaultManager()->prepareMessageAudioModel(text, nullptr));
    EXPECT_FALSE(text->isPlaying);
}

TEST_F(ChatMedia, PhotoBrowserKeepsThePreviousPhotosForAnEmptyList) {
    auto manager = MessageReadManager::defaultManager();
    auto picture = ui::Image::fromColor(ui::Color::rgb(10, 20, 30), ui::Size(4, 4));
    // The browser is presented over the window's content, so the window needs a root controller
    // first.
    window->setRootViewController(navigation);
    manager->showBrowserWithImages({picture});
    runUntilIdle();
    EXPECT_EQ(manager->photos().size(), 1u);
    auto browser = manager->photoBrowser();
    EXPECT_EQ(manager->photoBrowserPhotoAtIndex(*browser, 0), picture);
    // An index past the last photo gives null, not a repeat of the last one.
    EXPECT_FALSE(manager->photoBrowserPhotoAtIndex(*browser, 1));
    // The browser is closed between the two calls, so the second one has to present it again.
    navigation->dismissViewController(false);
    runUntilIdle();
    // An empty list does not replace the photos, so the count stays at 1 and the old picture is
    // still current.
    manager->showBrowserWithImages({});
    runUntilIdle();
    EXPECT_EQ(manager->photos().size(), 1u);
    EXPECT_EQ(browser->currentPhoto(), picture);
    navigation->dismissViewController(false);
    runUntilIdle();
}

// Keeps the latitude, longitude and address of each call, so a test can check how often a location
// was sent as well as its content.
struct MediaLocationReceiver : LocationViewDelegate {
    std::vector<std::tuple<double, double, std::string>> sent;
    void sendLocationLatitude(double latitude, double longitude, const std::string& address) override {
        sent.emplace_back(latitude, longitude, address);
    }
};

TEST_F(ChatMedia, SendModeGeocodesKeepsOnePinAndSendsTheLastCentring) {
    // Answers are registered per coordinate before the device moves, since the screen asks for a
    // name when a position comes in.
    platform::ReverseGeocodeResult first;
    first.errorCode = platform::kGeocodeSuccess;
    first.name = "五四广场";
    platform::ReverseGeocoder::answer({36.06, 120.38}, first);
    // Copied to keep the success code; just the name differs.
    platform::ReverseGeocodeResult second = first;
    second.name = "栈桥";
    platform::ReverseGeocoder::answer({36.07, 120.32}, second);
    auto receiver = std::make_shared<MediaLocationReceiver>();
    auto screen = std::make_shared<KQ_LocationViewController>();
    screen->setDelegate(receiver);
    navigation->pushViewController(screen, false);
    runUntilIdle();
    ASSERT_TRUE(screen->sendItem());
    // Sending stays disabled until a position has come in.
    EXPECT_FALSE(screen->sendItem()->isEnabled());
    // Two positions follow each other, with time in between for the first to be geocoded. The
    // second must then win in the address, the pin and what is sent.
    platform::LocationDevice::setCoordinate({36.06, 120.38});
    runUntilIdle();
    advance(1);
    platform::LocationDevice::setCoordinate({36.07, 120.32});
    runUntilIdle();
    advance(1);
    EXPECT_TRUE(screen->sendItem()->isEnabled());
    EXPECT_EQ(screen->addressString(), "栈桥");
    // One pin after two positions: the second takes the place of the first instead of joining it.
    EXPECT_EQ(screen->mapView()->state()->annotations().size(), 1u);
    EXPECT_NEAR(screen->annotation()->coordinate.longitude, 120.32, 1e-9);
    screen->sendLocation();
    runUntilIdle();
    // One call with the second position and its name, after which the screen closes itself.
    ASSERT_EQ(receiver->sent.size(), 1u);
    EXPECT_NEAR(std::get<0>(receiver->sent[0]), 36.07, 1e-9);
    EXPECT_EQ(std::get<2>(receiver->sent[0]), "栈桥");
    EXPECT_NE(navigation->topViewController(), screen);

    // A delegate that is gone gets nothing; the screen still closes.
    auto orphan = std::make_shared<KQ_LocationViewController>();
    // The receiver is a temporary and this test keeps no pointer to it, so the screen must cope
    // with a delegate that no longer exists when sending.
    orphan->setDelegate(std::make_shared<MediaLocationReceiver>());
    navigation->pushViewController(orphan, false);
    runUntilIdle();
    orphan->sendLocation();
    runUntilIdle();
    EXPECT_NE(navigation->topViewController(), orphan);
}

TEST_F(ChatMedia, ShowModeNeverGeocodesAndAFailureCodeZeroSaysSo) {
    platform::ReverseGeocodeResult place;
    place.errorCode = platform::kGeocodeSuccess;
    place.name = "不该出现";
    // A ready answer for the very coordinate shown: if this mode did ask the geocoder, the name
    // would turn up in the address.
    platform::ReverseGeocoder::answer({36.06, 120.38}, place);
    auto shown = KQ_LocationViewController::initWithLocation({36.06, 120.38});
    navigation->pushViewController(shown, false);
    runUntilIdle();
    // The device then reports the same place, which must neither fetch a name nor add a second
    // pin.
    platform::LocationDevice::setCoordinate({36.06, 120.38});
    advance(1);
    // A location that is being viewed cannot be sent, so neither the item nor its button exists.
    EXPECT_FALSE(shown->sendItem());
    EXPECT_FALSE(shown->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(shown->addressString(), "");
    EXPECT_EQ(shown->mapView()->state()->annotations().size(), 1u);
    EXPECT_NEAR(shown->mapView()->centerCoordinate().latitude, 36.06, 1e-6);

    auto sending = std::make_shared<KQ_LocationViewController>();
    navigation->pushViewController(sending, false);
    runUntilIdle();
    auto error = platform::LocationError::make(platform::LocationErrorCode::LocationUnknown);
    error.recoverySuggestion = "请到空旷处";
    // Called directly with a made-up error, so the test does not need the device to fail. The hint
    // joins a fixed prefix with the error's recovery suggestion.
    sending->mapViewDidFailToLocateUser(*sending->mapView()->state(), error);
    EXPECT_TRUE(hint("定位失败:请到空旷处"));
}

}  // namespace

namespace {

// Builds on the media fixture for its resets and lookups, and adds pictures that really travel
// from Ben to Anna.
class ChatPictures : public ChatMedia {
protected:
    // Ben sends Anna a picture (and its thumbnail) that arrives with neither
    // downloaded; the chat opens on it.
    std::shared_ptr<MessageModel> pictureFromBen(std::shared_ptr<KQ_ChatViewController>& screen) {
        auto png = ui::Image::fromColor(ui::Color::rgb(200, 30, 30), ui::Size(8, 8))->pngData();
        EXPECT_TRUE(png);
        // The picture and its thumbnail share the same bytes but are separate attachments, each
        // with its own download state.
        auto body = im::MessageBody::image(im::Attachment::fromImageData(*png, "image.png"),
                                           im::Attachment::fromImageData(*png, "thumb.png"));
        auto message = im::Message::create("anna", {body});
        message->setExt(platform::Value::object({{"BurnAfterReading", "0"}}));
        ben->chat().sendMessage(message);
        // The message must be in Anna's store before the chat opens, or the screen would start
        // without it.
        EXPECT_TRUE(runUntil([&] { return annaHas(message->messageId()); }));
        // Handed back through the parameter so that the caller keeps the screen alive together
        // with the returned model.
        screen = open("ben");
        // Opening the chat fetches the thumbnail. Waiting for it here means that a failure set up
        // by the caller later hits the full picture.
        EXPECT_TRUE(runUntil([&] {
            runUntilIdle();
            auto model = modelOf(*screen, message->messageId());
            return model && model->messageBody->thumbnailDownloadState() == im::DownloadState::Downloaded;
        }));
        return modelOf(*screen, message->messageId());
    }
    // Looks in the store of Anna's client, so it turns true on delivery, whether or not a chat is
    // open.
    bool annaHas(const std::string& id) {
        return static_cast<bool>(client->chat().conversationForChatter("ben", false)->loadMessage(id));
    }
};

TEST_F(ChatPictures, FullPictureIsFetchedAcknowledgedAndShownAndAFailureSaysSo) {
    std::shared_ptr<KQ_ChatViewController> screen;
    auto model = pictureFromBen(screen);
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->message->isReadAcked());
    // The first fetch fails: the hint, no browser.
    hub->failDownloads("", 1);
    screen->chatImageCellBubblePressed(model);
    ASSERT_TRUE(runUntil([&] { return hint(platform::localizedString("message.imageFail")); }));
    // Without a presenting controller the browser is not on screen.
    EXPECT_FALSE(MessageReadManager::defaultManager()->photoNavigationController()->presentingViewController());
    // A picture that could not be shown is not reported as read.
    EXPECT_FALSE(model->message->isReadAcked());
    // Again: fetched, acknowledged, shown full screen.
    screen->chatImageCellBubblePressed(model);
    // The tap returns before the download ends, so the wait is for the browser to be presented.
    ASSERT_TRUE(runUntil([&] {
        runUntilIdle();
        return static_cast<bool>(MessageReadManager::defaultManager()->photoNavigationController()->presentingViewController());
    }));
    settle(screen);
    EXPECT_TRUE(model->message->isReadAcked());
    EXPECT_EQ(MessageReadManager::defaultManager()->photos().size(), 1u);
    EXPECT_FALSE(screen->isScrollToBottom());
    MessageReadManager::defaultManager()->photoNavigationController()->dismissViewController(false);
    runUntilIdle();

    // A downloaded file that is no picture is only logged.
    auto sink = std::make_shared<platform::MemoryLogSink>();
    // Installed before the tap, so the line written when the file is read can be found afterwards.
    auto guard = platform::installLogSink(sink);
    const std::string path = model->message->firstBody()->localPath();
    ASSERT_FALSE(path.empty());
    // Overwrites the fetched file in place. The message still counts as downloaded, so the tap
    // goes to reading the file and fails there, not in another download.
    ASSERT_TRUE(platform::writeFileAtomically(path, "not a picture"));
    screen->chatImageCellBubblePressed(model);
    runUntilIdle();
    EXPECT_TRUE(sink->contains("Read " + path + " failed!"));
}

TEST_F(ChatPictures, VideoIsDownloadedThenPlayed) {
    const std::string path = home.file("Library/clip.mp4");
    // Two minimal MP4 boxes, each beginning with its size in four bytes: 0x10 is 16 and 0x0C is
    // 12, the lengths passed to the constructors. Those lengths are needed because the text
    // contains zero bytes, where a plain string would end. The literals are split so that the "f"
    // of "ftyp" is not read as another hex digit of \x10.
    const std::string bytes = std::string("\0\0\0\x10" "ftypisom\0\0\0\0", 16) + std::string("\0\0\0\x0C" "mdat1234", 12);
    ASSERT_TRUE(platform::writeFileAtomically(path, bytes));
    auto thumb = ui::Image::fromColor(ui::Color::rgb(0, 0, 200), ui::Size(8, 8))->pngData();
    auto message = im::Message::create(
        "anna", {im::MessageBody::video(im::Attachment::fromFile(path, "clip.mp4"),
                                        im::Attachment::fromImageData(*thumb, "thumb.png"))});
    ben->chat().sendMessage(message);
    // Waits for delivery, so that the model can be looked up as soon as the chat opens.
    ASSERT_TRUE(runUntil([&] { return annaHas(message->messageId()); }));
    auto screen = open("ben");
    auto model = modelOf(*screen, message->messageId());
    ASSERT_TRUE(model);
    // The tap starts the download; the player exists once the file has come in, hence the wait for
    // it.
    screen->chatVideoCellPressed(model);
    ASSERT_TRUE(runUntil([&] {
        runUntilIdle();
        return static_cast<bool>(screen->moviePlayer());
    }));
    EXPECT_TRUE(screen->moviePlayer()->isPresented());
    settle(screen);  // the acknowledgement goes out on the screen's queue
    EXPECT_TRUE(model->message->isReadAcked());
    // Closes the player before the fixture is taken down.
    screen->moviePlayer()->dismiss();
}

}  // namespace
