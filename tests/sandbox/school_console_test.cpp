// The built program against a sandbox, as a new user tries the school
// services: the module's home and a poster, the children with their review
// state and the schools page by page, a school's page, adding a child with
// the school preset and the class picked, deleting it again, the hub's
// family rows in hidden mode, the discover tab's activities and the
// school-bus page.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxSchoolConsole = SandboxConsoleFixture;

TEST_F(SandboxSchoolConsole, AParentAddsAndDeletesAChildAndFindsActivitiesAndTheSchoolBus) {
    const std::string shot = home.file("bus.png");
    const std::string script =
        firstRunLogIn("10001", "vimbo-1001") +
        "wait 1\n"
        "open Pommet\n"
        "wait 1\n"
        "tap 平安校车\n"
        "wait 1\n"
        "screen\n"
        "back\n"
        "wait 1\n"
        "tap 平安校园\n"
        "wait 2\n"
        "screen\n"
        "scroll t1 0 5000\n"
        "wait 2\n"
        "select t1 0 0\n"
        "wait 2\n"
        "screen\n"
        "tap 新增子女\n"
        "wait 1\n"
        "type f1 林晓\n"
        "type f2 330106198001010011\n"
        "type f3 13800000001\n"
        "tap 下一步\n"
        "wait 1\n"
        "screen\n"
        "tap f3\n"
        "wait 2\n"
        "screen\n"
        "select t1 2 1\n"
        "wait 1\n"
        "type f2 林小溪\n"
        "type f4 330106201701010028\n"
        "tap 提交\n"
        "alert 确认\n"
        "wait 0.3\n"
        "screen\n"
        "wait 3\n"
        "screen\n"
        "press i4\n"
        "alert 确定\n"
        "wait 2\n"
        "screen\n"
        "back\n"
        "wait 1\n"
        "back\n"
        "wait 1\n"
        "tap 我的生活\n"
        "wait 2\n"
        "tap 我的家人\n"
        "wait 1\n"
        "tap 林小满\n"
        "wait 2\n"
        "screen\n"
        "open 发现\n"
        "wait 2\n"
        "tap 活动\n"
        "wait 2\n"
        "screen\n"
        "select t1 0 0\n"
        "wait 2\n"
        "screen\n"
        "location 30.27 120.15\n"
        "open 平安校车页\n"
        "wait 1\n"
        "screen\n"
        "shot " + shot + "\n"
        "quit\n";
    ProgramRun run;
    run.limitSeconds = 150;
    const auto output = runProgram(home, script, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    auto screens = [&](int n) { return screenAt(out, n - 1); };

    EXPECT_TRUE(contains(screens(1), "(ZVQ_PostViewController)")) << out;
    const std::string children = screens(2);
    EXPECT_TRUE(contains(children, "(ApprovalViewController)")) << out;
    EXPECT_TRUE(contains(children, "林小满")) << children;
    EXPECT_TRUE(contains(children, "林小禾")) << children;
    EXPECT_TRUE(contains(children, "文三路小学")) << children;
    EXPECT_TRUE(contains(out, "page=2&keyName=")) << out;
    EXPECT_TRUE(contains(screens(3), "(ZVQ_SchoolDetail)")) << screens(3);
    EXPECT_TRUE(contains(screens(4), "(ApplyViewController)")) << screens(4);
    EXPECT_TRUE(contains(screens(5), "(ZVQ_detailVc2)")) << screens(5);
    EXPECT_TRUE(contains(screens(5), "三年级")) << screens(5);
    EXPECT_TRUE(contains(screens(6), "新增子女信息成功!")) << screens(6);
    const std::string added = screens(7);
    EXPECT_TRUE(contains(added, "(ApprovalViewController)")) << added;
    EXPECT_TRUE(contains(added, "林小溪")) << added;
    EXPECT_FALSE(contains(screens(8), "林小溪")) << between(out, "press i4", "tap 我的生活");
    EXPECT_TRUE(contains(screens(9), "正在审核中，请等候！")) << screens(9);
    EXPECT_TRUE(contains(screens(10), "(KQ_FoundActivityController)")) << screens(10);
    EXPECT_TRUE(contains(screens(10), "冬季亲子阅读月")) << screens(10);
    EXPECT_TRUE(contains(screens(11), "(WebModlesVC)")) << screens(11);
    EXPECT_TRUE(contains(screens(12), "(SafeSchoolBusViewController)")) << screens(12);
    EXPECT_TRUE(contains(screens(12), "校车简介")) << screens(12);
    EXPECT_TRUE(std::filesystem::exists(shot));
    // The request lines of the log show neither identity number nor the phone.
    std::size_t at = out.find("params--->stuName=");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string line = out.substr(at, out.find('\n', at) - at);
    for (const char* secret : {"330106201701010028", "330106198001010011", "13800000001"})
        EXPECT_FALSE(contains(line, secret)) << line;
}

}  // namespace
