/*
 * Drives the camera screens from the channel list to the live picture, with a faked HTTP server
 * answering the list and a fake recorder answering on a local TCP port. A test calls open(), then
 * tapChannel(), then waits for one of two ends: the live screen on top, or the offline alert. Two
 * kinds of time are in play: advance() moves the virtual clock that timeouts and transitions
 * follow, while runUntil() lets real socket traffic come in. A test that checks "exactly one
 * alert" therefore has to let both pass before it looks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/life/camera/gk_child_camera_view_controller.h"
#include "app/life/camera/gk_socket.h"
#include "app/life/camera/gk_video_view_controller.h"
#include "app/life/camera/recorder_check.h"
#include "app/life/camera/video_decoder.h"
#include "app/life/camera/video_view_controller.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/remote_video_view.h"
#include "sandbox/video/h264_encoder.h"
#include "sandbox/video/test_picture.h"
#include "tests/app/life/school_fixture.h"
#include "tests/support/fake_recorder.h"

namespace {

// The arguments are spliced in as they are, without JSON escaping. So a port may be any text, such
// as "x", and the C++ literal "a\\tb" reaches the parser as the escape for a tab.
std::string channelsReply(const std::string& port, const std::string& name = "DVR-WS-01",
                          const std::string& channel = "03") {
    return R"({"flag":1,"msg":"ok","data":[{"channel_name":"教室前方","equip_name":")" + name +
           R"(","equip_no":"D1","equip_ip":"127.0.0.1","server_port":")" + port + R"(","channel_num":")" + channel +
           R"("}]})";
}

// Returns fewer frames than asked for, or none, when the encoder cannot be created or an encode
// fails, so a test that depends on the count should assert it first.
std::vector<std::string> sampleFrames(int count, int width = 640, int height = 480) {
    sandbox::H264Encoder::Options options;
    options.width = width;
    options.height = height;
    auto encoder = sandbox::H264Encoder::create(options);
    std::vector<std::string> frames;
    for (int i = 0; encoder && i < count; ++i)
        if (auto frame = encoder->encode(sandbox::testPicture(width, height, "教室", i, count)))
            frames.emplace_back(frame->bytes.begin(), frame->bytes.end());
    return frames;
}

// Holds the page under test and the helpers that walk it. Each call of open() replaces the page,
// which is how the table-driven tests run several cases in one navigation.
class CameraPage : public SchoolScreenTest {
protected:
    std::shared_ptr<VideoViewController> page;

    // Route, student id and approval state are set before host(), because showing the page is what
    // sends the request, and the request carries the id.
    void open(const std::string& reply, const std::string& state = "1") {
        route("home/index/getClassChannel", FakeHttpReply::json(reply));
        page = std::make_shared<VideoViewController>();
        page->setPikd("7");
        page->setApproState(state);
        host(page);
        settle();
    }
    // A failed ASSERT in here returns from this helper only; the calling test runs on and meets
    // the failure at its own next check.
    void tapChannel() {
        ASSERT_TRUE(driver.selectRow(page->tableView(), ui::IndexPath(0, 0)).ok());
        runUntilIdle();
    }
    // Null whenever another kind of screen is on top, so the result also answers whether the live
    // screen has been pushed.
    std::shared_ptr<GKVideoViewController> live() const {
        return std::dynamic_pointer_cast<GKVideoViewController>(navigation->topViewController());
    }
    // The recorder's answer comes in on real time, so every poll drains the main queue before it
    // looks at the top screen. The 0.4 afterwards lets a push under way finish; the returned value
    // was settled before it.
    bool waitForLive() {
        const bool pushed = runUntil([&] { runUntilIdle(); return live() != nullptr; });
        advance(0.4);
        return pushed;
    }
    // Joins title and message with a slash, an absent one counting as empty. Comparing the whole
    // vector then checks both texts and the number of alerts at once.
    static std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const auto& alert : ui::AlertView::visibleAlerts())
            out.push_back(alert->title().value_or("") + "/" + alert->message().value_or(""));
        return out;
    }
    bool waitForAlert() {
        return runUntil([&] { runUntilIdle(); return !alerts().empty(); });
    }
};

TEST_F(CameraPage, ListsTheChannelsOfAnApprovedChildOnly) {
    open(channelsReply("6036"));
    EXPECT_EQ(bodies("home/index/getClassChannel"), (std::vector<std::string>{"stuId=7"}));
    ASSERT_EQ(page->data().size(), 1u);
    EXPECT_TRUE(driver.findByText("教室前方"));

    // Any state but "1" here must show the notice and send nothing. The requests are cleared in
    // each round, since the first page's own request would otherwise be counted.
    for (const char* state : {"0", "2"}) {
        server.clearRequests();
        auto waiting = std::make_shared<VideoViewController>();
        waiting->setApproState(state);
        host(waiting);
        settle();
        EXPECT_TRUE(bodies("home/index/getClassChannel").empty()) << state;
        EXPECT_TRUE(driver.findByText(VideoViewController::kWaitingNotice)) << state;
    }
}

// "data" is a text here where the other replies carry an array; it has to count as a list of no
// channels.
TEST_F(CameraPage, AnEmptyTextListsNothing) {
    open(R"({"flag":1,"data":""})");
    EXPECT_TRUE(page->data().empty());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(CameraPage, AnOnlineRecorderOpensTheLiveScreenAndItsFramesShow) {
    const auto frames = sampleFrames(3);
    ASSERT_EQ(frames.size(), 3u);
    FakeRecorder recorder({FakeRecorder::answering("1", frames)});
    open(channelsReply(recorder.portText()));
    tapChannel();
    // Seen right after the tap, while the check of the recorder is still running.
    EXPECT_TRUE(driver.findByText(RecorderCheck::kWaitNote));
    ASSERT_TRUE(waitForLive());
    auto screen = live();
    EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    ASSERT_TRUE(runUntil([&] { runUntilIdle(); return screen->videoView()->shownFrames() >= 3; }));
    EXPECT_FALSE(screen->isLoadingNoteShown());
    ASSERT_TRUE(screen->videoView()->picture());
    EXPECT_EQ(screen->videoView()->picture()->pixelWidth(), 640);
    // Three frames of one size share a single scaler; it is built for the first and reused for the
    // other two.
    EXPECT_EQ(screen->decoder()->scalerBuilds(), 1);

    // The stream request names the channel as a number; "ImOK" follows "SUCCESS".
    const auto packets = recorder.received();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[0].type, 9);
    EXPECT_NE(packets[1].payload.find("<DVRName>DVR-WS-01</DVRName>"), std::string::npos);
    // The list gave the channel as "03"; the leading zero is gone in the request.
    EXPECT_NE(packets[1].payload.find("<ChnNo>3</ChnNo>"), std::string::npos);
    EXPECT_EQ(packets[2].payload, "<TYPE>ImOK</TYPE>");

    // The picture's own back button leaves: connection closed, idle timer and status bar back.
    ASSERT_TRUE(driver.tap(screen->backButton()).ok());
    advance(0.4);
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_FALSE(screen->socket()->isConnected());
    EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    // Leaving closes the connection too, and that must not be taken for a recorder going offline.
    EXPECT_TRUE(alerts().empty());
}

TEST_F(CameraPage, ANewPictureSizeRebuildsTheScalerAndReachesTheView) {
    auto frames = sampleFrames(1);
    // One frame of 640x480 is followed by one of 320x240. The first builds a scaler and the change
    // of size a second, hence 2 builds, and the view ends on the smaller picture.
    for (auto& frame : sampleFrames(1, 320, 240)) frames.push_back(frame);
    FakeRecorder recorder({FakeRecorder::answering("1", frames)});
    open(channelsReply(recorder.portText()));
    tapChannel();
    ASSERT_TRUE(waitForLive());
    auto screen = live();
    ASSERT_TRUE(runUntil([&] { runUntilIdle(); return screen->videoView()->shownFrames() >= 2; }));
    EXPECT_EQ(screen->decoder()->scalerBuilds(), 2);
    EXPECT_EQ(screen->videoView()->picture()->pixelWidth(), 320);
    EXPECT_EQ(screen->decoder()->outputHeight(), 240);
}

// Whatever goes wrong during the check ends the same way: one alert, the wait note gone and no
// live screen.
TEST_F(CameraPage, EveryOfflineAnswerShowsOneAlert) {
    struct Case {
        const char* name;
        FakeRecorder::Script script;
        std::string recorderName = "DVR-WS-01";
        // When set, the page is given port 1 instead of the recorder's own, so the script, empty
        // in that row, is not needed.
        bool refused = false;
    };
    // The text is captured by value because the returned script outlives this call. The script
    // keeps the connection open after answering, so the verdict has to come from the answer and
    // not from a close.
    auto replying = [](std::string text) {
        return [text](FakeRecorder::Connection& c) {
            if (c.read()) c.send(9, text);
            c.waitForClose();
        };
    };
    const Case cases[] = {
        {"status 0", FakeRecorder::answering("0")},
        {"no status", replying("<i><svrname>x</svrname></i>")},
        {"no svrname", replying("<i><other Status=\"1\"/></i>")},
        {"error", replying("error")},
        {"a frame during the check",
         [](FakeRecorder::Connection& c) {
             // A video packet in the place where the text answer is due.
             if (c.read()) c.send(13, "frame", 1);
             c.waitForClose();
         }},
        {"a break after the query",
         [](FakeRecorder::Connection& c) {
             if (c.read()) c.reset();
         }},
        {"refused", {}, "DVR-WS-01", true},
    };
    for (const auto& c : cases) {
        FakeRecorder recorder({c.script});
        open(channelsReply(c.refused ? "1" : recorder.portText(), c.recorderName));
        tapChannel();
        ASSERT_TRUE(waitForAlert()) << c.name;
        // The first alert is up, so the test now looks for a second one: the clock passes the
        // check's own timeout, and the 0.2 of waiting lets late socket events in. A timer left
        // running or a close reported twice would show here.
        advance(RecorderCheck::kTimeout + 1);
        runUntil([] { return false; }, 0.2);
        runUntilIdle();
        EXPECT_EQ(alerts(), (std::vector<std::string>{"提示/设备不在线"})) << c.name;
        EXPECT_FALSE(driver.findByText(RecorderCheck::kWaitNote)) << c.name;
        EXPECT_FALSE(live()) << c.name;
        // Dismissed so that the next case starts with no alert showing.
        ASSERT_TRUE(driver.pressAlertButton("确定").ok()) << c.name;
    }
}

TEST_F(CameraPage, NamesAndPortsTheMessagesCannotCarryAreRefusedUnsent) {
    FakeRecorder recorder({FakeRecorder::answering("1")});
    const std::string port = recorder.portText();
    struct Case {
        std::string name;
        std::string port;
    };
    // Three names that cannot be sent (outside ASCII, with a tab, empty) go with a port that
    // works, and three bad ports go with a good name. Each row has one fault, so neither check can
    // hide behind the other.
    const Case cases[] = {{"教室", port}, {"a\\tb", port}, {"", port}, {"DVR", "0"}, {"DVR", "70000"}, {"DVR", "x"}};
    for (const auto& c : cases) {
        open(channelsReply(c.port, c.name));
        tapChannel();
        // No waiting is needed: the refusal is decided without the network, so the alert is up
        // once the tap has been handled.
        EXPECT_EQ(alerts(), (std::vector<std::string>{"提示/设备不在线"})) << c.name << " " << c.port;
        ASSERT_TRUE(driver.pressAlertButton("确定").ok());
    }
    // The rows with a bad name used the real port, so a connection tried for them would have been
    // counted.
    EXPECT_EQ(recorder.connections(), 0);
}

TEST_F(CameraPage, ASilentRecorderTimesOutOnTheVirtualClock) {
    FakeRecorder recorder({[](FakeRecorder::Connection& c) {
        c.read();
        c.waitForClose();
    }});
    open(channelsReply(recorder.portText()));
    tapChannel();
    // The query must have arrived before the clock moves, or the timeout could overtake the
    // connection itself.
    ASSERT_TRUE(runUntil([&] { runUntilIdle(); return recorder.received().size() == 1; }));
    // One short of the limit nothing may have happened yet; the 1.5 below takes the total to half
    // past it.
    advance(RecorderCheck::kTimeout - 1);
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(page->check()->isChecking());
    advance(1.5);
    EXPECT_EQ(alerts(), (std::vector<std::string>{"提示/设备不在线"}));
    // Timing out also lets go of the connection, not just of the wait.
    EXPECT_FALSE(page->check()->socket());
}

TEST_F(CameraPage, ABreakWhileWatchingPopsTheLiveScreenAndAlertsOnce) {
    const auto frames = sampleFrames(2);
    FakeRecorder recorder({[frames](FakeRecorder::Connection& c) {
        while (auto packet = c.read()) {
            // The script answers by content: device query, stream request, then the
            // acknowledgement that starts the frames.
            if (packet->payload.find("GetDeviceInfo") != std::string::npos) c.send(9, "<i><svrname Status=\"1\"/></i>");
            if (packet->payload.find("StartStream") != std::string::npos) c.send(12, "<LinkReturn>SUCCESS</LinkReturn>");
            if (packet->payload.find("ImOK") != std::string::npos) {
                for (const auto& frame : frames) c.send(13, frame, 1);
                // Gives the client time to take the frames and show the live screen before the
                // reset, so that the break happens while watching and not during the check.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                c.reset();
                return;
            }
        }
    }});
    open(channelsReply(recorder.portText()));
    tapChannel();
    ASSERT_TRUE(waitForLive());
    ASSERT_TRUE(waitForAlert());
    // Lets the pop finish; the wait after it gives a second report of the same break the chance to
    // appear.
    advance(0.4);
    runUntil([] { return false; }, 0.2);
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(alerts(), (std::vector<std::string>{"提示/设备不在线"}));
}

TEST_F(CameraPage, AStreamNotGrantedKeepsTheNoteAndTheBarBackButtonStillLeaves) {
    FakeRecorder recorder({[](FakeRecorder::Connection& c) {
        while (auto packet = c.read()) {
            if (packet->payload.find("GetDeviceInfo") != std::string::npos) c.send(9, "<i><svrname Status=\"1\"/></i>");
            // Anything but SUCCESS leaves the stream ungranted. The client then sends no "ImOK",
            // which is why two packets are the full count below.
            if (packet->payload.find("StartStream") != std::string::npos) c.send(12, "<LinkReturn>FAIL</LinkReturn>");
        }
    }});
    open(channelsReply(recorder.portText()));
    tapChannel();
    ASSERT_TRUE(waitForLive());
    auto screen = live();
    ASSERT_TRUE(runUntil([&] { return recorder.received().size() == 2; }));
    // Receiving the request comes before answering it, so this leaves time for the FAIL to reach
    // the client and be handled.
    runUntil([] { return false; }, 0.2);
    runUntilIdle();
    EXPECT_TRUE(screen->isLoadingNoteShown());
    ASSERT_TRUE(driver.back().ok());
    advance(0.4);
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_FALSE(screen->socket()->isConnected());
    // A refused stream is not a broken connection, so no offline alert comes of it.
    EXPECT_TRUE(alerts().empty());
}

TEST_F(CameraPage, TheFixedRecorderListChecksTheRecorderOfTheSettings) {
    FakeRecorder recorder({FakeRecorder::answering("1")});
    platform::Settings::shared().setOverride(GKChildCameraViewController::kHostSetting, "127.0.0.1");
    platform::Settings::shared().setOverride(GKChildCameraViewController::kPortSetting, recorder.portText());
    // The reply lists no channels, yet a row can be tapped below: the rows of this screen do not
    // come from the server.
    route("home/index/getClassChannel", FakeHttpReply::json(R"({"flag":1,"data":"","msg":"none"})"));
    auto list = std::make_shared<GKChildCameraViewController>();
    host(list);
    settle();
    EXPECT_TRUE(driver.findByText(GKChildCameraViewController::kHeading));
    EXPECT_EQ(bodies("home/index/getClassChannel"), (std::vector<std::string>{"stuId="}));
    ASSERT_TRUE(driver.selectRow(list->tableView(), ui::IndexPath(0, 0)).ok());
    ASSERT_TRUE(waitForLive());
    const auto packets = recorder.received();
    ASSERT_GE(packets.size(), 1u);
    EXPECT_NE(packets[0].payload.find("<DVRName>192</DVRName>"), std::string::npos);
    platform::Settings::shared().removeOverride(GKChildCameraViewController::kHostSetting);
    platform::Settings::shared().removeOverride(GKChildCameraViewController::kPortSetting);
}

}  // namespace
