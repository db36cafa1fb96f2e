// The built program against a sandbox, as new users try the groups: the
// first resident accepts the fourth resident's friend request, creates a
// group with two friends, adds and removes the fourth in its details, opens
// the group notice, clears the history and dissolves the group; joins the
// second resident's open public group and applies to the other; and shows a
// group's QR code, which scans back to the group's id. The second
// resident's program then no longer has the dissolved group and finds the
// application in "新朋友".
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/messaging/hub.h"
#include "sandbox/core/database.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxGroupsConsole = SandboxConsoleFixture;

TEST_F(SandboxGroupsConsole, CreateManageDissolveJoinApplyAndScanAGroup) {
    auto& db = server.sandbox().database();
    const std::string neighbours = db.scalar("SELECT code FROM groups WHERE name = '邻里互助群'").value_or("");
    ASSERT_FALSE(neighbours.empty());
    const std::string shot = home.file("group-qr.png");
    const std::string first = firstRunLogIn("10001", "vimbo-1001") +
                              "wait 2\n"
                              // The fourth resident's friend request, so it can be added.
                              "open 新朋友\n"
                              "wait 2\n"
                              "screen\n"
                              "tap b3\n"
                              "wait 2\n"
                              "back\n"
                              "wait 1\n"
                              "open 通讯录\n"
                              "wait 2\n"
                              "back\n"
                              "wait 1\n"
                              // A new group: a name, a description, members may invite.
                              "open 群聊\n"
                              "wait 2\n"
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
                              "screen\n"                      // 0: the group list
                              "tap 楼道群\n"
                              "wait 2\n"
                              "type f1 大家好\n"
                              "return f1\n"
                              "wait 2\n"
                              "tap 群详情\n"
                              "wait 2\n"
                              "screen\n"                      // 1: three tiles, add and remove
                              "tap 添加群成员\n"
                              "wait 1\n"
                              "tap 赵一鸣\n"
                              "tap 确定\n"
                              "wait 3\n"
                              "screen\n"                      // 2: four tiles
                              "tap 移除群成员\n"
                              "tap 移除群成员 10004\n"
                              "wait 2\n"
                              "screen\n"                      // 3: three again
                              "tap 群通知\n"
                              "wait 2\n"
                              "screen\n"                      // 4: the composer for the members
                              "back\n"
                              "wait 1\n"
                              "tap 清空聊天记录\n"
                              "alert 确定\n"
                              "back\n"
                              "screen\n"                      // 5: the chat, emptied
                              "tap 群详情\n"
                              "wait 2\n"
                              "tap 解散群组\n"
                              "alert 确定\n"
                              "wait 3\n"
                              "screen\n"                      // 6: the group list, without it
                              // Public groups: search, join the open one, apply to the other.
                              "tap 公开群\n"
                              "wait 2\n"
                              "screen\n"                      // 7: the samples
                              "type f1 广场\n"
                              "wait 1\n"
                              "select t2 0 0\n"
                              "wait 2\n"
                              "screen\n"                      // 8: the open group's detail
                              "tap 加入\n"
                              "wait 2\n"
                              "screen\n"                      // 9: back on the list
                              "clear f1\n"
                              "type f1 业主\n"
                              "wait 1\n"
                              "select t2 0 0\n"
                              "wait 2\n"
                              "tap 加入\n"
                              "wait 1\n"
                              "type f1 我住三单元\n"
                              "alert 确定\n"
                              "screen\n"                      // 10: the application sent
                              "wait 2\n"
                              // A group's QR code scans back to its id.
                              "open 群二维码 " + neighbours + "\n"
                              "wait 3\n"
                              "shot " + shot + "\n"
                              "scan-qr " + shot + "\n"
                              "wait 2\n"
                              "quit\n";
    ProgramRun run;
    run.limitSeconds = 240;
    const auto output = runProgram(home, first, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    auto screens = [&](int n) { return screenAt(out, n + 1); };  // after the new-friends list

    EXPECT_TRUE(contains(screens(0), "\"楼道群\"")) << screens(0);
    EXPECT_TRUE(contains(out, "operate=creategroup")) << out;
    EXPECT_TRUE(contains(out, "model.max_count=200")) << out;
    EXPECT_TRUE(contains(screens(1), "(KQ_ChatGroupDetailViewController)")) << screens(1);
    EXPECT_TRUE(contains(screens(1), "0.0 \"林晓\" \"远哥\" \"陈老师\"\n")) << screens(1);
    EXPECT_TRUE(contains(screens(1), "button \"添加群成员\"")) << screens(1);
    EXPECT_TRUE(contains(screens(1), "button \"移除群成员\"")) << screens(1);
    EXPECT_TRUE(contains(screens(1), "button \"解散群组\"")) << screens(1);
    EXPECT_TRUE(contains(screens(2), "\"林晓\" \"远哥\" \"陈老师\" \"赵一鸣\"")) << screens(2);
    EXPECT_TRUE(contains(out, "operate=addgroupusers")) << out;
    EXPECT_TRUE(contains(screens(3), "0.0 \"林晓\" \"远哥\" \"陈老师\"\n")) << screens(3);
    EXPECT_TRUE(contains(out, "operate=delgroupusers")) << out;
    EXPECT_TRUE(contains(screens(4), "(KQ_NotificationCreateViewController)")) << screens(4);
    EXPECT_TRUE(contains(screens(4), "\"接收人\" \"3人\"")) << screens(4);
    EXPECT_TRUE(contains(screens(5), "(KQ_ChatViewController)")) << screens(5);
    EXPECT_TRUE(contains(screens(5), "hud \"没有聊天记录\"")) << screens(5);
    EXPECT_FALSE(contains(screens(5), "大家好")) << screens(5);
    EXPECT_TRUE(contains(between(out, "return f1", "tap 群详情"), "\"大家好\"")) << between(out, "return f1", "tap 群详情");
    // Dissolved: back below the chat, the group gone here and on the city server.
    EXPECT_TRUE(contains(screens(6), "(KQ_GroupListViewController)")) << screens(6);
    EXPECT_FALSE(contains(screens(6), "楼道群")) << screens(6);
    EXPECT_TRUE(contains(out, "operate=delgroup")) << out;
    EXPECT_FALSE(db.scalar("SELECT 1 FROM groups WHERE name = '楼道群'"));
    EXPECT_TRUE(contains(screens(7), "\"广场舞队\"")) << screens(7);
    EXPECT_TRUE(contains(screens(7), "\"业主委员会\"")) << screens(7);
    EXPECT_TRUE(contains(screens(8), "\"群主\" \"10002\"")) << screens(8);
    EXPECT_TRUE(contains(screens(8), "\"每晚七点小区广场，欢迎加入\"")) << screens(8);
    EXPECT_TRUE(contains(screens(9), "(KQ_PublicGroupListViewController)")) << screens(9);
    const std::string dance = db.scalar("SELECT code FROM groups WHERE name = '广场舞队'").value_or("");
    ASSERT_TRUE(server.sandbox().hub()->group(dance));
    EXPECT_TRUE(server.sandbox().hub()->group(dance)->hasOccupant("10001"));
    EXPECT_TRUE(contains(screens(10), "hud \"申请已发送，请等待群主同意\"")) << screens(10);
    EXPECT_TRUE(contains(out, "scanned: " + neighbours + "\n")) << after(out, "scan-qr " + shot);

    // The second resident: the dissolved group is gone, the application waits.
    SandboxHome secondHome;
    ASSERT_TRUE(secondHome.write("settings.json", server.settingsJSON()));
    const std::string second = firstRunLogIn("10002", "vimbo-1002") +
                               "wait 2\n"
                               "open 群聊\n"
                               "wait 2\n"
                               "screen\n"
                               "open 新朋友\n"
                               "wait 2\n"
                               "screen\n"
                               "quit\n";
    const auto secondOutput = runProgram(secondHome, second, run);
    ASSERT_TRUE(secondOutput);
    const std::string list = screenAt(*secondOutput, 0);
    EXPECT_TRUE(contains(list, "(KQ_GroupListViewController)")) << list;
    EXPECT_FALSE(contains(list, "楼道群")) << list;
    const std::string applications = screenAt(*secondOutput, 1);
    EXPECT_TRUE(contains(applications, "申请加入群组“业主委员会”：我住三单元")) << applications;
}

}  // namespace
