// Two roads a new user takes against the sandbox: the hall's "网上办事"
// opens online affairs; and a picture sent by one program shows in the
// other's open chat as a picture, not an empty box, and opens in the photo
// browser on a tap.
#include <cstdlib>
#include <regex>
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

// The colour of the picture sent: nothing else on the chat screen has it.
constexpr std::uint8_t kSentColour[3] = {20, 90, 230};

using SandboxHallHead = SandboxConsoleFixture;

TEST_F(SandboxHallHead, OnlineAffairsOpenFromTheHallsHead) {
    const auto output = runProgram(home,
                                   firstRunLogIn("10001", "vimbo-1001") +
                                       "wait 2\n"
                                       "open 政务厅\n"
                                       "wait 2\n"
                                       "tap WZX\n"
                                       "wait 1\n"
                                       "tap 网上办事\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "back\n"
                                       "wait 1\n"
                                       "screen\n"
                                       "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 90});
    ASSERT_TRUE(output);
    const std::string affairs = screenAt(*output, 0);
    EXPECT_TRUE(contains(affairs, "screen (BanShiMainVC)")) << *output;
    EXPECT_TRUE(contains(affairs, "个人办事")) << affairs;
    EXPECT_TRUE(contains(screenAt(*output, 1), "screen (KQ_ZWTMainViewController)")) << screenAt(*output, 1);
}

class SandboxPictureConsole : public SandboxConsoleFixture {
protected:
    void SetUp() override {
        SandboxConsoleFixture::SetUp();
        ASSERT_TRUE(homeB.write("settings.json", server.settingsJSON()));
        auto picture = platform::Bitmap::create(120, 90);
        ASSERT_TRUE(picture);
        for (std::size_t i = 0; i < picture->pixels.size(); i += 4) {
            for (int c = 0; c < 3; ++c) picture->pixels[i + static_cast<std::size_t>(c)] = kSentColour[c];
            picture->pixels[i + 3] = 255;
        }
        auto png = platform::encodePNG(*picture);
        ASSERT_TRUE(png);
        ASSERT_TRUE(platform::writeFileAtomically(home.file("album.png"), *png));
    }

    // Pixels of the screenshot in the sent picture's colour.
    static int pixelsOfThePicture(const std::string& path) {
        const auto bytes = platform::readFile(path);
        if (!bytes) return -1;
        const auto shot = platform::decodePNG(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        if (!shot) return -1;
        int found = 0;
        for (int y = 0; y < shot->height; ++y)
            for (int x = 0; x < shot->width; ++x) {
                const std::uint8_t* p = shot->pixel(x, y);
                bool near = true;
                for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - kSentColour[c]) <= 16;
                found += near;
            }
        return found;
    }

    SandboxHome homeB;
};

TEST_F(SandboxPictureConsole, APictureArrivesInTheOpenChatAndOpensInTheBrowser) {
    const std::string shot = homeB.file("received.png");
    ProgramSession sender(home);
    ProgramSession receiver(homeB);
    ASSERT_TRUE(sender.started() && receiver.started());
    consoleLogIn(sender, "10001", "vimbo-1001");
    consoleLogIn(receiver, "10002", "vimbo-1002");
    consoleStep(receiver, {"open chat 10001", "wait 2", "screen"}, "(KQ_ChatViewController)");
    consoleStep(sender, {"open chat 10002", "wait 2", "screen"}, "(KQ_ChatViewController)");
    consoleStep(sender, {"tap +", "tap 相册", "pick " + home.file("album.png")}, "picked " + home.file("album.png"));

    // The receiver's row shows the picture itself.
    int shown = 0;
    for (int attempt = 0; attempt < 10 && shown < 400; ++attempt) {
        consoleStep(receiver, {"wait 1", "shot " + shot}, "wrote " + shot);
        shown = pixelsOfThePicture(shot);
    }
    EXPECT_GE(shown, 400) << "the received picture shows as an empty box";

    // A tap on its bubble (the row's one tappable view besides the avatar)
    // opens the photo browser on the picture.
    const std::string chat = consoleStep(receiver, {"screen"}, "(KQ_ChatViewController)");
    std::smatch bubble;
    ASSERT_TRUE(std::regex_search(chat, bubble, std::regex(R"(image "avatar"\n\s*\[(x\d+)\] view)"))) << chat;
    consoleStep(receiver, {"tap " + bubble[1].str(), "wait 2", "screen"}, "(ui::PhotoBrowser)");
    const std::string browser = homeB.file("browser.png");
    consoleStep(receiver, {"shot " + browser}, "wrote " + browser);
    EXPECT_GE(pixelsOfThePicture(browser), 400) << "the browser shows no picture";

    sender.send("quit");
    receiver.send("quit");
    EXPECT_EQ(sender.finish(30), 0);
    EXPECT_EQ(receiver.finish(30), 0);
}

}  // namespace
