/*
 * Drives the call screen by taps, session events and a simulated cellular call, with bob's client
 * at the other end, and checks the labels, buttons, camera and the message a finished call leaves
 * in the conversation. Tests get a session from one of the clients, present the screen on a bare
 * root controller and let the clients run before they look at the result. The converter tests need
 * no fixture: they feed hand-made frames to CallFrameConverter and compare bytes and sizes. The
 * last test joins the two, passing frames in both directions through an answered video call and
 * then watching the order of the close.
 */
#include <gtest/gtest.h>

#include "app/chat/frame/call/call_frames.h"
#include "app/chat/frame/call/kq_call_view_controller.h"
#include "platform/camera/camera_scene.h"
#include "platform/camera/capture_session.h"
#include "platform/device/phone_call_monitor.h"
#include "platform/messaging/call_session.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/remote_video_view.h"
#include "tests/app/chat/frame/messaging_frame_fixture.h"

namespace im = platform::im;
using platform::Value;

namespace {

// Presents the screen directly on a plain controller instead of opening the messaging frame, so
// the callScreen recorder of the base fixture plays no part here.
class CallScreenTest : public MessagingFrameTest {
protected:
    void SetUp() override {
        MessagingFrameTest::SetUp();
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        runUntilIdle();
        // Registered under this, the same key the base fixture uses, so the removeObserver(this)
        // in the base TearDown covers this observer too.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, "callControllerClose", [this](const platform::Notification&) { ++closes; });
    }
    // The screen and its presenter are let go before the base class takes down the clients whose
    // sessions they use.
    void TearDown() override {
        screen.reset();
        if (window) window->setRootViewController(nullptr);
        root.reset();
        MessagingFrameTest::TearDown();
    }
    // Presents without animation, so the screen is up once the queue is idle. ASSERT_TRUE needs a
    // void function and ends only this helper, not the test that called it.
    void present(std::shared_ptr<im::CallSession> session, bool incoming) {
        screen = KQ_CallViewController::initWithSession(std::move(session), incoming);
        ASSERT_TRUE(screen);
        root->presentViewController(screen, false);
        runUntilIdle();
    }
    // Bob rings me; the incoming session as my client sees it.
    std::shared_ptr<im::CallSession> ringFromBob(im::CallType type, im::CallStart* bobs = nullptr) {
        // Both ends know the call by one session id. Bob's start yields his session object; after
        // the ring has been delivered, my client looks up its own object under the same id. Tests
        // that must act or listen on bob's side take his start through the optional pointer.
        auto start = bob->calls().startCall("me", type, 50);
        runUntilIdle();
        if (bobs) *bobs = start;
        EXPECT_TRUE(start.session);
        return start.session ? client->calls().session(start.session->sessionId()) : nullptr;
    }
    std::shared_ptr<im::CallSession> bobSession(const std::string& id) { return bob->calls().session(id); }
    std::string lastCallMessage() {
        auto latest = conversation("bob")->latestMessage();
        // A missing message or body becomes a readable word, so a failed comparison prints it
        // instead of dereferencing null.
        return latest && latest->lastBody() ? latest->lastBody()->text() : "(none)";
    }
    // A button counts as shown when its direct parent is the action panel; its hidden flag is not
    // looked at.
    bool inPanel(const std::shared_ptr<ui::View>& view) const { return view->superview() == screen->actionView(); }
    // The dismissal is animated: its end comes on the clock.
    bool isOpen() {
        // Asking moves the clock by half a second, so a check that depends on the talk time has to
        // come before this call.
        advance(0.5);
        return root->presentedViewController() == screen;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<KQ_CallViewController> screen;
    // Counts close notifications since SetUp; the tests that expect 1 rely on closing one call
    // only.
    int closes = 0;
};

// Parts are not padded with zeros. Below a minute the text is "00:" plus the seconds, so 0 gives
// "00:0"; 61 is one minute and one second, "1:1"; 3661 is an hour, a minute and a second, "1:1:1".
TEST_F(CallScreenTest, TalkTimeTexts) {
    const std::pair<int, const char*> cases[] = {{0, "00:0"}, {59, "00:59"}, {61, "1:1"}, {3599, "59:59"}, {3661, "1:1:1"}};
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(KQ_CallViewController::timeText(seconds), shown);
}

// Follows one voice call from ringing to its end. The literals are the Chinese texts on the
// screen: waiting for an answer, then ready to talk, and "call ended" for the message left in the
// conversation.
TEST_F(CallScreenTest, AnIncomingCallAnsweredTalksCountsAndEndsWithTheCallMessage) {
    auto session = ringFromBob(im::CallType::Voice);
    ASSERT_TRUE(session);
    present(session, true);
    EXPECT_EQ(screen->statusLabel()->text(), "等待接听...");
    EXPECT_EQ(screen->nameLabel()->text(), "bob");
    // While the call rings only answering and rejecting are offered; the other three buttons are
    // outside the panel, not just disabled.
    EXPECT_TRUE(inPanel(screen->answerButton()));
    EXPECT_TRUE(inPanel(screen->rejectButton()));
    EXPECT_FALSE(inPanel(screen->hangupButton()));
    EXPECT_FALSE(inPanel(screen->silenceButton()));
    EXPECT_FALSE(inPanel(screen->speakerOutButton()));
    // A voice call has no camera, no tap and no remote video.
    EXPECT_FALSE(screen->captureSession());
    EXPECT_FALSE(screen->tapRecognizer());
    EXPECT_FALSE(screen->remoteVideoView());

    ASSERT_TRUE(driver.tap(screen->answerButton()));
    runUntilIdle();
    EXPECT_EQ(screen->statusLabel()->text(), "可以通话了...");
    EXPECT_FALSE(inPanel(screen->answerButton()));
    EXPECT_TRUE(inPanel(screen->hangupButton()));
    EXPECT_TRUE(inPanel(screen->silenceButton()));
    // Talking needs the microphone and playback together, which is what this audio category
    // allows.
    EXPECT_EQ(platform::AudioSession::shared().category(), platform::AudioCategory::PlayAndRecord);
    // The talk time counts from the acceptance, so three seconds on the clock read "00:3",
    // unpadded as in timeText.
    advance(3);
    EXPECT_EQ(screen->timeLabel()->text(), "00:3");

    ASSERT_TRUE(driver.tap(screen->silenceButton()));
    runUntilIdle();
    EXPECT_TRUE(screen->silenceButton()->isSelected());
    // The mute has to reach the session; a selected button alone would not silence anything.
    EXPECT_TRUE(session->isMuted());
    ASSERT_TRUE(driver.tap(screen->speakerOutButton()));
    EXPECT_TRUE(screen->speakerOutButton()->isSelected());

    // Hanging up waits for the service's end.
    ASSERT_TRUE(driver.tap(screen->hangupButton()));
    EXPECT_EQ(closes, 0);
    runUntilIdle();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(lastCallMessage(), "通话结束");
    // The call message is stored as read, so a call the user has just finished does not add to the
    // unread count.
    EXPECT_TRUE(conversation("bob")->latestMessage()->isRead());
}

// Covers calls that end before anyone talks: rejected, cancelled and busy. The message depends on
// who ended the call and why, so each way of ending is played from the side it belongs to.
TEST_F(CallScreenTest, EndTextsBeforeAnyTalk) {
    struct Case {
        const char* name;
        // Takes both the screen and the session id because one case ends the call on bob's client
        // and the other by a tap on my screen.
        std::function<void(KQ_CallViewController&, const std::string& bobsId)> end;
        const char* message;
    };
    const Case cases[] = {
        {"rejected by the callee",
         [this](KQ_CallViewController&, const std::string& id) { bob->calls().endCall(id, im::CallEndReason::Reject); },
         "拒接通话"},
        {"cancelled by the caller", [this](KQ_CallViewController& s, const std::string&) { driver.tap(s.hangupButton()); },
         "取消通话"},
    };
    for (const auto& c : cases) {
        auto start = client->calls().startCall("bob", im::CallType::Voice, 50);
        ASSERT_TRUE(start.session) << c.name;
        present(start.session, false);
        EXPECT_EQ(screen->statusLabel()->text(), "正在建立连接...") << c.name;
        EXPECT_TRUE(inPanel(screen->hangupButton()));
        // Before the answer an outgoing call can only be hung up; muting is not offered yet.
        EXPECT_FALSE(inPanel(screen->silenceButton()));
        runUntilIdle();
        c.end(*screen, start.session->sessionId());
        runUntilIdle();
        // isOpen also runs the dismissal to its end, which the next pass needs before it presents
        // another screen on the same root.
        EXPECT_FALSE(isOpen()) << c.name;
        EXPECT_EQ(lastCallMessage(), c.message) << c.name;
    }

    // The callee already in a call: busy.
    auto carol = device("carol");
    auto first = carol->calls().startCall("bob", im::CallType::Voice, 50);
    runUntilIdle();
    // Bob has to accept carol's call first; it is this open conversation that makes him busy for
    // the next caller.
    bob->calls().answerCall(first.session->sessionId());
    runUntilIdle();
    auto busy = client->calls().startCall("bob", im::CallType::Voice, 50);
    // Starting the call still succeeds. The refusal comes later as the end of the session, so the
    // screen opens and then closes with no tap at all.
    ASSERT_TRUE(busy.session);
    present(busy.session, false);
    runUntilIdle();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(lastCallMessage(), "正在通话中");
}

TEST_F(CallScreenTest, AFailureShowsItsAlertAndOtherSessionsAreIgnored) {
    auto session = ringFromBob(im::CallType::Voice);
    present(session, true);
    // Has the same partner, type and direction as the real call but another id, so a screen that
    // matched sessions by chatter would wrongly react to it.
    auto other = std::make_shared<im::CallSession>("other", "bob", im::CallType::Voice, true);
    other->setState(im::CallState::Disconnected);
    // Both kinds of ending are tried on the foreign session, a plain hang-up and an error; neither
    // may close the screen or change its status text.
    screen->callSessionStatusChanged(other, im::CallEndReason::Hangup, std::nullopt);
    screen->callSessionStatusChanged(other, im::CallEndReason::None, im::Error{1003, "down"});
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(screen->statusLabel()->text(), "等待接听...");

    screen->callSessionStatusChanged(session, im::CallEndReason::None, im::Error{1003, "the line went down"});
    EXPECT_EQ(screen->statusLabel()->text(), "连接失败");
    EXPECT_EQ(lastCallMessage(), "通话失败");
    auto alert = frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 100);
    EXPECT_EQ(alert->message(), "the line went down");
    // The screen goes away after the user has acknowledged the alert, so the close is checked
    // behind this press.
    ASSERT_TRUE(driver.pressAlertButton(0));
    runUntilIdle();
    EXPECT_FALSE(isOpen());
    // The error was handed straight to the screen and did not touch the session's own state, so
    // Disconnected here shows that the session was really ended.
    EXPECT_EQ(session->state(), im::CallState::Disconnected);
}

TEST_F(CallScreenTest, ACellularCallHangsUp) {
    auto session = ringFromBob(im::CallType::Voice);
    present(session, true);
    ASSERT_TRUE(driver.tap(screen->answerButton()));
    runUntilIdle();
    ASSERT_GE(platform::PhoneCallMonitor::simulateCall(platform::PhoneCallState::Incoming), 1u);
    // Waits for the close itself, with a limit of 10, instead of for an idle queue, so the test
    // does not depend on how soon the hang-up follows the cellular call.
    ASSERT_TRUE(runUntil([&] { return closes == 1; }, 10));
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(logged("Call is incoming"));
    // The session's end is read only after another run to idle, since the close may be announced
    // before the service has finished the call.
    runUntilIdle();
    EXPECT_EQ(session->state(), im::CallState::Disconnected);
}

TEST_F(CallScreenTest, AVideoCallRunsTheCameraUntilItCloses) {
    auto session = ringFromBob(im::CallType::Video);
    present(session, true);
    ASSERT_TRUE(screen->captureSession());
    // Keeps its own reference: the screen drops the capture session when it closes, and the test
    // still has to ask whether the camera stopped.
    auto capture = screen->captureSession();
    EXPECT_TRUE(capture->isRunning());
    ASSERT_TRUE(screen->tapRecognizer());
    screen->viewTapAction();
    EXPECT_TRUE(screen->topView()->isHidden());
    EXPECT_TRUE(screen->actionView()->isHidden());
    // The second tap brings the panel back. Without it the reject button would sit in a hidden
    // view when the driver tries to tap it.
    screen->viewTapAction();
    ASSERT_TRUE(driver.tap(screen->rejectButton()));
    runUntilIdle();
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(capture->isRunning());
    EXPECT_FALSE(screen->captureSession());
    EXPECT_EQ(lastCallMessage(), "拒接通话");
}

// --- Frames ---

platform::VideoFrame callFrame(int width, int height, std::size_t lumaStride, std::size_t chromaStride) {
    // Builds a frame with a luma plane counting up from 1 and a chroma plane of U V pairs counting
    // up from 100, so the place a byte came from can be read from its value. Large frames wrap
    // around at 256, which does not matter where only the size is checked. A stride below the row
    // width gives a deliberately short row for the refusal tests.
    platform::VideoFrame frame;
    frame.width = width;
    frame.height = height;
    frame.lumaBytesPerRow = lumaStride;
    frame.chromaBytesPerRow = chromaStride;
    // Chroma has half the rows, rounded up: a height of 3 gives 2 rows.
    const int chromaRows = (height + 1) / 2;
    frame.luma.assign(lumaStride * static_cast<std::size_t>(height), 0xEE);  // padding marked
    frame.chroma.assign(chromaStride * static_cast<std::size_t>(chromaRows), 0xEE);
    std::uint8_t next = 1;
    // The inner loop stops at the stride as well as at the width, so a short stride cannot write
    // past its row or the end of the plane.
    for (int row = 0; row < height; ++row)
        for (std::size_t column = 0; column < std::min<std::size_t>(width, lumaStride); ++column)
            frame.luma[row * lumaStride + column] = next++;
    std::uint8_t chroma = 100;
    // A chroma row holds two bytes for each pair of columns, rounded up: a width of 3 gives 4
    // bytes, U V U V.
    for (int row = 0; row < chromaRows; ++row)
        for (std::size_t column = 0; column < std::min<std::size_t>(2 * ((width + 1) / 2), chromaStride); ++column)
            frame.chroma[row * chromaStride + column] = chroma++;
    return frame;
}

TEST(CallFramesTest, AFourByTwoFrameBecomesARotatedI420Frame) {
    // Luma 1 2 3 4 / 5 6 7 8 with 2 bytes of padding per row; chroma U V U V = 100 101 102 103.
    CallFrameConverter converter;
    const auto* out = converter.convert(callFrame(4, 2, 6, 6));
    ASSERT_TRUE(out);
    // Rotated clockwise: 2 wide, 4 high; row i is column i from the bottom up.
    const std::vector<std::uint8_t> expected = {5, 1, 6, 2, 7, 3, 8, 4,  // luma
                                                100, 102,                // U rotated (2 × 1 → 1 × 2)
                                                101, 103};               // V
    // Twelve bytes are 8 of luma and 2 for each chroma plane. A padding byte copied by mistake
    // would show up as 0xEE, which is 238.
    EXPECT_EQ(*out, expected);
}

TEST(CallFramesTest, SizesChangeAndBadFramesAreRefused) {
    // One converter serves all the sizes, from 12 bytes up to 152064 and back to 12, so a buffer
    // kept at its old length would be noticed. Each result is read before the next conversion.
    CallFrameConverter converter;
    ASSERT_TRUE(converter.convert(callFrame(4, 2, 4, 4)));
    const auto* larger = converter.convert(callFrame(352, 288, 384, 384));
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->size(), 352u * 288 * 3 / 2);
    const auto* smaller = converter.convert(callFrame(4, 2, 4, 4));
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller->size(), 12u);

    // Odd sizes round the chroma planes up: 3 × 3 has 2 × 2 chroma.
    const auto* odd = converter.convert(callFrame(3, 3, 3, 4));
    ASSERT_TRUE(odd);
    // 3 × 3 has 9 luma bytes and two chroma planes of 4, 17 in all.
    EXPECT_EQ(odd->size(), 9u + 2 * 4);

    struct Bad {
        const char* name;
        platform::VideoFrame frame;
    };
    // The strides stay valid and only the plane is cut: 4 × 2 needs 8 luma bytes and 5 remain.
    auto truncated = callFrame(4, 2, 4, 4);
    truncated.luma.resize(5);
    auto noChroma = callFrame(4, 2, 4, 4);
    noChroma.chroma.clear();
    // In the first two cases a stride is shorter than the row it must hold: 3 for 4 luma bytes,
    // and 2 for the 4 chroma bytes of two pairs. A refusal is a null result.
    const Bad bad[] = {{"short luma rows", callFrame(4, 2, 3, 4)},
                       {"short chroma rows", callFrame(4, 2, 4, 2)},
                       {"a luma plane too small", truncated},
                       {"no chroma", noChroma},
                       {"no size", callFrame(0, 0, 0, 0)}};
    for (const auto& b : bad) EXPECT_FALSE(converter.convert(b.frame)) << b.name;
}

}  // namespace

