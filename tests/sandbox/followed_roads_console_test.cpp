// The built program against a sandbox, as a new user follows roads: 林晓's
// three roads with their levels, speeds, next roads and a video mark; a
// pull within 6 minutes; the similar roads and a search; a fourth road; a
// delete; a road on the map in traffic textures; and 周远's limit of 10.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxFollowedRoadsConsole = SandboxConsoleFixture;

// The last screen outline in a step's output.
std::string lastScreen(const std::string& output) {
    const auto at = output.rfind("screen (");
    return at == std::string::npos ? output : output.substr(at);
}

TEST_F(SandboxFollowedRoadsConsole, ANewUserFollowsRoadsAndSeesOneOnTheMap) {
    const std::string roadsShot = home.file("roads.png");
    const std::string mapShot = home.file("road-map.png");
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");
    consoleStep(program, {"open Daxley", "wait 2", "screen"}, "(ZKOldhomePageViewController)");
    const std::string list = consoleStep(program, {"tap 道路", "wait 4", "screen"}, "\"上班路\"");
    for (const char* text : {"(ZKOldFirstViewController)", "公里/小时", "\"至", "RoadStates_movie", "RoadStates_map"})
        EXPECT_NE(list.find(text), std::string::npos) << text << "\n---\n" << list;
    consoleStep(program, {"shot " + roadsShot}, "shot");

    // A pull within 6 minutes fetches nothing.
    consoleStep(program, {"drag t1 0 150", "wait 1", "screen"}, "数据已是最新数据，不需要刷新！");

    // "添加": the similar roads, then a search and a pick.
    const std::string similar = consoleStep(program, {"wait 3", "tap 添加", "wait 1", "screen"}, "\"猜你喜欢\"");
    EXPECT_NE(similar.find("(ZKOldaddRoadViewController)"), std::string::npos) << similar;
    EXPECT_NE(similar.find("0.7 "), std::string::npos) << "eight similar roads\n" << similar;
    consoleStep(program, {"type f1 莫干山", "wait 2", "screen"}, "\"莫干山路\"");
    const std::string four = consoleStep(program, {"tap 莫干山路", "wait 4", "screen"}, "0.3 \"莫干山路\"");
    EXPECT_NE(four.find("(ZKOldFirstViewController)"), std::string::npos) << four;

    const std::string three = consoleStep(program, {"delete 上班路", "wait 3", "screen"}, "0.2 \"莫干山路\"");
    EXPECT_EQ(lastScreen(three).find("上班路"), std::string::npos) << lastScreen(three);

    // A row on the map: its name, both directions, the first one's markers
    // and route; the second direction's button calculates that one.
    const std::string map =
        lastScreen(consoleStep(program, {"tap 莫干山路", "wait 3", "screen"}, "[a2] marker \"终点\""));
    for (const char* text : {"(ZKOldAttentionRoadViewController)", "label \"莫干山路\"", "marker \"起点\"", "overlays"})
        EXPECT_NE(map.find(text), std::string::npos) << text << "\n---\n" << map;
    const std::string second = lastScreen(consoleStep(program, {"tap b2", "wait 3", "screen"}, "marker \"起点\""));
    EXPECT_NE(second.find("overlays"), std::string::npos) << second;
    consoleStep(program, {"shot " + mapShot}, "shot");
    program.send("quit");
    EXPECT_EQ(program.finish(), 0);
    for (const auto& shot : {roadsShot, mapShot}) {
        ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
        if (const char* folder = std::getenv("VIMBO_KEEP_SCREENSHOTS"))
            std::filesystem::copy_file(shot, std::filesystem::path(folder) / std::filesystem::path(shot).filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

TEST_F(SandboxFollowedRoadsConsole, TenFollowedRoadsAreTheLimit) {
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10002", "vimbo-1002");
    consoleStep(program, {"open Daxley", "wait 2", "tap 道路", "wait 6", "screen"}, "(ZKOldFirstViewController)");
    consoleStep(program, {"tap 添加", "wait 1", "screen"}, "目前只允许最多收藏10条道路！");
    program.send("quit");
    EXPECT_EQ(program.finish(), 0);
}

}  // namespace
