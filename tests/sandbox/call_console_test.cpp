// A call between two programs, as two new users make it against the sandbox:
// both residents open the messaging frame; the second opens the chat with
// the first and writes (the first's conversations tab shows it), then starts
// a video call from the chat's "+" panel. The first answers, both talk, the second's camera
// picture shows on the first's call screen (a screenshot), the talk time
// counts, the first hangs up and both chats show "通话结束". A second call,
// by voice, is rejected: both chats show "拒接通话".
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/image/bitmap.h"
#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"
#include "tests/support/program_session.h"

namespace {

// What the second resident's camera sees: one colour.
constexpr std::uint8_t kCallCameraColour[3] = {230, 60, 40};

class SandboxCallConsole : public SandboxConsoleFixture {
protected:
    void SetUp() override {
        SandboxConsoleFixture::SetUp();
        ASSERT_TRUE(homeB.write("settings.json", server.settingsJSON()));
        auto picture = platform::Bitmap::create(64, 48);
        ASSERT_TRUE(picture);
        for (std::size_t i = 0; i < picture->pixels.size(); i += 4) {
            for (int c = 0; c < 3; ++c) picture->pixels[i + static_cast<std::size_t>(c)] = kCallCameraColour[c];
            picture->pixels[i + 3] = 255;
        }
        auto png = platform::encodePNG(*picture);
        ASSERT_TRUE(png);
        ASSERT_TRUE(platform::writeFileAtomically(homeB.file("camera.png"), *png));
    }
    // The pixel of a screenshot at a point of the screen (scale 2).
    static std::optional<std::array<int, 3>> callShotPixel(const std::string& path, int x, int y) {
        const auto bytes = platform::readFile(path);
        if (!bytes) return std::nullopt;
        const auto picture = platform::decodePNG(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        if (!picture || picture->width <= 2 * x || picture->height <= 2 * y) return std::nullopt;
        const std::uint8_t* p = picture->pixel(2 * x, 2 * y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    }
    static bool showsCameraColour(const std::optional<std::array<int, 3>>& pixel) {
        if (!pixel) return false;
        for (int c = 0; c < 3; ++c)
            if (std::abs((*pixel)[static_cast<std::size_t>(c)] - kCallCameraColour[c]) > 12) return false;
        return true;
    }

    SandboxHome homeB;
};

TEST_F(SandboxCallConsole, TwoProgramsCallAnswerSeeTheCameraHangUpAndReject) {
    const std::string shot = home.file("call.png");
    ProgramSession first(home);
    ProgramSession second(homeB);
    ASSERT_TRUE(first.started() && second.started());
    consoleLogIn(first, "10001", "vimbo-1001");
    consoleLogIn(second, "10002", "vimbo-1002");
    consoleStep(first, {"open messaging-frame", "wait 1", "screen"}, "(KQ_ChatListViewController)");
    consoleStep(second, {"open messaging-frame", "wait 1", "screen"}, "(KQ_ChatListViewController)");

    // The second resident has no conversation with the first yet: the chat, a message.
    consoleStep(second, {"open chat 10001", "wait 2", "screen"}, "(KQ_ChatViewController)");
    consoleStep(second, {"type f1 今晚七点楼下见", "return f1", "wait 1", "screen"}, "今晚七点楼下见");
    const std::string list = consoleStep(first, {"wait 1", "screen"}, "今晚七点楼下见");
    EXPECT_TRUE(contains(list, "tab \"会话\" badge \"")) << list;

    // "+", the video call: the first resident's phone rings.
    consoleStep(second, {"tap +", "tap 视频通话", "wait 1", "screen"}, "正在建立连接...");
    consoleStep(first, {"wait 1", "screen"}, "等待接听...");
    consoleStep(first, {"tap 接听", "wait 1", "screen"}, "可以通话了...");
    consoleStep(second, {"wait 1", "screen"}, "可以通话了...");

    // The second's camera shows on the first's screen, under the panels.
    bool seen = false;
    for (int attempt = 0; attempt < 20 && !seen; ++attempt) {
        consoleStep(second, {"camera-frame " + homeB.file("camera.png")}, "camera frame 64x48");
        consoleStep(first, {"wait 1", "shot " + shot}, "wrote " + shot);
        seen = showsCameraColour(callShotPixel(shot, 40, 300));
    }
    EXPECT_TRUE(seen) << "the remote picture never showed";
    const std::string talking = consoleStep(first, {"wait 2", "screen"}, "00:");
    EXPECT_TRUE(contains(talking, "可以通话了...")) << talking;
    EXPECT_TRUE(contains(talking, "挂断")) << talking;

    // The first hangs up: both screens close, both chats hold the record.
    consoleStep(first, {"tap 挂断", "wait 1", "screen"}, "(KQ_ChatListViewController)");
    consoleStep(second, {"wait 1", "screen"}, "通话结束");
    const std::string secondChat = consoleStep(second, {"screen"}, "(KQ_ChatViewController)");
    EXPECT_FALSE(contains(secondChat, "可以通话了...")) << secondChat;
    consoleStep(first, {"open chat 10002", "wait 2", "screen"}, "通话结束");
    consoleStep(first, {"back", "wait 1", "screen"}, "(KQ_ChatListViewController)");

    // A voice call, rejected.
    consoleStep(second, {"tap 语音通话", "wait 1", "screen"}, "正在建立连接...");
    consoleStep(first, {"wait 1", "screen"}, "等待接听...");
    consoleStep(first, {"tap 拒接", "wait 1", "screen"}, "(KQ_ChatListViewController)");
    consoleStep(second, {"wait 1", "screen"}, "拒接通话");
    consoleStep(first, {"open chat 10002", "wait 2", "screen"}, "拒接通话");

    first.send("quit");
    second.send("quit");
    EXPECT_EQ(first.finish(30), 0);
    EXPECT_EQ(second.finish(30), 0);
}

}  // namespace
