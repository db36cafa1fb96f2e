/*
 * Drives recording, playback, the proximity sensor and calls through signed-in clients, with test
 * code moving time by hand. Requests are made first, then runUntilIdle or advance lets their
 * completions and delegate callbacks arrive, and only then are results checked. Voice data goes
 * from the fake input to a file, into a message, and out through the other client's player. Call
 * tests compare what the two ends were told, using logs filled by the delegates.
 */
#include <filesystem>

#include "platform/media/audio_input.h"
#include "platform/media/audio_session.h"
#include "platform/media/wav_file.h"
#include "tests/platform/messaging/messaging_fixture.h"

namespace {

struct DeviceLog : im::DeviceDelegate {
    std::vector<bool> proximity;
    int interruptions = 0;
    void didInterruptRecording() override { ++interruptions; }
    void proximitySensorChanged(bool close) override { proximity.push_back(close); }
};

// Keeps the call events in arrival order. The state is copied into the event at callback time
// because the session is shared and its state moves on, so reading it later would show only the
// newest one.
struct CallLog : im::CallDelegate {
    struct Event {
        std::string sessionId;
        im::CallState state;
        im::CallEndReason reason;
    };
    std::vector<Event> events;
    // The session from the latest event. This is how the called side gets the session and its id,
    // since it never receives a return value from startCall.
    std::shared_ptr<im::CallSession> last;
    void callSessionStatusChanged(const std::shared_ptr<im::CallSession>& s, im::CallEndReason r, const im::OptionalError&) override {
        events.push_back({s->sessionId(), s->state(), r});
        last = s;
    }
};

class DeviceTest : public MessagingTest {
protected:
    // The grant comes after the resets, so it applies to the shared session the test will use. A
    // test that needs a refusal changes it to Denied itself.
    void SetUp() override {
        MessagingTest::SetUp();
        platform::AudioSession::resetShared();
        platform::AudioInput::reset();
        platform::AudioSession::shared().setRecordPermission(platform::RecordPermission::Granted);
    }
    void TearDown() override {
        platform::AudioInput::reset();
        platform::AudioSession::resetShared();
        MessagingTest::TearDown();
    }
};

}  // namespace

TEST_F(DeviceTest, RecordingsShorterThanASecondFailWith1030) {
    auto alice = signIn("alice");
    auto& device = alice->device();
    // startRecording returns an optional error, so a false result means the recording began.
    ASSERT_FALSE(device.startRecording());
    EXPECT_TRUE(device.startRecording());  // one at a time
    advance(0.5);
    im::OptionalError error;
    // Tells a completion that reported no error apart from one that never ran, as both would leave
    // error empty.
    bool called = false;
    device.stopRecording([&](const std::shared_ptr<im::Attachment>& voice, const im::OptionalError& e) {
        called = true;
        EXPECT_EQ(voice, nullptr);
        error = e;
    });
    runUntilIdle();
    ASSERT_TRUE(called);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 1030);
    // The rejected recording leaves no file behind. This overload of is_empty throws if the folder
    // is missing, so the folder must exist as well.
    EXPECT_TRUE(std::filesystem::is_empty(alice->storeRoot() + "/recordings"));

    platform::AudioSession::shared().setRecordPermission(platform::RecordPermission::Denied);
    // A denied permission comes back directly from startRecording, without a completion. The
    // earlier recording has already been stopped, so the refusal is not the one-at-a-time rule.
    auto refused = device.startRecording();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->is(im::ErrorCode::RecordFailed));
}

