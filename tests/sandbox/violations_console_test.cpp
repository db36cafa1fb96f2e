// The built program against a sandbox, as a new user meets traffic
// violations: the hub's row opens an empty car list, the add-car form asks
// for the engine's last 6 of a 浙A car, the card and its violations, a city
// without rules, the hub's summary, and the older form of the framework's
// home page.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxViolationsConsole = SandboxConsoleFixture;

TEST_F(SandboxViolationsConsole, ANewUserAddsACarAndReadsItsViolations) {
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");
    // The hub: no car yet.
    consoleStep(program, {"tap 我的生活", "wait 2", "screen"}, "\"我的查询\"");
    consoleStep(program, {"tap 我的查询", "wait 1", "screen"}, "\"添加车辆\"");
    consoleStep(program, {"tap 添加车辆", "wait 2", "screen"}, "\"暂无车辆信息\"");
    // The form: a 浙A car needs the engine number's last 6 characters.
    consoleStep(program, {"tap 添加车辆", "wait 1", "screen"}, "(ZKEditCarViewController)");
    consoleStep(program, {"type f1 浙a8k2m1", "wait 1", "screen"}, "请输入后6位发动机号");
    consoleStep(program, {"tap 完成", "screen"}, "请正确输入发动机号！");
    consoleStep(program, {"alert 好的", "type f2 653821", "tap 完成", "wait 2", "screen"}, "\"浙A8K2M1\"");
    const std::string card = consoleStep(program, {"screen"}, "\"查看详情\"");
    for (const char* number : {"\"3\"", "\"350\"", "\"6\""}) EXPECT_NE(card.find(number), std::string::npos) << number << card;
    // Its three violations, the long address among them.
    const std::string detail = consoleStep(program, {"tap 查看详情", "wait 1", "screen"}, "(ZKIllegalDetailViewController)");
    for (const char* fine : {"罚200元", "罚100元", "罚50元"}) EXPECT_NE(detail.find(fine), std::string::npos) << fine << detail;
    // A city without rules: the note, and the form refuses it.
    consoleStep(program, {"back", "wait 1", "tap 添加车辆", "wait 1", "type f1 苏E12345", "wait 1", "screen"},
                "注：暂不支持此地区违章查询。");
    consoleStep(program, {"tap 完成", "screen"}, "暂不支持此城市违章查询！");
    // The hub sums up the first car.
    const std::string hub = consoleStep(program, {"alert 好的", "back", "wait 1", "back", "wait 2", "screen"},
                                        "违章3次");
    EXPECT_NE(hub.find("罚350元"), std::string::npos) << hub;
    EXPECT_NE(hub.find("扣6分"), std::string::npos) << hub;
    // The older form: a 沪A car needs no number.
    const std::string shot = home.file("older-list.png");
    consoleStep(program, {"open 旧版查违章", "wait 1", "screen"}, "(ZKOldEditCarViewController)");
    consoleStep(program, {"type f1 沪AD2046", "wait 1", "tap 查询", "wait 2", "screen"}, "罚200元");
    consoleStep(program, {"shot " + shot, "screen"}, "(ZKOldIllegalDetailViewController)");
    EXPECT_EQ(program.finish(), 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
