// What a chat does with its messages, tried as a new user would against the
// sandbox: a burning text from the third resident turns the chat private and
// goes 10 seconds later; an own text is recalled from its menu; a voice
// clip plays; a position is sent and shown on the map; the details clear the
// chat.
#include <string>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

class SandboxChatActionsConsole : public SandboxConsoleFixture {};

TEST_F(SandboxChatActionsConsole, BurnRecallPlayLocationAndClear) {
    const std::string shot = home.file("map.png");
    const auto run = runProgram(home,
                                firstRunLogIn("10001", "vimbo-1001") +
                                    "wait 3\n"
                                    "open chat 10003\n"
                                    "wait 2\n"
                                    "screen\n"
                                    "wait 11\n"
                                    "screen\n"
                                    "back\n"
                                    "wait 1\n"
                                    "open chat 10002\n"
                                    "wait 2\n"
                                    "type f1 撤回这句\n"
                                    "return f1\n"
                                    "wait 2\n"
                                    "press 撤回这句\n"
                                    "screen\n"
                                    "menu 撤回\n"
                                    "wait 2\n"
                                    "screen\n"
                                    "tap 语音\n"
                                    "press 按住 说话 2\n"
                                    "wait 2\n"
                                    "tap 2''\n"
                                    "proximity near\n"
                                    "proximity far\n"
                                    "tap +\n"
                                    "tap 位置\n"
                                    "geocode 36.0662 120.3826 五四广场\n"
                                    "location 36.0662 120.3826\n"
                                    "wait 2\n"
                                    "tap 发送\n"
                                    "wait 2\n"
                                    "screen\n"
                                    "tap \U0001F4CD 五四广场\n"
                                    "wait 1\n"
                                    "screen\n"
                                    "shot " + shot + "\n"
                                    "back\n"
                                    "wait 1\n"
                                    "tap 聊天详情\n"
                                    "wait 1\n"
                                    "tap 清空聊天消息\n"
                                    "alert 确定\n"
                                    "wait 1\n"
                                    "back\n"
                                    "wait 1\n"
                                    "screen\n"
                                    "quit\n",
                                {.options = "", .exitCode = 0, .limitSeconds = 150});
    ASSERT_TRUE(run);
    const std::string& out = *run;
    // The burning text shows in a private chat, and is gone 10 seconds later.
    EXPECT_TRUE(contains(screenAt(out, 0), "这条消息阅后即焚")) << screenAt(out, 0);
    // The mosaic picture in place of the partner's name.
    EXPECT_FALSE(contains(screenAt(out, 0), "navigation bar\n    [b1] button (image)\n    [b2] button \"聊天详情\"\n    [l1] label"))
        << screenAt(out, 0);
    EXPECT_TRUE(contains(screenAt(out, 3), "[l1] label \"远哥\"")) << screenAt(out, 3);
    EXPECT_FALSE(contains(screenAt(out, 1), "这条消息阅后即焚")) << screenAt(out, 1);
    // The own text's menu, and the recall.
    const std::string menu = screenAt(out, 2);
    for (const char* item : {"复制", "转发", "撤回", "删除"}) EXPECT_TRUE(contains(menu, item)) << menu;
    EXPECT_TRUE(contains(out, "pressed 撤回")) << out;
    EXPECT_FALSE(contains(screenAt(out, 3), "撤回这句")) << screenAt(out, 3);
    EXPECT_TRUE(contains(out, "proximity near")) << out;
    // The position sent, and shown on the map.
    EXPECT_TRUE(contains(screenAt(out, 4), "\U0001F4CD 五四广场")) << screenAt(out, 4);
    EXPECT_TRUE(contains(screenAt(out, 5), "位置信息")) << screenAt(out, 5);
    // Cleared from the details.
    EXPECT_FALSE(contains(screenAt(out, 6), "\U0001F4CD 五四广场")) << screenAt(out, 6);
    EXPECT_FALSE(contains(out, "error:")) << out;

    auto png = platform::readFile(shot);
    ASSERT_TRUE(png);
    auto picture = platform::decodePNG(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
    ASSERT_TRUE(picture);
}

}  // namespace