namespace {

TEST_F(CallScreenTest, AVideoCallsFramesGoBothWaysWhileTalking) {
    im::CallStart bobs;
    auto session = ringFromBob(im::CallType::Video, &bobs);
    ASSERT_TRUE(session && bobs.session);
    present(session, true);
    ASSERT_TRUE(screen->remoteVideoView());
    EXPECT_EQ(screen->remoteVideoView()->frame(), screen->view()->bounds());
    platform::Bytes received;
    int receivedWidth = 0, receivedHeight = 0;
    // The sink writes into locals by reference, so they have to stay alive for as long as frames
    // can arrive.
    bobs.session->setRemoteFrameSink([&](const platform::Bytes& bytes, int width, int height) {
        received = bytes;
        receivedWidth = width;
        receivedHeight = height;
    });
    ASSERT_TRUE(driver.tap(screen->answerButton()));
    runUntilIdle();
    // Frames are exchanged only from here on, once my side has accepted the call.
    ASSERT_EQ(session->state(), im::CallState::Accepted);

    // My camera's 4 × 2 frame reaches Bob upright: 2 wide, 4 high.
    ASSERT_EQ(platform::CameraScene::showFrame(callFrame(4, 2, 6, 6)), 1u);
    ASSERT_TRUE(runUntil([&] { return bobs.session->remoteFrameCount() == 1; }, 20));
    EXPECT_EQ(receivedWidth, 2);
    EXPECT_EQ(receivedHeight, 4);
    // The same bytes as in the converter test: the camera frame was rotated, stripped of its
    // padding and split into planes before it was sent.
    EXPECT_EQ(received, (platform::Bytes{5, 1, 6, 2, 7, 3, 8, 4, 100, 102, 101, 103}));

    // Bob's frame, captured 4 × 2, shows on my screen as a 2 × 4 picture.
    ASSERT_TRUE(bob->calls().sendVideoFrame(bobs.session->sessionId(), platform::Bytes(12, 128), 4, 2));
    ASSERT_TRUE(runUntil([&] { return screen->remoteVideoView()->picture() != nullptr; }, 20));
    EXPECT_EQ(screen->remoteVideoView()->picture()->pixelWidth(), 2);
    EXPECT_EQ(screen->remoteVideoView()->picture()->pixelHeight(), 4);
    // One that does not fit its size is refused before it leaves Bob.
    EXPECT_FALSE(bob->calls().sendVideoFrame(bobs.session->sessionId(), platform::Bytes(11, 128), 4, 2));

    // Closing: when "callControllerClose" goes out the camera has stopped and
    // the video views are gone; the dismissal comes after it.
    auto capture = screen->captureSession();
    // The starting values are the opposite of what is expected, so a notification that never comes
    // fails all three checks.
    struct {
        bool cameraRunning = true, remoteShown = true, stillPresented = false;
    } atClose;
    // Its address serves only as an observer key of its own, so this watcher can be removed
    // without touching the fixture's observer.
    int closeWatcher = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&closeWatcher, "callControllerClose", [&](const platform::Notification&) {
        // The state is recorded inside the notification, since after the run to idle the order of
        // the steps could no longer be seen.
        atClose.cameraRunning = capture->isRunning();
        atClose.remoteShown = screen->remoteVideoView()->superview() != nullptr;
        atClose.stillPresented = root->presentedViewController() == screen;
    });
    ASSERT_TRUE(driver.tap(screen->hangupButton()));
    runUntilIdle();
    // Removed before the locals captured by the lambda go out of scope.
    platform::NotificationCenter::defaultCenter().removeObserver(&closeWatcher);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(atClose.cameraRunning);
    EXPECT_FALSE(atClose.remoteShown);
    EXPECT_TRUE(atClose.stillPresented);
    EXPECT_FALSE(isOpen());
}

}  // namespace
