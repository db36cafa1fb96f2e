// The console reaches a waveform player: its outline line, its button by
// name and its wave by `drag`.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/media/audio_session.h"
#include "platform/media/wav_file.h"
#include "platform/ui/console/console.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/waveform_player_view.h"
#include "platform/ui/window.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/ui_reset.h"

using namespace ui;

namespace {

// Puts a player for a five-second recording on a visible window. The tests act through console
// lines and ask the player itself for its state, so what is printed can be compared with what
// happened.
class WaveformConsole : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        resetUi();
        platform::AudioSession::resetShared();
        const std::string wav = home.file("tmp/voice.wav");
        // 40000 samples at 8000 a second, one channel, last 5 s, the length the outline is
        // expected to print. The assertion stops the set-up here if the file cannot be written,
        // and the test body is then skipped.
        ASSERT_TRUE(platform::writeWavFile(wav, platform::PcmAudio{{8000, 1, 16}, std::vector<std::int16_t>(40000, 900)}));
        window = std::make_shared<Window>();
        auto screen = std::make_shared<ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        player = std::make_shared<WaveformPlayerView>(Rect{10, 100, 250, 50}, wav, Color::lightGray(), Color::red());
        screen->view()->addSubview(player);
        console = std::make_unique<Console>([this](const std::string& text) { output += text; });
        console->markScreenSeen();
    }
    void TearDown() override {
        console.reset();
        player.reset();
        window.reset();
        resetUi();
        MainLoopTest::TearDown();
    }
    std::string run(const std::string& line) {
        output.clear();
        console->execute(line);
        return output;
    }
    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    SandboxHome home;
    std::shared_ptr<Window> window;
    std::shared_ptr<WaveformPlayerView> player;
    std::unique_ptr<Console> console;
    std::string output;
};

TEST_F(WaveformConsole, ButtonAndDragFromTheConsole) {
    std::string out = run("screen");
    EXPECT_TRUE(has(out, "[b1] button \"play\"")) << out;
    EXPECT_TRUE(has(out, "[w1] waveform 0.0 of 5.0 s")) << out;

    // The button is tapped by its title, not its handle. Its title then changes to "pause" while
    // the handle stays b1.
    out = run("tap play");
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(has(out, "[b1] button \"pause\"")) << out;
    run("wait 2");
    out = run("screen");
    EXPECT_TRUE(has(out, "[w1] waveform 2.0 of 5.0 s (playing)")) << out;

    // From the middle (2.5 s) a fifth of the wave to the right: 3.5 s.
    const double fifth = player->waveform()->bounds().width() / 5;
    // A fifth of the width stands for 1 s of the 5 s. Counted from the middle that gives 2.5 + 1 =
    // 3.5 s; counted from the 2.0 s played so far it would give 3.0, so the expected value tells
    // the two apart.
    out = run("drag w1 " + std::to_string(fifth));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 3.5, 0.05);

    // A distance that is not a number gets the usage text, while a handle that does not exist is
    // named in the error.
    out = run("drag w1 x");
    EXPECT_TRUE(has(out, "usage: drag HANDLE DX [DY]")) << out;
    out = run("drag w9 10");
    EXPECT_TRUE(has(out, "no w9 on the screen")) << out;
}

}  // namespace
