// Chatting as two new users would, with two programs against one sandbox:
// A opens the chat with B (history with time rows and emoji, avatars), pulls
// down for older messages, sends a text with an emoji, mentions a member in
// the group, sends a picture from the album and a held voice recording; B
// then finds them in its chat.
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "sandbox/core/database.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

// A time row of today at `minute` after midnight: "HH:mm".
std::string timeRow(int minute) {
    minute = (minute + 24 * 60) % (24 * 60);
    char text[16];
    std::snprintf(text, sizeof text, "\"%02d:%02d\"", minute / 60, minute % 60);
    return text;
}

class SandboxChatConsole : public SandboxConsoleFixture {
protected:
    void SetUp() override {
        SandboxConsoleFixture::SetUp();
        ASSERT_TRUE(homeB.write("settings.json", server.settingsJSON()));
        group = server.sandbox().database().scalar("SELECT code FROM groups").value_or("");
        ASSERT_FALSE(group.empty());
        // A picture in the album: a small PNG.
        auto bitmap = platform::Bitmap::create(80, 60);
        for (std::size_t i = 0; i < bitmap->pixels.size(); ++i) bitmap->pixels[i] = (i % 4 == 3) ? 255 : 180;
        auto png = platform::encodePNG(*bitmap);
        ASSERT_TRUE(png);
        ASSERT_TRUE(platform::writeFileAtomically(home.file("album.png"), *png));
    }

    SandboxHome homeB;
    std::string group;
};

TEST_F(SandboxChatConsole, TwoResidentsChatOneToOneAndInTheGroup) {
    const std::string shot = home.file("chat.png");
    const auto a = runProgram(home,
                              firstRunLogIn("10001", "vimbo-1001") +
                                  "wait 3\n"
                                  "open chat 10002\n"
                                  "wait 2\n"
                                  "screen\n"
                                  "scroll t1 0 -5000\n"
                                  "scroll t1 0 -200\n"
                                  "wait 1\n"
                                  "screen\n"
                                  "type f1 你好 \U0001F603\n"
                                  "return f1\n"
                                  "wait 2\n"
                                  "screen\n"
                                  "tap +\n"
                                  "tap 相册\n"
                                  "pick " + home.file("album.png") + "\n"
                                  "wait 2\n"
                                  "tap 语音\n"
                                  "press 按住 说话 2\n"
                                  "wait 2\n"
                                  "screen\n"
                                  "shot " + shot + "\n"
                                  "back\n"
                                  "wait 1\n"
                                  "open chat " + group + " group\n"
                                  "wait 2\n"
                                  "type f1 @\n"
                                  "wait 1\n"
                                  "tap 三楼陈默\n"
                                  "wait 1\n"
                                  "screen\n"
                                  "return f1\n"
                                  "wait 2\n"
                                  "screen\n"
                                  "quit\n",
                              {.options = "", .exitCode = 0, .limitSeconds = 120});
    ASSERT_TRUE(a);
    const std::string& out = *a;
    // The history: the remark as title and name, time rows, "[:D]" shown as 😃.
    const std::string history = screenAt(out, 0);
    EXPECT_TRUE(contains(history, "label \"远哥\"")) << history;
    EXPECT_TRUE(contains(history, "\"远哥\" \"\U0001F603\U0001F603 周末愉快\"")) << history;
    EXPECT_TRUE(contains(history, "image \"avatar\"")) << history;
    // Time rows above the history's groups (their texts depend on the hour of the run).
    EXPECT_TRUE(std::regex_search(history, std::regex(R"("(昨天 )?\d\d:\d\d"|"\d{4}-\d\d-\d\d")"))) << history;
    // Pulled down: the oldest messages.
    EXPECT_TRUE(contains(screenAt(out, 1), "\"远哥\" \"早上好\U0001F603\"")) << screenAt(out, 1);
    // Sent and delivered: the row shows, with no resend button.
    const std::string sent = screenAt(out, 2);
    EXPECT_TRUE(contains(sent, "\"你好 \U0001F603\"")) << sent;
    EXPECT_FALSE(contains(sent, "\"resend\"")) << sent;
    // Its time row reads as the status bar's clock: the device has one time
    // zone (a minute earlier when the minute turned before the screen).
    std::smatch bar;
    ASSERT_TRUE(std::regex_search(sent, bar, std::regex(R"(status bar (\d\d):(\d\d))"))) << sent;
    const int minute = std::stoi(bar[1].str()) * 60 + std::stoi(bar[2].str());
    EXPECT_TRUE(contains(sent, timeRow(minute)) || contains(sent, timeRow(minute - 1))) << sent;
    // The picture and the two-second voice clip.
    EXPECT_TRUE(contains(out, "picked " + home.file("album.png"))) << out;
    EXPECT_TRUE(contains(screenAt(out, 3), "\"2''\"")) << screenAt(out, 3);
    // The group: the mention picker and the mention sent.
    EXPECT_TRUE(contains(after(out, "type f1 @"), "label \"选择 @ 的人\"")) << out;
    EXPECT_TRUE(contains(screenAt(out, 4), "text view \"@三楼陈默 \"")) << screenAt(out, 4);
    EXPECT_TRUE(contains(screenAt(out, 5), "\"@三楼陈默 \"")) << screenAt(out, 5);
    EXPECT_FALSE(contains(out, "error:" + std::string(" open"))) << out;

    // The screenshot of the chat.
    auto png = platform::readFile(shot);
    ASSERT_TRUE(png);
    auto picture = platform::decodePNG(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);

    // B finds them in its chat with A, shown under B's remark for A.
    const auto b = runProgram(homeB,
                              firstRunLogIn("10002", "vimbo-1002") +
                                  "wait 3\n"
                                  "open chat 10001\n"
                                  "wait 2\n"
                                  "screen\n"
                                  "quit\n",
                              {.options = "", .exitCode = 0, .limitSeconds = 90});
    ASSERT_TRUE(b);
    const std::string chat = screenAt(*b, 0);
    EXPECT_TRUE(contains(chat, "label \"小林\"")) << chat;
    EXPECT_TRUE(contains(chat, "\"小林\" \"你好 \U0001F603\"")) << chat;
    EXPECT_TRUE(contains(chat, "\"小林\" \"2''\"")) << chat;
}

}  // namespace
