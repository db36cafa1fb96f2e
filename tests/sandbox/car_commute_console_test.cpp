// The car commute tried as a new user would against the sandbox: 陈默 sets
// home and company on the picker and gets three drives with guidance; 林晓's
// points come from the server when the hub's car button opens it.
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxCarCommuteConsole = SandboxConsoleFixture;

// The handle the latest outline gives the first group of `pattern`.
std::string lastHandle(const std::string& output, const std::string& pattern) {
    const std::regex line(pattern);
    std::string handle;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        handle = (*it)[1].str();
    return handle;
}

TEST_F(SandboxCarCommuteConsole, ANewUserSetsHomeAndCompanyThenDrives) {
    const std::string shot = home.file("commute.png");
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10003", "vimbo-1003");

    // No points yet: the panel with its reminder.
    consoleStep(program, {"location access in-use", "location 30.2741 120.1551", "open Daxley", "wait 1", "tap 上下班",
                          "wait 2", "screen"},
                "才能使用上下班路况服务哦!");
    // Home: the buildings around the centre, new ones a second after a move.
    const std::string picker = consoleStep(program, {"tap 住宅", "wait 3", "screen"}, "1.");
    EXPECT_NE(picker.find("地图选点"), std::string::npos) << picker;
    consoleStep(program, {"map 30.2864 120.1602", "wait 3", "screen"}, "2.莫干山路小学");
    consoleStep(program, {"select 0 1", "wait 2", "screen"}, "field \"莫干山路小学\"");

    // Company: a keyword, its result, then a building around it.
    const std::string company = consoleStep(program, {"tap 公司", "wait 2", "tap 请输入目的地", "screen"}, "请输入目的地");
    const std::string bar = lastHandle(company, "\\[([a-z]+[0-9]+)\\] search bar");
    ASSERT_FALSE(bar.empty()) << company;
    consoleStep(program, {"type " + bar + " 望舒", "wait 2", "screen"}, "望舒");
    consoleStep(program, {"select 0 0", "wait 3", "screen"}, "1.");
    const std::string routes = consoleStep(program, {"select 0 0", "wait 5", "screen"}, "红绿灯");
    EXPECT_NE(routes.find("数据请求中..."), std::string::npos) << routes;
    EXPECT_NE(routes.find("→"), std::string::npos) << routes;
    EXPECT_NE(routes.find("个，时速:"), std::string::npos) << routes;
    EXPECT_NE(routes.find("分钟"), std::string::npos) << routes;

    // Tab 3, the other direction, then guidance and its end.
    consoleStep(program, {"tap 线路3", "wait 1", "tap 回家", "wait 5", "screen"}, "红绿灯");
    consoleStep(program, {"tap 开始导航", "wait 3", "screen"}, "spoke: 开始导航");
    consoleStep(program, {"drive route 1000", "wait 5", "screen"}, "关闭");
    consoleStep(program, {"tap 关闭", "wait 5", "screen"}, "spoke: 导航结束，感谢您的使用");
    consoleStep(program, {"wait 5", "screen"}, "红绿灯");
    consoleStep(program, {"shot " + shot}, "shot");
    program.send("quit");
    EXPECT_EQ(program.finish(), 0);

    const auto png = platform::readFile(shot);
    ASSERT_TRUE(png) << shot;
    if (const char* folder = std::getenv("VIMBO_KEEP_SCREENSHOTS"))
        platform::writeFileAtomically(std::string(folder) + "/commute.png", *png);
    EXPECT_TRUE(platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png->data()), png->size())));
}

TEST_F(SandboxCarCommuteConsole, TheHubsCarButtonFetchesThePointsThenPlans) {
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");
    consoleStep(program, {"location access in-use", "location 30.2741 120.1551", "tap 我的生活", "wait 2", "screen"},
                "我的出行");
    // The first picture button of "我的出行" is the car, once the hub settled.
    const std::string hub = consoleStep(program, {"wait 3", "screen"}, "我的出行");
    const std::string car = lastHandle(program.output(), "\"我的出行\"\\n\\s+\\[(b[0-9]+)\\] button \\(image\\)");
    ASSERT_FALSE(car.empty()) << hub;
    const std::string opened = consoleStep(program, {"tap " + car, "wait 5", "screen"}, "红绿灯");
    EXPECT_NE(opened.find("(ZKOldDoworkViewController)"), std::string::npos) << opened;
    // First the panel, waiting for the points, then the routes.
    EXPECT_LT(opened.find("常用地址"), opened.find("红绿灯")) << opened;
    program.send("quit");
    EXPECT_EQ(program.finish(), 0);
}

}  // namespace
