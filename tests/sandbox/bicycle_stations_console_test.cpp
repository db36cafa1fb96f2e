// The built program against a sandbox, as a new user looks for a public
// bicycle: "公共自行车" shows the stations around the position with the
// nearest one's counts, the walk to it is spoken to the end and closing it
// leaves the map.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxBicycleConsole = SandboxConsoleFixture;

TEST_F(SandboxBicycleConsole, ANewUserFindsTheStationsAroundAndWalksToOne) {
    const std::string shot = home.file("bicycle.png");
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");

    const std::string map = consoleStep(
        program, {"location 30.2741 120.1551", "open 公共自行车", "wait 3", "screen"}, "阳光花园自行车站");
    EXPECT_NE(map.find("(ZKBikeViewController)"), std::string::npos) << map;
    EXPECT_NE(map.find("可借"), std::string::npos) << map;
    consoleStep(program, {"shot " + shot}, "shot");

    consoleStep(program, {"tap 步行导航", "wait 2", "screen"}, "关闭");
    consoleStep(program, {"walk route 200", "wait 10"}, "spoke: 您已到达目的地");
    consoleStep(program, {"tap 关闭", "wait 3"}, "spoke: 导航结束，感谢您的使用");
    program.send("quit");
    EXPECT_EQ(program.finish(), 0);

    const auto png = platform::readFile(shot);
    ASSERT_TRUE(png) << shot;
    if (const char* folder = std::getenv("VIMBO_KEEP_SCREENSHOTS"))
        platform::writeFileAtomically(std::string(folder) + "/bicycle.png", *png);
    const auto bitmap = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 640);
}

}  // namespace
