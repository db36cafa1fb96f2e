// Walking guidance tried as a new user would against the sandbox: from the
// chat's location screen to 翠苑一区, spoken prompts, a detour that plans
// again, arrival and closing the navigation view.
#include <string>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

class SandboxNavigationConsole : public SandboxConsoleFixture {};

// The whole script is handed over at once and the output is checked after the program has quit, so
// the script cannot react to what it sees: each wait has to be long enough for the step before it.
TEST_F(SandboxNavigationConsole, WalkToACommunityWithADetourArriveAndClose) {
    const std::string mapShot = home.file("map.png");
    const std::string shot = home.file("navigation.png");
    // The checks below pick outlines by their place among the "screen" lines, counted from 0: 2 is
    // the one during guidance, 4 the one after closing. Adding or removing a "screen" line shifts
    // them. The walk is stopped before the jump to 30.2800 120.1700, and the wait after it leaves
    // time for the new route before walking goes on.
    const auto run = runProgram(home,
                                firstRunLogIn("10001", "vimbo-1001") +
                                    "wait 3\n"
                                    "location 30.2741 120.1551\n"
                                    "open chat 10002\n"
                                    "wait 2\n"
                                    "tap +\n"
                                    "tap 位置\n"
                                    "wait 2\n"
                                    "screen\n"
                                    "zoom 15\n"
                                    "map 30.2890 120.1320\n"
                                    "wait 2\n"
                                    "screen\n"
                                    "shot " + mapShot + "\n"
                                    "navigate walk 翠苑一区\n"
                                    "wait 5\n"
                                    "screen\n"
                                    "shot " + shot + "\n"
                                    "walk route 360\n"
                                    "wait 4\n"
                                    "walk stop\n"
                                    "location 30.2800 120.1700\n"
                                    "wait 5\n"
                                    "walk route 720\n"
                                    "wait 25\n"
                                    "screen\n"
                                    "tap 关闭\n"
                                    "wait 5\n"
                                    "screen\n"
                                    "quit\n",
                                {.options = "", .exitCode = 0, .limitSeconds = 200});
    ASSERT_TRUE(run);
    const std::string& out = *run;
    EXPECT_FALSE(contains(out, "error:")) << out;
    // The line break makes the match exact: "zoom 15.5" would not pass.
    EXPECT_TRUE(contains(out, "zoom 15\n")) << out;
    EXPECT_TRUE(contains(out, "map 30.2890 120.1320\n")) << out;
    // The place found by name, the route planned and the guidance spoken.
    EXPECT_TRUE(contains(out, "navigation: 翠苑一区")) << out;
    // The text stops before the distance, which depends on the planned route.
    EXPECT_TRUE(contains(out, "spoke: 开始导航，全程")) << out;
    EXPECT_TRUE(contains(screenAt(out, 2), "关闭")) << screenAt(out, 2);
    // Far off the route: planned again from there, never "calculated" twice.
    EXPECT_TRUE(contains(out, "navigation: re-planned from 30.28000 120.17000")) << out;
    EXPECT_TRUE(contains(out, "spoke: 您已偏离路线")) << out;
    // A text that is not found gives npos, the largest position, so a missing re-plan fails here,
    // while the arrival itself is confirmed by the spoken line checked next.
    EXPECT_LT(out.find("navigation: re-planned"), out.find("navigation: arrived")) << out;
    EXPECT_TRUE(contains(out, "spoke: 您已到达目的地")) << out;
    // Closed: the farewell, and the location screen back with its map.
    EXPECT_TRUE(contains(out, "navigation: closed")) << out;
    EXPECT_TRUE(contains(out, "spoke: 导航结束，感谢您的使用")) << out;
    // The closing button must be gone and the location screen's send button back, which shows that
    // the view really changed and did not just report closing.
    EXPECT_FALSE(contains(screenAt(out, 4), "关闭")) << screenAt(out, 4);
    EXPECT_TRUE(contains(screenAt(out, 4), "发送")) << screenAt(out, 4);

    for (const auto& file : {mapShot, shot}) {
        auto png = platform::readFile(file);
        ASSERT_TRUE(png) << file;
        // Decoding proves more than the file's existence: an empty or cut-off picture fails too.
        // The span only views the bytes held by `png`, which stays alive through the call.
        EXPECT_TRUE(platform::decodePNG(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(png->data()), png->size())))
            << file;
    }
}

}  // namespace