TEST_F(DeviceTest, AVoiceRecordingTravelsAndPlaysToItsEnd) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto log = watch(bob);
    platform::AudioInput::pushTone(440, 3, 8000);
    ASSERT_FALSE(alice->device().startRecording());
    advance(2.2);
    std::shared_ptr<im::Attachment> voice;
    alice->device().stopRecording([&](const std::shared_ptr<im::Attachment>& v, const im::OptionalError& e) {
        EXPECT_FALSE(e);
        voice = v;
    });
    runUntilIdle();
    ASSERT_TRUE(voice);
    // The attachment reports whole seconds while the file keeps the real length: 2.2 seconds
    // recorded gives 2 here and between 2.15 and 2.25 in the WAV file.
    EXPECT_EQ(voice->duration(), 2);
    auto wav = platform::readWavFile(voice->localPath());
    ASSERT_TRUE(wav);
    EXPECT_NEAR(wav->duration(), 2.2, 0.05);

    alice->chat().sendMessage(im::Message::create("bob", {im::MessageBody::voice(voice)}));
    runUntilIdle();
    ASSERT_EQ(log->received.size(), 1u);
    auto got = log->received[0];
    EXPECT_EQ(got->firstBody()->duration(), 2);
    // The received body needs its own download before it can be played, so the state is asserted
    // before playback starts.
    bob->chat().fetchMessageAttachment(got);
    runUntilIdle();
    ASSERT_EQ(got->firstBody()->attachmentDownloadState(), im::DownloadState::Downloaded);

    bool ended = false;
    bob->device().playAudio(got->firstBody()->attachment(), [&](const im::OptionalError& e) {
        EXPECT_FALSE(e);
        ended = true;
    });
    // Playback counts as started as soon as playAudio returns, with no idle run in between.
    EXPECT_TRUE(bob->device().isPlayingAudio());
    // One second is inside the 2.2 second clip. The next step brings the total to 2.5, which is
    // past its end.
    advance(1);
    EXPECT_FALSE(ended);
    advance(1.5);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(bob->device().isPlayingAudio());

    // A stopped playback does not complete.
    bool stoppedEnded = false;
    bob->device().playAudio(got->firstBody()->attachment(), [&](const im::OptionalError&) { stoppedEnded = true; });
    bob->device().stopPlayingAudio();
    // Three seconds is longer than the clip, so a completion left pending by the stop would have
    // fired by now.
    advance(3);
    EXPECT_FALSE(stoppedEnded);
}

TEST_F(DeviceTest, ProximityReadingsReachDelegatesOnlyWhileEnabled) {
    auto alice = signIn("alice");
    auto log = std::make_shared<DeviceLog>();
    alice->device().addDelegate(log);
    // A reading made while the sensor is disabled is dropped, not held back. If it were queued,
    // the list checked below would be true, true, false.
    alice->device().setProximityState(true);
    runUntilIdle();
    EXPECT_TRUE(log->proximity.empty());
    alice->device().enableProximitySensor();
    alice->device().setProximityState(true);
    alice->device().setProximityState(false);
    alice->device().notifyRecordingInterrupted();
    runUntilIdle();
    EXPECT_EQ(log->proximity, (std::vector<bool>{true, false}));
    EXPECT_EQ(log->interruptions, 1);
    alice->device().playNewMessageSound();
    alice->device().playVibration();
    EXPECT_EQ(alice->device().newMessageSoundCount(), 1);
    EXPECT_EQ(alice->device().vibrationCount(), 1);
}

// A party whose connection is gone cannot hang up: its calls end for the
// other side, which may call again at once.
TEST_F(MessagingTest, ACallEndsWhenAPartysConnectionGoes) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    signIn("carol");
    auto aliceCalls = std::make_shared<CallLog>(), bobCalls = std::make_shared<CallLog>();
    alice->calls().addDelegate(aliceCalls);
    bob->calls().addDelegate(bobCalls);
    // The returned error only covers placing the call. Ringing, answering and ending are reported
    // later through the delegates.
    auto call = alice->calls().startCall("bob", im::CallType::Voice, 50);
    ASSERT_FALSE(call.error);
    runUntilIdle();
    ASSERT_EQ(bobCalls->events.size(), 1u);
    bob->calls().answerCall(bobCalls->last->sessionId());
    runUntilIdle();
    ASSERT_EQ(aliceCalls->events.back().state, im::CallState::Accepted);

    ASSERT_TRUE(hub->dropConnection("bob"));
    runUntilIdle();
    EXPECT_EQ(aliceCalls->events.back().state, im::CallState::Disconnected);
    // The remaining side sees Failure, which keeps a lost connection distinct from a Hangup by the
    // other party.
    EXPECT_EQ(aliceCalls->events.back().reason, im::CallEndReason::Failure);
    auto next = alice->calls().startCall("carol", im::CallType::Voice, 50);
    EXPECT_FALSE(next.error);
    // A busy answer arrives as an event, not from startCall, so the queue must drain before its
    // absence means anything. Connecting then shows that the dropped call no longer occupies
    // alice.
    runUntilIdle();
    EXPECT_NE(aliceCalls->events.back().reason, im::CallEndReason::Busy);
    EXPECT_EQ(next.session->state(), im::CallState::Connecting);
}

