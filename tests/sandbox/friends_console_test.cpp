// The built program against a sandbox, as a new user tries the friends
// screens: the first resident opens "通讯录" (friends under their remarks'
// initials), then finds the fourth resident by phone number and sends a
// friend request.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxFriendsConsole = SandboxConsoleFixture;

TEST_F(SandboxFriendsConsole, TheFriendsListAndAFriendRequestByPhoneNumber) {
    const std::string shot = home.file("friends.png");
    const std::string script =
        firstRunLogIn("10001", "vimbo-1001") +
        "wait 2\n"
        "open 通讯录\n"
        "wait 2\n"
        "screen\n"
        "shot " + shot + "\n"
        "back\n"
        "wait 1\n"
        "open 添加好友\n"
        "wait 1\n"
        "type f1 13800000004\n"
        "tap 搜索\n"
        "wait 2\n"
        "screen\n"
        "tap 赵一鸣\n"
        "wait 1\n"
        "screen\n"
        "quit\n";
    ProgramRun run;
    run.limitSeconds = 120;
    const auto output = runProgram(home, script, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    auto screens = [&](int n) { return screenAt(out, n - 1); };

    const std::string list = screens(1);
    EXPECT_TRUE(contains(list, "(KQ_ContactsViewController)")) << out;
    EXPECT_TRUE(contains(list, "\"远哥\"")) << list;
    EXPECT_TRUE(contains(list, "\"陈老师\"")) << list;
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);

    const std::string found = screens(2);
    EXPECT_TRUE(contains(found, "(KQ_AddFriendViewController)")) << found;
    EXPECT_TRUE(contains(found, "赵一鸣")) << found;
    EXPECT_TRUE(contains(out, "operate=getuserinfobyaccount model.user_account=13800000004")) << out;
    EXPECT_TRUE(contains(after(out, "tap 赵一鸣"), "好友请求已发送")) << after(out, "tap 赵一鸣");
}

}  // namespace
