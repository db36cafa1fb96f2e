// The built program against a sandbox, as a new user opens the traffic
// module: "Daxley" from the side menu with its five buttons, the location
// alert before the commute, three drives to 翠苑一区 with guidance spoken
// along the first one and the nine-button page (the ticket page's search runs
// in the browser engine: engine/ticket_pages_console_test.cpp).
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxTrafficConsole = SandboxConsoleFixture;

TEST_F(SandboxTrafficConsole, ANewUserOpensTheTrafficModule) {
    const std::string shot = home.file("daxley.png");
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");

    const std::string page = consoleStep(program, {"tap 城市服务", "wait 1", "tap Daxley", "wait 1", "screen"},
                                         "(ZKOldhomePageViewController)");
    for (const char* title : {"Daxley", "上下班", "道路", "停车位", "自行车", "查违章"})
        EXPECT_NE(page.find(std::string("\"") + title + "\""), std::string::npos) << title << "\n---\n" << page;
    consoleStep(program, {"shot " + shot}, "shot");

    // Positioning off: the alert, and the commute opens behind it.
    consoleStep(program, {"location services off", "tap 上下班", "wait 1", "screen"}, "定位服务");
    consoleStep(program, {"alert 好的", "wait 1", "screen"}, "(ZKOldDoworkViewController)");
    consoleStep(program, {"wait 3", "tap 返回", "wait 1", "screen"}, "(ZKOldhomePageViewController)");

    // Three drives from here to 翠苑一区, then guidance along the third.
    consoleStep(program, {"location services on", "location 30.2741 120.1551", "open 路线选择 翠苑一区"},
                "opened 路线选择 to 翠苑一区");
    const std::string planner = consoleStep(program, {"wait 2", "screen"}, "线路3");
    EXPECT_NE(planner.find("当前位置 至 翠苑一区"), std::string::npos) << planner;
    consoleStep(program, {"tap 线路3", "tap 开始导航", "wait 2", "screen"}, "关闭");
    consoleStep(program, {"drive route 1000", "wait 10"}, "spoke: 前方");
    consoleStep(program, {"tap 关闭", "wait 3"}, "spoke: 导航结束，感谢您的使用");

    consoleStep(program, {"open Lumetra", "wait 1", "screen"}, "(ZKHomePageViewController)");
    program.send("quit");
    EXPECT_EQ(program.finish(), 0);

    expectScreenshot(shot, "daxley.png");
}

}  // namespace
