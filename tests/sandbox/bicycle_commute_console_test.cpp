// The built program against a sandbox, as a new user opens the bicycle
// commute: the start screen with the stations around, the first one's
// card, the start station chosen, the settings panel and the rental records.
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxBicycleCommuteConsole = SandboxConsoleFixture;

TEST_F(SandboxBicycleCommuteConsole, ANewUserOpensTheCommuteSettingsAndRentalRecords) {
    const std::string shot = home.file("bicycle_commute.png");
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");

    consoleStep(program, {"tap 城市服务", "wait 1", "tap Daxley", "wait 1", "location 30.2741 120.1551",
                          "open 自行车通勤", "wait 2", "screen"},
                "(ZKBikeDoworkViewStartController)");
    // The sandbox's stations around the first position: the first one's card.
    const std::string card = consoleStep(program, {"wait 2", "screen"}, "可借 ");
    EXPECT_NE(card.find("设为出发地"), std::string::npos) << card;
    consoleStep(program, {"shot " + shot}, "shot");
    // The destination screen is still to come: the start station is stored all the same.
    consoleStep(program, {"tap 设为出发地", "wait 1", "defaults zkBikeDoworkStartPoint"}, "code");
    const std::string panel = consoleStep(program, {"tap 设置", "wait 1", "screen"}, "确认");
    EXPECT_NE(panel.find("可借数量：低于"), std::string::npos) << panel;
    consoleStep(program, {"tap 确认", "wait 1", "tap 租车记录", "wait 3", "screen"}, "(ZKWebViewController)");
    program.send("quit");
    EXPECT_EQ(program.finish(), 0);

    expectScreenshot(shot, "bicycle_commute.png");
}

}  // namespace
