// The waveform player: the clip's wave with a play and pause button, the
// played part in the progress colour, a drag that pauses, seeks and plays on
// release, and a player that stops when the view goes.
#include "platform/ui/waveform_player_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/amr_codec.h"
#include "platform/media/audio_player.h"
#include "platform/media/audio_session.h"
#include "platform/media/wav_file.h"
#include "platform/store/atomic_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/driver/driver.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/ui_reset.h"

using namespace ui;

namespace {

constexpr Color kWaveGrey = Color::lightGray();
// playedBars recognises a played bar by comparing colours exactly, so this one must stay different
// from the grey.
constexpr Color kWaveProgress = Color::rgb(0.5, 0.7, 0.2);

// A clip that grows louder towards its end: 4 s at 8 kHz.
platform::PcmAudio waveRamp() {
    platform::PcmAudio audio{{8000, 1, 16}, {}};
    audio.samples.resize(32000);
    // The sign flips from sample to sample while the size grows by one every four, reaching 31999
    // / 4 = 7999, well inside 16 bits. The cast to int keeps the product signed.
    for (std::size_t i = 0; i < audio.samples.size(); ++i)
        audio.samples[i] = static_cast<std::int16_t>((i % 2 ? 1 : -1) * static_cast<int>(i / 4));
    return audio;
}

// Puts a real window, screen and scroll view around the player, so taps and drags travel through
// touch dispatch as they would in use.
class WaveformPlayer : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        resetUi();
        platform::AudioSession::resetShared();
        wav = home.file("tmp/clip.wav");
        // A fatal failure here keeps the test body from running; TearDown still runs and copes
        // with the pointers that are still null.
        ASSERT_TRUE(platform::writeWavFile(wav, waveRamp()));
        window = std::make_shared<Window>();
        screen = std::make_shared<ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 400});
        // The content is 1200 points tall in a 400 point frame, so the list has room to scroll and
        // an offset that stays 0 means something.
        scroll->setContentSize(Size{320, 1200});
        screen->view()->addSubview(scroll);
    }
    void TearDown() override {
        // The views are let go from the inside out before the UI is reset, and the base fixture
        // goes last, mirroring SetUp.
        scroll.reset();
        screen.reset();
        window.reset();
        resetUi();
        MainLoopTest::TearDown();
    }

    std::shared_ptr<WaveformPlayerView> add(const std::string& path) {
        auto view = std::make_shared<WaveformPlayerView>(Rect{5, 20, 230, 50}, path, kWaveGrey, kWaveProgress);
        scroll->addSubview(view);
        return view;
    }
    // How many bars of the wave show in the progress colour.
    static std::size_t playedBars(WaveformTrack& track) {
        // Counts from what the track paints into a recording canvas, so a progress value that
        // never reaches the drawing is caught.
        Canvas canvas;
        track.draw(canvas, track.bounds());
        std::size_t played = 0;
        for (const auto& op : canvas.opsOf<FillRectOp>())
            if (op.color == kWaveProgress) ++played;
        return played;
    }

    // Declared first and so destroyed last of these members; the clip is written beneath it.
    SandboxHome home;
    std::string wav;
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> screen;
    std::shared_ptr<ScrollView> scroll;
    Driver driver;
};

TEST_F(WaveformPlayer, ButtonPlaysPausesAndReturnsToPlayAtTheEnd) {
    auto view = add(wav);
    ASSERT_TRUE(view->player());
    EXPECT_DOUBLE_EQ(view->duration(), 4.0);
    // One bar per three points of the wave, louder to the right.
    ASSERT_EQ(view->peaks().size(), static_cast<std::size_t>(view->waveform()->bounds().width() / 3));
    EXPECT_LT(view->peaks().front(), 0.05f);
    // Peaks are relative to the loudest one: the ramp tops out at 7999, far below full scale, yet
    // its last bar is 1.
    EXPECT_FLOAT_EQ(view->peaks().back(), 1.0f);
    EXPECT_EQ(playedBars(*view->waveform()), 0u);

    ASSERT_TRUE(driver.tapByAccessibilityLabel("play"));
    EXPECT_TRUE(view->isPlaying());
    EXPECT_EQ(view->playButton()->accessibilityLabel(), "pause");
    advance(1.0);
    EXPECT_NEAR(view->progress(), 0.25, 1e-6);
    const std::size_t quarter = playedBars(*view->waveform());
    // One second of four is a quarter of the bars; the tolerance of one bar allows for rounding at
    // the edge.
    EXPECT_NEAR(static_cast<double>(quarter), view->peaks().size() / 4.0, 1.0);

    ASSERT_TRUE(driver.tapByAccessibilityLabel("pause"));
    EXPECT_FALSE(view->isPlaying());
    // Longer than the three seconds left, so a clip that kept running would have ended and gone
    // back to 0.
    advance(5.0);
    EXPECT_NEAR(view->currentTime(), 1.0, 1e-6) << "paused, the clip stays";
    EXPECT_EQ(playedBars(*view->waveform()), quarter);

    ASSERT_TRUE(driver.tap(view->playButton()));
    // Playback resumes at 1 s with 3 s to go, so 3.5 s carries it past the end.
    advance(3.5);
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(view->playButton()->accessibilityLabel(), "play");
    EXPECT_DOUBLE_EQ(view->currentTime(), 0);
}

