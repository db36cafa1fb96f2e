// The built program against a sandbox, as a new user watches the classroom:
// the child's camera channels, the live picture of the classroom's front
// (two pictures a second apart differ, the frame count grows), back to the
// channels, the offline corridor recorder, and the waiting child's notice.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxCameraConsole = SandboxConsoleFixture;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

long long framesShown(const std::string& screen) {
    std::smatch match;
    static const std::regex shown("video 640x480, ([0-9]+) frames shown");
    return std::regex_search(screen, match, shown) ? std::stoll(match[1]) : -1;
}

TEST_F(SandboxCameraConsole, AParentWatchesTheClassroomLiveAndFindsTheCorridorOffline) {
    const std::string first = home.file("live.png");
    const std::string second = home.file("live-later.png");
    const std::string script =
        firstRunLogIn("10001", "vimbo-1001") +
        "wait 1\n"
        "open Pommet\n"
        "wait 1\n"
        "tap 平安校园\n"
        "wait 2\n"
        "tap 林小满\n"
        "wait 2\n"
        "screen\n"
        "tap 教室前方\n"
        // The recorder encodes its loop when the channel is first granted: on
        // a busy machine the first frames take a while.
        "wait 8\n"
        "screen\n"
        "shot " + first + "\n"
        "wait 2\n"
        "screen\n"
        "shot " + second + "\n"
        "back\n"
        "wait 1\n"
        "tap 走廊\n"
        "wait 2\n"
        "screen\n"
        "alert 确定\n"
        "tap 林小禾\n"
        "wait 1\n"
        "screen\n"
        "quit\n";
    ProgramRun run;
    run.limitSeconds = 150;
    const auto output = runProgram(home, script, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    auto screens = [&](int n) { return screenAt(out, n - 1); };

    const std::string channels = screens(1);
    for (const char* place : {"教室前方", "教室后方", "操场", "走廊"}) EXPECT_TRUE(contains(channels, place)) << channels;
    const std::string live = screens(2);
    EXPECT_TRUE(contains(live, "(GKVideoViewController)")) << live;
    EXPECT_FALSE(contains(live, "status bar")) << live;
    EXPECT_FALSE(contains(live, "正在加载...")) << live;
    const long long before = framesShown(live), after = framesShown(screens(3));
    EXPECT_GT(before, 0) << live;
    EXPECT_GT(after, before) << screens(3);
    ASSERT_TRUE(std::filesystem::exists(first));
    ASSERT_TRUE(std::filesystem::exists(second));
    EXPECT_NE(fileBytes(first), fileBytes(second));
    const std::string corridor = screens(4);
    EXPECT_TRUE(contains(corridor, "设备不在线")) << corridor;
    EXPECT_TRUE(contains(corridor, "status bar")) << corridor;
    EXPECT_TRUE(contains(screens(5), "正在审核中，请等候！")) << screens(5);
}

}  // namespace
