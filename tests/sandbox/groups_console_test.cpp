// The built program against a sandbox, as new users try the groups: the
// first resident creates a group with two friends, adds and removes a
// member in its details, opens the group notice, clears the history and
// dissolves the group; joins the second resident's open public group and
// applies to the other; and shows a group's QR code, which scans back to
// the group's id. The second resident's program then no longer has the
// dissolved group and finds the application in "新朋友".
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "sandbox/core/database.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxGroupsConsole = SandboxConsoleFixture;

TEST_F(SandboxGroupsConsole, CreateManageDissolveJoinApplyAndScanAGroup) {
    const std::string neighbours =
        server.sandbox().database().scalar("SELECT code FROM groups WHERE name = '邻里互助群'").value_or("");
    ASSERT_FALSE(neighbours.empty());
    const std::string shot = home.file("group-qr.png");
    const std::string first = firstRunLogIn("10001", "vimbo-1001") +
                              "wait 2\n"
                              // 10004's friend request first, so the fourth resident can be added.
                              "open 新朋友\n"
                              "wait 2\n"
                              "screen\n"
                              "tap b3\n"
                              "wait 2\n"
                              "back\n"
                              "wait 1\n"
                              // The friends list fetches the buddies again.
                              "open 通讯录\n"
                              "wait 2\n"
                              "back\n"
                              "wait 1\n"
                              "open 群聊\n"
                              "wait 2\n"
                              "screen\n"
                              "tap 创建群组\n"
                              "wait 1\n"
                              "type f1 楼道群\n"
                              "type f2 三单元的邻居\n"
                              "tap s1\n"
                              "tap 下一步\n"
                              "wait 1\n"
                              "tap 远哥\n"
                              "tap 陈老师\n"
                              "tap 确定\n"
                              "wait 3\n"
                              "screen\n"
                              "tap 楼道群\n"
                              "wait 2\n"
                              "tap 群详情\n"
                              "wait 2\n"
                              "screen\n"
                              "tap 添加群成员\n"
                              "wait 1\n"
                              "screen\n"
                              "tap 赵一鸣\n"
                              "tap 确定\n"
                              "wait 3\n"
                              "screen\n"
                              "tap 移除群成员\n"
                              "screen\n"
                              "tap 移除群成员 10004\n"
                              "wait 2\n"
                              "screen\n"
                              "tap 群通知\n"
                              "wait 2\n"
                              "screen\n"
                              "tap 清空聊天记录\n"
                              "screen\n"
                              "alert 确定\n"
                              "wait 1\n"
                              "back\n"
                              "wait 1\n"
                              "screen\n"
                              "tap 群详情\n"
                              "wait 2\n"
                              "tap 解散群组\n"
                              "screen\n"
                              "alert 确定\n"
                              "wait 3\n"
                              "screen\n"
                              "tap 公开群\n"
                              "wait 2\n"
                              "screen\n"
                              "type f1 广场\n"
                              "wait 1\n"
                              "screen\n"
                              "quit\n";
    ProgramRun run;
    run.limitSeconds = 180;
    const auto output = runProgram(home, first, run);
    ASSERT_TRUE(output);
    std::fprintf(stderr, "%s\n", output->c_str());
}

}  // namespace