// One continuous scenario in which each step relies on the one before: bob must still be ringing
// when carol calls him, and alice must be free again before carol calls her.
TEST_F(MessagingTest, CallsRingAnswerEndAndReportBusyAndTimeOut) {
    auto alice = signIn("alice");
    auto bob = signIn("bob");
    auto carol = signIn("carol");
    auto aliceCalls = std::make_shared<CallLog>(), bobCalls = std::make_shared<CallLog>(), carolCalls = std::make_shared<CallLog>();
    alice->calls().addDelegate(aliceCalls);
    bob->calls().addDelegate(bobCalls);
    carol->calls().addDelegate(carolCalls);

    auto start = alice->calls().startCall("bob", im::CallType::Video, 50);
    ASSERT_FALSE(start.error);
    runUntilIdle();
    ASSERT_EQ(bobCalls->events.size(), 1u);
    EXPECT_EQ(bobCalls->events[0].state, im::CallState::Incoming);
    // The number is pinned as well as the name, so reordering the enum fails here. Accepted is
    // pinned to 6 in the same way.
    EXPECT_EQ(static_cast<int>(bobCalls->events[0].state), 5);
    auto incoming = bobCalls->last;
    EXPECT_EQ(incoming->chatter(), "alice");
    EXPECT_EQ(incoming->type(), im::CallType::Video);

    // Calling someone who is already ringing is accepted at first. The caller then gets a single
    // event, Disconnected with Busy.
    auto busy = carol->calls().startCall("bob", im::CallType::Voice, 50);
    ASSERT_FALSE(busy.error);
    runUntilIdle();
    ASSERT_EQ(carolCalls->events.size(), 1u);
    EXPECT_EQ(carolCalls->events[0].state, im::CallState::Disconnected);
    EXPECT_EQ(carolCalls->events[0].reason, im::CallEndReason::Busy);

    // The buffer has the right size, 352 × 288 × 3 / 2 = 152064 bytes, so the refusal comes from
    // the call not being answered yet.
    EXPECT_FALSE(alice->calls().sendVideoFrame(start.session->sessionId(), platform::Bytes(352 * 288 * 3 / 2), 352, 288));
    bob->calls().answerCall(incoming->sessionId());
    runUntilIdle();
    EXPECT_EQ(aliceCalls->events.back().state, im::CallState::Accepted);
    EXPECT_EQ(static_cast<int>(aliceCalls->events.back().state), 6);
    std::vector<std::pair<int, int>> shownSizes;
    incoming->setRemoteFrameSink([&](const platform::Bytes&, int width, int height) { shownSizes.emplace_back(width, height); });
    EXPECT_TRUE(alice->calls().sendVideoFrame(start.session->sessionId(), platform::Bytes(352 * 288 * 3 / 2, 16), 352, 288));
    EXPECT_FALSE(alice->calls().sendVideoFrame(start.session->sessionId(), platform::Bytes(10), 352, 288));
    // Odd sizes carry rounded-up chroma: 3 × 5 is 15 + 2 × (2 × 3) bytes.
    EXPECT_TRUE(alice->calls().sendVideoFrame(start.session->sessionId(), platform::Bytes(27, 16), 3, 5));
    // Integer division makes this 45 / 2 = 22 bytes, short of the 27 that the rounded-up chroma
    // needs.
    EXPECT_FALSE(alice->calls().sendVideoFrame(start.session->sessionId(), platform::Bytes(3 * 5 * 3 / 2, 16), 3, 5));
    runUntilIdle();
    // Five sends were tried and two accepted; the refused ones never reach the other side.
    EXPECT_EQ(incoming->remoteFrameCount(), 2);
    // Sent with the capture's size, shown upright.
    EXPECT_EQ(shownSizes, (std::vector<std::pair<int, int>>{{288, 352}, {5, 3}}));

    // Sixty seconds is beyond the limit of 50 given to startCall.
    advance(60);  // answered calls do not time out
    bob->calls().endCall(incoming->sessionId(), im::CallEndReason::Hangup);
    runUntilIdle();
    EXPECT_EQ(aliceCalls->events.back().state, im::CallState::Disconnected);
    EXPECT_EQ(aliceCalls->events.back().reason, im::CallEndReason::Hangup);
    EXPECT_EQ(bobCalls->events.back().state, im::CallState::Disconnected);

    auto unanswered = carol->calls().startCall("alice", im::CallType::Voice, 50);
    ASSERT_FALSE(unanswered.error);
    // At 49 seconds the call is still within its limit of 50; two more make 51 and end it. Both
    // ends are told NoResponse.
    advance(49);
    EXPECT_EQ(unanswered.session->state(), im::CallState::Connecting);
    advance(2);
    EXPECT_EQ(unanswered.session->state(), im::CallState::Disconnected);
    EXPECT_EQ(carolCalls->events.back().reason, im::CallEndReason::NoResponse);
    EXPECT_EQ(aliceCalls->events.back().reason, im::CallEndReason::NoResponse);

    // Nobody named dave has signed in here, so the call fails at once with an error and a null
    // session, unlike the busy case, which got a session first.
    auto nobody = alice->calls().startCall("dave", im::CallType::Voice, 50);
    ASSERT_TRUE(nobody.error);
    EXPECT_EQ(nobody.session, nullptr);
}