// The drag begins mid-track, so the expected time follows from the middle and the distance moved,
// not from the 0.5 s already played.
TEST_F(WaveformPlayer, DragPausesSeeksAndPlaysOnReleaseWithoutScrollingTheList) {
    auto view = add(wav);
    ASSERT_TRUE(driver.tap(view->playButton()));
    advance(0.5);
    auto track = view->waveform();
    const Float width = track->bounds().width();
    // From the middle (2 s) a quarter of the wave to the left: 1 s.
    ASSERT_TRUE(driver.pan(track, Point{-width / 4, 0}));
    EXPECT_TRUE(view->isPlaying()) << "playing again from the release";
    EXPECT_NEAR(view->currentTime(), 1.0, 0.05);
    EXPECT_EQ(scroll->contentOffset().y, 0) << "the list stays";

    // Let go past the end, the clip is done and waits at its start.
    ASSERT_TRUE(driver.pan(track, Point{width, 0}));
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(view->playButton()->accessibilityLabel(), "play");
    EXPECT_DOUBLE_EQ(view->currentTime(), 0);

    // While a finger is down the clip is paused and the wave shows the finger's place.
    ASSERT_TRUE(driver.tap(view->playButton()));
    auto& dispatcher = window->touchDispatcher();
    // Layout runs before the conversion, so the touch point is worked out from settled frames.
    driver.runLayout();
    const Rect inWindow = track->convertRectToView(track->bounds(), nullptr);
    // Three quarters along a 4 s clip is 3 s. The finger is put down by hand because the state has
    // to be looked at between touch and release.
    const TouchId finger = dispatcher.touchDown(window, Point{inWindow.minX() + width * 0.75, inWindow.midY()});
    EXPECT_FALSE(view->isPlaying());
    EXPECT_TRUE(track->isDragging());
    EXPECT_NEAR(track->shownTime(), 3.0, 0.05);
    // Only 1 s of the clip lies beyond the finger, so 2 s would show if playback were still
    // running.
    advance(2.0);
    EXPECT_NEAR(track->shownTime(), 3.0, 0.05);
    dispatcher.touchUp(finger);
    EXPECT_TRUE(view->isPlaying());
    EXPECT_NEAR(view->currentTime(), 3.0, 0.05);
}

TEST_F(WaveformPlayer, NothingToPlayForAMissingEmptyOrBrokenFile) {
    const std::string truncated = home.file("tmp/cut.amr");
    auto amr = platform::encodeAmr(std::vector<std::int16_t>(1600, 500));
    ASSERT_TRUE(amr);
    // Dropping the last five bytes leaves the encoded clip cut short at its end.
    amr->resize(amr->size() - 5);
    ASSERT_TRUE(platform::writeFileAtomically(truncated, *amr));
    const std::string html = home.file("tmp/page.wav");
    ASSERT_TRUE(platform::writeFileAtomically(html, std::string("<html>not found</html>")));
    // In turn: no path, a path with no file, a cut clip, and a file whose name says WAV but whose
    // content is HTML.
    for (const std::string& path : {std::string(), home.file("tmp/none.wav"), truncated, html}) {
        SCOPED_TRACE(path);
        auto view = add(path);
        EXPECT_FALSE(view->player());
        EXPECT_FALSE(view->playButton()->isEnabled());
        EXPECT_TRUE(view->peaks().empty());
        EXPECT_FALSE(driver.tap(view->playButton()));
        // Called directly as well, since the disabled button already refuses the tap and would
        // hide a toggle that starts something.
        view->togglePlayback();
        EXPECT_FALSE(view->isPlaying());
        // A drag on the flat line does nothing and the list scrolls as usual.
        driver.pan(view->waveform(), Point{-60, 0});
        EXPECT_DOUBLE_EQ(view->progress(), 0);
        // The next view gets the same frame, so this one must go or the two would overlap.
        view->removeFromSuperview();
    }
}

TEST_F(WaveformPlayer, TheScreenStopsThePlayerAndTheViewStopsItWhenItGoes) {
    auto view = add(wav);
    // A second reference keeps the player alive beyond its view, so its state can still be asked
    // for at the end.
    std::shared_ptr<platform::AudioPlayer> player = view->player();
    ASSERT_TRUE(driver.tap(view->playButton()));
    view->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(view->playButton()->accessibilityLabel(), "play");

    ASSERT_TRUE(driver.tap(view->playButton()));
    EXPECT_TRUE(player->isPlaying());
    view->removeFromSuperview();
    // Leaving the superview is not enough while the test holds the view; dropping this reference
    // as well lets it be destroyed.
    view.reset();
    EXPECT_FALSE(player->isPlaying()) << "a player kept elsewhere is stopped with its view";
    // Runs time on after the view is gone, so that work still scheduled for it would show up as a
    // crash.
    advance(10);
}

}  // namespace
