// The built program against a sandbox, as new users try the group settings:
// the first resident renames the group they own, sets their nickname in the
// walking group, blocks it, lets the banned former neighbour back in and
// ticks the walking group's members; the second resident's program then
// shows the nickname beside the first resident's message in that group.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "sandbox/core/database.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxGroupSettings = SandboxConsoleFixture;

TEST_F(SandboxGroupSettings, RenameNicknameBlockUnbanAndTickMembers) {
    auto code = [&](const char* name) {
        return server.sandbox().database().scalar("SELECT code FROM groups WHERE name = ?", {std::string(name)}).value_or("");
    };
    const std::string neighbours = code("邻里互助群");
    const std::string walkers = code("周末徒步群");
    ASSERT_FALSE(neighbours.empty());
    ASSERT_FALSE(walkers.empty());
    const std::string shot = home.file("bans.png");
    const std::string first = firstRunLogIn("10001", "vimbo-1001") +
                              "wait 2\n"
                              "open group-name " + neighbours + "\n"
                              "wait 1\n"
                              "screen\n"
                              "clear f1\n"
                              "type f1 邻里之家\n"
                              "tap 保存\n"
                              "wait 2\n"
                              "open 朋友群\n"
                              "wait 2\n"
                              "screen\n"
                              "back\n"
                              "wait 1\n"
                              "open group-nickname " + walkers + "\n"
                              "wait 1\n"
                              "type f1 晓晓\n"
                              "tap 保存\n"
                              "wait 2\n"
                              "screen\n"
                              "open chat " + walkers + " group\n"
                              "wait 2\n"
                              "type f1 大家好\n"
                              "return f1\n"
                              "wait 2\n"
                              "screen\n"
                              "back\n"
                              "wait 1\n"
                              "open group-setting " + walkers + "\n"
                              "wait 1\n"
                              "screen\n"
                              "tap s1\n"
                              "screen\n"
                              "tap 保存\n"
                              "screen\n"
                              "wait 3\n"
                              "back\n"
                              "wait 1\n"
                              "open group-bans " + neighbours + "\n"
                              "wait 2\n"
                              "screen\n"
                              "press v1\n"
                              "screen\n"
                              "shot " + shot + "\n"
                              "tap b2\n"
                              "wait 2\n"
                              "screen\n"
                              "back\n"
                              "wait 1\n"
                              "open member-picker " + walkers + "\n"
                              "wait 1\n"
                              "screen\n"
                              "tap 全选\n"
                              "screen\n"
                              "tap 完成\n"
                              "screen\n"
                              "quit\n";
    ProgramRun run;
    run.limitSeconds = 120;
    const auto output = runProgram(home, first, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    auto screens = [&](int n) { return screenAt(out, n); };

    // The name screen of the owner, then the message home under the new name.
    EXPECT_TRUE(contains(screens(0), "[f1] field \"邻里互助群\" placeholder \"Please input group name\"")) << screens(0);
    EXPECT_TRUE(contains(screens(0), "button \"保存\"")) << screens(0);
    EXPECT_TRUE(contains(screens(1), "\"邻里之家\"")) << screens(1);
    EXPECT_TRUE(contains(out, "operate=setgroupusername")) << out;
    EXPECT_FALSE(contains(screens(2), "KQ_GroupNickNameViewController")) << screens(2);
    EXPECT_TRUE(contains(screens(3), "\"大家好\"")) << screens(3);
    // The block switch hides the push row; Save says it took.
    EXPECT_TRUE(contains(screens(4), "\"接收并提示群消息\"")) << screens(4);
    EXPECT_FALSE(contains(screens(5), "接收并提示群消息")) << screens(5);
    EXPECT_TRUE(contains(screens(6), "hud \"设置成功\"")) << screens(6);
    // The banned former neighbour; the badge after the press; gone after its tap.
    EXPECT_TRUE(contains(screens(7), "label \"10009\"")) << screens(7);
    EXPECT_TRUE(contains(screens(8), "[b2] button (image)")) << screens(8);
    EXPECT_FALSE(contains(screens(9), "10009")) << screens(9);
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    // The member picker: everyone ticked by "全选"; "完成" without a delegate stays.
    EXPECT_TRUE(contains(screens(10), "(KQ_GroupMemberViewController)")) << screens(10);
    EXPECT_TRUE(contains(screens(11), "(KQ_GroupMemberViewController)")) << screens(11);
    EXPECT_TRUE(contains(screens(12), "(KQ_GroupMemberViewController)")) << screens(12);

    // The second resident sees the nickname beside the first resident's message.
    SandboxHome secondHome;
    ASSERT_TRUE(secondHome.write("settings.json", server.settingsJSON()));
    const std::string second = firstRunLogIn("10002", "vimbo-1002") +
                               "wait 2\n"
                               "open chat " + walkers + " group\n"
                               "wait 2\n"
                               "screen\n"
                               "quit\n";
    const auto secondOutput = runProgram(secondHome, second, run);
    ASSERT_TRUE(secondOutput);
    const std::string chat = screenAt(*secondOutput, 0);
    EXPECT_TRUE(contains(chat, "\"晓晓\" \"大家好\"")) << chat;
}

}  // namespace
